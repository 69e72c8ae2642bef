#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <tuple>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/FileSource.h"
#include "core/LoadProgress.h"
#include "fakes/LargestAllocation.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "formats/fictionbook/FictionBookFile.h"
#include "formats/fictionbook/FictionBookTestBook.h"
#include "formats/markup/StyleTable.h"
#include "records/BookState.h"

namespace tovin {
namespace {

using testing::Book;
using testing::TestBook;

const std::filesystem::path kTale = std::filesystem::path(TOVIN_FIXTURES) / "fb2" / "tale.fb2";

// The tale fixture read at block sizes that cut the text at many places, the parser handed one
// block at a time, the reader's large pieces or the whole file mapped at once.
class TaleTest : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  TaleTest()
      : state(BookState::Load(u"tale.fb2")),
        book(kTale, std::get<0>(GetParam()), -1, &state, std::get<1>(GetParam())) {}
  // The bytes the parser is handed at a time: whole blocks, at least one.
  static int ParserBuffer() {
    const auto [block, piece] = GetParam();
    if (piece == FictionBookFile::kWholeFile) return std::numeric_limits<int>::max();
    return std::max(1, piece / block) * block;
  }
  testing::ScopedSettings settings;
  // The shipped styles, whatever table an earlier test in this process loaded.
  bool shippedStyles = (LoadStyles(), true);
  BookState state;
  TestBook book;
};

TEST_P(TaleTest, BodiesAndDescription) {
  ASSERT_TRUE(book.Parsed());
  ASSERT_EQ(book->BodyCount(), 3);
  EXPECT_EQ(book->BodyName(0), u"Main");
  EXPECT_EQ(book->BodyName(1), u"notes");
  EXPECT_EQ(book->BodyName(2), u"#Description");
  EXPECT_EQ(book->BodyName(3), u"");
  EXPECT_EQ(book.Text(2, 0), u"title-info");
  EXPECT_EQ(book.Text(2, 2), u"\u00A0\u00A0author: Anna Teller");
  EXPECT_EQ(book->ParagraphCount(2), 6);
  // The cover shows in the description and again first in the main body.
  Paragraph cover = book->GetParagraph(2, 4);
  EXPECT_EQ(cover.flags, kParaPicture);
  ASSERT_EQ(cover.Items().size(), 1u);
  EXPECT_EQ(cover.Items()[0], (ParagraphItem{0, 32, u"cover.png"}));
  EXPECT_EQ(book->GetParagraph(0, 0).Items()[0].target, u"cover.png");
  EXPECT_EQ(book->ParagraphStart(0, 1), 32);
  EXPECT_EQ(book.Text(1, 3), u"The note text goes here.");
}

TEST_P(TaleTest, PositionsAreConsistent) {
  for (int body = 0; body < book->BodyCount(); ++body) {
    int count = book->ParagraphCount(body);
    int total = 0;
    for (int p = 0; p < count; ++p) {
      EXPECT_EQ(book->ParagraphStart(body, p), total);
      int length = book->ParagraphLength(body, p);
      EXPECT_EQ(book->GetParagraph(body, p).Length(), length);
      if (length > 0) {
        EXPECT_EQ(book->ParagraphAt(body, total + length - 1), p);
      }
      total += length;
    }
    EXPECT_EQ(book->EndPosition(body), total);
    EXPECT_EQ(book->ParagraphAt(body, total), count);
    EXPECT_EQ(book->ParagraphAt(body, total + 1), 0);
    EXPECT_EQ(book->ParagraphAt(body, -1), 0);
  }
  EXPECT_TRUE(book->GetParagraph(0, -1).IsEmpty());
  EXPECT_TRUE(book->GetParagraph(0, 1000).IsEmpty());
  EXPECT_TRUE(book->GetParagraph(7, 0).IsEmpty());
  EXPECT_EQ(book->ParagraphLength(7, 0), 0);
}

TEST_P(TaleTest, StylesSpacesAndSoftHyphens) {
  Paragraph title = book->GetParagraph(0, 1);
  EXPECT_EQ(title.Text(), u"The Tale");
  EXPECT_EQ(title.flags, kParaCenter | kParaHeading);
  EXPECT_EQ(title.Attrs()[0], 5 | kAttrBold);

  Paragraph words = book->GetParagraph(0, 6);
  EXPECT_EQ(words.Text(), u"Plain words and slanted words here.");
  EXPECT_EQ(words.firstIndent, 3);
  Attr emphasis = kAttrItalic;
  EXPECT_EQ(words.Attrs()[16], emphasis);  // "slanted"
  EXPECT_EQ(words.Attrs()[23], 0);         // the space between the emphasised words
  EXPECT_EQ(words.Attrs()[24], emphasis);  // "words"

  Paragraph hyphens = book->GetParagraph(0, 7);
  std::u16string_view text = hyphens.Text();
  ASSERT_EQ(text.substr(0, 16), u"A long paragraph");
  // Text cut by the parser's buffers in the middle of a word loses its marks there.
  for (std::size_t k = 0; ParserBuffer() >= 64 && k < text.size(); ++k) {
    bool marked = (hyphens.Attrs()[k] & kAttrHyphenBefore) != 0;
    bool expected = text.substr(0, k).ends_with(u"para") || text.substr(0, k).ends_with(u"hy") ||
                    text.substr(0, k).ends_with(u"hyphen");
    EXPECT_EQ(marked, expected && k < 40) << k;
  }
  // The soft hyphens are no characters: the paragraph ends with its last word.
  EXPECT_TRUE(text.ends_with(u"hyphens."));

  Paragraph refs = book->GetParagraph(0, 15);
  EXPECT_EQ(refs.Text(), u"Entities & references AB <ok> bold.");
  EXPECT_EQ(refs.Attrs()[30], kAttrBold);
}

TEST_P(TaleTest, LinksPicturesAndBookStyles) {
  Paragraph note = book->GetParagraph(0, 11);
  EXPECT_EQ(note.Text(), u"See the note1 and a link.");
  ASSERT_EQ(note.Items().size(), 2u);
  EXPECT_EQ(note.Items()[0], (ParagraphItem{12, 1, u"#n1", true}));
  EXPECT_EQ(note.Items()[1], (ParagraphItem{20, 4, u"#one"}));
  EXPECT_EQ(note.Attrs()[12],
            kAttrUnderline | (2 << kAttrColourShift) | kAttrSuperscript);  // "Footnote"
  EXPECT_EQ(note.Attrs()[20], kAttrUnderline | (1 << kAttrColourShift));   // "Hyperlink"

  Paragraph inlined = book->GetParagraph(0, 12);
  EXPECT_EQ(inlined.Text().substr(0, 9), std::u16string_view(u"Inline \0 ", 9));
  EXPECT_EQ(inlined.Attrs()[7], kAttrImage);
  ASSERT_EQ(inlined.Items().size(), 1u);
  EXPECT_EQ(inlined.Items()[0], (ParagraphItem{0, 0, u"dot.png"}));
  EXPECT_EQ(inlined.Attrs()[21], 2 | kAttrBold | (3 << kAttrColourShift));  // book style "loud"

  Paragraph block = book->GetParagraph(0, 13);
  EXPECT_EQ(block.Length(), 32);
  EXPECT_EQ(block.flags, kParaPicture);
  EXPECT_EQ(block.Items()[0].target, u"dot.png");
}

TEST_P(TaleTest, AnchorsHeadingsAndPictureBytes) {
  FilePos pos;
  ASSERT_TRUE(book->FindAnchor(u"n1", pos));
  EXPECT_EQ(pos, (FilePos{1, 0, 1}));
  ASSERT_TRUE(book->FindAnchor(u"one", pos));
  EXPECT_EQ(pos, (FilePos{4, 0, 0}));
  EXPECT_FALSE(book->FindAnchor(u"nowhere", pos));

  ASSERT_EQ(state.EntryCount(), 3);
  EXPECT_EQ(state.Entry(0).level, 1);  // a title directly in the body is no heading
  EXPECT_EQ(state.Entry(0).pos, (FilePos{4, 0, 0}));
  EXPECT_EQ(state.Entry(0).titleCount, 1);
  EXPECT_EQ(state.Entry(1).level, 2);
  EXPECT_EQ(state.Entry(1).pos, (FilePos{9, 0, 0}));
  EXPECT_EQ(state.Entry(2).pos, (FilePos{1, 0, 1}));

  std::u16string type;
  auto bytes = book->OpenPicture(u"dot.png", &type);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(type, u"image/png");
  std::uint8_t data[16] = {};
  EXPECT_EQ(bytes->Read(data, 16), 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 5), "hello");
  EXPECT_FALSE(book->OpenPicture(u"missing", nullptr));
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, TaleTest,
                         ::testing::Combine(::testing::Values(7, 64, 1000, 8192),
                                            ::testing::Values(0, 200,
                                                              FictionBookFile::kParsePieceBytes,
                                                              FictionBookFile::kWholeFile)));

