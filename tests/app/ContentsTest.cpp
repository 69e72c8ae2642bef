/*
 * Checks the contents tree, and the command that shows it, against a real book and a view on a
 * fake host. ContentsTree turns bodies, headings, bookmarks and highlights into rows, and a row's
 * data number says what it stands for: an entry index, the complement of a body number, or
 * kHighlightRows plus a highlight index. A lambda plays the dialog: it edits the tree and returns
 * an empty optional to cancel, or a data number or kNoSelection to accept. Changes stay pending
 * until then, so the tests compare the book's state, its stored file and the page after the dialog
 * closes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ContentsCommand.h"
#include "app/ContentsTree.h"
#include "core/TextFile.h"
#include "fakes/FakeViewHost.h"
#include "fakes/TempDir.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "view/ViewController.h"

namespace tovin {
namespace {

// Chapters One (with One A and One B) and Two in the main body, a notes body without headings;
// the reader adds "#Description" as the last body.
constexpr char kTwoBodies[] = R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0">
<description><title-info><book-title>Two bodies</book-title></title-info></description>
<body>
<section><title><p>One</p></title><p>a</p>
<section><title><p>One A</p></title><p>b</p><p>c</p></section>
<section><title><p>One B</p></title><p>d</p><p>e</p></section>
</section>
<section><title><p>Two</p></title><p>f</p><p>g</p><p>h</p></section>
</body>
<body name="notes"><p>A note.</p><p>Another.</p></body>
</FictionBook>
)";

// Members are destroyed in reverse order, so the view goes first, while the host, font cache and
// colours it was given still exist. The settings, whose folder holds the book's file, go last.
// Keep this order when adding members.
class ContentsTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes the framework skip the test body, so the tests may dereference the
  // view and its book.
  void SetUp() override {
    const std::filesystem::path file = settings.Dir().File("two.fb2");
    // The temporary stream closes at the end of the statement, so the whole text is written before
    // Book::Open reads it.
    std::ofstream(file) << kTwoBodies;
    std::unique_ptr<Book> book = Book::Open(FromUtf8(file.string()));
    ASSERT_TRUE(book);
    view = std::make_unique<ViewController>(host, GaugeSources{}, &cache, &colours);
    // The document is handed to a view that already has its size.
    view->InitAfterAttach({0, 0, 300, 200});
    view->SetDocument(std::move(book));
  }
  Book& TheBook() { return *view->GetDocument(); }
  BookState& State() { return TheBook().State(); }
  // Looks a heading up by its text, so that tests need not know how many paragraphs the parser
  // makes. ADD_FAILURE is used because the ASSERT macros cannot leave a function that returns a
  // value; a missing title yields the default position.
  FilePos Heading(std::u16string_view title) {
    for (int i = 0; i < State().EntryCount(); ++i)
      if (State().EntryText(i, &TheBook()) == title) return State().Entry(i).pos;
    ADD_FAILURE() << "no heading";
    return {};
  }
  // Rows as "level:text" with a "*" on the initial one.
  std::vector<std::string> Rows(const ContentsTree& tree) {
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < tree.Rows().size(); ++r) {
      const ContentsTree::Row& row = tree.Rows()[r];
      // InitialRow is -1 when there is no initial section, so the index is compared as an int and
      // then no row gets the star.
      rows.push_back(std::to_string(row.level) + ":" + ToUtf8(tree.Text(0, row.data)) +
                     (static_cast<int>(r) == tree.InitialRow() ? "*" : ""));
    }
    return rows;
  }

  testing::ScopedSettings settings;
  testing::FakeViewHost host;
  FontCache cache;
  ColorProfile colours;
  std::unique_ptr<ViewController> view;
};

// The reading position is exactly where the second mark stands, yet the star is on One A: the
// initial row is the section's heading, not the bookmark. Both marks hang at level 3, side by
// side, while the mark in the notes hangs directly below its body because that body has no
// heading.
TEST_F(ContentsTest, EveryBodyHasARowAndBookmarksHangBelowHeadingsOrBesideBookmarks) {
  ASSERT_EQ(TheBook().Main().BodyCount(), 3);
  const FilePos oneA = Heading(u"One A");
  State().AddBookmark(u"first mark", {oneA.para, 1, 0});
  State().AddBookmark(u"second mark", {oneA.para + 1, 0, 0});
  State().AddBookmark(u"in the notes", {1, 0, 1});
  ContentsTree tree(State(), TheBook(), {oneA.para + 1, 0, 0});
  EXPECT_EQ(Rows(tree),
            (std::vector<std::string>{"0:" + ToUtf8(TheBook().Main().BodyName(0)), "1:One",
                                      "2:One A*", "3:first mark", "3:second mark", "2:One B",
                                      "1:Two", "0:" + ToUtf8(TheBook().Main().BodyName(1)),
                                      "1:in the notes", "0:Description"}));
  EXPECT_EQ(TheBook().Main().BodyName(2), u"#Description");  // the name the records keep
  // A body row's data is ~body, so body 0 gives -1 and body 2 gives -3. That keeps these rows
  // apart from the entries, whose indices start at 0.
  EXPECT_EQ(tree.Rows()[0].data, -1);
  EXPECT_EQ(tree.Rows()[0].image, kImageOpenBook);
  EXPECT_EQ(tree.Rows()[3].image, kImagePencil);
  EXPECT_EQ(tree.Rows()[1].image, kImageHeadingLines);
  EXPECT_EQ(tree.Rows().back().data, ~2);
  // Column 1 holds the position, which a body row leaves empty.
  EXPECT_EQ(tree.Text(1, tree.Rows()[0].data), u"");
}

TEST_F(ContentsTest, PositionsArePercentOfTheBodyPlusOne) {
  // Without bookmarks the entries are the headings in book order, so the last one is Two.
  const int two = State().EntryCount() - 1;
  ContentsTree tree(State(), TheBook(), {});
  const int para = Heading(u"Two").para;
  ASSERT_EQ(State().Entry(two).pos.para, para);
  const int count = TheBook().Main().ParagraphCount(0);
  // Integer division cuts the percentage: with 15 paragraphs and the heading at 11, 1100 / 16
  // gives 68%.
  EXPECT_EQ(tree.Text(1, two), FromUtf8(std::to_string(para * 100 / (count + 1)) + "%"));
  // The initial section must lie in the reading position's body.
  EXPECT_EQ(ContentsTree(State(), TheBook(), {1, 0, 1}).InitialRow(), -1);
}

// The lambda deletes the bookmark and then cancels. Besides the unchanged count, no entry may keep
// EntryDeleted, or the mark would outlive the dialog that set it.
TEST_F(ContentsTest, DeletingThenCancellingKeepsTheBookmark) {
  State().AddBookmark(u"keep me", {2, 0, 0});
  const int count = State().EntryCount();
  ContentsCommand command([this] { return view.get(); },
                          [](ContentsTree& tree) {
                            for (const ContentsTree::Row& row : tree.Rows())
                              if (tree.IsBookmark(row.data)) tree.Delete(row.data);
                            return std::optional<int>();
                          });
  EXPECT_TRUE(command.OnCommand(command::kContents));
  EXPECT_EQ(State().EntryCount(), count);
  for (const ContentsEntry& entry : State().Entries()) EXPECT_EQ(entry.flags & EntryDeleted, 0u);
}

// After OK the pending text must have moved into the entry's text, leaving pendingText empty. The
// returned mark is also the jump target, so the page starts at paragraph 7, that entry is current
// and the history can go back.
TEST_F(ContentsTest, EditingThenOkWritesTheNewTextOnceAndJumpsWithHistory) {
  const int mark = State().AddBookmark(u"old text", {7, 0, 0});
  ContentsCommand command(
      [this] { return view.get(); },
      [mark](ContentsTree& tree) {
        EXPECT_FALSE(tree.Edit(mark, u"old text"));  // unchanged: nothing pending
        EXPECT_FALSE(tree.Edit(0, u"a heading"));    // headings are not edited
        EXPECT_TRUE(tree.Edit(mark, u"new text"));
        // The tree already answers with the pending text while the dialog is open.
        EXPECT_EQ(tree.BookmarkText(mark), u"new text");
        return std::optional<int>(mark);
      });
  command.OnCommand(command::kContents);
  EXPECT_EQ(State().Entry(mark).text, u"new text");
  EXPECT_FALSE(State().Entry(mark).pendingText);
  EXPECT_EQ(view->Formatter()->PageStart(), (FilePos{7, 0, 0}));
  EXPECT_EQ(view->CurrentEntry(), mark);
  EXPECT_TRUE(view->GetHistory().CanBack());
}

// Loading the state from its file shows what was saved, not what memory holds. The file gives back
// the bookmark without the book's headings, so the list has one text and later none. kNoSelection
// accepts the changes without choosing a row.
TEST_F(ContentsTest, EditsAndDeletionsAreStoredWhenTheDialogCloses) {
  const int mark = State().AddBookmark(u"old text", {3, 0, 0});
  view->SavePosition();
  auto stored = [this] {
    std::vector<std::u16string> texts;
    const BookState loaded = BookState::Load(State().Path());
    for (const ContentsEntry& entry : loaded.Entries()) texts.push_back(entry.text);
    return texts;
  };
  ContentsCommand edit([this] { return view.get(); },
                       [mark](ContentsTree& tree) {
                         tree.Edit(mark, u"new text");
                         return std::optional<int>(ContentsTree::kNoSelection);
                       });
  edit.OnCommand(command::kContents);
  EXPECT_EQ(stored(), std::vector<std::u16string>{u"new text"});
  ContentsCommand remove([this] { return view.get(); },
                         [mark](ContentsTree& tree) {
                           tree.Delete(mark);
                           return std::optional<int>(ContentsTree::kNoSelection);
                         });
  remove.OnCommand(command::kContents);
  EXPECT_EQ(stored(), std::vector<std::u16string>{});
}

TEST_F(ContentsTest, ChoosingARowBelowADeletedBookmarkJumpsToTheRightEntry) {
  const int gone = State().AddBookmark(u"gone", {1, 0, 0});
  // The four headings and the new bookmark make five entries, so last is 4. Deleting the bookmark
  // moves the later ones down by one: four remain, and the chosen heading is now entry 3. The
  // target is read beforehand because its old index no longer fits afterwards.
  const int last = State().EntryCount() - 1;
  const FilePos target = State().Entry(last).pos;
  ContentsCommand command([this] { return view.get(); },
                          [gone, last](ContentsTree& tree) {
                            tree.Delete(gone);
                            return std::optional<int>(last);
                          });
  command.OnCommand(command::kContents);
  EXPECT_EQ(State().EntryCount(), last);
  EXPECT_EQ(view->Formatter()->PageStart(), target);
  EXPECT_EQ(view->CurrentEntry(), last - 1);
}

TEST_F(ContentsTest, ABodyRowGoesToTheBodysStartAndNoSelectionStays) {
  struct Case {
    int data;
    FilePos expected;
  };
  // The cases share one view, so their order matters: ~1 moves to the start of body 1, and the
  // other two must leave the page there. ~9 names a body that the book does not have.
  const Case cases[] = {{~1, {0, 0, 1}}, {ContentsTree::kNoSelection, {0, 0, 1}}, {~9, {0, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    ContentsCommand command([this] { return view.get(); },
                            [&c](ContentsTree&) { return std::optional<int>(c.data); });
    command.OnCommand(command::kContents);
    EXPECT_EQ(view->Formatter()->PageStart(), c.expected);
  }
}

TEST_F(ContentsTest, TheCommandIsEnabledOnlyWithEntries) {
  ContentsCommand command([this] { return view.get(); },
                          [](ContentsTree&) { return std::optional<int>(); });
  CommandState state;
  ASSERT_TRUE(command.OnUpdateCommand(command::kContents, state));
  EXPECT_TRUE(state.enabled);
  // The state still says enabled from the first command, so this also shows that the command
  // clears the flag.
  ContentsCommand noView([] { return static_cast<ViewController*>(nullptr); },
                         [](ContentsTree&) { return std::optional<int>(); });
  ASSERT_TRUE(noView.OnUpdateCommand(command::kContents, state));
  EXPECT_FALSE(state.enabled);
  // Without a view the command still counts as handled; false is for an identifier that belongs to
  // another command.
  EXPECT_TRUE(noView.OnCommand(command::kContents));
  EXPECT_FALSE(noView.OnCommand(command::kAbout));
}

TEST_F(ContentsTest, HighlightsStandAmongTheBookmarksInPositionOrder) {
  const FilePos oneA = Heading(u"One A");
  State().AddBookmark(u"first mark", {oneA.para, 1, 0});
  State().AddBookmark(u"second mark", {oneA.para + 1, 0, 0});
  // The later highlight is added first, so the order of the rows can only come from the positions.
  // The line break in its note becomes one space in the row.
  ASSERT_TRUE(State().AddHighlight(
      {{oneA.para + 2, 0, 0}, {oneA.para + 2, 1, 0}, HighlightColour::Pink, 1, u"why\r\nso"}));
  // The paragraph after this heading is empty, so a highlight up to offset 9 is cut to nothing and
  // its row reads just "3:".
  ASSERT_TRUE(State().AddHighlight(
      {{oneA.para + 1, 0, 0}, {oneA.para + 1, 9, 0}, HighlightColour::Blue, 2, {}}));
  ASSERT_TRUE(State().AddHighlight({{0, 0, 1}, {0, 7, 1}, HighlightColour::Green, 3, {}}));
  ContentsTree tree(State(), TheBook(), {oneA.para + 1, 0, 0});
  const std::vector<std::string> rows = Rows(tree);
  // A highlight after a bookmark at its place; its text cut to the paragraph, its note on one line.
  const std::vector<std::string> expected{"2:One A*", "3:first mark",      "3:second mark",
                                          "3:",       "3:b \u2014 why so", "2:One B"};
  ASSERT_GE(rows.size(), 9u);
  // Rows 0 and 1 are the body and One, so the compared slice is rows 2 to 7.
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 2, rows.begin() + 8), expected);
  EXPECT_EQ(rows[9], "0:" + ToUtf8(TheBook().Main().BodyName(1)));
  EXPECT_EQ(rows[10], "1:A note.");
  const ContentsTree::Row& marker = tree.Rows()[6];
  EXPECT_EQ(marker.image, kImageMarker);
  EXPECT_TRUE(tree.IsHighlight(marker.data));
  EXPECT_FALSE(tree.IsBookmark(marker.data));
  const int count = TheBook().Main().ParagraphCount(0);
  EXPECT_EQ(tree.Text(1, marker.data),
            FromUtf8(std::to_string((oneA.para + 2) * 100 / (count + 1)) + "%"));
}

TEST_F(ContentsTest, AHighlightsNoteAndDeletionWaitForOkAndItsRowLeadsToIt) {
  const FilePos two = Heading(u"Two");
  State().AddHighlight(
      {{two.para + 2, 0, 0}, {two.para + 2, 1, 0}, HighlightColour::Yellow, 1, u"n"});
  State().AddHighlight(
      {{two.para + 3, 0, 0}, {two.para + 3, 1, 0}, HighlightColour::Yellow, 2, {}});
  // Highlights are numbered apart from the entries: highlight 1 has the data kHighlightRows + 1.
  auto rowOf = [](std::size_t highlight) {
    return ContentsTree::kHighlightRows + static_cast<int>(highlight);
  };
  ContentsCommand cancel([&]() { return view.get(); },
                         [&](ContentsTree& tree) {
                           EXPECT_EQ(tree.BookmarkText(rowOf(0)), u"n");
                           EXPECT_TRUE(tree.Edit(rowOf(0), u"changed"));
                           tree.Delete(rowOf(1));
                           return std::optional<int>();
                         });
  cancel.OnCommand(command::kContents);
  ASSERT_EQ(State().Highlights().Size(), 2u);
  EXPECT_EQ(State().Highlights()[0].note, u"n");

  // Deleting highlight 0 moves highlight 1 down to index 0, while the dialog still answers with
  // the old number. The edited note and the jump must follow the highlight, not its index.
  ContentsCommand ok([&] { return view.get(); },
                     [&](ContentsTree& tree) {
                       EXPECT_TRUE(tree.Edit(rowOf(1), u"second"));
                       tree.Delete(rowOf(0));
                       return std::optional<int>(rowOf(1));
                     });
  ok.OnCommand(command::kContents);
  const BookState stored = BookState::Load(State().Path());
  ASSERT_EQ(stored.Highlights().Size(), 1u);
  EXPECT_EQ(stored.Highlights()[0].note, u"second");
  EXPECT_EQ(State().Highlights().Size(), 1u);
  EXPECT_TRUE(view->GetHistory().CanBack());
  EXPECT_TRUE(view->Scene().popupVisible);
  // The highlight may lie in the middle of a page, so the page need only start at or before it.
  EXPECT_TRUE(view->Formatter()->PageStart() <= (FilePos{two.para + 3, 0, 0}));
}

}  // namespace
}  // namespace tovin
