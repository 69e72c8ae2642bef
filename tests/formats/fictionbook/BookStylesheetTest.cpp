/*
 * Feeds BookStylesheet text in pieces and looks up the styles by name. A definition can be found
 * once its ";" has arrived, and what it leaves unset stays kInherit.
 */
#include <gtest/gtest.h>

#include "formats/fictionbook/BookStylesheet.h"

namespace tovin {
namespace {

TEST(BookStylesheetTest, DefinitionsArriveInPieces) {
  BookStylesheet sheet;
  // The size is cut into "S", "1" and "2", so 12 comes out only if a number carries over between
  // calls.
  for (std::u16string_view piece :
       {u"  loud S", u"1", u"2 b u c h9;\n quiet I F-4 L-300 R7 j;", u"half S-3"})
    sheet.Feed(piece);
  const ElementStyle* loud = sheet.Find(u"loud");
  ASSERT_TRUE(loud);
  EXPECT_EQ(loud->size, 12);
  EXPECT_EQ(loud->bold, 1);
  EXPECT_EQ(loud->underline, 1);
  EXPECT_EQ(loud->align, 2);
  EXPECT_EQ(loud->colour, 7);
  EXPECT_EQ(loud->italic, kInherit);
  const ElementStyle* quiet = sheet.Find(u"quiet");
  ASSERT_TRUE(quiet);
  EXPECT_EQ(quiet->italic, 0);
  EXPECT_EQ(quiet->firstIndent, -4);
  // The definition says -300: the indent is held to a limit.
  EXPECT_EQ(quiet->leftIndent, -100);
  EXPECT_EQ(quiet->rightIndent, 7);
  EXPECT_EQ(quiet->align, 4);
  EXPECT_EQ(quiet->bold, kInherit);
  EXPECT_FALSE(sheet.Find(u"half"));  // no ";" yet
  sheet.Feed(u";");
  ASSERT_TRUE(sheet.Find(u"half"));
  EXPECT_EQ(sheet.Find(u"half")->size, -3);
}

TEST(BookStylesheetTest, CssIsReadHarmlessly) {
  BookStylesheet sheet;
  sheet.Feed(u"p { font-weight: bold; }\n.x{color:red}");
  // Drops the unfinished ".x{color:red}" but keeps "p", which its ";" had completed.
  sheet.Reset();
  sheet.Feed(u"next b;");
  EXPECT_TRUE(sheet.Find(u"next"));
  EXPECT_EQ(sheet.Find(u"next")->bold, 1);
  EXPECT_TRUE(sheet.Find(u"p"));
  EXPECT_FALSE(sheet.Find(u"font-weight:"));
}

}  // namespace
}  // namespace tovin