TEST(FictionBookFileTest, BadDocumentsFailWithTheirMessage) {
  struct Case {
    std::string bytes;
    std::u16string message;
  } cases[] = {
      {"<?xml version=\"1.0\"?><FictionBook><body/></FictionBook>", u"Not a FictionBook2 document"},
      {"<?xml version=\"1.0\"?><FictionBook xmlns=\"http://example.com/\"/>",
       u"Not a FictionBook2 document"},
      {"<?xml version=\"1.0\"?><other xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"/>",
       u"Not a FictionBook2 document"},
      {Book("<body><p>cut").substr(0, 140),
       u"XML parse error: unclosed token at line 1, column 39"},
      {Book("<body><p>&nbsp;</p></body>"),
       u"XML parse error: undefined entity at line 1, column 151"},
      {Book("<body/>", "<?xml version=\"1.0\" encoding=\"x-nobody\"?>"),
       u"XML parse error: unknown encoding at line 1, column 31"},
      {"", u"XML parse error: no element found at line 1, column 1"},
      {Book("<body><p>Тёмная\nночь</p>\n<p>мир &nbsp;</p></body>"),
       u"XML parse error: undefined entity at line 3, column 8"},
  };
  // A block at a time, or the whole file at once, where the parser counts lines and columns
  // only for the error.
  for (int pieceBytes : {0, FictionBookFile::kWholeFile}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.bytes);
      testing::RecordingErrorSink errors;
      TestBook book(c.bytes, 8192, -1, nullptr, pieceBytes);
      EXPECT_FALSE(book.Parsed());
      ASSERT_EQ(errors.messages.size(), 1u);
      EXPECT_EQ(errors.messages[0], c.message);
    }
  }
}

