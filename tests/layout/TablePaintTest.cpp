#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "fakes/MemoryTextFile.h"
#include "fakes/RecordingSurface.h"
#include "fakes/TempDir.h"
#include "layout/CoordinateMapper.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "layout/PageRenderer.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "settings/ColorProfile.h"

namespace tovin {
namespace {

using testing::RecordingSurface;
using Kind = RecordingSurface::Call::Kind;

// A page of the in-memory book painted on a 200 x 100 page with a margin of 3.
class TablePaintTest : public ::testing::Test {
 protected:
  void Paint() {
    document = Book::Open(FromUtf8(file.string()));
    ASSERT_TRUE(document);
    document->SetSecondary(&text);
    scene.client = {0, 0, 200, 100};
    scene.geometry = {
        .pageWidth = 200, .clientHeight = 100, .columns = 1, .columnWidth = 200, .margin = 3};
    formatter = std::make_unique<TextFormatter>(*document, false, false);
    formatter->SetGeometry(200, 3, 100, 1, 0);
    {
      DrawContext dc(surface, cache);
      ASSERT_TRUE(formatter->FormatForward(dc, {0, 0, -1}));
    }
    scene.document = document.get();
    scene.formatter = formatter.get();
    PageRenderer renderer{scene, mapper, GaugeSources{}, cache, colours};
    surface.Forget();
    renderer.PaintPage(surface, scene.client);
  }

  testing::ScopedSettings settings;
  std::filesystem::path file = [this] {
    const auto path = settings.Dir().File("empty.txt");
    std::ofstream{path};
    return path;
  }();
  testing::MemoryTextFile text;
  std::unique_ptr<Book> document;
  RecordingSurface surface;
  FontCache cache;
  ColorProfile colours;
  CoordinateMapper mapper;
  PageScene scene;
  std::unique_ptr<TextFormatter> formatter;
};

// A framed table of two rows under a line of text: columns of 22, 29 and 15 pixels with their
// frames, rows 14 pixels high from y 13.
TEST_F(TablePaintTest, CellsAreDrawnInsideTheirFramesOverTheirClearedArea) {
  text.AddText(u"Before");
  TableShape look;
  look.border = 1;
  text.AddGrid({{u"ab", u"cdef", u"g"}, {u"hij", u"k", u"lm"}}, look);
  Paint();

  // A fill is an opaque output of no text.
  const auto outputs = surface.CallsOf(Kind::TextOut);
  const Colour ink = colours.Get(kColourText);
  auto filled = [&](const Rect& rect, bool inInk) {
    return std::any_of(outputs.begin(), outputs.end(), [&](const RecordingSurface::Call& call) {
      return call.text.empty() && call.clip == rect && (call.back == ink) == inInk;
    });
  };
  // Each row's stretch of the column is cleared, the frames drawn in the text colour: the line
  // between "ab" and "cdef", and the foot of the frame under "lm".
  EXPECT_TRUE(filled({0, 13, 200, 13 + 14}, false));
  EXPECT_TRUE(filled({0, 27, 200, 27 + 15}, false));
  EXPECT_TRUE(filled({3 + 22, 13, 3 + 23, 13 + 14}, true));
  EXPECT_TRUE(filled({3 + 51, 41, 3 + 67, 42}, true));
  // Each cell's text is drawn within its cell, inside the frame.
  bool found = false;
  for (const auto& call : outputs) {
    if (call.text != u"cdef") continue;
    found = true;
    EXPECT_EQ(call.x, 3 + 23);
    EXPECT_EQ(call.clip.left, 3 + 23);
    EXPECT_EQ(call.clip.right, 3 + 23 + 28);
    EXPECT_EQ(call.clip.top, 14);
  }
  EXPECT_TRUE(found);
}

// Every pixel of the page is painted, beside a table narrower than its column and in the space
// that parts it from a heading above it, so nothing of an earlier page shows through.
TEST_F(TablePaintTest, EveryPixelAroundATableIsPainted) {
  Paragraph heading(u"Head");
  heading.flags = kParaHeading;
  text.Add(std::move(heading));
  TableShape look;
  look.border = 1;
  text.AddGrid({{u"ab", u"c"}, {u"d", u"efg"}}, look);
  text.AddText(u"After");
  Paint();
  std::vector<bool> painted(200 * 100, false);
  auto paint = [&](const Rect& rect) {
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, 100); ++y)
      for (int x = std::max(rect.left, 0); x < std::min(rect.right, 200); ++x)
        painted[static_cast<std::size_t>(y * 200 + x)] = true;
  };
  for (const auto& call : surface.CallsOf(Kind::TextOut))
    if (call.options & kTextOpaque) paint(call.clip);
  for (const auto& call : surface.CallsOf(Kind::FillRect)) paint(call.rect);
  const auto hole = std::find(painted.begin(), painted.end(), false);
  EXPECT_EQ(hole, painted.end()) << "x " << (hole - painted.begin()) % 200 << " y "
                                 << (hole - painted.begin()) / 200;
}

}  // namespace
}  // namespace tovin
