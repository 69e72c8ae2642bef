/*
 * Checks the title a book file gives itself, over small files written to a temporary folder and
 * one MOBI fixture. A book without a title yields an empty string, and so does a file that does
 * not exist, so the result alone does not tell the two apart.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fakes/TempDir.h"
#include "platform/Utf.h"
#include "records/BookNaming.h"

namespace tovin {
namespace {

TEST(BookNamingTest, ABookIsTitledAsItTitlesItselfElseNotAtAll) {
  // The first title contains a double space and a line break, and each run of white space must
  // come back as one space. The first line of a plain text is never taken as a title.
  const struct {
    const char* file;
    const char* content;
    std::u16string title;
  } cases[] = {
      {"titled.fb2",
       R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0"><description><title-info>
<book-title>The Clock  That Would
Not Stop</book-title></title-info></description><body><p>Text.</p></body></FictionBook>
)",
       u"The Clock That Would Not Stop"},
      {"untitled.fb2",
       R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0"><body><p>Text.</p></body></FictionBook>
)",
       u""},
      {"page.html", "<html><head><title>A Page</title></head><body><p>Text.</p></body></html>\n",
       u"A Page"},
      {"plain.txt", "The first line is no title.\n", u""},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto path = dir.File(c.file);
    std::ofstream(path) << c.content;
    EXPECT_EQ(BookTitleOf(FromUtf8(path.string())), c.title);
  }
  EXPECT_EQ(BookTitleOf(FromUtf8(dir.File("missing.fb2").string())), u"");
  // A MOBI book's header names it.
  EXPECT_EQ(BookTitleOf(FromUtf8(TOVIN_FIXTURES "/mobi/tale.azw3")), u"The Clock Tower");
}

}  // namespace
}  // namespace tovin