TEST(FictionBookFileTest, RootNamespaceMayEndInAnyCharacter) {
  // The root is accepted, but its elements are not those of the style table.
  TestBook book(
      "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.1\"><body><p>ok</p>"
      "</body></FictionBook>");
  ASSERT_TRUE(book.Parsed());
  EXPECT_EQ(book->BodyCount(), 0);
}

TEST(FictionBookFileTest, HostileContentOpensWithoutHarm) {
  std::string deep;
  for (int k = 0; k < 10000; ++k) deep += "<section><emphasis>";
  deep += "<p>deep</p>";
  for (int k = 0; k < 10000; ++k) deep += "</emphasis></section>";
  TestBook nested(Book("<body>" + deep + "</body>"));
  ASSERT_TRUE(nested.Parsed());
  EXPECT_GT(nested->ParagraphCount(0), 1);

  TestBook broken(
      Book("<body><p><image l:href=\"#b\"/></p><p><a l:href=\"#void\">x</a></p></body>"
           "<binary id=\"b\" content-type=\"image/png\">!!@@ QUJD\xE2\x80\x94 RA ==junk</binary>"));
  ASSERT_TRUE(broken.Parsed());
  auto bytes = broken->OpenPicture(u"b", nullptr);
  std::uint8_t data[8] = {};
  EXPECT_EQ(bytes->Read(data, 8), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 4), "ABCD");
  FilePos pos;
  EXPECT_FALSE(broken->FindAnchor(u"void", pos));
  EXPECT_EQ(broken->GetParagraph(0, 1).Items()[0].target, u"#void");
}

