/*
 * Checks how the choices of the style dialog map to an element style and back, and when edited
 * styles are stored. Show turns a style into list rows and indents, and Take writes such choices
 * into a style. EditStyles hands a copy of the styles to a callback and keeps it only if the
 * callback returns true and something changed.
 */
#include <gtest/gtest.h>

#include "fakes/TempDir.h"
#include "formats/markup/StyleTable.h"
#include "platform/Profile.h"
#include "view/StyleEditor.h"

namespace tovin {
namespace {

TEST(StyleEditorTest, ListsOfTheDialog) {
  auto sizes = StyleEditor::SizeItems();
  // Size s stands in row s + 5, so -5 to +10 fill rows 0 to 15 and Inherit follows as row 16.
  ASSERT_EQ(sizes.size(), 17u);
  EXPECT_EQ(sizes[0], u"-5");
  EXPECT_EQ(sizes[5], u"+0");
  EXPECT_EQ(sizes[15], u"+10");
  EXPECT_EQ(sizes[16], u"Inherit");
  auto colours = StyleEditor::ColourItems();
  ASSERT_EQ(colours.size(), 9u);
  EXPECT_EQ(colours[7], u"HL 7");
  auto aligns = StyleEditor::AlignItems();
  ASSERT_EQ(aligns.size(), 5u);
  EXPECT_EQ(aligns[3].text, u"Justified");
  // The stored value is not the row: row 3 stands for 4.
  EXPECT_EQ(aligns[3].value, 4);
}

TEST(StyleEditorTest, ElementListHoldsNamedFormattingStylesSorted) {
  testing::ScopedSettings settings;
  LoadStyles();
  auto items = StyleEditor::ElementItems(StyleRows());
  ASSERT_FALSE(items.empty());
  // The strict comparison rules out duplicate names as well as a wrong order.
  for (std::size_t k = 1; k < items.size(); ++k) EXPECT_LT(items[k - 1].name, items[k].name);
  for (const auto& item : items) {
    EXPECT_TRUE(StyleRows()[item.style].HasRole(RoleFormatting));
    EXPECT_NE(item.name, u"Body");
  }
  EXPECT_EQ(items.front().name, u"Annotation");
}

TEST(StyleEditorTest, ShowAndTakeBack) {
  ElementStyle style;
  style.size = 20;
  style.bold = 1;
  style.colour = 3;
  style.align = 4;
  style.leftIndent = -8;
  StyleChoices shown = StyleEditor::Show(style);
  EXPECT_EQ(shown.size, 15);  // clamped to +10
  EXPECT_EQ(shown.bold, 1);
  EXPECT_EQ(shown.italic, 2);
  EXPECT_EQ(shown.colour, 3);
  EXPECT_EQ(shown.align, 3);
  EXPECT_EQ(shown.leftIndent, -8);
  EXPECT_EQ(shown.rightIndent, 0);

  // The clamp is not undone: size 20 was shown as row 15 and comes back as 10.
  ElementStyle taken;
  StyleEditor::Take(shown, taken);
  EXPECT_EQ(taken.size, 10);
  EXPECT_EQ(taken.bold, 1);
  EXPECT_EQ(taken.italic, kInherit);
  EXPECT_EQ(taken.colour, 3);
  EXPECT_EQ(taken.align, 4);
  EXPECT_EQ(taken.leftIndent, -8);
  EXPECT_EQ(taken.rightIndent, kInherit);

  ElementStyle odd;
  odd.align = 3;  // not in the list
  odd.bold = 9;
  // An alignment outside the list is shown as the last row, and a flag outside its range as 2,
  // like one that was never set.
  EXPECT_EQ(StyleEditor::Show(odd).align, 4);
  EXPECT_EQ(StyleEditor::Show(odd).bold, 2);
}

TEST(StyleEditorTest, IndentZeroIsStoredAsInheritAndShownAsZero) {
  ElementStyle style;
  style.firstIndent = 3;
  // A zero indent cannot be told from an inherited one: 3 changed to 0 is stored as kInherit,
  // which Show gives back as 0.
  StyleChoices choices = StyleEditor::Show(style);
  choices.firstIndent = 0;
  StyleEditor::Take(choices, style);
  EXPECT_EQ(style.firstIndent, kInherit);
  EXPECT_EQ(StyleEditor::Show(style).firstIndent, 0);
}

TEST(StyleEditorTest, EditStylesSavesOnlyConfirmedChanges) {
  testing::ScopedSettings settings;
  LoadStyles();
  EXPECT_FALSE(EditStyles(
      [](std::vector<ElementStyle>& copy) {
        copy[1].bold = 0;
        return false;
      },
      nullptr));
  EXPECT_FALSE(EditStyles([](std::vector<ElementStyle>&) { return true; }, nullptr));
  // The default comes back because neither the cancelled edit nor the unchanged one wrote the key.
  EXPECT_EQ(Profile::Application().GetString(u"Styles", u"Emphasis", u"none"), u"none");
  EXPECT_TRUE(EditStyles(
      [](std::vector<ElementStyle>& copy) {
        for (ElementStyle& style : copy)
          if (style.name == u"Emphasis") style.colour = 7;
        return true;
      },
      nullptr));
  EXPECT_EQ(FindStyle(u"emphasis").colour, 7);
  // All nine fields go into one line; the 7 in fifth place is the colour just set.
  EXPECT_EQ(Profile::Application().GetString(u"Styles", u"Emphasis"),
            u"127,127,1,127,7,127,127,127,127");
}

}  // namespace
}  // namespace tovin
