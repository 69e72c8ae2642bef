/*
 * Paints pages, gauges, boxes and single lines onto a surface that records its calls, then checks
 * the texts, places, clips and colours in that log. Tests change a shared scene, call the renderer
 * and read the log, which has to be emptied between paints that are compared. Some build a line by
 * hand; others lay out a temporary book and let the renderer find the formatter through the scene.
 * Background fills arrive as text calls without characters, so fills and words are told apart by
 * whether the text is empty.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Attr.h"
#include "core/TextFile.h"
#include "fakes/MemoryTextFile.h"
#include "fakes/RecordingSurface.h"
#include "fakes/TempDir.h"
#include "layout/CoordinateMapper.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "layout/HighlightSpans.h"
#include "layout/LineOrder.h"
#include "layout/PageRenderer.h"
#include "layout/TextFormatter.h"
#include "platform/Bitmap.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "settings/ColorProfile.h"

namespace tovin {
namespace {

using testing::RecordingSurface;
using Kind = RecordingSurface::Call::Kind;

// A 200 x 100 window showing a gauge 8 pixels high; the gauge font advances 5 pixels a
// character on the recording surface.
class RendererFixture : public ::testing::Test {
 protected:
  RendererFixture() {
    // The gauge takes the lowest 8 of the 100 rows, so text has rows 0 to 92 and the strip 92 to
    // 100. Many of the numbers expected further down rest on these values.
    scene.client = {0, 0, 200, 100};
    scene.geometry = {.pageWidth = 200,
                      .clientHeight = 100,
                      .columns = 1,
                      .columnWidth = 200,
                      .margin = 3,
                      .gaugeHeight = 8,
                      .gaugeVisible = true};
  }

  // The parts of a text call that the tests compare. The clip is kept beside x because an item's
  // box can be wider than its characters.
  struct Drawn {
    std::u16string text;
    int x;
    Rect clip;
  };
  // Drops the fills, which have no characters, and keeps the rest in the order of drawing. Tests
  // that check backgrounds read the surface's calls directly instead.
  std::vector<Drawn> Texts() const {
    std::vector<Drawn> texts;
    for (const auto& call : surface.CallsOf(Kind::TextOut))
      if (!call.text.empty()) texts.push_back({call.text, call.x, call.clip});
    return texts;
  }

  // The context lives for this one paint, while the font cache belongs to the fixture and serves
  // the next paint too.
  void PaintGauge() {
    DrawContext dc(surface, cache);
    renderer.PaintGauge(dc, scene.geometry.GaugeRect());
  }

  RecordingSurface surface;
  FontCache cache;
  ColorProfile colours;
  CoordinateMapper mapper;
  PageScene scene;
  // Declared last because members are constructed in order of declaration and this one is built
  // from those above. Tests change the scene and the colours afterwards and expect the next paint
  // to follow, so the renderer has to keep working on the fixture's own objects.
  PageRenderer renderer{scene, mapper, GaugeSources{}, cache, colours};
};

TEST_F(RendererFixture, GaugeItemsAreRightAligned) {
  struct Case {
    const char* name;
    int items;
    int battery;
    std::vector<std::pair<std::u16string, int>> expected;  // text and x, right to left
  };
  // The total is the position scaled by length over read: 244 * 1000000 / 500000 = 488. Items are
  // laid from the right edge at 199, with 5 pixels a character and a gap of 3: "AC" starts at 189,
  // "09:05" at 189 - 3 - 25 = 161 and "244/488" at 161 - 3 - 35 = 123.
  const Case cases[] = {
      {"position and length", kProgressPosition | kProgressDocumentLength, -1, {{u"244/488", 164}}},
      {"battery on mains",
       kProgressPosition | kProgressDocumentLength | kProgressTime | kProgressBattery,
       101,
       {{u"AC", 189}, {u"09:05", 161}, {u"244/488", 123}}},
      {"battery absent moves the items right",
       kProgressPosition | kProgressDocumentLength | kProgressTime | kProgressBattery,
       -1,
       {{u"09:05", 174}, {u"244/488", 136}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface.Forget();
    // The clock holds the hour above the low byte, so 9 * 256 + 5 reads 09:05. A battery of 101 is
    // shown as "AC", while -1 draws nothing and takes no room even though its item is switched on.
    scene.gauge = {.items = c.items,
                   .position = 244,
                   .length = 1000000,
                   .read = 500000,
                   .clock = 9 * 256 + 5,
                   .battery = c.battery};
    PaintGauge();
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), c.expected.size());
    // Follows the right edge of the boxes from item to item. It starts one pixel inside the
    // window, and the gap between two items falls into the box of the left one.
    int right = 199;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, c.expected[i].first);
      EXPECT_EQ(texts[i].x, c.expected[i].second);
      EXPECT_EQ(texts[i].clip, (Rect{c.expected[i].second, 90, right, 100}));
      right = c.expected[i].second;  // the next item ends where this one starts
    }
  }
}

TEST_F(RendererFixture, WithoutABookThePageIsEmpty) {
  // The scene has neither document nor formatter here. The paint comes down to one opaque fill of
  // just the rectangle asked for, not of the whole window.
  renderer.PaintPage(surface, {10, 20, 50, 60});
  const auto texts = surface.CallsOf(Kind::TextOut);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].text.empty());
  EXPECT_EQ(texts[0].clip, (Rect{10, 20, 50, 60}));
  EXPECT_EQ(texts[0].options, kTextOpaque);
  EXPECT_EQ(texts[0].back, colours.Get(kColourBackground));
}

TEST_F(RendererFixture, GaugeShowsAPercentageInTheDictionary) {
  // A negative position stands for a percentage, stored as minus the value less one: -38 shows as
  // 37%. The length is ignored although its item is switched on, so no slash and total follow.
  scene.gauge = {
      .items = kProgressPosition | kProgressDocumentLength, .position = -38, .length = 1000};
  PaintGauge();
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].text, u"37%");
}

TEST_F(RendererFixture, LongChapterTitleEndsInAnEllipsisAndHidesTheBar) {
  // Sixty characters would need 300 pixels. No item stands at the right, so the title may use the
  // strip from 3 to 198, and what does not fit is cut. The missing polylines show that title and
  // bar are not drawn together.
  scene.gauge = {.items = kProgressChapterTitle,
                 .length = 1000,
                 .read = 10,
                 .title = std::u16string(60, u'x')};
  PaintGauge();
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 1u);
  // The box runs from 3 to 198: 195 pixels, 38 characters and the ellipsis.
  EXPECT_EQ(texts[0].text, std::u16string(38, u'x') + u"\u2026");
  EXPECT_EQ(texts[0].x, 3);
  EXPECT_EQ(texts[0].clip, (Rect{3, 90, 198, 100}));
  EXPECT_TRUE(surface.CallsOf(Kind::Polyline).empty());
}

TEST_F(RendererFixture, ShortChapterTitleIsDrawnWhole) {
  scene.gauge = {
      .items = kProgressChapterTitle | kProgressPosition, .position = 3, .title = u"Winding"};
  PaintGauge();
  const auto texts = Texts();
  // The position is drawn first and takes its width from the title's room: "3" is 5 pixels, which
  // leaves 200 - 5 - 2 = 193 as the right edge of the title's box.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].text, u"Winding");
  EXPECT_EQ(texts[1].clip, (Rect{3, 90, 200 - 5 - 2, 100}));
}

TEST_F(RendererFixture, BarFillsInProportionAndKeepsItsEndMarks) {
  scene.gauge = {.items = kProgressPosition, .position = 0, .length = 1000, .read = 500};
  PaintGauge();
  // Right part "0" takes 5 pixels: R' = 195, bar length 195 - 28 = 167, half of it 84.
  const auto lines = surface.CallsOf(Kind::Polyline);
  // Half of 167 is 83.5 and rounds up to 84. The two filled lines at rows 95 and 97 lie on either
  // side of the thin line at 96, which runs the full way from 3 to 192 however much has been read.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].points, (std::vector<Point>{{14, 95}, {14 + 84, 95}}));
  EXPECT_EQ(lines[1].points, (std::vector<Point>{{14, 97}, {14 + 84, 97}}));
  EXPECT_EQ(lines[0].colour, colours.Get(kColourGauge));
  EXPECT_EQ(lines[2].points, (std::vector<Point>{{3, 96}, {192, 96}}));
  // Three lines make the bar and the other eight its end marks. They are there without a document,
  // so they do not depend on headings or bookmarks.
  EXPECT_EQ(lines.size(), 3u + 8u);
  // The strip is filled first, with the page background.
  const auto fills = surface.CallsOf(Kind::TextOut);
  ASSERT_FALSE(fills.empty());
  EXPECT_TRUE(fills[0].text.empty());
  EXPECT_EQ(fills[0].clip, (Rect{0, 92, 200, 100}));
  EXPECT_EQ(fills[0].back, colours.Get(kColourBackground));
}

TEST_F(RendererFixture, RunsAreDrawnLeftToRightAsTheyStandAndRightToLeftTextBackwards) {
  // "ab", then alef (selected) and bet, which stand bet first from the left.
  LineRecord line;
  // The Hebrew letters are one run, but the selection covers just alef, so the run is drawn in two
  // pieces. Seen from the left, bet (index 3) comes first at 3 + 14 = 17 and alef (index 2)
  // follows at 24. Walking the run in stored order would swap the two places.
  line.text = u"ab\u05D0\u05D1";
  line.attrs = {0, 0, kAttrHighlight, 0};
  line.widths = {7, 7, 7, 7};
  line.height = 13;
  line.ascent = 10;
  OrderLine(line, false);
  MarkPlain(line);
  {
    DrawContext dc(surface, cache);
    renderer.PaintLine(dc, line, {0, 0, 200, 13}, 3);
  }
  std::vector<RecordingSurface::Call> texts;
  for (const auto& call : surface.CallsOf(Kind::TextOut))
    if (!call.text.empty()) texts.push_back(call);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, u"ab");
  EXPECT_EQ(texts[0].x, 3);
  EXPECT_EQ(texts[0].options & kTextRightToLeft, 0u);
  EXPECT_EQ(texts[1].text, u"\u05D1");
  EXPECT_EQ(texts[1].x, 17);
  EXPECT_EQ(texts[1].options & kTextRightToLeft, kTextRightToLeft);
  EXPECT_EQ(texts[2].text, u"\u05D0");
  EXPECT_EQ(texts[2].x, 24);
  EXPECT_EQ(texts[2].back, colours.Get(kColourHighlightedBackground));
  EXPECT_EQ(texts[2].options & kTextRightToLeft, kTextRightToLeft);
}

TEST_F(RendererFixture, APlainLineInVisualOrderIsDrawnByItsRuns) {
  LineRecord line;
  line.text = u"\u05D0\u05D1 cd";
  line.attrs.assign(5, 0);
  line.widths.assign(5, 7);
  line.height = 13;
  line.ascent = 10;
  OrderLine(line, true);
  MarkPlain(line);
  // Makes sure that the line is plain, or the test would say nothing about how plain lines treat
  // their runs.
  ASSERT_TRUE(line.flags & LinePlain);
  {
    DrawContext dc(surface, cache);
    renderer.PaintLine(dc, line, {0, 0, 200, 13}, 3);
  }
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, u"cd");
  EXPECT_EQ(texts[0].x, 3);
  // The Hebrew run is handed over in stored order, with its space at the end, and not reversed by
  // the renderer. It starts at 17 because "cd" takes 14 pixels after the margin.
  EXPECT_EQ(texts[1].text, u"\u05D0\u05D1 ");
  EXPECT_EQ(texts[1].x, 17);
}

TEST_F(RendererFixture, HighlightOfAnIndentedLineStartsAtTheText) {
  LineRecord line;
  line.text = u"ab cd";
  line.attrs = {kAttrHighlight, kAttrHighlight, 0, 0, 0};
  line.widths = {7, 7, 7, 7, 7};
  // The margin of 3 and the indent of 20 put the text at 23, and the two selected characters end
  // at 37. The boxes 0 to 23, 23 to 37 and 37 to 200 meet without gap or overlap, so the row is
  // covered once and the selection does not spill into the indent.
  line.x = 20;
  line.height = 13;
  line.ascent = 10;
  {
    DrawContext dc(surface, cache);
    renderer.PaintLine(dc, line, {0, 0, 200, 13}, 3);
  }
  const Colour page = colours.Get(kColourBackground);
  const Colour highlight = colours.Get(kColourHighlightedBackground);
  const auto texts = surface.CallsOf(Kind::TextOut);
  ASSERT_EQ(texts.size(), 3u);
  // The margin and indent in the page background, then the highlighted run from the text on.
  EXPECT_TRUE(texts[0].text.empty());
  EXPECT_EQ(texts[0].clip, (Rect{0, 0, 23, 13}));
  EXPECT_EQ(texts[0].back, page);
  EXPECT_EQ(texts[1].text, u"ab");
  EXPECT_EQ(texts[1].x, 23);
  EXPECT_EQ(texts[1].clip, (Rect{23, 0, 37, 13}));
  EXPECT_EQ(texts[1].options, kTextOpaque | kTextClipped);
  EXPECT_EQ(texts[1].back, highlight);
  // The plain rest reaches the right edge of the line.
  EXPECT_EQ(texts[2].text, u" cd");
  EXPECT_EQ(texts[2].clip, (Rect{37, 0, 200, 13}));
  EXPECT_EQ(texts[2].back, page);
}

TEST_F(RendererFixture, RunsWithoutHighlightAreDrawnOverOneFill) {
  LineRecord line;
  line.text = u"ab";
  // Colour numbers in the attribute count from 1, as 0 is ordinary text: number 2 selects
  // kColourHighlight1 + 1.
  line.attrs = {kAttrBold, static_cast<Attr>(2 << kAttrColourShift)};
  line.widths = {8, 7};
  line.height = 13;
  line.ascent = 10;
  {
    DrawContext dc(surface, cache);
    renderer.PaintLine(dc, line, {0, 13, 200, 26}, 3);
  }
  const auto texts = surface.CallsOf(Kind::TextOut);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].clip, (Rect{0, 13, 200, 26}));
  // One opaque fill covers the row, after which the runs are drawn without the opaque option and
  // leave the background alone. Their boxes still share out the row: the first takes in the
  // margin, 0 to 3 + 8 = 11, and the last goes on to the right edge.
  EXPECT_EQ(texts[0].options, kTextOpaque);
  EXPECT_EQ(texts[1].options, kTextClipped);
  EXPECT_EQ(texts[1].clip, (Rect{0, 13, 11, 26}));
  EXPECT_TRUE(texts[1].font.Bold());
  EXPECT_EQ(texts[2].colour, colours.Get(kColourHighlight1 + 1));
  EXPECT_EQ(texts[2].clip, (Rect{11, 13, 200, 26}));
}

TEST_F(RendererFixture, RaisedAndLoweredRunsAreDrawnOffTheBaseline) {
  LineRecord line;
  line.text = u"a2b3";
  // A change of attribute starts a new run, so four characters give four text calls after the
  // fill. The superscript's cell starts at row 12, one above the top of the line, the subscript's
  // at 18 and the base text's at 13.
  line.attrs = {0, kAttrSuperscript, 0, kAttrSubscript};
  line.widths = {7, 5, 7, 5};
  line.height = 13;
  line.ascent = 10;
  {
    DrawContext dc(surface, cache);
    renderer.PaintLine(dc, line, {0, 13, 200, 26}, 3);
  }
  const auto texts = surface.CallsOf(Kind::TextOut);
  ASSERT_EQ(texts.size(), 5u);
  // The base font's cell starts at the line's top; the 8-pixel font's ascent is 7, and its
  // baseline stands 4 pixels above the line's for the superscript and 2 below for the subscript.
  EXPECT_EQ(texts[1].y, 13);
  EXPECT_EQ(texts[2].text, u"2");
  EXPECT_EQ(texts[2].font.height, 8);
  EXPECT_EQ(texts[2].y, 13 + 10 - 7 - 4);
  EXPECT_EQ(texts[4].text, u"3");
  EXPECT_EQ(texts[4].y, 13 + 10 - 7 + 2);
}

TEST_F(RendererFixture, ALineTallerThanTheColumnIsCutAtTheColumnFoot) {
  LineRecord tall;
  tall.text = u"W";
  tall.attrs = {0};
  tall.widths = {150};
  tall.height = 150;
  tall.ascent = 120;
  // The line is 58 rows taller than this column, whose foot at 92 is where the gauge begins.
  const Rect column{0, 0, 200, 92};
  {
    DrawContext dc(surface, cache);
    renderer.PaintColumn(dc, column, column, std::span<const LineRecord>(&tall, 1), {}, 3, false);
  }
  const auto texts = surface.CallsOf(Kind::TextOut);
  const auto fills = surface.CallsOf(Kind::FillRect);
  ASSERT_FALSE(texts.empty());
  // Text clips and plain fills are both checked, since either one reaching below row 92 would
  // paint over the gauge.
  for (const auto& text : texts) EXPECT_LE(text.clip.bottom, 92);
  for (const auto& fill : fills) EXPECT_LE(fill.rect.bottom, 92);
}

TEST_F(RendererFixture, PopupBoxIsFramedWithItsLinesInside) {
  LineRecord line;
  line.text = u"tick";
  line.attrs.assign(4, 0);
  line.widths.assign(4, 7);
  line.flags = LinePlain;
  line.height = 13;
  line.ascent = 10;
  const std::vector<LineRecord> lines{line};
  {
    DrawContext dc(surface, cache);
    renderer.PaintPopupBox(dc, scene.client, {20, 10, 120, 40}, lines);
  }
  const auto frame = surface.CallsOf(Kind::Polyline);
  ASSERT_EQ(frame.size(), 1u);
  // The right and bottom of a Rect are exclusive, so the frame's last column is 119 and its last
  // row 39, and the fifth point closes the path. That leaves the inside as 21 to 119 by 11 to 39,
  // of which the 13-pixel line takes rows 11 to 24.
  EXPECT_EQ(frame[0].points,
            (std::vector<Point>{{20, 10}, {119, 10}, {119, 39}, {20, 39}, {20, 10}}));
  const auto texts = surface.CallsOf(Kind::TextOut);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, u"tick");
  EXPECT_EQ(texts[0].x, 21 + 2);
  EXPECT_EQ(texts[0].clip, (Rect{21, 11, 119, 24}));
  EXPECT_EQ(texts[1].clip, (Rect{21, 24, 119, 39}));  // the rest of the box
}

TEST_F(RendererFixture, InputBoxTakesCharactersWhileTheyFit) {
  scene.inputBox = {0, 20, 60, 41};  // 15-pixel bold font: 10 pixels a character
  EXPECT_FALSE(renderer.InputBoxAccepts(surface, u"123456"));  // 60 is not below the width
  EXPECT_TRUE(renderer.InputBoxAccepts(surface, u"12345"));
  scene.inputText = u"1234";
  // The two checks above were given the same surface, so its log is emptied to leave the calls of
  // the paint alone.
  surface.Forget();
  {
    DrawContext dc(surface, cache);
    renderer.PaintInputBox(dc, scene.inputText, scene.inputBox);
  }
  const auto texts = surface.CallsOf(Kind::TextOut);
  // A single call clipped to the whole box brings both the characters and the background, so no
  // separate fill is expected. The text stands 2 pixels in from the box's left and top.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].x, 2);
  EXPECT_EQ(texts[0].y, 22);
  EXPECT_EQ(texts[0].clip, scene.inputBox);
  EXPECT_EQ(texts[0].colour, colours.Get(kColourUserInput));
  EXPECT_EQ(texts[0].back, colours.Get(kColourUserInputBackground));
  EXPECT_TRUE(texts[0].font.Bold());
  EXPECT_EQ(texts[0].font.height, 15);
}

// Pictures of the in-memory book come with a bitmap of their size.
class PictureText : public testing::MemoryTextFile {
 public:
  bool GetImage(std::u16string_view name, DrawingSurface& surface, int maxWidth, int maxHeight,
                int rotation, ImageResult& out) override {
    // If the base class has no picture to give, the bitmap made for an earlier request is kept and
    // this override adds nothing to the result.
    if (!MemoryTextFile::GetImage(name, surface, maxWidth, maxHeight, rotation, out)) return false;
    // The caller gets a bare pointer while the bitmap stays with this object. The next successful
    // request replaces it, so a result must be used before another picture is asked for.
    bitmap_ = std::make_unique<Bitmap>(out.width, out.height, PixelFormat::Bgr888);
    out.bitmap = bitmap_.get();
    return true;
  }

 private:
  std::unique_ptr<Bitmap> bitmap_;
};

TEST_F(RendererFixture, PictureSlicesAreCopiedBetweenBackgroundBands) {
  testing::ScopedSettings settings;
  const auto file = settings.Dir().File("empty.txt");
  std::ofstream{file};
  auto document = Book::Open(FromUtf8(file.string()));
  ASSERT_TRUE(document);
  PictureText pictures;
  pictures.AddPicture(u"clock");
  pictures.SetPicture(u"clock", 100, 40);
  pictures.AddPicture(u"missing");
  // The book's own file is empty. The pictures are its secondary text, and the layout below
  // reaches them by starting at body -1.
  document->SetSecondary(&pictures);
  TextFormatter formatter(*document, true, false);
  formatter.SetGeometry(200, 3, 92, 1, 0);
  {
    DrawContext dc(surface, cache);
    ASSERT_TRUE(formatter.FormatForward(dc, {0, 0, -1}));
  }
  scene.document = document.get();
  scene.formatter = &formatter;
  // Laying out the page used the same surface, so its calls are dropped before the copies are
  // counted.
  surface.Forget();
  renderer.PaintPage(surface, scene.client);
  // 40 rows in slices of 16: 16, 16 and 8 rows, centred in the column at x = 50.
  const auto copies = surface.CallsOf(Kind::CopyBitmap);
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(copies[0].x, 50);
  EXPECT_EQ(copies[0].y, 0);
  EXPECT_EQ(copies[0].width, 100);
  EXPECT_EQ(copies[0].height, 16);
  EXPECT_EQ(copies[2].sourceY, 32);
  EXPECT_EQ(copies[2].height, 8);
  const auto texts = surface.CallsOf(Kind::TextOut);
  ASSERT_GE(texts.size(), 2u);
  // A slice covers 50 to 150, so the background is filled on either side of it and not under it.
  // The expected boxes span the full 16 rows of the first slice.
  EXPECT_EQ(texts[0].clip, (Rect{0, 0, 50, 16}));
  EXPECT_EQ(texts[1].clip, (Rect{150, 0, 200, 16}));
}

// A page of a real book laid out on the recording surface: 200 x 100 pixels, a margin of 3,
// the gauge 8 pixels high, lines 13 pixels high.
class PageFixture : public RendererFixture {
 protected:
  // Writes a book of numbered paragraphs, opens it and lays out its first page, leaving the scene
  // ready to paint with an empty log. A failed ASSERT leaves this function alone and not the test
  // that called it.
  void Open(int paragraphs, int pageWidth = 200) {
    const auto file = settings.Dir().File("book.txt");
    std::ofstream out(file);
    for (int i = 0; i < paragraphs; ++i) out << "Paragraph " << i << " of the clock\n";
    // Closing writes out what the stream still buffers, so that the book opened next sees the
    // whole text.
    out.close();
    document = Book::Open(FromUtf8(file.string()));
    ASSERT_TRUE(document);
    scene.client = {0, 0, pageWidth, 100};
    scene.geometry.pageWidth = pageWidth;
    scene.geometry.columnWidth = pageWidth;
    formatter = std::make_unique<TextFormatter>(*document, true, false);
    formatter->SetGeometry(pageWidth, 3, scene.geometry.TextHeight(), 1, 0);
    DrawContext dc(surface, cache);
    ASSERT_TRUE(formatter->FormatForward(dc, {}));
    scene.document = document.get();
    scene.formatter = formatter.get();
    surface.Forget();
  }
  void PaintAll() { renderer.PaintPage(surface, scene.client); }
  // Picks polylines by colour, which is how ticks, marks and underlines are told apart. The end
  // marks of the bar have the colour of the section ticks and are found along with them.
  std::vector<RecordingSurface::Call> Lines(Colour colour) const {
    std::vector<RecordingSurface::Call> found;
    for (const auto& call : surface.CallsOf(Kind::Polyline))
      if (call.colour == colour) found.push_back(call);
    return found;
  }

  // Members are destroyed in reverse order, so the formatter goes before the document it refers
  // to, and the settings outlast both.
  testing::ScopedSettings settings;
  std::unique_ptr<Book> document;
  std::unique_ptr<TextFormatter> formatter;
};

TEST_F(PageFixture, TickLimitsOnA600PixelGauge) {
  Open(100, 600);
  BookState& state = document->State();
  for (int i = 0; i < 10; ++i) state.AddHeading(0, i * 10, 1, 0, {i * 10, 0, 0});
  for (int i = 0; i < 4990; ++i) state.AddHeading(1, i % 100, 1, 0, {i % 100, 1 + i / 100, 0});
  // From the hundredth bookmark on the positions repeat. Bookmarks at the same place still count
  // one by one and draw a tick each, which is why 199 are expected and not 100.
  for (int i = 0; i < 199; ++i) state.AddBookmark(u"", {i % 100, 2, 0});
  // The sub-headings were added after the top-level ones and run through the book many times over,
  // so the entries are normalized before the gauge uses them.
  state.Normalize();
  scene.gauge.items = kProgressPosition;
  PaintAll();
  // 5000 entries: no sub-heading ticks; 10 + 199 top-level entries: no top-level ticks either;
  // 199 bookmarks: their ticks.
  const int y0 = 92 + 2;
  // Height tells the kinds apart: top-level ticks start at y0 and sub-heading ticks one row lower.
  // The end marks supply four lines of either sort, so a count of exactly four means that no
  // heading drew one. Comparing the two x values leaves out horizontal lines.
  int shortTicks = 0, tallSection = 0;
  for (const auto& call : Lines(colours.Get(kColourSectionTick))) {
    if (call.points[0].x == call.points[1].x && call.points[0].y == y0 + 1) ++shortTicks;
    if (call.points[0].x == call.points[1].x && call.points[0].y == y0) ++tallSection;
  }
  EXPECT_EQ(shortTicks, 4);  // the end marks only
  EXPECT_EQ(tallSection, 4);
  int bookmarkTicks = 0;
  for (const auto& call : Lines(colours.Get(kColourBookmarkTick)))
    if (call.points[0].y == y0 && call.points[1].y == y0 + 5) ++bookmarkTicks;
  EXPECT_EQ(bookmarkTicks, 199);

  // The two hundredth bookmark reaches the limit, and then all of the ticks go, not just the one
  // too many.
  state.AddBookmark(u"", {50, 0, 0});
  surface.Forget();
  PaintAll();
  bookmarkTicks = 0;
  for (const auto& call : Lines(colours.Get(kColourBookmarkTick)))
    if (call.points[0].y == y0 && call.points[1].y == y0 + 5) ++bookmarkTicks;
  EXPECT_EQ(bookmarkTicks, 0);
}

TEST_F(PageFixture, FewEntriesGiveEveryKindOfTick) {
  Open(100);
  BookState& state = document->State();
  state.AddHeading(0, 0, 1, 0, {0, 0, 0});
  state.AddHeading(1, 50, 1, 0, {50, 0, 0});
  state.AddBookmark(u"mark", {75, 0, 0});
  state.Normalize();
  scene.gauge.items = kProgressPosition;
  PaintAll();
  const int y0 = 92 + 2;
  // The bar runs from 14 over 200 - 5 - 28 = 167 pixels: the entries at 0, a half and three
  // quarters of the characters.
  const int length = scene.gauge.length;
  // The length is read after the paint, since the test never sets it and the renderer fills it in.
  // Using MulDiv keeps the rounding in step with the bar, where a plain division could land one
  // pixel to the left.
  const int half = 14 + MulDiv(167, document->Main().ParagraphStart(0, 50), length);
  const int threeQuarters = 14 + MulDiv(167, document->Main().ParagraphStart(0, 75), length);
  std::vector<std::vector<Point>> section;
  for (const auto& call : Lines(colours.Get(kColourSectionTick))) section.push_back(call.points);
  // The end marks share the section colour, so these ticks are searched for and not counted. The
  // top-level tick spans y0 to y0 + 5, the sub-heading one y0 + 1 to y0 + 4.
  EXPECT_NE(std::find(section.begin(), section.end(), std::vector<Point>{{14, y0}, {14, y0 + 5}}),
            section.end());
  EXPECT_NE(
      std::find(section.begin(), section.end(), std::vector<Point>{{half, y0 + 1}, {half, y0 + 4}}),
      section.end());
  const auto bookmarks = Lines(colours.Get(kColourBookmarkTick));
  ASSERT_EQ(bookmarks.size(), 1u);
  EXPECT_EQ(bookmarks[0].points,
            (std::vector<Point>{{threeQuarters, y0}, {threeQuarters, y0 + 5}}));
}

TEST_F(PageFixture, BookmarkMarksStandAtTheirCharacters) {
  Open(20);
  const LineRecord& second = formatter->ColumnLines(0)[1];
  document->State().AddBookmark(u"here", {second.position.para, second.position.offset + 2, 0});
  PaintAll();
  auto marks = Lines(colours.Get(kColourBookmarkTick));
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[2].points[0].y, 92 + 2);  // the bookmark's tick on the gauge
  // The left edge of the third character: the margin, the line's indent and the widths of the two
  // characters before it. The mark is an upright over the second line, rows 13 to 26, with a flag
  // of 3 pixels to the right at its top.
  int x = 3 + second.x + second.widths[0] + second.widths[1];
  EXPECT_EQ(marks[0].points, (std::vector<Point>{{x, 13}, {x, 26}}));
  EXPECT_EQ(marks[1].points, (std::vector<Point>{{x, 13}, {x + 3, 13}}));
  // Without the gauge neither is drawn.
  scene.geometry.gaugeVisible = false;
  surface.Forget();
  PaintAll();
  EXPECT_TRUE(Lines(colours.Get(kColourBookmarkTick)).empty());
}

// The "High contrast" profile: black on white, its highlight white on black.
TEST_F(PageFixture, HighContrastShowsHighlightsInverseUnderlinesThickAndFlagsBookmarkTicks) {
  Open(20);
  LineRecord line;
  line.text = u"ab cde";
  // At 7 pixels each after the margin, "cd" covers 24 to 38 and "e" 38 to 45. The first pair is
  // underlined by attribute, while "e" has just a colour number, which the high contrast profile
  // has to show in some other way.
  line.attrs = {kAttrHighlight, kAttrHighlight, 0,
                kAttrUnderline, kAttrUnderline, static_cast<Attr>(5 << kAttrColourShift)};
  line.widths = {7, 7, 7, 7, 7, 7};
  line.height = 13;
  line.ascent = 10;
  const auto paint = [&] {
    surface.Forget();
    DrawContext dc(surface, cache);
    renderer.PaintLine(dc, line, {0, 0, 200, 13}, 3);
  };
  // The underlines are fills in the ink below the baseline.
  const auto underlines = [&] {
    std::vector<Rect> bars;
    // An underline is an empty call in the text colour whose top is one row below the baseline at
    // 10. Without the test on the top, the inverse background of "ab" could match too, as it is
    // black like the text.
    for (const auto& call : surface.CallsOf(Kind::TextOut))
      if (call.text.empty() && call.back == colours.Get(kColourText) && call.clip.top == 11)
        bars.push_back(call.clip);
    return bars;
  };
  paint();
  EXPECT_TRUE(underlines().empty());
  colours.ChooseHighContrast();
  paint();
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 4u);
  const auto calls = surface.CallsOf(Kind::TextOut);
  const auto ab =
      std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.text == u"ab"; });
  ASSERT_NE(ab, calls.end());
  EXPECT_EQ(ab->colour, MakeColour(255, 255, 255));
  EXPECT_EQ(ab->back, MakeColour(0, 0, 0));
  // Thick under the link, thin under the text that only its colour set apart.
  EXPECT_EQ(underlines(), (std::vector<Rect>{{24, 11, 38, 13}, {38, 11, 45, 12}}));

  document->State().AddBookmark(u"mark", {5, 0, 0});
  surface.Forget();
  PaintAll();
  const int y0 = 92 + 2;
  // Counts the horizontal stroke of 3 pixels at the top of a tick on the gauge. The bookmark's
  // mark in the page has a stroke of the same length and colour, but at the top of its line, so
  // the test on y0 leaves it out.
  int flags = 0;
  for (const auto& call : Lines(colours.Get(kColourBookmarkTick)))
    if (call.points[0].y == y0 && call.points[1].y == y0 &&
        call.points[1].x == call.points[0].x + 3)
      ++flags;
  EXPECT_EQ(flags, 1);
}

TEST_F(PageFixture, AutoscrollRepaintAtTheFootClearsTheColumnAndRedrawsTheGauge) {
  Open(20);
  const int last = formatter->ColumnLineCount(0) - 1;
  ASSERT_GT(last, 2);
  renderer.RepaintLine(surface, 0, 1, colours.Get(kColourAutoscrollUnderline));
  auto texts = surface.CallsOf(Kind::TextOut);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().clip, (Rect{0, 13, 200, 26}));
  const auto underline = surface.CallsOf(Kind::Polyline);
  ASSERT_EQ(underline.size(), 1u);
  // The autoscroll underline runs along the lowest row of the line, 26 - 1 = 25, over the full
  // width of the column and not just under the text.
  EXPECT_EQ(underline[0].points, (std::vector<Point>{{0, 25}, {200, 25}}));
  for (const auto& call : texts) EXPECT_LE(call.clip.bottom, 26);  // the line alone

  surface.Forget();
  renderer.RepaintLine(surface, 0, last, kNoUnderline);
  EXPECT_TRUE(surface.CallsOf(Kind::Polyline).size() > 0);  // the gauge's bar
  texts = surface.CallsOf(Kind::TextOut);
  // Repainting the last line also clears everything from its foot to the window's, gauge included.
  // The gauge must therefore be drawn again after the clearing, which is why the second search
  // starts at the clearing call and not at the front of the log.
  const int bottom = 13 * (last + 1);
  auto clear = std::find_if(texts.begin(), texts.end(), [&](const auto& call) {
    return call.text.empty() && call.clip == Rect{0, bottom, 200, 100};
  });
  ASSERT_NE(clear, texts.end());
  auto gauge = std::find_if(clear, texts.end(), [](const auto& call) {
    return call.text.empty() && call.clip == Rect{0, 92, 200, 100};
  });
  EXPECT_NE(gauge, texts.end());
  // The area reported for the last line grows in the same way, down to row 100 instead of 13 rows,
  // so that it covers all that the repaint touches.
  EXPECT_EQ(renderer.RepaintLineArea(0, last), (Rect{0, 13 * last, 200, 100}));

  surface.Forget();
  // A line past the end, a column that does not exist and a negative column leave the surface
  // without a single call.
  renderer.RepaintLine(surface, 0, last + 1, kNoUnderline);
  renderer.RepaintLine(surface, 1, 0, kNoUnderline);
  renderer.RepaintLine(surface, -1, 0, kNoUnderline);
  EXPECT_TRUE(surface.calls.empty());
}

TEST_F(PageFixture, GaugeTitleIsTheSectionOfThePageStart) {
  Open(40);
  BookState& state = document->State();
  // The headings are added without any wording of their own. The titles expected below are the
  // texts of the paragraphs they point at, read from the book.
  state.AddHeading(0, 0, 1, 0, {0, 0, 0});
  state.AddHeading(0, 30, 1, 0, {30, 0, 0});
  state.Normalize();
  scene.gauge.items = kProgressChapterTitle;
  // The result says whether the gauge changed. A second call on the same page returns false, and
  // after the move to paragraph 31 it is true again, since that page starts in the section headed
  // by paragraph 30.
  EXPECT_TRUE(renderer.UpdateGauge());
  EXPECT_EQ(scene.gauge.title, u"Paragraph 0 of the clock");
  EXPECT_FALSE(renderer.UpdateGauge());
  DrawContext dc(surface, cache);
  ASSERT_TRUE(formatter->FormatForward(dc, {31, 0, 0}));
  EXPECT_TRUE(renderer.UpdateGauge());
  EXPECT_EQ(scene.gauge.title, u"Paragraph 30 of the clock");
}

TEST_F(PageFixture, FullPaintCoversColumnAndGauge) {
  Open(3);
  PaintAll();
  const auto texts = surface.CallsOf(Kind::TextOut);
  const int lines = formatter->ColumnLineCount(0);
  int y = 0;
  // Three paragraphs do not fill the column, so the sum of their line heights is where the empty
  // part begins. One fill must cover it down to row 92, and another the gauge from there on.
  for (const LineRecord& line : formatter->ColumnLines(0)) y += line.height;
  ASSERT_GT(lines, 0);
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [&](const auto& c) {
                           return c.text.empty() && c.clip == Rect{0, y, 200, 92};
                         }),
            texts.end());
  EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                         [](const auto& c) {
                           return c.text.empty() && c.clip == Rect{0, 92, 200, 100};
                         }),
            texts.end());
  // An update below the text touches no line.
  surface.Forget();
  // The rectangle lies wholly inside the gauge strip, so a call that ends above row 92 would be a
  // line painted without need.
  renderer.PaintPage(surface, {0, 95, 200, 100});
  for (const auto& call : surface.CallsOf(Kind::TextOut)) EXPECT_GE(call.clip.bottom, 92);
}

TEST_F(PageFixture, AHighlightLiesUnderTheTextOfEveryLineItCrosses) {
  Open(20);
  const auto lines = formatter->ColumnLines(0);
  ASSERT_GT(lines.size(), 3u);
  // From the third character of the first line to the second of the third: three paragraphs.
  const FilePos start{lines[0].position.para, lines[0].position.offset + 2, 0};
  const FilePos end{lines[2].position.para, lines[2].position.offset + 2, 0};
  // The end is exclusive: an offset of 2 in the third line shades its first two characters. The
  // middle line is shaded in full although neither end of the highlight lies on it.
  ASSERT_TRUE(document->State().AddHighlight({start, end, HighlightColour::Blue, 1, u"note"}));
  ASSERT_TRUE(
      document->State().AddHighlight({lines[3].position,
                                      {lines[3].position.para, lines[3].position.offset + 4, 0},
                                      HighlightColour::Underline,
                                      2,
                                      {}}));
  PaintAll();
  const Colour fill = HighlightFill(HighlightColour::Blue, colours.Get(kColourBackground));
  std::vector<std::pair<int, std::u16string>> shaded;  // line top, text
  // The underline highlight leaves the page's background as it is, so searching by the blue fill
  // finds the three lines of the first highlight and nothing of the fourth line.
  for (const auto& call : surface.CallsOf(Kind::TextOut))
    if (call.back == fill && !call.text.empty()) shaded.push_back({call.clip.top, call.text});
  ASSERT_EQ(shaded.size(), 3u);
  EXPECT_EQ(shaded[0], (std::pair{0, lines[0].text.substr(2)}));
  EXPECT_EQ(shaded[1], (std::pair{13, lines[1].text}));
  EXPECT_EQ(shaded[2], (std::pair{26, lines[2].text.substr(0, 2)}));
  // The note's mark stands at the end, in the text's colour; the underline below the fourth line.
  int marks = 0;
  for (const auto& call : surface.CallsOf(Kind::TextOut))
    if (call.text.empty() && call.back == colours.Get(kColourText)) {
      // The highlight crosses three lines but shows its note once, where it ends: on the third
      // line, whose top is 26, right after the second character.
      ++marks;
      EXPECT_EQ(call.clip.top, 26);
      EXPECT_EQ(call.clip.left, 3 + lines[2].x + lines[2].widths[0] + lines[2].widths[1]);
    }
  EXPECT_EQ(marks, 1);
  const auto underlines = Lines(HighlightInk(HighlightColour::Underline));
  ASSERT_EQ(underlines.size(), 1u);
  // The fourth line starts at 3 * 13 = 39, and the stroke lies 2 pixels below its baseline.
  EXPECT_EQ(underlines[0].points[0].y, 39 + lines[3].ascent + 2);
}

TEST_F(PageFixture, HighlightsBeyondTheBookAndInPopupBoxesDrawNothing) {
  Open(5);
  // Five paragraphs were written, so paragraph 900 is past the end, as can happen when a book's
  // file gets shorter. The highlight is still accepted into the state. The second one has valid
  // offsets but belongs to body 3, which this page does not show.
  ASSERT_TRUE(document->State().AddHighlight(
      {{900, 0, 0}, {900, 40, 0}, HighlightColour::Pink, 1, u"the file changed"}));
  ASSERT_TRUE(document->State().AddHighlight({{0, 0, 3}, {0, 9, 3}, HighlightColour::Pink, 2, {}}));
  PaintAll();
  const Colour fill = HighlightFill(HighlightColour::Pink, colours.Get(kColourBackground));
  for (const auto& call : surface.CallsOf(Kind::TextOut)) EXPECT_NE(call.back, fill);
  // Lines of a pop-up box are not the book's, whatever positions they carry.
  document->State().AddHighlight({{0, 0, 0}, {0, 5, 0}, HighlightColour::Pink, 3, {}});
  // The third highlight does cover the first line of the page. The pop-up box is given that very
  // line, position and all, so a renderer that looked highlights up by position alone would shade
  // it there.
  surface.Forget();
  {
    DrawContext dc(surface, cache);
    renderer.PaintPopupBox(dc, scene.client, {20, 10, 120, 40}, formatter->ColumnLines(0).first(1));
  }
  for (const auto& call : surface.CallsOf(Kind::TextOut)) EXPECT_NE(call.back, fill);
}

}  // namespace
}  // namespace tovin