TEST(FictionBookFileTest, Encodings) {
  // "Привет, мир" in windows-1251 and KOI8-R.
  const std::string cp1251 = "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0";
  const std::string koi8 = "\xf0\xd2\xc9\xd7\xc5\xd4, \xcd\xc9\xd2";
  const std::u16string expected = u"Привет, мир";
  {
    TestBook book(Book("<body><p>" + cp1251 + "</p></body>",
                       "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"));
    ASSERT_TRUE(book.Parsed());
    EXPECT_EQ(book.Text(0, 0), expected);
    EXPECT_EQ(book->Encoding(), FindCodePage(1251));
  }
  {
    TestBook forced(Book("<body><p>" + koi8 + "</p></body>"), 8192, FindCodePage(20866));
    ASSERT_TRUE(forced.Parsed());
    EXPECT_EQ(forced.Text(0, 0), expected);
  }
  {
    // A single-byte code page without a built-in table is read when the user chooses it, and
    // when the book declares it.
    TestBook forced(Book("<body><p>\xe8\xe9\xec\xed\xfa\xfc</p></body>"), 8192, FindCodePage(1250));
    ASSERT_TRUE(forced.Parsed());
    EXPECT_EQ(forced.Text(0, 0), u"čéěíúü");
    TestBook declared(Book("<body><p>\xe8\xe9\xec\xed\xfa\xfc</p></body>",
                           "<?xml version=\"1.0\" encoding=\"windows-1250\"?>"));
    ASSERT_TRUE(declared.Parsed());
    EXPECT_EQ(declared.Text(0, 0), u"čéěíúü");
    EXPECT_EQ(declared->Encoding(), FindCodePage(1250));
  }
  {
    // A book that the parser reads itself still says what it is in: as declared, else UTF-8.
    TestBook utf8(Book("<body/>"));
    EXPECT_EQ(utf8->Encoding(), FindCodePage(65001));
    TestBook undeclared(Book("<body/>", ""));
    EXPECT_EQ(undeclared->Encoding(), FindCodePage(65001));
  }
  {
    std::u16string wide =
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
        u"<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
        u"<body><p>Широкая строка текста</p></body></FictionBook>";
    std::string bytes = "\xff\xfe";
    for (char16_t c : wide) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
    TestBook book(bytes, 16);
    ASSERT_TRUE(book.Parsed());
    EXPECT_EQ(book.Text(0, 0), u"Широкая строка текста");
  }
}

TEST(FictionBookFileTest, LongParagraphsAreSplitWithoutLoss) {
  std::string runs;
  for (int k = 0; k < 1500; ++k) runs += "<emphasis>w" + std::to_string(k) + "</emphasis> ";
  std::string links;
  for (int k = 0; k < 1100; ++k) links += "<a l:href=\"#t" + std::to_string(k) + "\">l</a>";
  TestBook book(Book("<body><p>" + runs + "</p><p>" + links + "</p></body>"));
  ASSERT_TRUE(book.Parsed());
  std::u16string all;
  int count = book->ParagraphCount(0);
  int linkItems = 0;
  for (int p = 0; p < count; ++p) {
    Paragraph paragraph = book->GetParagraph(0, p);
    all += std::u16string(paragraph.Text()) + u"|";
    linkItems += static_cast<int>(paragraph.Items().size());
    for (const ParagraphItem& item : paragraph.Items())
      EXPECT_LE(item.start + item.length, paragraph.Length());
  }
  EXPECT_GE(count, 4);
  EXPECT_EQ(linkItems, 1100);
  for (int k : {0, 511, 1022, 1499})
    EXPECT_NE(all.find(FromUtf8("w" + std::to_string(k))), std::u16string::npos) << k;
  EXPECT_EQ(std::count(all.begin(), all.end(), u'l'), 1100);
}

