/*
 * Checks the table that maps element names to styles: loading it from text, overriding rows from
 * the user's profile, saving edits and applying a style to a formatting state. LoadStyles replaces
 * one table shared by the process, and FindStyle returns references into it, so each test loads
 * first and looks up afterwards. Row 0 is the neutral style, which stands in for names the table
 * does not have.
 */
#include <gtest/gtest.h>

#include "fakes/TempDir.h"
#include "formats/markup/StyleTable.h"
#include "platform/Profile.h"

namespace tovin {
namespace {

// The tests load tables of their own into the one table of the process: the shipped table is
// loaded again once the user's store is back, so the readers tested after them in the same run
// read with it.
struct ShippedStylesAfterwards {
  ~ShippedStylesAfterwards() { LoadStyles(); }
};

class StyleTableTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order of declaration, so this one must stay above settings.
  ShippedStylesAfterwards restore;  // destroyed after settings
  testing::ScopedSettings settings;
};

TEST_F(StyleTableTest, ShippedParagraphRow) {
  LoadStyles();
  const ElementStyle& style = FindStyle(u"p");
  EXPECT_EQ(style.name, u"Paragraph");
  EXPECT_EQ(style.firstIndent, 3);
  EXPECT_EQ(style.leftIndent, kInherit);
  EXPECT_EQ(style.flags, RoleParagraph | RoleAnchor | RoleFormatting);
  EXPECT_EQ(StyleRows().size(), 35u);
  EXPECT_EQ(StyleRows()[0], ElementStyle{});
}

TEST_F(StyleTableTest, ShippedRowsDecodeEveryColumn) {
  LoadStyles();
  const ElementStyle& title = FindStyle(u"title");
  EXPECT_EQ(title.size, 5);
  EXPECT_EQ(title.bold, 1);
  EXPECT_EQ(title.align, 2);
  EXPECT_EQ(title.flags, RoleEmptyAfter | RoleTitle | RoleFormatting | RoleAnchor | RoleHeading);
  const ElementStyle& epigraph = FindStyle(u"epigraph");
  EXPECT_EQ(epigraph.italic, 1);
  EXPECT_EQ(epigraph.colour, 1);
  EXPECT_EQ(epigraph.leftIndent, -8);
  const ElementStyle& footnote = FindStyle(u">footnote");
  EXPECT_EQ(footnote.name, u"Footnote");
  EXPECT_EQ(footnote.underline, 1);
  EXPECT_EQ(footnote.colour, 2);
  EXPECT_EQ(footnote.looks, kAttrSuperscript);
  EXPECT_EQ(FindStyle(u"custom-info").name, u"Desc Item");
  EXPECT_EQ(FindStyle(u"e").name, u"Emphasis");
  EXPECT_EQ(FindStyle(u"e").italic, 1);
  EXPECT_EQ(FindStyle(u"e").colour, kInherit);
  EXPECT_EQ(FindStyle(u"code").looks, kAttrMonospace);
  EXPECT_EQ(FindStyle(u"strikethrough").looks, kAttrStrike);
  EXPECT_EQ(FindStyle(u"sub").looks, kAttrSubscript);
}

TEST_F(StyleTableTest, NamespacesOfElementNames) {
  LoadStyles();
  // A name matches with the FictionBook namespace, with an empty one or with none. Any other
  // namespace in front of a known name gives the neutral row.
  std::u16string ns(kFictionBookNamespace);
  EXPECT_EQ(FindStyle(ns + u"|section").name, u"Section");
  EXPECT_EQ(FindStyle(u"|section").name, u"Section");
  EXPECT_EQ(FindStyle(u"section").name, u"Section");
  // Compares addresses, because the fallback is row 0 itself and not an equal copy.
  EXPECT_EQ(&FindStyle(u"http://example.com/other|section"), &StyleRows()[0]);
  EXPECT_EQ(&FindStyle(u"unknown"), &StyleRows()[0]);
}

TEST_F(StyleTableTest, MalformedLinesAreSkipped) {
  // Only Good and Long survive, which with row 0 makes three. A leading space, a missing name
  // column and a colour of x each drop their line. In Good, +120 is clamped to 100, the z among
  // the roles is ignored and the empty name between the commas is skipped. Long's name of 90
  // characters is cut to 84, so it is found under the short form alone.
  LoadStyles(
      u"\uFEFFGood +120 - + * 8 R -1 2 * pz one,,two\r\n\r\n"
      u"# comment\n"
      u" Indented * * * * * * * * * p three\n"
      u"TwoBounds * * * * * * * * * p\n"
      u"BadColour * * * * x * * * * p four\n"
      u"Long * * * * * * * * * p " +
      std::u16string(90, u'n') + u"\n");
  ASSERT_EQ(StyleRows().size(), 3u);
  const ElementStyle& good = FindStyle(u"two");
  EXPECT_EQ(good.size, 100);
  EXPECT_EQ(good.bold, 0);
  EXPECT_EQ(good.italic, 1);
  EXPECT_EQ(good.underline, kInherit);
  EXPECT_EQ(good.colour, 0);  // 8 is accepted as the normal colour
  EXPECT_EQ(good.align, 1);
  EXPECT_EQ(good.leftIndent, -1);
  EXPECT_EQ(good.rightIndent, 2);
  EXPECT_EQ(good.flags, RoleParagraph);
  EXPECT_EQ(&FindStyle(u"one"), &good);
  EXPECT_EQ(FindStyle(u"three").name, u"");
  EXPECT_EQ(FindStyle(std::u16string(84, u'n')).name, u"Long");
  EXPECT_EQ(FindStyle(std::u16string(90, u'n')).name, u"");
}

TEST_F(StyleTableTest, RegistryOverrides) {
  const Profile& profile = Profile::Application();
  // The key is the row's name, and the nine numbers follow the order of the fields checked below,
  // from size to firstIndent. A value with three numbers, with ten or with an x in it is dropped
  // whole: Poem keeps none of its eight good numbers.
  profile.WriteString(u"Styles", u"Emphasis", u"5,1,0,0,3,2,0,0,0");
  profile.WriteString(u"Styles", u"Strong", u"1,2,3");
  profile.WriteString(u"Styles", u"Cite", u"1,2,3,4,5,6,7,8,9,10");
  profile.WriteString(u"Styles", u"Poem", u"1,2,3,4,5,6,7,8,x");
  LoadStyles();
  const ElementStyle& emphasis = FindStyle(u"emphasis");
  EXPECT_EQ(emphasis.size, 5);
  EXPECT_EQ(emphasis.bold, 1);
  EXPECT_EQ(emphasis.italic, 0);
  EXPECT_EQ(emphasis.underline, 0);
  EXPECT_EQ(emphasis.colour, 3);
  EXPECT_EQ(emphasis.align, 2);
  EXPECT_EQ(emphasis.leftIndent, 0);
  EXPECT_EQ(emphasis.rightIndent, 0);
  EXPECT_EQ(emphasis.firstIndent, 0);
  EXPECT_EQ(FindStyle(u"strong").bold, 1);
  EXPECT_EQ(FindStyle(u"strong").size, kInherit);
  EXPECT_EQ(FindStyle(u"cite").leftIndent, -5);
  EXPECT_EQ(FindStyle(u"poem").size, kInherit);
}

TEST_F(StyleTableTest, SaveThenLoadKeepsEditsAndSkipsStarNames) {
  LoadStyles(u"Plain +2 * * * * * * * * f x\n*Hidden * * * * * * * * * f y\n");
  std::vector<ElementStyle> copy = StyleRows();
  EXPECT_FALSE(StylesChanged(copy));
  copy[1].leftIndent = -4;
  copy[1].colour = 6;
  copy[2].bold = 1;
  // Besides comparing, this call hands the edited rows to the table: SaveStyles takes no argument,
  // yet writes the edits made in copy.
  EXPECT_TRUE(StylesChanged(copy));
  SaveStyles();
  const Profile& profile = Profile::Application();
  // Inherited fields are written as 127, so only the size, the colour and the left indent carry
  // values of their own.
  EXPECT_EQ(profile.GetString(u"Styles", u"Plain"), u"2,127,127,127,6,127,-4,127,127");
  EXPECT_EQ(profile.GetString(u"Styles", u"*Hidden", u"none"), u"none");
  LoadStyles(u"Plain +2 * * * * * * * * f x\n*Hidden * * * * * * * * * f y\n");
  EXPECT_EQ(FindStyle(u"x").leftIndent, -4);
  EXPECT_EQ(FindStyle(u"x").colour, 6);
  EXPECT_EQ(FindStyle(u"y").bold, kInherit);
}

TEST(ApplyStyleTest, ChangesOnlyFieldsThatAreNotInherited) {
  FormattingState state;
  state.attr = 0x0040 | 0x3F | 0x0200;  // bold, size -1, image
  state.leftIndent = 10;
  state.rightIndent = 10;
  state.firstIndent = 10;
  state.flags = 0x08 | 0x04;
  ElementStyle style;
  style.size = 2;
  style.bold = 0;
  style.italic = 1;
  style.underline = 1;
  style.colour = 9;  // only the low three bits count
  style.align = 2;
  style.leftIndent = -5;
  style.rightIndent = 0;
  ApplyStyle(style, state);
  // The size replaces the old -1 instead of adding to it, the bold bit 0x0040 is cleared, and
  // colour 9 & 7 = 1 lands at bit 11. The image bit 0x0200 has no field in the style and stays.
  EXPECT_EQ(state.attr, 0x0002 | 0x0080 | 0x0400 | (1 << 11) | 0x0200);
  // A negative indent is relative and is subtracted from the current one: 10 - (-5) = 15. The
  // right indent of 0 replaces the old value.
  EXPECT_EQ(state.leftIndent, 15);
  EXPECT_EQ(state.rightIndent, 0);
  EXPECT_EQ(state.firstIndent, 10);
  // Alignment 2 replaces the old 0x04, while the unrelated 0x08 is kept.
  EXPECT_EQ(state.flags, 0x08 | 0x02);
  FormattingState before = state;
  ApplyStyle(ElementStyle{}, state);
  EXPECT_EQ(state.attr, before.attr);
  EXPECT_EQ(state.leftIndent, before.leftIndent);
  EXPECT_EQ(state.flags, before.flags);
}

TEST(FindStyleTest, EmptyTextLeavesTheNeutralStyle) {
  ShippedStylesAfterwards restore;
  testing::ScopedSettings settings;
  LoadStyles(u"");
  EXPECT_EQ(&FindStyle(u"p"), &StyleRows()[0]);
}

}  // namespace
}  // namespace tovin
