/*
 * Opens small FictionBook files from disk through Book and checks what the finished document
 * shows: its format, contents and paragraph attributes. The style table outlives a single test, so
 * each one calls LoadStyles before it opens its book.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/CodePages.h"
#include "core/TextFile.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "formats/fictionbook/FictionBookTestBook.h"
#include "formats/markup/StyleTable.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "view/StyleEditor.h"

namespace tovin {
namespace {

class FictionBookDocumentTest : public ::testing::Test {
 protected:
  // The temporary stream is closed before Book::Open reads the file. A second call in one test
  // would overwrite the first book.
  std::unique_ptr<Book> Open(const std::string& bytes) {
    std::ofstream(settings.Dir().File("book.fb2"), std::ios::binary) << bytes;
    return Book::Open(FromUtf8(settings.Dir().File("book.fb2").string()));
  }
  testing::ScopedSettings settings;
};

TEST_F(FictionBookDocumentTest, OpensAsXmlAndAFailedReparseKeepsTheText) {
  LoadStyles();
  auto document =
      Open(testing::Book("<body><section><title><p>Head</p></title>"
                         "<p>Some <emphasis>text</emphasis></p></section></body>"));
  ASSERT_TRUE(document);
  EXPECT_EQ(document->Main().Format(), 4);
  EXPECT_EQ(document->State().EntryCount(), 1);
  EXPECT_EQ(document->GetParagraph(0, 3).Text(), u"Some text");

  // Created after the book is open, so the one message counted below comes from Reparse.
  testing::RecordingErrorSink errors;
  EXPECT_FALSE(document->Reparse(4, FindCodePage(65000), nullptr));
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_TRUE(errors.messages[0].starts_with(u"XML parse error: "));
  EXPECT_EQ(document->Encoding(), -1);
  EXPECT_EQ(document->GetParagraph(0, 3).Text(), u"Some text");
}

TEST_F(FictionBookDocumentTest, ChangedStylesShowAfterReload) {
  LoadStyles();
  auto document = Open(testing::Book("<body><p>Some <emphasis>text</emphasis></p></body>"));
  ASSERT_TRUE(document);
  // "Some " takes five characters, so index 5 is the first letter of the emphasised word.
  EXPECT_EQ(document->GetParagraph(0, 0).Attrs()[5], kAttrItalic);
  // The document is handed over along with the edit, and the same paragraph is then read again
  // without opening the book anew.
  bool changed = EditStyles(
      [](std::vector<ElementStyle>& rows) {
        for (ElementStyle& style : rows)
          if (style.name == u"Emphasis") style.bold = 1;
        return true;
      },
      document.get());
  ASSERT_TRUE(changed);
  EXPECT_EQ(document->GetParagraph(0, 0).Attrs()[5], kAttrItalic | kAttrBold);
  LoadStyles();
}

// With the shipped styles an epigraph is italic in the first highlight colour, its emphasis in
// that colour too, and the text after it in neither.
TEST_F(FictionBookDocumentTest, EpigraphsAreItalicInTheirColour) {
  LoadStyles();
  auto document = Open(
      testing::Book("<body><section><epigraph><p>Quoted <emphasis>well</emphasis></p></epigraph>"
                    "<p>Told</p></section></body>"));
  ASSERT_TRUE(document);
  // Gives an empty paragraph when no text matches exactly, so the length checks below must come
  // before attributes are indexed.
  auto find = [&](std::u16string_view text) {
    for (int p = 0; p < document->Main().ParagraphCount(0); ++p)
      if (Paragraph paragraph = document->GetParagraph(0, p); paragraph.Text() == text)
        return paragraph;
    return Paragraph();
  };
  const Paragraph quoted = find(u"Quoted well");
  ASSERT_EQ(quoted.Length(), 11);
  EXPECT_EQ(quoted.Attrs()[0], kAttrItalic | (1 << kAttrColourShift));
  // "Quoted " takes seven characters, so index 7 is the "w" of the emphasised word; only its
  // colour is checked.
  EXPECT_EQ(AttrColour(quoted.Attrs()[7]), 1);
  const Paragraph told = find(u"Told");
  ASSERT_EQ(told.Length(), 4);
  EXPECT_EQ(told.Attrs()[0], 0);
}

}  // namespace
}  // namespace tovin