// Soft hyphens written as bytes of the file are dropped when the run is read back, so a link
// after them starts where its text is shown; written as a reference they are characters of
// their own and count as such.
TEST(FictionBookFileTest, LinksAfterSoftHyphensCoverTheirOwnText) {
  const std::string shy = "\xC2\xAD";
  const struct {
    std::string word;
    std::u16string shown;
  } cases[] = {
      {"Ex" + shy + "tra" + shy + "or" + shy + "di" + shy + "na" + shy + "ry", u"Extraordinary"},
      {"Ex&#173;tra&#173;or&#173;di&#173;na&#173;ry",
       u"Ex\u00ADtra\u00ADor\u00ADdi\u00ADna\u00ADry"},
  };
  for (const auto& c : cases) {
    for (int blockSize : {1000, 8192}) {
      SCOPED_TRACE(c.word + " " + std::to_string(blockSize));
      TestBook book(Book("<body><p>" + c.word +
                         " words <a l:href=\"#n1\" type=\"note\">[1]</a> "
                         "and " +
                         shy + "more" + shy + " </p></body>"),
                    blockSize);
      ASSERT_TRUE(book.Parsed());
      Paragraph paragraph = book->GetParagraph(0, 0);
      const std::u16string text(paragraph.Text());
      const std::u16string expected = c.shown + u" words [1] and more";
      EXPECT_EQ(text.substr(0, expected.size()), expected);
      ASSERT_EQ(paragraph.Items().size(), 1u);
      const ParagraphItem& link = paragraph.Items()[0];
      EXPECT_EQ(
          text.substr(static_cast<std::size_t>(link.start), static_cast<std::size_t>(link.length)),
          u"[1]");
    }
  }
}

// Wherever the parser's buffer ends around a link, the link covers its own text and the text
// reads as in one piece: a space that ends a buffer before the link stays outside it.
TEST(FictionBookFileTest, LinksCoverTheirOwnTextAtEveryBufferEnd) {
  for (const std::string before : {"a few words", "a few <emphasis>words</emphasis>"}) {
    const std::string whole =
        "<body><p>" + before + " <a l:href=\"#n1\" type=\"note\">[1]</a> and more</p></body>";
    for (int pad = 0; pad < 64; ++pad) {
      SCOPED_TRACE(before + " " + std::to_string(pad));
      TestBook book(Book("<body><p>" + std::string(static_cast<std::size_t>(pad), 'x') + "</p>" +
                         whole.substr(6)),
                    64);
      ASSERT_TRUE(book.Parsed());
      Paragraph paragraph = book->GetParagraph(0, 1);
      EXPECT_EQ(paragraph.Text(), u"a few words [1] and more");
      ASSERT_EQ(paragraph.Items().size(), 1u);
      EXPECT_EQ(paragraph.Items()[0], (ParagraphItem{12, 3, u"#n1", true}));
    }
  }
}

TEST(FictionBookFileTest, CdataAndEntityTextKeepTheirCharacters) {
  TestBook book(
      std::string("<!DOCTYPE FictionBook [<!ENTITY greet \"Hello there, world\">]>"
                  "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
                  "<body><p>&greet; and <![CDATA[raw <text> & more]]> end</p></body>"
                  "</FictionBook>"));
  ASSERT_TRUE(book.Parsed());
  EXPECT_EQ(book.Text(0, 0), u"Hello there, world and raw <text> & more end");
}

