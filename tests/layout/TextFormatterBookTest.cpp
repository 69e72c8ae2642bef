/*
 * Lays out random but repeatable books and checks paging rules that must hold whatever the text,
 * geometry or settings. The fixture builds one book per parameter set, hands the formatter its
 * geometry and settings, and adds up paragraph lengths so that any position becomes one running
 * character number. The tests then drive the formatter forwards, backwards or with a highlight,
 * and the check helpers compare the page it currently holds with the book itself. Each layout call
 * replaces that page, so a position or line needed later is copied first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <tuple>

#include "layout/FormatterFixture.h"
#include "layout/PatternHyphenator.h"
#include "layout/TextFormatter.h"

namespace tovin::testing {
namespace {

// Pictures of the generated books, by natural size.
struct Picture {
  const char16_t* name;
  int width;
  int height;
};
// GenerateBook draws from this table with a written-out count, pick(4), so a new entry also needs
// a new number there. "tall" and "wide" are larger than the biggest unrotated window below, 400 by
// 300.
constexpr Picture kPictures[] = {
    {u"small", 50, 40}, {u"tall", 300, 900}, {u"strip", 120, 20}, {u"wide", 800, 300}};

// The 23 entries are matched by pick(23) in GenerateBook; a larger number there would read past
// the end.
const char16_t* const kWords[] = {
    u"the",
    u"reader",
    u"well-known",
    u"page",
    u"turns",
    u"a",
    u"long—winding",
    u"road",
    u"1984",
    u"x-5",
    u"программирование",
    u"предложение",
    u"большой",
    u"красный",
    u"война",
    u"объявление",
    u"подъезд",
    u"и",
    u"ʃip",
    u"extraordinarily",
    u"co-operation",
    u"—",
    u"end.",
};
// Drawn with pick(9). Three of the nine entries are 0, so about a third of the words are plain.
const Attr kWordAttrs[] = {0,
                           0,
                           0,
                           kAttrBold,
                           kAttrItalic,
                           AttrFromSizeStep(3),
                           AttrFromSizeStep(-2),
                           static_cast<Attr>(2 << kAttrColourShift),
                           kAttrUnderline};

// A book of every kind of paragraph the formatter meets: text with runs of other fonts, dashes,
// Cyrillic words and inline pictures, headings, blank paragraphs, picture paragraphs, a long
// paragraph, all alignments and indents.
void GenerateBook(MemoryTextFile& text, unsigned seed) {
  // The generator's sequence is fixed by the standard, so a seed gives the same book on every run.
  // The book depends on the order of the pick calls: one added or moved changes everything
  // generated after it.
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (const Picture& p : kPictures) text.SetPicture(p.name, p.width, p.height);
  for (int para = 0; para < 70; ++para) {
    int kind = pick(20);
    if (kind == 0 || kind == 1) {
      text.AddText(kind == 0 ? u"" : u" ");
      continue;
    }
    if (kind == 2) {
      text.AddPicture(kPictures[pick(4)].name);
      continue;
    }
    Paragraph paragraph;
    // Kind 3 makes the long paragraph of 250 words; the others get 1 to 30.
    int words = kind == 3 ? 250 : 1 + pick(30);
    for (int w = 0; w < words; ++w) {
      if (w > 0) paragraph.Append(u' ', 0);
      if (pick(25) == 0) {
        // The placeholder character is the index of its picture in the paragraph's items: 0 for
        // the first, 1 for the second. It has to be appended before AddItem, while the size is
        // still that index.
        paragraph.Append(static_cast<char16_t>(paragraph.Items().size()), kAttrImage);
        paragraph.AddItem({0, 0, kPictures[pick(4)].name});
        continue;
      }
      Attr attr = kWordAttrs[pick(9)];
      for (const char16_t* c = kWords[pick(23)]; *c; ++c) paragraph.Append(*c, attr);
    }
    paragraph.flags = kind == 4 || kind == 5 ? kParaHeading : 0;
    // Half of the entries are 0, which leaves those paragraphs to follow the formatter's justify
    // setting. The value is or-ed in, so a heading can be aligned as well.
    const std::uint8_t aligns[] = {0, 0, 0, kParaCenter, kParaRight, kParaJustify};
    paragraph.flags |= aligns[pick(6)];
    paragraph.leftIndent = pick(3) == 0 ? pick(12) : 0;
    paragraph.rightIndent = pick(4) == 0 ? pick(6) : 0;
    paragraph.firstIndent = pick(2) == 0 ? pick(8) : 0;
    text.Add(std::move(paragraph));
  }
}

struct Geometry {
  int columnWidth;
  int margin;
  int columnHeight;
};

// How lines are hyphenated and spaced.
enum Setting { kPlain, kBuiltInRule, kPatternsSpaced };

// English patterns, shared by every case.
const PatternHyphenator* EnglishPatterns() {
  // Built on the first call and kept until the program ends, so the plain pointer outlives each
  // test's formatter. It can be null, which SetUp checks before using it.
  static const std::unique_ptr<PatternHyphenator> patterns = PatternHyphenator::ForLanguage("en");
  return patterns.get();
}

// Columns, the geometry of the unrotated window, justify, the setting and the rotation.
using BookCase = std::tuple<int, Geometry, bool, Setting, int>;

// The geometry the formatter gets: a window of columns side by side turned sideways at 900 and
// 2700, its height becoming the page's width, as the reading view lays it out.
Geometry Rotated(const Geometry& window, int columns, int rotation) {
  if (rotation != 900 && rotation != 2700) return window;
  // Two columns of 90 by 60 turned sideways become columns 60 / 2 = 30 wide and 90 * 2 = 180 high.
  // The lower bound of 1 keeps the integer division from giving a width of 0.
  return {std::max(1, window.columnHeight / columns), window.margin, window.columnWidth * columns};
}

// Pages a whole generated book in one geometry and checks what paging must never break.
class BookPagingTest : public FormatterTest, public ::testing::WithParamInterface<BookCase> {
 protected:
  void SetUp() override {
    auto [columns, window, justify, setting, rotation] = GetParam();
    // Justify and the setting are left out of the seed, so cases that differ only in those page
    // the same book. One column of width 90 without rotation gives 7 + 90 + 0 = 97.
    GenerateBook(text, static_cast<unsigned>(columns * 7 + window.columnWidth + rotation));
    const Geometry geometry = Rotated(window, columns, rotation);
    formatter.SetGeometry(geometry.columnWidth, geometry.margin, geometry.columnHeight, columns,
                          rotation);
    formatter.SetJustify(justify);
    formatter.SetHyphenate(setting != kPlain);
    if (setting == kPatternsSpaced) {
      ASSERT_NE(EnglishPatterns(), nullptr);
      formatter.SetPatterns(EnglishPatterns());
      formatter.SetLineSpacing(150);
    }
    count_ = text.ParagraphCount(kBody);
    // Prefix sums with one entry more than there are paragraphs: lengths 5 and 3 give 0, 5, 8. The
    // extra entry lets Abs take the position just past the last paragraph.
    starts_.push_back(0);
    for (int p = 0; p < count_; ++p) starts_.push_back(starts_.back() + Length(p));
  }

  int Length(int para) { return book.Doc().ParagraphLength(kBody, para); }
  long long Abs(const FilePos& pos) { return starts_[pos.para] + pos.offset; }
  bool IsPicture(int para) {
    return para < count_ && (book.Doc().GetParagraph(kBody, para).flags & kParaPicture);
  }

  FilePos Forward(FilePos pos) {
    // The end of a paragraph and the start of the next are the same place written in two ways;
    // this picks the second, so that positions can be compared. The position past the last
    // paragraph is returned unchanged.
    if (pos.para < count_ && pos.offset >= Length(pos.para)) return At(pos.para + 1);
    return pos;
  }

  // Where the page after one from start to end begins.
  FilePos NextStart(FilePos start, FilePos end) {
    FilePos next = Forward(end);
    // A page that ends inside a picture is followed by one that shows the picture again from its
    // top: from (8,0) to (10,4), the next begins at (10,0). If the page already began in that
    // picture, the offset stays, since going back to the top would repeat the same page for ever.
    if (next.offset > 0 && IsPicture(next.para) && start.para != next.para) next.offset = 0;
    return next;
  }

  // The page's lines cover every character from PageStart to PageEnd once, leaving out only
  // spaces; each line shows the book's own characters, and each column keeps to its height.
  void CheckPage(const char* what) {
    SCOPED_TRACE(what);
    const FilePos start = formatter.PageStart();
    const FilePos end = formatter.PageEnd();
    ASSERT_LT(start, end);
    // One counter for each character of the page, with index 0 standing for the page start.
    std::vector<int> covered(static_cast<std::size_t>(Abs(Forward(end)) - Abs(start)), 0);
    // Relies on kPlain being the first enumerator, and so 0; both other settings count as
    // hyphenating.
    bool hyphenate = std::get<3>(GetParam());
    for (int column = 0; column < formatter.ColumnCount(); ++column) {
      int height = 0;
      for (const LineRecord& line : formatter.ColumnLines(column)) {
        height += line.height;
        Paragraph paragraph = book.Doc().GetParagraph(kBody, line.position.para);
        std::u16string_view own = paragraph.Text().substr(line.position.offset, line.length);
        if (!(line.flags & LineImage) && line.length > 0) {
          std::u16string shown(own);
          // The one difference allowed is a single added hyphen. It is not part of line.length, so
          // it does not disturb the coverage count below.
          if (line.text.size() == own.size() + 1) shown += u'-';
          EXPECT_EQ(line.text, shown);
          EXPECT_TRUE(line.text.size() == own.size() || hyphenate);
          for (std::size_t k = 0; k < own.size(); ++k) {
            // The highlight is the formatter's own addition and the hyphenation mark must not
            // reach the line, so each is masked out on the side where it may occur.
            EXPECT_EQ(line.attrs[k] & ~kAttrHighlight,
                      paragraph.Attrs()[line.position.offset + k] & ~kAttrHyphenBefore);
          }
        }
        // An empty line has no attributes, so all_of is true and the line must be marked plain.
        EXPECT_EQ((line.flags & LinePlain) != 0,
                  std::all_of(line.attrs.begin(), line.attrs.end(), [](Attr a) { return !a; }));
        for (int k = 0; k < line.length; ++k) {
          long long at = Abs(line.position) + k - Abs(start);
          // A page that ends inside the last slice of a picture shows the whole slice.
          if ((line.flags & LineImage) && at >= static_cast<long long>(covered.size())) break;
          ASSERT_TRUE(at >= 0 && at < static_cast<long long>(covered.size()))
              << Describe(line.position) << " length " << line.length << " page " << Describe(start)
              << " to " << Describe(end);
          ++covered[at];
        }
      }
      // A single line may be taller than its column, because it has to be placed somewhere for
      // paging to go on.
      if (formatter.ColumnLineCount(column) > 1) {
        EXPECT_LE(height, formatter.ColumnHeight());
      }
    }
    // The position advances in step with the counters, and Forward carries it over paragraph ends.
    // A count of 2 fails even for a space.
    FilePos pos = start;
    for (int& c : covered) {
      Paragraph paragraph = book.Doc().GetParagraph(kBody, pos.para);
      EXPECT_TRUE(c == 1 || (c == 0 && paragraph.Text()[pos.offset] == u' '))
          << "character " << pos.para << "," << pos.offset << " shown " << c << " times";
      pos = Forward({pos.para, pos.offset + 1, kBody});
    }
  }

  // Every character of the page is highlighted exactly when it lies in the range.
  void CheckHighlight(long long from, long long length) {
    // The last record is the end marker, which holds no text of the book.
    for (std::size_t i = 0; i + 1 < formatter.Lines().size(); ++i) {
      const LineRecord& line = formatter.Lines()[i];
      for (std::size_t k = 0; k < line.text.size(); ++k) {
        // An added hyphen has the index just after the line's own characters, so it is expected to
        // be highlighted exactly when the first character of the next line is.
        long long at = Abs(line.position) + static_cast<long long>(k);
        bool inside = at >= from && at < from + length;
        EXPECT_EQ((line.attrs[k] & kAttrHighlight) != 0, inside) << "line " << i << " char " << k;
      }
    }
  }

  struct Page {
    FilePos start;
    FilePos end;
    std::vector<LineRecord> lines;
  };

  int count_ = 0;
  std::vector<long long> starts_;
};

TEST_P(BookPagingTest, PagingForwardShowsEveryCharacterOnceAndBackwardEndsWherePagesBegin) {
  std::vector<Page> pages;
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  do {
    CheckPage("forward");
    if (!pages.empty()) {
      EXPECT_EQ(formatter.PageStart(), NextStart(pages.back().start, pages.back().end));
    }
    pages.push_back({formatter.PageStart(), formatter.PageEnd(), formatter.Lines()});
    // Stops the test if paging never reaches the end.
    ASSERT_LT(pages.size(), 5000u);
  } while (formatter.NextPage(dc));
  EXPECT_TRUE(formatter.IsAtEnd());
  // The last page may end at the end of the last paragraph or just past it; Forward makes the two
  // equal.
  EXPECT_GE(Forward(formatter.PageEnd()).para, count_);

  std::mt19937 random(7);
  std::vector<FilePos> ends;
  // Paging back is tried from every page start but the first, then from 20 random positions that
  // mostly fall inside lines or words.
  for (std::size_t i = 1; i < pages.size(); ++i) ends.push_back(pages[i].start);
  for (int i = 0; i < 20; ++i) {
    int para = static_cast<int>(random() % count_);
    ends.push_back(At(para, static_cast<int>(random() % Length(para))));
  }
  for (const FilePos& end : ends) {
    SCOPED_TRACE(Describe(end));
    if (!formatter.FormatBackward(dc, end)) {
      // Only the very start of the book may have no page before it.
      EXPECT_EQ(end, At(0));
      continue;
    }
    if (formatter.PageStart() == At(0)) {
      // Reaching the start of the book lays the first page out top down.
      ASSERT_EQ(formatter.Lines().size(), pages[0].lines.size());
      EXPECT_EQ(formatter.PageEnd(), pages[0].end);
      continue;
    }
    EXPECT_EQ(Forward(formatter.PageEnd()), Forward(end));
    CheckPage("backward");
    const FilePos start = formatter.PageStart();
    ASSERT_TRUE(formatter.NextPage(dc));
    // The page laid out backwards must lead on to the position it was asked to end at, with the
    // same rule for cut pictures as when paging forward.
    EXPECT_EQ(formatter.PageStart(), NextStart(start, end));
  }
}

TEST_P(BookPagingTest, AStepBackByOneLineAlwaysBeginsTheScreenEarlier) {
  ASSERT_TRUE(formatter.FormatForward(dc, At(0)));
  std::vector<Page> pages;
  do {
    pages.push_back({formatter.PageStart(), formatter.PageEnd(), formatter.Lines()});
  } while (pages.size() < 40 && formatter.NextPage(dc));
  for (const Page& page : pages) {
    if (page.lines.size() < 3) continue;
    SCOPED_TRACE(Describe(page.start));
    // The last record is the end marker, so the one before it is the last visible line. Its
    // position becomes the end of the new page, which drops that line at the bottom and must
    // reveal something above the old top.
    const FilePos last = page.lines[page.lines.size() - 2].position;
    ASSERT_TRUE(formatter.FormatBackward(dc, last, page.start));
    EXPECT_TRUE(formatter.PageStart() < page.start || page.start == At(0));
    CheckPage("one line back");
    const FilePos start = formatter.PageStart();
    const FilePos end = formatter.PageEnd();
    ASSERT_TRUE(formatter.NextPage(dc));
    EXPECT_EQ(formatter.PageStart(), NextStart(start, end));
  }
}

TEST_P(BookPagingTest, TheHighlightMarksExactlyItsRangeOnEveryPage) {
  std::mt19937 random(11);
  for (int round = 0; round < 3; ++round) {
    int para = static_cast<int>(random() % count_);
    FilePos from = At(para, static_cast<int>(random() % Length(para)));
    int length = 1 + static_cast<int>(random() % 400);
    formatter.SetHighlight(from, length);
    // Starting one paragraph early lets the pages cover text before the range as well as inside
    // it. With up to 400 characters, the range can run on over several paragraphs or pages.
    ASSERT_TRUE(formatter.FormatForward(dc, At(std::max(0, para - 1))));
    for (int page = 0; page < 4; ++page) {
      CheckHighlight(Abs(from), length);
      if (!formatter.NextPage(dc)) break;
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<BookCase>& info) {
  auto [columns, geometry, justify, setting, rotation] = info.param;
  const char* settings[] = {"", "_hyphenate", "_patterns_spaced"};
  // Test names must be unique within a suite and may hold only letters, digits and underscores.
  // The margin is not included, so windows differing only in margin would clash. Two columns of 90
  // by 60, justified, with patterns, at 900 give "2col_90x60_justify_patterns_spaced_rotated90".
  return std::to_string(columns) + "col_" + std::to_string(geometry.columnWidth) + "x" +
         std::to_string(geometry.columnHeight) + (justify ? "_justify" : "") + settings[setting] +
         (rotation ? "_rotated" + std::to_string(rotation / 10) : "");
}

const auto kWindows =
    ::testing::Values(Geometry{90, 5, 60}, Geometry{180, 4, 130}, Geometry{400, 10, 300});

// 4 column counts, 3 windows, 2 justify values and 3 settings make 72 cases.
INSTANTIATE_TEST_SUITE_P(
    Geometries, BookPagingTest,
    ::testing::Combine(::testing::Values(1, 2, 3, 4), kWindows, ::testing::Bool(),
                       ::testing::Values(kPlain, kBuiltInRule, kPatternsSpaced),
                       ::testing::Values(0)),
    CaseName);

// Line spacing and patterns in the other rotations.
INSTANTIATE_TEST_SUITE_P(Rotations, BookPagingTest,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4), kWindows,
                                            ::testing::Bool(), ::testing::Values(kPatternsSpaced),
                                            ::testing::Values(900, 1800, 2700)),
                         CaseName);

}  // namespace
}  // namespace tovin::testing
