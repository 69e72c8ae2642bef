/*
 * Builds a pseudo-random but repeatable FictionBook document and checks that FictionBookFile
 * yields the same paragraph texts as a bare expat pass. BookWriter produces the text as UTF-16.
 * Its UTF-8 form goes to ParagraphsOf for the expected list, while TestBook gets either that form
 * or one re-encoded by To1251. Both lists pass through Normalized, so differences in white space
 * and soft hyphens don't count.
 */
#include <expat.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "core/CodePages.h"
#include "formats/fictionbook/FictionBookTestBook.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

// A book of several hundred paragraphs: nested sections with titles, emphasis, book styles, note
// links, entities, soft hyphens, line ends inside paragraphs, pictures and a notes body.
class BookWriter {
 public:
  // The main body has to come first, because its note links raise notes_, which then decides how
  // many note sections follow. Only out_ is reset here, so a second call on the same writer would
  // give a different book.
  std::u16string Write() {
    out_ =
        u"<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
        u"xmlns:l=\"http://www.w3.org/1999/xlink\">"
        u"<stylesheet type=\"text/css\">big S1 b; dim h4 I;</stylesheet>"
        u"<description><title-info><author><first-name>Иван</first-name>"
        u"<last-name>Петров</last-name></author><book-title>Сказка</book-title>"
        u"<coverpage><image l:href=\"#pic\"/></coverpage></title-info></description><body>";
    for (int s = 0; s < 12; ++s) Section(1);
    out_ += u"</body><body name=\"notes\">";
    // The bound is read again on each pass: Words(8) can itself add a note link, which raises
    // notes_ and so appends another note for that link to lead to.
    for (int n = 0; n < notes_; ++n) {
      out_ +=
          u"<section id=\"n" + Number(n) + u"\"><title><p>" + Number(n + 1) + u"</p></title><p>";
      Words(8);
      out_ += u"</p></section>";
    }
    out_ +=
        u"</body><binary id=\"pic\" content-type=\"image/png\">aGVs\r\nbG8=</binary></FictionBook>";
    return out_;
  }

 private:
  unsigned Next() {
    // Unsigned arithmetic wraps without undefined behaviour, and the fixed starting seed gives the
    // same book on each run.
    seed_ = seed_ * 1103515245u + 12345u;
    // Takes bits 16 to 30, a value from 0 to 32767. The first call gives 19564, so the first
    // section gets 3 + 19564 % 6 = 7 paragraphs.
    return (seed_ >> 16) & 0x7FFF;
  }
  static std::u16string Number(int n) { return FromUtf8(std::to_string(n)); }

  void Words(int count) {
    static const char16_t* const kWords[] = {u"слово",
                                             u"и",
                                             u"дом",
                                             u"книга",
                                             u"читать",
                                             u"word",
                                             u"a",
                                             u"reader",
                                             u"ёлка",
                                             u"пере\u00ADход",
                                             u"дли\u00ADнно\u00ADе",
                                             u"text",
                                             u"тишина",
                                             u"на",
                                             u"Москва"};
    for (int k = 0; k < count; ++k) {
      if (k) {
        // Three gaps in ten are line ends or tabs, the rest single spaces; Normalized turns each
        // of them into one space.
        unsigned gap = Next() % 10;
        out_ += gap == 0 ? u"\r\n  " : gap == 1 ? u"\n" : gap == 2 ? u"\t " : u" ";
      }
      // Both numbers are drawn before the choice, even where the word goes unused, as for the
      // ampersand. Values 6 to 39 leave the word plain.
      unsigned pick = Next() % 40;
      const char16_t* word = kWords[Next() % 15];
      if (pick == 0)
        out_ += u"<emphasis>" + std::u16string(word) + u"</emphasis>";
      else if (pick == 1)
        out_ += u"<strong>" + std::u16string(word) + u" " + word + u"</strong>";
      else if (pick == 2)
        out_ += u"<style name=\"big\">" + std::u16string(word) + u"</style>";
      else if (pick == 3)
        out_ += u"&amp;";
      else if (pick == 4)
        out_ += u"&lt;" + std::u16string(word) + u"&gt;";
      else if (pick == 5)
        out_ += NoteLink();
      else
        out_ += word;
    }
  }

  std::u16string NoteLink() {
    // The target counts from zero and the label from one: the first link points to "#n0" and shows
    // 1, matching the id and title Write gives that note.
    std::u16string link = u"<a l:href=\"#n" + Number(notes_) + u"\" type=\"note\">";
    ++notes_;
    return link + Number(notes_) + u"</a>";
  }

  void Section(int depth) {
    out_ += u"<section><title><p>Глава " + Number(++titles_) + u"</p></title>";
    int paragraphs = 3 + static_cast<int>(Next() % 6);
    for (int p = 0; p < paragraphs; ++p) {
      out_ += u"<p>";
      // About one paragraph in seven has 120 words, the others 2 to 31, so no paragraph is ever
      // empty.
      Words(Next() % 7 == 0 ? 120 : 2 + static_cast<int>(Next() % 30));
      out_ += u"</p>\n";
      if (Next() % 9 == 0) out_ += u"<empty-line/><image l:href=\"#pic\"/>";
    }
    // Sections nest at most three deep, with up to two subsections each.
    if (depth < 3)
      for (int s = static_cast<int>(Next() % 3); s > 0; --s) Section(depth + 1);
    out_ += u"</section>";
  }

