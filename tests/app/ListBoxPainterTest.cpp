#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ListBoxModel.h"
#include "app/ListBoxPainter.h"
#include "fakes/RecordingSurface.h"

namespace tovin {
namespace {

using testing::RecordingSurface;

// Every character is 7 pixels wide.
std::size_t Fit(std::u16string_view text, int width) {
  // The answer is a count of characters. A negative width is raised to 0 before the cast, which
  // would otherwise turn it into a huge unsigned number.
  return std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(0, width / 7)));
}

std::u16string_view Line1(std::u16string_view text, const RowTextLines& lines) {
  return text.substr(0, lines.line1);
}
std::u16string_view Line2(std::u16string_view text, const RowTextLines& lines) {
  return text.substr(lines.line2Start, lines.line2Length);
}

TEST(WrapRowTextTest, LinesBreakAtLineEndsAndWhiteSpace) {
  struct Case {
    std::u16string text;
    int width;  // characters a line holds
    std::u16string line1, line2;
    bool ellipsis;
  };
  const Case cases[] = {
      {u"Chapter one\r\nThe beginning", 20, u"Chapter one", u"The beginning", false},
      {u"The quick brown fox", 12, u"The quick", u"brown fox", false},
      {u"Unbreakableword and", 8, u"Unbreaka", u"blewo", true},
      {u"short", 20, u"short", u"", false},
      {u"one two three four five six seven", 10, u"one two", u"three f", true},
      {u"   \r\n\tindented", 10, u"", u"indented", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const RowTextLines lines = WrapRowText(c.text, c.width * 7, c.width * 7, 3 * 7, Fit);
    EXPECT_EQ(Line1(c.text, lines), c.line1);
    EXPECT_EQ(Line2(c.text, lines), c.line2);
    EXPECT_EQ(lines.ellipsis, c.ellipsis);
  }
}

TEST(WrapRowTextTest, ALongTitleEndsWithTheEllipsis) {
  std::u16string title;
  while (title.size() < 2000) title += u"word ";
  const RowTextLines lines = WrapRowText(title, 140, 100, 21, Fit);
  EXPECT_EQ(Line1(title, lines), u"word word word word");
  EXPECT_TRUE(lines.ellipsis);
  EXPECT_EQ(lines.line2Length, (100u - 21u) / 7u);
  // No room at all on line 2: nothing of the main text goes there.
  EXPECT_EQ(WrapRowText(title, 140, 0, 21, Fit).line2Length, 0u);
}

class ListBoxPainterTest : public ::testing::Test {
 protected:
  // The line height comes from the painter's font, and the model must know it before RowHeight can
  // size a window of four rows.
  void SetUp() override {
    model.SetLineHeight(painter.LineHeight());
    model.SetClientHeight(4 * model.RowHeight());
  }
  std::vector<RecordingSurface::Call> Texts() {
    return surface.CallsOf(RecordingSurface::Call::Kind::TextOut);
  }
  void Paint(int width) {
    // Calls recorded before this point are dropped, so Texts sees one painting and the indices
    // start at 0.
    surface.Forget();
    painter.Paint(surface, model, {0, 0, width, model.ClientHeight()},
                  {0, 0, width, model.ClientHeight()}, nullptr, nullptr);
  }

  RecordingSurface surface;
  // The painter takes the surface in its constructor, so the surface has to be declared before it.
  ListBoxPainter painter{surface};
  ListBoxModel model;
};

TEST_F(ListBoxPainterTest, TheSecondTextStaysAtTheRightOfLineTwo) {
  // "Tahoma" bold at 11 pixels: characters 7 wide, lines 12 high.
  ASSERT_EQ(painter.LineHeight(), 12);
  model.AddItem(u"A title long enough to wrap onto the second line and be cut there", u"42%", -1, 0,
                0);
  model.Rebuild();
  Paint(210);
  const std::vector<RecordingSurface::Call> texts = Texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, u"42%");
  // The second text is 21 pixels wide and ends near the right edge: 210 - 21 - 5 + 3 = 187.
  EXPECT_EQ(texts[0].x, 210 - 3 * 7 - 5 + 3);
  EXPECT_EQ(texts[0].y, 12);
  EXPECT_EQ(texts[1].text, u"A title long enough to wrap");
  EXPECT_EQ(texts[2].y, 12);
  EXPECT_LE(texts[2].x + static_cast<int>(texts[2].text.size()) * 7 + 21, 210 - 21 - 5);
  EXPECT_EQ(texts[3].text, u"...");
  EXPECT_EQ(texts[3].x, static_cast<int>(texts[2].text.size()) * 7);
  // The row background: the first visible row is an even one.
  EXPECT_EQ(texts[0].back, MakeColour(251, 242, 233));
  EXPECT_EQ(texts[0].colour, MakeColour(128, 128, 128));
}

TEST_F(ListBoxPainterTest, ASecondTextWiderThanTheRowLeavesLineTwoToItself) {
  model.AddItem(u"Main text that would go on", u"a very wide second text", -1, 0, 0);
  model.Rebuild();
  model.SetCurrentItem(0);
  Paint(70);
  const std::vector<RecordingSurface::Call> texts = Texts();
  ASSERT_EQ(texts.size(), 2u);  // the second text and line 1 only
  EXPECT_EQ(texts[0].clip.left, 0);
  EXPECT_EQ(texts[1].y, 0);
  EXPECT_EQ(texts[0].colour, MakeColour(255, 255, 255));
  EXPECT_EQ(texts[0].back, MakeColour(16, 32, 255));
}

TEST_F(ListBoxPainterTest, PaintingFetchesAndDrawsOnlyTheRowsItTouches) {
  int fetched = 0;
  model.SetTextCallback([&](int column, int index, int) {
    ++fetched;
    return column == 0 ? u"row " + std::u16string(1, static_cast<char16_t>(u'0' + index % 10))
                       : std::u16string();
  });
  for (int k = 0; k < 20000; ++k) model.AddItem(std::nullopt, std::nullopt, -1, 0, k);
  model.Rebuild();
  // Row 5000 starts 7 pixels above the window, so its text is drawn at y = -7.
  model.ScrollTo(5000 * model.RowHeight() + 7);
  Paint(200);
  // Five rows touch the window: the one cut at the top, three whole ones and the one cut below.
  EXPECT_EQ(fetched, 2 * 5);
  std::vector<RecordingSurface::Call> texts = Texts();
  EXPECT_EQ(texts.front().text, u"row 0");
  EXPECT_EQ(texts.front().y, -7);
}

TEST_F(ListBoxPainterTest, LevelsIndentAndRowsPastTheEndAreWhite) {
  model.AddItem(u"top", std::nullopt, -1, 0, 0);
  model.AddItem(u"child", std::nullopt, -1, 2, 1);
  model.Rebuild();
  Paint(200);
  const std::vector<RecordingSurface::Call> texts = Texts();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0].x, 0);
  EXPECT_EQ(texts[2].x, 10);
  const std::vector<RecordingSurface::Call> fills =
      surface.CallsOf(RecordingSurface::Call::Kind::FillRect);
  // Two items leave the window's last two rows empty, and the final fill covers the fourth.
  EXPECT_EQ(fills.back().rect, (Rect{0, 3 * model.RowHeight(), 200, 4 * model.RowHeight()}));
  EXPECT_EQ(fills.back().colour, MakeColour(255, 255, 255));
}

}  // namespace
}  // namespace tovin
