/*
 * Tests highlights from their stored text form through the sorted list to the settings store and
 * the exported files. Highlight::Format and Parse must undo each other, and HighlightList answers
 * range queries over what was read. BookState writes each added, changed or removed highlight at
 * once, whereas position and bookmarks wait for Save. The last tests open a real book, since an
 * export needs its text and chapter titles.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookRecord.h"
#include "records/BookState.h"
#include "records/BookStore.h"
#include "records/Highlight.h"
#include "records/HighlightExport.h"
#include "records/HighlightList.h"

namespace tovin {
namespace {

// The creation stamp is part of a highlight's identity, so tests that put several on one range
// must pass different ones.
Highlight Make(FilePos start, FilePos end, std::uint64_t created = 1,
               HighlightColour colour = HighlightColour::Yellow, std::u16string note = {}) {
  return {start, end, colour, created, std::move(note)};
}

TEST(HighlightRecordTest, StoredFormReadsBackWhateverTheNoteHolds) {
  // The note is the last field and runs to the end of the data, so commas, line breaks and text
  // that looks like fields need no escaping.
  const std::u16string notes[] = {
      u"",
      u"commas, and\r\nline breaks\n, 1,2,3,",
      u"Ελληνικά русский العربية עברית 中文 日本語 한국어 हिन्दी \U0001F600 \U00020000",
      std::u16string(1 << 20, u'я'),
      u"5,6,7,yellow,9,not a field",
  };
  for (const std::u16string& note : notes) {
    SCOPED_TRACE(note.size());
    for (int c = 0; c < kHighlightColourCount; ++c) {
      // A negative paragraph and the largest int check that the numbers keep their sign and full
      // range.
      const Highlight h = Make({12, 5, 1}, {-3, 2147483647, 1}, 134434909000000000ULL,
                               static_cast<HighlightColour>(c), note);
      const std::optional<Highlight> back = Highlight::Parse(h.Format());
      ASSERT_TRUE(back);
      EXPECT_EQ(back->start, h.start);
      EXPECT_EQ(back->end, h.end);
      EXPECT_EQ(back->colour, h.colour);
      EXPECT_EQ(back->created, h.created);
      EXPECT_EQ(back->note, note);
      // The key is made of start, end and stamp only, so a new colour or note does not change
      // which highlight it is.
      EXPECT_EQ(back->Key(), u"12,5,1;-3,2147483647,1;134434909000000000");
    }
  }
}

TEST(HighlightRecordTest, DamagedDataDoesNotRead) {
  // Each entry breaks one rule: fields are missing, the stamp is no number or is negative, or a
  // position is incomplete. In "1,2,3,4,5,yellow,7,note" the colour stands where the sixth number
  // belongs.
  const char16_t* damaged[] = {
      u"",
      u"1,2,3",
      u"1,2,3,4,5,6",
      u"1,2,3,4,5,6,yellow",
      u"1,2,3,4,5,6,yellow,x,note",
      u"1,2,3,4,5,6,yellow,-5,note",
      u"1,2,3,4,5,yellow,7,note",
      u"a,2,3,4,5,6,yellow,7,",
  };
  for (const char16_t* data : damaged) {
    SCOPED_TRACE(ToUtf8(data));
    EXPECT_FALSE(Highlight::Parse(data));
  }
  // A colour of a later reader is drawn as the first one rather than lost.
  const std::optional<Highlight> purple = Highlight::Parse(u"1,2,3,4,5,6,purple,7,n");
  ASSERT_TRUE(purple);
  EXPECT_EQ(purple->colour, HighlightColour::Yellow);
  // Case does not matter in a colour name, but the whole word must match.
  EXPECT_EQ(ParseHighlightColour(u"Underline"), HighlightColour::Underline);
  EXPECT_FALSE(ParseHighlightColour(u"underlined"));
}

TEST(HighlightListTest, OverlappingFindsWhatABruteForceWalkFinds) {
  // A fixed seed gives the same sequence at every run, so a failing trial can be repeated.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> para(0, 60);
  std::uniform_int_distribution<int> length(0, 400);
  std::vector<Highlight> all;
  for (int i = 0; i < 400; ++i) {
    const FilePos start{para(random), length(random) % 50, 0};
    FilePos end = start;
    // Most are short, a few run over many paragraphs.
    if (i % 37 == 0)
      end.para += para(random);
    else
      end.offset += length(random) % 30;
    // The loop number as stamp makes every identity different. Otherwise Assign could merge two
    // equal ranges and the size check below would fail.
    all.push_back(Make(start, end, static_cast<std::uint64_t>(i)));
  }
  HighlightList list;
  list.Assign(all);
  ASSERT_EQ(list.Size(), all.size());
  for (int trial = 0; trial < 300; ++trial) {
    FilePos from{para(random), length(random) % 50, 0};
    FilePos to{from.para + length(random) % 5, length(random) % 50, 0};
    // Within one paragraph the second offset may be the smaller one, and the query needs its ends
    // in order.
    if (to < from) std::swap(from, to);
    std::vector<std::size_t> expected;
    // Ranges include their start but not their end: a highlight from offset 5 to 9 is not met by a
    // query that begins at 9. Empty highlights, which the random lengths do produce, are never
    // found.
    for (std::size_t i = 0; i < list.Size(); ++i)
      if (list[i].start < to && from < list[i].end && list[i].start < list[i].end)
        expected.push_back(i);
    ASSERT_EQ(list.Overlapping(from, to), expected) << trial;
  }
}

TEST(HighlightListTest, OneIdentityIsKeptOnceTheLaterCopyWinning) {
  HighlightList list;
  list.Assign({Make({5, 0, 0}, {6, 0, 0}, 9, HighlightColour::Blue), Make({1, 0, 0}, {2, 0, 0}, 3),
               Make({5, 0, 0}, {6, 0, 0}, 9, HighlightColour::Pink),
               Make({5, 0, 0}, {6, 0, 0}, 4)});
  // Of four, the blue and the pink one share range and stamp, so three remain. On the shared start
  // the one stamped 4 comes before the one stamped 9, which puts pink at index 2.
  ASSERT_EQ(list.Size(), 3u);
  EXPECT_EQ(list[2].colour, HighlightColour::Pink);
  EXPECT_EQ(list.Insert(Make({5, 0, 0}, {6, 0, 0}, 9, HighlightColour::Green)), 2u);
  EXPECT_EQ(list.Size(), 3u);
  EXPECT_EQ(list[2].colour, HighlightColour::Green);
  // FindStart gives the first of the highlights with this start, whereas At gives the last of
  // those covering the position.
  EXPECT_EQ(list.FindStart({5, 0, 0}), 1u);
  EXPECT_EQ(list.At({5, 3, 0}), 2u);
  // The end position itself is no longer covered.
  EXPECT_FALSE(list.At({6, 0, 0}));
  list.Erase(0);
  EXPECT_EQ(list.Overlapping({0, 0, 0}, {3, 0, 0}).size(), 0u);
  // After the erase the highlight that was at 1 is at 0, so indexes obtained earlier must not be
  // used again.
  EXPECT_EQ(list.StartAfter({1, 0, 0}), 0u);
  EXPECT_FALSE(list.StartBefore({5, 0, 0}));
}

class HighlightStoreTest : public ::testing::Test {
 protected:
  testing::ScopedSettings settings;
  SettingsStore& Store() { return Profile::Application().Store(); }
};

TEST_F(HighlightStoreTest, AHighlightIsWrittenWhenMadeWithARecordUnderTheFullPath) {
  {
    BookState state = BookState::Load(u"/books/new book.fb2");
    ASSERT_TRUE(state.AddHighlight(Make({3, 1, 0}, {3, 9, 0}, 11, HighlightColour::Pink, u"n")));
    // Drops whatever still waits to be saved, so the highlight can only be found below if
    // AddHighlight stored it itself.
    state.DiscardChanges();
  }
  std::optional<std::u16string> data = Store().ReadString(BookmarksKey(), u"new book.fb2");
  ASSERT_TRUE(data);
  EXPECT_EQ(BookRecord::Parse(*data)->path, u"/books/new book.fb2");
  // Records go by the bare file name, so the same book found in another directory gets its
  // highlights back.
  BookState state = BookState::Load(u"/elsewhere/new book.fb2");
  ASSERT_EQ(state.Highlights().Size(), 1u);
  EXPECT_EQ(state.Highlights()[0].note, u"n");
  EXPECT_EQ(state.Highlights()[0].colour, HighlightColour::Pink);
}

TEST_F(HighlightStoreTest, AHighlightTheStoreCannotKeepLastsTheRun) {
  BookState state = BookState::Load(u"NUL");
  // False means only that nothing was stored. The highlight is in the list all the same, and later
  // changes and removal work on it in memory.
  EXPECT_FALSE(state.AddHighlight(Make({0, 0, 0}, {0, 3, 0}, 1)));
  ASSERT_EQ(state.Highlights().Size(), 1u);
  EXPECT_FALSE(state.ChangeHighlight(0, HighlightColour::Blue, u"n"));
  EXPECT_EQ(state.Highlights()[0].note, u"n");
  EXPECT_FALSE(Store().KeyExists(BookmarksKey()));
  EXPECT_FALSE(state.RemoveHighlight(0));
  EXPECT_TRUE(state.Highlights().Empty());
}

TEST_F(HighlightStoreTest, SavingThePositionAndBookmarksKeepsTheHighlights) {
  BookState state = BookState::Load(u"/books/a.txt");
  state.AddBookmark(u"mark", {1, 0, 0});
  ASSERT_TRUE(state.AddHighlight(Make({2, 0, 0}, {2, 5, 0}, 1)));
  ASSERT_TRUE(state.AddHighlight(Make({4, 0, 0}, {5, 5, 0}, 2)));
  state.Save({7, 0, 0});
  // The list is ordered by start, so index 1 is the highlight in paragraph 4. It is changed before
  // index 0 is removed, as it moves to 0 afterwards.
  ASSERT_TRUE(state.ChangeHighlight(1, HighlightColour::Underline, u"changed"));
  ASSERT_TRUE(state.RemoveHighlight(0));
  state.AddBookmark(u"second", {3, 0, 0});
  state.Save({8, 0, 0});
  BookState back = BookState::Load(u"/books/a.txt");
  EXPECT_EQ(back.Position(), (FilePos{8, 0, 0}));
  EXPECT_EQ(back.BookmarkCount(), 2);
  ASSERT_EQ(back.Highlights().Size(), 1u);
  EXPECT_EQ(back.Highlights()[0].start, (FilePos{4, 0, 0}));
  EXPECT_EQ(back.Highlights()[0].colour, HighlightColour::Underline);
  EXPECT_EQ(back.Highlights()[0].note, u"changed");
}

TEST_F(HighlightStoreTest, AHighlightSurvivesAKillRightAfterItIsAdded) {
  // The child dies by a signal that cannot be handled, so no destructor or exit handler gets to
  // write anything. What the parent finds was stored by AddHighlight itself.
  pid_t child = fork();
  if (child == 0) {
    BookState state = BookState::Load(u"/crash/kept.txt");
    state.AddHighlight(Make({1, 2, 0}, {1, 8, 0}, 5, HighlightColour::Green, u"kept"));
    kill(getpid(), SIGKILL);
    // Reached only if the kill failed; the parent's WIFSIGNALED check then stops the test.
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  // The parent needs a fresh store here, to read what the child wrote and not what it held before
  // the fork.
  SettingsStore::ResetDefault();
  BookState state = BookState::Load(u"/crash/kept.txt");
  ASSERT_EQ(state.Highlights().Size(), 1u);
  EXPECT_EQ(state.Highlights()[0].note, u"kept");
}

TEST_F(HighlightStoreTest, PruningKeepsEveryBookWithHighlights) {
  for (int i = 0; i < 4; ++i) {
    BookState state = BookState::Load(u"/b/book" + FromUtf8(std::to_string(i)) + u".txt");
    if (i == 0) state.AddHighlight(Make({0, 0, 0}, {0, 4, 0}, 1));
    state.Save({0, 0, 0});
  }
  // With a limit of 1, book0 stays for its highlight and one of the other three stays as well, so
  // a highlighted book does not use up the limit. Which of the three remains is left open.
  PruneBooks(1);
  EXPECT_EQ(BookState::Load(u"/b/book0.txt").Highlights().Size(), 1u);
  EXPECT_TRUE(Store().ReadString(BookmarksKey(), u"book0.txt"));
  int kept = 0;
  for (int i = 1; i < 4; ++i)
    kept +=
        Store().ReadString(BookmarksKey(), u"book" + FromUtf8(std::to_string(i)) + u".txt") ? 1 : 0;
  EXPECT_EQ(kept, 1);
}

TEST_F(HighlightStoreTest, TheBookmarkExportListsHighlightsAfterTheBookmarks) {
  BookState state = BookState::Load(u"/b/tale.txt");
  state.AddBookmark(u"mark", {1, 0, 0});
  // In the export a star marks a highlight line, followed by start, end, colour, stamp and note.
  // Line breaks in the note are escaped to keep it on one line.
  state.AddHighlight(Make({2, 0, 0}, {2, 5, 0}, 3, HighlightColour::Blue, u"two\r\nlines"));
  state.Save({0, 0, 0});
  testing::TempDir dir;
  ASSERT_TRUE(ExportBookmarks(dir.File("out.txt")));
  EXPECT_EQ(
      testing::FileBytes(dir.File("out.txt")),
      "\xEF\xBB\xBF-0,0,0,tale.txt\r\n 1,0,0,mark\r\n *2,0,0,2,5,0,blue,3,two%000D%000Alines\r\n");
}

// The title reads "A <Tale>" once parsed, which lets the test see that the Markdown export leaves
// the brackets as they are and the HTML export escapes them.
constexpr char kTwoChapters[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info>"
    "<book-title>A &lt;Tale&gt;</book-title></title-info></description><body>"
    "<section><title><p>One</p></title><p>First &amp; foremost.</p></section>"
    "<section><title><p>Two</p></title><p>Second line.</p></section></body></FictionBook>";

TEST_F(HighlightStoreTest, AnExportShowsEachHighlightUnderItsChapter) {
  testing::TempDir dir;
  std::ofstream(dir.File("tale.fb2")) << kTwoChapters;
  std::unique_ptr<Book> book = Book::Open(FromUtf8(dir.File("tale.fb2").string()));
  ASSERT_TRUE(book);
  BookState& state = book->State();
  // Paragraphs 3 and 7 are the chapters' texts; the third highlight no longer fits the book.
  state.AddHighlight(Make({7, 0, 0}, {7, 6, 0}, 2, HighlightColour::Green, u"<b>"));
  // Added after the highlight of the second chapter, yet exported first: the order is that of the
  // text, not of adding.
  state.AddHighlight(Make({3, 0, 0}, {3, 5, 0}, 1, HighlightColour::Yellow, u"a\r\nb"));
  // Offset 7 is just behind "Second ", and paragraph 90 does not exist, so the quotation is cut at
  // the end of the book and reads "line."
  state.AddHighlight(Make({7, 7, 0}, {90, 0, 0}, 3));
  // The extension alone picks the format, in upper or lower case; a name without one gives plain
  // text.
  ASSERT_TRUE(ExportHighlightsToFile(*book, FormatForFile(dir.File("out.MD")), dir.File("out.MD")));
  EXPECT_EQ(testing::FileBytes(dir.File("out.MD")),
            "# A <Tale>\n\n## One\n\n> First\n\na\nb\n\n## Two\n\n> Second\n\n<b>\n\n"
            "> line.\n\n");
  const std::string html =
      ToUtf8(FormatHighlights({CollectHighlights(*book)}, HighlightFormat::Html));
  EXPECT_NE(html.find("<h1>A &lt;Tale&gt;</h1>"), std::string::npos);
  EXPECT_NE(html.find("<p class=\"note\">&lt;b&gt;</p>"), std::string::npos);
  EXPECT_NE(html.find("<p class=\"note\">a<br>b</p>"), std::string::npos);
  EXPECT_EQ(FormatForFile("a/notes.html"), HighlightFormat::Html);
  EXPECT_EQ(FormatForFile("notes.htm"), HighlightFormat::Html);
  EXPECT_EQ(FormatForFile("notes"), HighlightFormat::Text);
  // A directory cannot be written as a file, so the export reports failure.
  EXPECT_FALSE(ExportHighlightsToFile(*book, HighlightFormat::Text, dir.Path()));
}

}  // namespace
}  // namespace tovin
