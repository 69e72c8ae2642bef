#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/ContentsTree.h"
#include "app/ListBoxModel.h"
#include "app/ListBoxPainter.h"
#include "app/qt/ContentsDialog.h"
#include "app/qt/XListBox.h"
#include "bench/BenchApplication.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "platform/qt/QtDrawingSurface.h"
#include "records/Book.h"
#include "records/BookState.h"

namespace {

using namespace tovin;

constexpr int kEntries = 20000;

// A text book of 20 000 chapters, each heading a contents entry whose title is read from the
// book when its row is painted, with a bookmark after every tenth.
std::unique_ptr<Book> BigBook() {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "tovin-contents.txt";
  {
    std::ofstream out(file);
    for (int k = 0; k < kEntries; ++k) out << "Chapter " << k << " of a long book\n";
  }
  std::unique_ptr<Book> book = Book::Open(FromUtf8(file.string()));
  BookState& state = book->State();
  for (int k = 0; k < kEntries; ++k) {
    state.AddHeading(k % 3 == 0 ? 0 : 1, k, 1, 0, {k, 0, 0});
    if (k % 10 == 0) state.AddBookmark(u"A note on this chapter", {k, 1, 0});
  }
  state.Normalize();
  return book;
}

// Opening: the tree, the dialog with its list, and the list's first paint, centred on a
// chapter in the middle of the book.
void BM_OpenContentsToFirstPaint(benchmark::State& state) {
  tovin::bench::EnsureApplication("/tmp/tovin-bench-contents");
  std::unique_ptr<Book> book = BigBook();
  QImage image(320, 360, QImage::Format_RGB32);
  for (auto _ : state) {
    ContentsTree tree(book->State(), *book, {kEntries / 2, 0, 0});
    ContentsDialog dialog(tree);
    dialog.List().resize(320, 360);
    dialog.List().EnsureVisible(tree.InitialRow(), true);
    dialog.List().viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  book->State().DiscardChanges();
}

// One page of rows scrolled and painted, as Page Down in the list does.
void BM_ScrollPageOfRows(benchmark::State& state) {
  tovin::bench::EnsureApplication("/tmp/tovin-bench-contents");
  std::unique_ptr<Book> book = BigBook();
  ContentsTree tree(book->State(), *book, {});
  QImage image(320, 360, QImage::Format_RGB32);
  QtDrawingSurface measuring;
  ListBoxPainter painter(measuring);
  ListBoxModel model;
  model.SetTextCallback([&tree](int column, int, int data) { return tree.Text(column, data); });
  for (const ContentsTree::Row& row : tree.Rows())
    model.AddItem(std::nullopt, std::nullopt, row.image, row.level, row.data);
  model.CollapseToLevel(-1);
  model.SetLineHeight(painter.LineHeight());
  model.SetClientHeight(image.height());
  const Rect client{0, 0, image.width(), image.height()};
  for (auto _ : state) {
    if (!model.ScrollBy(ListBoxModel::ScrollAction::PageDown)) model.ScrollTo(0);
    QPainter p(&image);
    QtDrawingSurface surface(p);
    painter.Paint(surface, model, client, client, nullptr, nullptr);
  }
  book->State().DiscardChanges();
}

// The same book with 10 000 highlights among its entries, each with a note. Goal: under 50 ms.
void BM_OpenContentsWithTenThousandHighlights(benchmark::State& state) {
  tovin::bench::EnsureApplication("/tmp/tovin-bench-contents");
  std::unique_ptr<Book> book = BigBook();
  BookState& records = book->State();
  SettingsStore::Default().Transaction([&] {
    for (int k = 0; k < 10000; ++k)
      records.AddHighlight({{k * 2, 2, 0}, {k * 2, 12, 0}, HighlightColour::Pink, 1, u"Why"});
    return true;
  });
  QImage image(320, 360, QImage::Format_RGB32);
  for (auto _ : state) {
    ContentsTree tree(records, *book, {kEntries / 2, 0, 0});
    ContentsDialog dialog(tree);
    dialog.List().resize(320, 360);
    dialog.List().EnsureVisible(tree.InitialRow(), true);
    dialog.List().viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  records.DiscardChanges();
}

BENCHMARK(BM_OpenContentsToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenContentsWithTenThousandHighlights)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPageOfRows)->Unit(benchmark::kMillisecond);

}  // namespace
