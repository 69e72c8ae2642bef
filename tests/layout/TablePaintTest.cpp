#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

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

// A framed table of two rows under a line of text on a 200 x 100 page with a margin of 3:
// columns of 22, 29 and 15 pixels with their frames, rows 14 pixels high from y 13.
TEST(TablePaintTest, CellsAreDrawnInsideTheirFramesOverTheirClearedArea) {
  testing::ScopedSettings settings;
  const auto file = settings.Dir().File("empty.txt");
  std::ofstream{file};
  auto document = Book::Open(FromUtf8(file.string()));
  ASSERT_TRUE(document);
  testing::MemoryTextFile text;
  text.AddText(u"Before");
  TableShape look;
  look.border = 1;
  text.AddGrid({{u"ab", u"cdef", u"g"}, {u"hij", u"k", u"lm"}}, look);
  document->SetSecondary(&text);
  RecordingSurface surface;
  FontCache cache;
  ColorProfile colours;
  CoordinateMapper mapper;
  PageScene scene;
  scene.client = {0, 0, 200, 100};
  scene.geometry = {
      .pageWidth = 200, .clientHeight = 100, .columns = 1, .columnWidth = 200, .margin = 3};
  TextFormatter formatter(*document, false, false);
  formatter.SetGeometry(200, 3, 100, 1, 0);
  {
    DrawContext dc(surface, cache);
    ASSERT_TRUE(formatter.FormatForward(dc, {0, 0, -1}));
  }
  scene.document = document.get();
  scene.formatter = &formatter;
  PageRenderer renderer{scene, mapper, GaugeSources{}, cache, colours};
  surface.Forget();
  renderer.PaintPage(surface, scene.client);

  // A fill is an opaque output of no text.
  const auto outputs = surface.CallsOf(Kind::TextOut);
  const Colour ink = colours.Get(kColourText);
  auto filled = [&](const Rect& rect, bool inInk) {
    return std::any_of(outputs.begin(), outputs.end(), [&](const RecordingSurface::Call& call) {
      return call.text.empty() && call.clip == rect && (call.back == ink) == inInk;
    });
  };
  // Each row's area is cleared, the frames drawn in the text colour: the line between "ab" and
  // "cdef", and the foot of the frame under "lm".
  EXPECT_TRUE(filled({3, 13, 3 + 67, 13 + 14}, false));
  EXPECT_TRUE(filled({3, 27, 3 + 67, 27 + 15}, false));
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

}  // namespace
}  // namespace tovin