// One paragraph of two megabytes of UTF-8, read as one run of the file and decoded a piece at a
// time: pieces end at every place of the repeated text, inside a character too, and the
// paragraph reads as a whole one would.
TEST(FictionBookFileTest, AParagraphOfMegabytesReadsAsAWhole) {
  const std::u16string repeated = u"abc\td\u00e9\u20ac\U0001F600  x\u00ady ";
  std::u16string body;
  std::u16string shown;
  while (body.size() < 2'200'000) {
    body += repeated;
    shown += u"abc d\u00e9\u20ac\U0001F600 xy ";
  }
  shown.pop_back();
  TestBook book(Book("<body><p>" + ToUtf8(body) + "</p></body>"), 8192, -1, nullptr,
                FictionBookFile::kWholeFile);
  ASSERT_TRUE(book.Parsed());
  ASSERT_EQ(book->ParagraphCount(0), 1);
  const Paragraph paragraph = book->GetParagraph(0, 0);
  std::u16string text(paragraph.Text());
  while (!text.empty() && text.back() == u' ') text.pop_back();
  ASSERT_EQ(text.size(), shown.size());
  EXPECT_TRUE(text == shown) << "first difference at "
                             << std::mismatch(text.begin(), text.end(), shown.begin()).first -
                                    text.begin();
  // Each soft hyphen marks the letter after it, and only that letter.
  std::u16string marked;
  for (std::size_t k = 0; k < text.size(); ++k)
    if (paragraph.Attrs()[k] & kAttrHyphenBefore) marked += text[k];
  EXPECT_EQ(marked, std::u16string(std::count(shown.begin(), shown.end(), u'y'), u'y'));
}

// A paragraph of one run of four million letters costs its text and attributes, six bytes a
// letter, and no copy of its file bytes or of its decoded text besides.
TEST(FictionBookFileTest, AParagraphOfOneLongRunIsDecodedWithoutCopies) {
  if (!testing::LargestAllocation::Watching()) GTEST_SKIP() << "needs the sanitizer's malloc hook";
  constexpr std::size_t kLetters = 4'000'000;
  TestBook book(Book("<body><p>" + std::string(kLetters, 'a') + "</p></body>"), 8192, -1, nullptr,
                FictionBookFile::kWholeFile);
  ASSERT_TRUE(book.Parsed());
  std::size_t total = 0;
  {
    testing::LargestAllocation watch;
    const Paragraph paragraph = book->GetParagraph(0, 0);
    ASSERT_EQ(paragraph.Length(), static_cast<int>(kLetters));
    total = watch.Total();
  }
  EXPECT_LT(total, (sizeof(char16_t) + sizeof(Attr)) * kLetters + (1 << 20));
}

// A progress that cuts the book file short the first time the parser reports.
class CuttingProgress : public LoadProgress {
 public:
  explicit CuttingProgress(std::filesystem::path path) : path_(std::move(path)) {}
  void Begin(std::uint32_t) override {}
  void Update(std::uint32_t) override {
    if (!cut_) std::filesystem::resize_file(path_, 300);
    cut_ = true;
  }

 private:
  std::filesystem::path path_;
  bool cut_ = false;
};

// A book cut short while it is parsed, mapped whole (as books of a megabyte or more are) or read
// a block at a time, fails with the parser's message instead of ending the process.
TEST(FictionBookFileTest, ABookCutShortWhileParsedFailsWithAMessage) {
  std::string paragraphs;
  for (int k = 0; k < 60000; ++k) paragraphs += "<p>paragraph " + std::to_string(k) + "</p>";
  for (int pieceBytes : {0, FictionBookFile::kWholeFile}) {
    SCOPED_TRACE(pieceBytes);
    testing::TempDir dir;
    const std::filesystem::path path = dir.File("cut.fb2");
    std::ofstream(path, std::ios::binary) << Book("<body>" + paragraphs + "</body>");
    auto source = std::make_unique<FileSource>(FromUtf8(path.string()), 4096);
    ASSERT_TRUE(source->OpenFile());
    BufferedFile file(std::move(source));
    CuttingProgress progress(path);
    testing::RecordingErrorSink errors;
    FictionBookFile book(TextFileSetup{&file, 4, -1, &progress, nullptr});
    EXPECT_FALSE(book.Parse(-1, pieceBytes));
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_TRUE(errors.messages[0].starts_with(u"XML parse error: ")) << ToUtf8(errors.messages[0]);
  }
}

