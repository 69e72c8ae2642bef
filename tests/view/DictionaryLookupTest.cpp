#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/TextFile.h"
#include "dict/DicTestFiles.h"
#include "dict/DictionaryList.h"
#include "fakes/FakeViewHost.h"
#include "fakes/PagePoint.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "platform/VirtualKey.h"
#include "records/Book.h"
#include "resources/MenuTables.h"
#include "settings/ColorProfile.h"
#include "view/ViewController.h"

namespace tovin {
namespace {

using testing::FakeViewHost;

constexpr unsigned kOk = 1;
constexpr unsigned kLookUpSelection = 123;

// A book whose third paragraph holds "stopped", and two English dictionaries that both know
// "stop" and "noon" but explain them differently.
class DictionaryLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = FromUtf8(dics.Write(testing::DictionaryBytes(testing::ArticlesFor(
                                    {u"apple", u"clock", u"noon", u"stop", u"wound"})),
                                "first.dic"));
    std::vector<DicArticle> other;
    for (const char16_t* word : {u"bell", u"noon", u"stop"})
      other.push_back({word, std::u16string(word) + u"  v.\nin the other sense"});
    second = FromUtf8(dics.Write(testing::DictionaryBytes(other), "second.dic"));
    WriteDictionaryList({first, second}, 1);
    const auto file = settings.Dir().File("book.txt");
    std::ofstream(file) << "The hall.\n\nAll clocks stopped at noon.\n\nThe end.\n";
    std::unique_ptr<Book> book = Book::Open(FromUtf8(file.string()));
    ASSERT_TRUE(book);
    view = std::make_unique<ViewController>(host, GaugeSources{}, &cache, &colours);
    view->InitAfterAttach({0, 0, 400, 300});
    view->SetDocument(std::move(book));
  }
  FilePos Start() const { return view->Formatter()->PageStart(); }
  std::u16string TopLine() {
    const FilePos start = Start();
    return std::u16string(view->GetDocument()->GetParagraph(start.body, start.para).Text());
  }
  void Click(int para, int offset) {
    const Point at = testing::PagePointOf(*view->Formatter(), para, offset);
    view->OnButtonDown(at);
    view->OnButtonUp(at);
  }

  testing::ScopedSettings settings;
  testing::DicFiles dics;
  std::u16string first;
  std::u16string second;
  FakeViewHost host;
  FontCache cache;
  ColorProfile colours;
  std::unique_ptr<ViewController> view;
};

TEST_F(DictionaryLookupTest, AClickedWordShowsItsArticleAndCommandOneComesBack) {
  Click(2, 14);  // "stopped": the ending rules find "stop"
  EXPECT_EQ(Start().body, -1);
  EXPECT_EQ(TopLine(), u"stop  n.");
  EXPECT_EQ(view->Dictionary().LastWord(), u"stopped");
  EXPECT_EQ(view->GetHistory().Size(), 1u);
  EXPECT_EQ(host.titles.back(), u"TR: Dictionary");

  Click(Start().para + 3, 1);  // the next article's headword: words of articles look up too
  EXPECT_EQ(TopLine(), u"wound  n.");
  ASSERT_EQ(view->GetHistory().Size(), 2u);

  // An unbound Escape is the OK command; it goes back through both articles at once.
  EXPECT_TRUE(view->OnKeyDown(vk::Escape, false, 1000));
  ASSERT_EQ(host.queued, std::vector<unsigned>{kOk});
  view->OnCommand(kOk);
  EXPECT_EQ(Start(), (FilePos{0, 0, 0}));
  EXPECT_EQ(host.titles.back(), u"TR: book.txt");
  EXPECT_EQ(view->BookPosition(), (FilePos{0, 0, 0}));
}


TEST_F(DictionaryLookupTest, WordsTypedOverAnArticleLeadToTheirArticlesWithoutHistory) {
  for (char16_t c : std::u16string(u"noon")) view->OnChar(c, false);
  EXPECT_EQ(Start().body, 0);  // over the book a typed word is only shown
  ASSERT_TRUE(view->EnterDictionaryMode());
  EXPECT_EQ(Start(), (FilePos{0, 0, -1}));
  const std::size_t entries = view->GetHistory().Size();
  view->OnChar(u'\t', false);
  for (char16_t c : std::u16string(u"clocks")) view->OnChar(c, false);
  EXPECT_EQ(TopLine(), u"clock  n.");
  EXPECT_EQ(view->Dictionary().LastWord(), u"clocks");
  EXPECT_EQ(view->GetHistory().Size(), entries);
}

}  // namespace
}  // namespace tovin