  std::u16string out_;
  unsigned seed_ = 7;
  int notes_ = 0;
  int titles_ = 0;
};

// A gap is written only when a visible character follows, so white space at either end vanishes: "
// a\r\n  b " becomes "a b". Soft hyphens are skipped before the gap logic and so don't break up a
// run of spaces.
std::u16string Normalized(std::u16string_view text) {
  std::u16string out;
  bool gap = false;
  for (char16_t c : text) {
    if (c == 0x00AD) continue;
    if (c <= 0x20) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += u' ';
    gap = false;
    out += c;
  }
  return out;
}

// The text of every <p> element inside a <body>, read on its own with a plain XML parser.
std::vector<std::u16string> ParagraphsOf(const std::string& utf8) {
  struct Reader {
    int body = 0;
    int inParagraph = 0;
    std::string text;
    std::vector<std::u16string> paragraphs;
  } reader;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &reader);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char**) {
        auto* r = static_cast<Reader*>(data);
        std::string_view element = name;
        if (element == "body") ++r->body;
        // The depth is raised only inside a body, and the end handler lowers it under the same
        // condition, which keeps the two in balance.
        if (element == "p" && r->body && r->inParagraph++ == 0) r->text.clear();
      },
      [](void* data, const XML_Char* name) {
        auto* r = static_cast<Reader*>(data);
        std::string_view element = name;
        if (element == "body") --r->body;
        if (element == "p" && r->body && --r->inParagraph == 0)
          r->paragraphs.push_back(Normalized(FromUtf8(r->text)));
      });
  // Expat may deliver the text of one paragraph in several calls, for instance around entities and
  // line ends, so the pieces are appended.
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    auto* r = static_cast<Reader*>(data);
    if (r->inParagraph) r->text.append(text, static_cast<std::size_t>(length));
  });
  EXPECT_EQ(XML_Parse(parser, utf8.data(), static_cast<int>(utf8.size()), 1), XML_STATUS_OK);
  XML_ParserFree(parser);
  return reader.paragraphs;
}

std::string To1251(std::u16string_view text) {
  const ByteToWide* table = ByteTable(FindCodePage(1251));
  std::map<char16_t, char> bytes;
  // Runs downwards so that the lowest byte wins if several map to the same character.
  for (int b = 255; b >= 0; --b)
    bytes[(*table)[static_cast<std::size_t>(b)]] = static_cast<char>(b);
  std::string out;
  for (char16_t c : text) {
    auto found = bytes.find(c);
    // A character missing from the code page fails the test, but the conversion carries on with a
    // question mark.
    EXPECT_NE(found, bytes.end()) << static_cast<int>(c);
    out += found == bytes.end() ? '?' : found->second;
  }
  return out;
}

// In windows-1251 or not, the parser handed pieces of one block, of a few, of the reader's size
// for sources it cannot map, or the whole book mapped.
class GeneratedBookTest : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(GeneratedBookTest, EveryParagraphReadsAsAPlainXmlReadingGivesIt) {
  const auto [windows1251, pieceBytes] = GetParam();
  std::u16string book = BookWriter().Write();
  std::string utf8 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + ToUtf8(book);
  std::vector<std::u16string> expected = ParagraphsOf(utf8);
  // Guards against a comparison that passes only because little or nothing was read.
  ASSERT_GT(expected.size(), 300u);

  std::string bytes =
      windows1251 ? "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + To1251(book) : utf8;
  testing::TestBook reader(bytes, 1000, -1, nullptr, pieceBytes);
  ASSERT_TRUE(reader.Parsed());
  // One more than the two body elements written; the loop below stops before the third, as
  // ParagraphsOf collects from body elements alone.
  ASSERT_EQ(reader->BodyCount(), 3);
  std::vector<std::u16string> got;
  for (int body = 0; body < 2; ++body) {
    for (int p = 0; p < reader->ParagraphCount(body); ++p) {
      Paragraph paragraph = reader->GetParagraph(body, p);
      // Empty lines and pictures come from elements other than <p>, so the expected list has no
      // entries for them.
      if (paragraph.IsEmpty() || (paragraph.flags & kParaPicture)) continue;
      // Short pieces keep their soft hyphens; the places of dropped ones are padded at the end.
      got.push_back(Normalized(paragraph.Text()));
    }
  }
  // Must hold before the loop, which indexes expected by positions in got.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t k = 0; k < got.size(); ++k) ASSERT_EQ(got[k], expected[k]) << "paragraph " << k;
}

// Two encodings times four piece sizes make eight tests, all on the same generated text.
INSTANTIATE_TEST_SUITE_P(EncodingsAndPieces, GeneratedBookTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(0, 3000,
                                                              FictionBookFile::kParsePieceBytes,
                                                              FictionBookFile::kWholeFile)));

}  // namespace
}  // namespace tovin