TEST(FictionBookFileTest, StylesLastAsLongAsTheirElementsAtAnyDepth) {
  // Emphasis nested deeper than any fixed stack, inside strong text: after the emphasis ends,
  // the text is strong again and nothing more.
  std::string open;
  std::string close;
  for (int k = 0; k < 100; ++k) {
    open += "<emphasis>";
    close += "</emphasis>";
  }
  TestBook book(
      Book("<body><p><strong>" + open + "deep" + close + " tail</strong> plain</p></body>"));
  ASSERT_TRUE(book.Parsed());
  Paragraph paragraph = book->GetParagraph(0, 0);
  ASSERT_EQ(paragraph.Text(), u"deep tail plain");
  EXPECT_EQ(paragraph.Attrs()[0], kAttrBold | kAttrItalic);  // "deep"
  EXPECT_EQ(paragraph.Attrs()[5], kAttrBold);                // "tail"
  EXPECT_EQ(paragraph.Attrs()[10], 0);                       // "plain"
}

// A paragraph reads from right to left by its language, its section's or the book's (the
// description's lang); one in a language that reads from left to right leaves it to its first
// letter again.
TEST(FictionBookFileTest, TheLanguageOfAnElementOrOfTheBookGivesItsDirection) {
  const std::string body =
      "<body><section xml:lang=\"he\"><p>a</p><p xml:lang=\"en\">b</p></section>"
      "<p>c</p><p xml:lang=\"fa-IR\">d</p></body>";
  const struct {
    const char* language;
    std::vector<bool> rightToLeft;  // of a, b, c, d
  } books[] = {
      {"", {true, false, false, true}},
      {"<lang>en</lang>", {true, false, false, true}},
      {"<lang> he </lang>", {true, false, true, true}},
  };
  for (const auto& b : books) {
    SCOPED_TRACE(b.language);
    TestBook book(Book("<description><title-info><book-title>T</book-title>" +
                       std::string(b.language) + "</title-info></description>" + body));
    ASSERT_TRUE(book.Parsed());
    int para = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::u16string text(1, static_cast<char16_t>(u'a' + k));
      while (para < book->ParagraphCount(0) && book->GetParagraph(0, para).Text() != text) ++para;
      ASSERT_LT(para, book->ParagraphCount(0));
      EXPECT_EQ((book->GetParagraph(0, para).flags & kParaRightToLeft) != 0, b.rightToLeft[k]);
    }
  }
}

// Superscripts nested a thousand deep stay one step up, a subscript inside them goes down
// instead, and struck and code text keep their looks.
TEST(FictionBookFileTest, InlineLooksNestAsOneStep) {
  std::string open;
  std::string close;
  for (int k = 0; k < 1000; ++k) {
    open += "<sup>";
    close += "</sup>";
  }
  TestBook book(Book("<body><p>a" + open + "b<sub>c</sub>" + close +
                     " <strikethrough>d</strikethrough> <code>e</code></p></body>"));
  ASSERT_TRUE(book.Parsed());
  const Paragraph paragraph = book->GetParagraph(0, 0);
  ASSERT_EQ(paragraph.Text(), u"abc d e");
  const Attr expected[] = {0, kAttrSuperscript, kAttrSubscript, 0, kAttrStrike, 0, kAttrMonospace};
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(paragraph.Attrs()[k], expected[k]);
  }
}

// A page begins at each top-level section of the main body: not at the sections inside one,
// nor at the notes.
TEST(FictionBookFileTest, TopLevelSectionsAreChapters) {
  TestBook book(
      Book("<body><section><title><p>One</p></title><p>a</p><section><title><p>Inner</p>"
           "</title><p>b</p></section></section><section><p>Two</p></section></body>"
           "<body name='notes'><section id='n1'><p>Note</p></section></body>"));
  ASSERT_TRUE(book.Parsed());
  struct Case {
    int body;
    std::u16string text;
    std::uint8_t breakBefore;
  } cases[] = {{0, u"One", kBreakChapter}, {0, u"a", 0},   {0, u"Inner", 0}, {0, u"b", 0},
               {0, u"Two", kBreakChapter}, {1, u"Note", 0}};
  std::vector<Paragraph> shown[2];
  for (int body = 0; body < 2; ++body)
    for (int p = 0; p < book->ParagraphCount(body); ++p)
      if (Paragraph paragraph = book->GetParagraph(body, p);
          paragraph.Text().find_first_not_of(u' ') != std::u16string_view::npos)
        shown[body].push_back(paragraph);
  std::size_t next[2] = {0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    ASSERT_LT(next[c.body], shown[c.body].size());
    const Paragraph& paragraph = shown[c.body][next[c.body]++];
    EXPECT_EQ(paragraph.Text(), c.text);
    EXPECT_EQ(paragraph.breakBefore, c.breakBefore);
  }
}

// A paragraph of code alone keeps its spaces and is laid out as written; code inside prose is
// prose.
TEST(FictionBookFileTest, CodeParagraphsKeepTheirSpaces) {
  TestBook book(
      Book("<body><p><code>    int    x;</code></p><p><code>a</code> <code>b</code></p>"
           "<p>Use <code>a   b</code>  here</p></body>"));
  ASSERT_TRUE(book.Parsed());
  struct Case {
    int para;
    std::u16string text;
    std::uint8_t flags;
  } cases[] = {{0, u"\u00A0\u00A0\u00A0\u00A0int \u00A0\u00A0\u00A0x;", kParaLeft},
               {1, u"a b", kParaLeft},
               {2, u"Use a b here", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.para);
    const Paragraph paragraph = book->GetParagraph(0, c.para);
    EXPECT_EQ(paragraph.Text(), c.text);
    EXPECT_EQ(paragraph.flags & (kParaLeft | kParaAlignMask), c.flags);
    EXPECT_EQ(paragraph.Attrs()[paragraph.Length() - 1] & kAttrMonospace,
              c.para == 2 ? 0 : kAttrMonospace);
  }
}

TEST(FictionBookFileTest, TableCellsAndPoemDatesAreText) {
  TestBook book(
      Book("<body><section><table><tr><th>Day</th><th>Weather</th></tr>"
           "<tr><td>Monday</td><td>Storm</td></tr></table>"
           "<poem><stanza><v>A line</v></stanza><date>1837</date></poem></section></body>"));
  ASSERT_TRUE(book.Parsed());
  std::vector<std::u16string> texts;
  for (int k = 0; k < book->ParagraphCount(0); ++k)
    if (std::u16string text = book.Text(0, k); !text.empty()) texts.push_back(text);
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"Day", u"Weather", u"Monday", u"Storm", u"A line",
                                                u"1837"}));
  // The poem's date looks like its author line, not like a line of the description.
  const ElementStyle& author = FindStyle(u"text-author");
  for (int k = 0; k < book->ParagraphCount(0); ++k) {
    Paragraph paragraph = book->GetParagraph(0, k);
    if (paragraph.Text() != u"1837") continue;
    EXPECT_EQ(paragraph.Attrs()[0] & kAttrColourMask, author.colour << kAttrColourShift);
    EXPECT_EQ(paragraph.leftIndent, -author.leftIndent);
  }
}

}  // namespace
}  // namespace tovin
