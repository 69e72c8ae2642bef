#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "fakes/FakeViewHost.h"
#include "fakes/PagePoint.h"
#include "fakes/TempDir.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "platform/VirtualKey.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "resources/MenuTables.h"
#include "settings/ColorProfile.h"
#include "settings/Parameters.h"
#include "view/ViewController.h"

namespace tovin {
namespace {

using testing::FakeViewHost;

constexpr char kBook[] = R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink">
<body><section id="top">
<p>See <a l:href="#n1" type="note">note</a> or <a l:href="#top">top</a>.</p>
<p>Bad <a l:href="#gone">gone</a> <a l:href="http://example.org/">web</a> <a l:href="plain">bare</a>.</p>
<p>The Clock struck one.</p>
<p>The clock ran down.</p>
</section></body>
<body name="notes"><section id="n1"><title><p>1</p></title><p>The note text.</p></section></body>
</FictionBook>
)";

// The reading view over a small FictionBook with links and a note, in a 400 x 300 window.
class ViewMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Open("links.fb2", kBook);
    ASSERT_EQ(Start(), FilePos{});  // the body starts with an empty paragraph
  }
  void Open(const std::string& name, const std::string& content) {
    const auto file = settings.Dir().File(name);
    std::ofstream(file) << content;
    std::unique_ptr<Book> book = Book::Open(FromUtf8(file.string()));
    ASSERT_TRUE(book);
    view = std::make_unique<ViewController>(host, GaugeSources{}, &cache, &colours);
    view->InitAfterAttach({0, 0, 400, 300});
    view->SetDocument(std::move(book));
  }
  FilePos Start() const { return view->Formatter()->PageStart(); }

  // The middle of a character of the page (dx moves it across).
  Point PointOf(int para, int offset, int dx = 0) const {
    return testing::PagePointOf(*view->Formatter(), para, offset, dx);
  }
  void Drag(Point from, Point to) {
    view->OnButtonDown(from);
    view->OnMouseMove(to);
    view->OnButtonUp(to);
  }
  void Click(Point at) {
    view->OnButtonDown(at);
    view->OnButtonUp(at);
  }
  std::u16string Copied() {
    host.clipboard.clear();
    view->OnCommand(command::kCopy);
    return host.clipboard;
  }
  bool Enabled(unsigned id) {
    CommandState state;
    EXPECT_TRUE(view->OnUpdateCommand(id, state));
    return state.enabled;
  }
  // Runs "Find..." with the dialog answering text; answers what the dialog was preset to.
  std::u16string Find(std::u16string text, bool matchCase) {
    std::u16string shown;
    view->Find([&](std::u16string& t, bool& m) {
      shown = t;
      t = text;
      m = matchCase;
      return true;
    });
    EXPECT_EQ(host.queued.back(), command::kSearchStep);
    host.queued.clear();
    view->OnCommand(command::kSearchStep);
    return shown;
  }

  testing::ScopedSettings settings;
  FakeViewHost host;
  FontCache cache;
  ColorProfile colours;
  std::unique_ptr<ViewController> view;
};

TEST_F(ViewMouseTest, DraggingEitherWaySelectsTheSameStretchAndOpensTheMenu) {
  Drag(PointOf(3, 4), PointOf(4, 2));
  const Selection forward = view->GetSelection();
  EXPECT_EQ(forward.Start(), (FilePos{3, 4, 0}));
  Click(PointOf(1, 1));  // a click on a selection only clears it
  EXPECT_EQ(view->GetSelection().Length(), 0);
  Drag(PointOf(4, 2), PointOf(3, 4));
  EXPECT_EQ(view->GetSelection().Start(), forward.Start());
  EXPECT_EQ(view->GetSelection().Length(), forward.Length());
  EXPECT_EQ(Copied(), u"Clock struck one.\nTh");
  ASSERT_EQ(host.menus.size(), 2u);
  std::vector<std::u16string> items;
  for (const MenuItemText& item : host.menus[0].Items()) items.push_back(item.text);
  EXPECT_EQ(items,
            (std::vector<std::u16string>{
                u"Copy", u"Add bookmark...", u"Highlight", u"Highlight: green", u"Highlight: blue",
                u"Highlight: pink", u"Highlight: underline", u"Highlight with note..."}));
  EXPECT_EQ(host.menuRects[0].left, PointOf(4, 2).x);
}

TEST_F(ViewMouseTest, AChosenMenuCommandIsQueued) {
  host.menuChoice = command::kCopy;
  Drag(PointOf(3, 0), PointOf(3, 6));
  EXPECT_EQ(host.queued, (std::vector<unsigned>{command::kCopy}));
  EXPECT_TRUE(Enabled(command::kCopy));
  const BookmarkProposal proposal = view->ProposeBookmark();
  EXPECT_EQ(proposal.pos, (FilePos{3, 0, 0}));
  EXPECT_EQ(proposal.text, u"The Cl");
}

TEST_F(ViewMouseTest, AThreePixelMoveInsideACharacterIsAClick) {
  // The click shows the note of a bookmark on that character.
  view->GetDocument()->State().AddBookmark(u"here", {3, 4, 0});
  const Point left = PointOf(3, 4, -2);  // two pixels into 'C'
  Drag(left, {left.x + 3, left.y});
  EXPECT_EQ(view->GetSelection().Length(), 0);
  EXPECT_TRUE(host.menus.empty());
  EXPECT_TRUE(view->Scene().popupVisible);
  EXPECT_FALSE(Enabled(command::kCopy));
}

TEST_F(ViewMouseTest, AThreePixelDragAcrossACharacterBoundaryOpensTheMenu) {
  const Point c = PointOf(3, 4);
  const Point edge{PointOf(3, 5).x - (PointOf(3, 5).x - c.x) / 2 - 1, c.y};  // last pixel of 'C'
  Drag(edge, {edge.x + 3, edge.y});
  EXPECT_EQ(view->GetSelection().Length(), 1);
  EXPECT_EQ(host.menus.size(), 1u);
  EXPECT_EQ(Start(), FilePos{});
}

TEST_F(ViewMouseTest, LinksJumpOrBeepAndNotesPopUp) {
  // A note link shows the note; a click inside the box follows it.
  Click(PointOf(1, 5));
  ASSERT_TRUE(view->Scene().popupVisible);
  EXPECT_EQ(host.beeps, 0);
  const Rect box = view->Scene().popupBox;
  Click({box.left + 3, box.top + 3});
  EXPECT_EQ(Start().body, 1);
  EXPECT_FALSE(view->Scene().popupVisible);
  view->OnCommand(command::kBack);
  EXPECT_EQ(Start(), FilePos{});

  // Any other click, or a key, only closes it; Enter follows it.
  Click(PointOf(1, 5));
  ASSERT_TRUE(view->Scene().popupVisible);
  Click({box.right + 20, 250});
  EXPECT_FALSE(view->Scene().popupVisible);
  EXPECT_EQ(Start(), FilePos{});
  Click(PointOf(1, 5));
  EXPECT_TRUE(view->OnKeyDown(vk::Enter, false, 1000));
  EXPECT_EQ(Start().body, 1);
  view->OnCommand(command::kBack);

  // An internal link jumps with a history entry.
  Click(PointOf(1, 13));
  EXPECT_EQ(Start(), (FilePos{1, 0, 0}));
  EXPECT_TRUE(Enabled(command::kBack));
  view->OnCommand(command::kBack);

  // A missing anchor, an outside address and a target without "#" beep and stay.
  for (int offset : {5, 10, 14}) Click(PointOf(2, offset));
  EXPECT_EQ(host.beeps, 3);
  EXPECT_EQ(Start(), FilePos{});

  // Without "NotePopups" the note link jumps as any link does.
  WriteParameter(parameter::kNotePopups, 0);
  Click(PointOf(1, 5));
  EXPECT_FALSE(view->Scene().popupVisible);
  EXPECT_EQ(Start().body, 1);
}

TEST_F(ViewMouseTest, ANoteLinkIntoTheMainBodyPopsUpItsNote) {
  Open("endnotes.fb2", R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink">
<body><section><p>See <a l:href="#e1" type="note">note</a> or <a l:href="#e1">plain</a>.</p></section>
<section id="e1"><p>The endnote.</p></section></body>
</FictionBook>
)");
  Click(PointOf(1, 5));
  ASSERT_TRUE(view->Scene().popupVisible);
  EXPECT_EQ(Start(), FilePos{});
  Click({view->Scene().popupBox.right + 20, 250});
  // The same place through a plain link is a jump.
  Click(PointOf(1, 16));
  EXPECT_FALSE(view->Scene().popupVisible);
  EXPECT_NE(Start(), FilePos{});
}

TEST_F(ViewMouseTest, ABookmarkNoteShowsForTwoCharactersAfterIt) {
  view->GetDocument()->State().AddBookmark(u"struck here", {3, 4, 0});
  Click(PointOf(3, 6));
  ASSERT_TRUE(view->Scene().popupVisible);
  EXPECT_FALSE(host.painted.empty());  // painted at once
  Click(PointOf(3, 6));                // hides it
  EXPECT_FALSE(view->Scene().popupVisible);
  Click(PointOf(3, 7));
  EXPECT_FALSE(view->Scene().popupVisible);
}

TEST_F(ViewMouseTest, FindSelectsMatchesInTurnAndBeepsAtTheEnd) {
  EXPECT_FALSE(Enabled(command::kFindNext));
  EXPECT_EQ(Find(u"CLOCK", false), u"");
  EXPECT_EQ(view->GetSelection().Start(), (FilePos{3, 4, 0}));
  EXPECT_EQ(view->GetSelection().Length(), 5);
  EXPECT_EQ(host.waitCursor, (std::vector<bool>{true, false}));
  ASSERT_TRUE(Enabled(command::kFindNext));
  view->OnCommand(command::kFindNext);
  EXPECT_EQ(view->GetSelection().Start(), (FilePos{4, 4, 0}));
  view->OnCommand(command::kFindNext);
  EXPECT_EQ(view->GetSelection().Length(), 0);
  EXPECT_EQ(host.beeps, 1);
  // Not only a beep: the page says so.
  ASSERT_TRUE(view->Scene().popupVisible);
  std::u16string said;
  for (const LineRecord& line : view->Scene().popupLines) said += line.text;
  EXPECT_EQ(said, u"'clock' was not found");
  EXPECT_FALSE(Enabled(command::kFindNext));
  // Reopened without a selection the dialog shows the pattern as it was stored: lower case.
  std::u16string shown;
  view->Find([&](std::u16string& text, bool&) {
    shown = text;
    return false;
  });
  EXPECT_EQ(shown, u"clock");
  // With a selection it shows the selected text.
  Find(u"Clock", true);
  EXPECT_EQ(view->GetSelection().Start(), (FilePos{3, 4, 0}));
  EXPECT_EQ(Find(u"ran", true), u"Clock");
}

TEST_F(ViewMouseTest, AMatchOnAnotherPageIsShownWithAHistoryEntry) {
  std::string text;
  for (int i = 0; i < 80; ++i) text += "Paragraph " + std::to_string(i) + " of the clock\n";
  Open("long.txt", text + "The zebra at the end\n");
  EXPECT_FALSE(Enabled(command::kBack));
  Find(u"zebra", false);
  EXPECT_EQ(view->GetSelection().Start(), (FilePos{80, 4, 0}));
  EXPECT_LE(Start(), (FilePos{80, 4, 0}));
  EXPECT_GT(view->Formatter()->PageEnd(), (FilePos{80, 4, 0}));
  EXPECT_TRUE(Enabled(command::kBack));
  view->OnCommand(command::kBack);
  EXPECT_EQ(Start(), FilePos{});
  // The selection outlives the page: found again on its page after paging back there.
  EXPECT_EQ(view->GetSelection().Length(), 5);
}

// Paragraph 3 reads "The Clock struck one.", paragraph 4 "The clock ran down.".
class ViewHighlightTest : public ViewMouseTest {
 protected:
  // Selects from one character to another and picks this command from the menu.
  void Highlight(Point from, Point to, unsigned command) {
    host.menuChoice = command;
    Drag(from, to);
    ASSERT_EQ(host.queued, std::vector<unsigned>{command});
    host.queued.clear();
    EXPECT_TRUE(view->OnCommand(command));
  }
  // Clicks inside a highlight and picks this command from the menu it offers.
  std::vector<std::u16string> Pick(Point at, unsigned command) {
    host.menus.clear();
    host.menuChoice = command;
    Click(at);
    std::vector<std::u16string> items;
    if (!host.menus.empty())
      for (const MenuItemText& item : host.menus.back().Items()) items.push_back(item.text);
    if (!host.queued.empty()) {
      const unsigned queued = host.queued.back();
      host.queued.clear();
      EXPECT_TRUE(view->OnCommand(queued));
    }
    return items;
  }
  const HighlightList& Highlights() { return view->GetDocument()->State().Highlights(); }
  // Where the note mark of a highlight ending before character offset of paragraph para is.
  Point MarkOf(int para, int offset) {
    for (const LineRecord& line : view->Formatter()->ColumnLines(0)) {
      if (line.position.para == para) {
        int x = view->Formatter()->Margin() + line.x;
        for (int i = 0; i < offset - line.position.offset; ++i)
          x += line.widths[static_cast<std::size_t>(i)];
        return {x - 1, line.y + 1};
      }
    }
    return {};
  }
  // The paragraph of the page whose first line reads text.
  int ParagraphOf(std::u16string_view text) {
    for (const LineRecord& line : view->Formatter()->ColumnLines(0))
      if (line.text == text) return line.position.para;
    ADD_FAILURE() << "no line reads " << ToUtf8(text);
    return -1;
  }
};

TEST_F(ViewHighlightTest, ASelectionBecomesAHighlightWrittenAtOnce) {
  Highlight(PointOf(3, 4), PointOf(4, 2), action::kHighlightGreen);
  ASSERT_EQ(Highlights().Size(), 1u);
  EXPECT_EQ(Highlights()[0].start, (FilePos{3, 4, 0}));
  EXPECT_EQ(Highlights()[0].end, (FilePos{4, 2, 0}));
  EXPECT_EQ(Highlights()[0].colour, HighlightColour::Green);
  // The selection gives way to the highlight.
  EXPECT_EQ(view->GetSelection().Length(), 0);
  EXPECT_FALSE(Enabled(action::kHighlightYellow));
  const BookState stored = BookState::Load(view->GetDocument()->State().Path());
  ASSERT_EQ(stored.Highlights().Size(), 1u);
  EXPECT_EQ(stored.Highlights()[0].end, (FilePos{4, 2, 0}));
}

TEST_F(ViewHighlightTest, AClickInsideAHighlightOffersItsCommands) {
  Highlight(PointOf(3, 4), PointOf(3, 9), action::kHighlightYellow);
  EXPECT_EQ(Pick(PointOf(3, 6), command::kCopy),
            (std::vector<std::u16string>{u"Edit note...", u"Colour: green", u"Colour: blue",
                                         u"Colour: pink", u"Colour: underline", u"Copy",
                                         u"Remove highlight"}));
  EXPECT_EQ(host.clipboard, u"Clock");
  Pick(PointOf(3, 6), action::kHighlightUnderline);
  EXPECT_EQ(Highlights()[0].colour, HighlightColour::Underline);
  // The menu left without a choice leaves the next selection's highlight to the selection.
  Pick(PointOf(3, 6), 0);
  Highlight(PointOf(4, 0), PointOf(4, 3), action::kHighlightPink);
  ASSERT_EQ(Highlights().Size(), 2u);
  EXPECT_EQ(Highlights()[0].colour, HighlightColour::Underline);
  Pick(PointOf(3, 6), action::kRemoveHighlight);
  ASSERT_EQ(Highlights().Size(), 1u);
  EXPECT_EQ(Highlights()[0].colour, HighlightColour::Pink);
  // Outside a highlight a click pages as before.
  host.menus.clear();
  Click(PointOf(3, 1));
  EXPECT_TRUE(host.menus.empty());
}

TEST_F(ViewHighlightTest, ANoteIsWrittenEditedAndShownByItsMark) {
  host.menuChoice = action::kHighlightWithNote;
  Drag(PointOf(3, 4), PointOf(3, 9));
  host.queued.clear();
  view->HighlightWithNote([](std::u16string_view shown) {
    EXPECT_EQ(shown, u"");
    return std::optional<std::u16string>(u"why it stopped");
  });
  ASSERT_EQ(Highlights().Size(), 1u);
  EXPECT_EQ(Highlights()[0].note, u"why it stopped");

  Click(MarkOf(3, 9));
  ASSERT_TRUE(view->Scene().popupVisible);
  std::u16string shown;
  for (const LineRecord& line : view->Scene().popupLines) shown += line.text;
  EXPECT_EQ(shown, u"why it stopped");
  Click({390, 5});
  EXPECT_FALSE(view->Scene().popupVisible);

  // "Edit note..." runs its dialog in the window, which hands it to the view.
  host.menuChoice = action::kEditHighlightNote;
  Click(PointOf(3, 6));
  EXPECT_EQ(host.queued, std::vector<unsigned>{action::kEditHighlightNote});
  EXPECT_TRUE(Enabled(action::kEditHighlightNote));
  view->EditHighlightNote([](std::u16string_view shown) {
    EXPECT_EQ(shown, u"why it stopped");
    return std::optional<std::u16string>(u"it ran down");
  });
  EXPECT_EQ(Highlights()[0].note, u"it ran down");
  EXPECT_EQ(BookState::Load(view->GetDocument()->State().Path()).Highlights()[0].note,
            u"it ran down");
}

// A note's mark in a table's cell stands beside the row's other cells, and a click on it shows
// the note there too.
TEST_F(ViewHighlightTest, ANoteInATableCellIsShownByItsMark) {
  Open("table.fb2", R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0"><body><section><p>Before</p>
<table><tr><td>Alpha</td><td>Beta</td></tr></table></section></body></FictionBook>)");
  const int cell = ParagraphOf(u"Beta");
  ASSERT_GE(cell, 0);
  host.menuChoice = action::kHighlightWithNote;
  Drag(PointOf(cell, 0), PointOf(cell, 3));
  host.queued.clear();
  view->HighlightWithNote(
      [](std::u16string_view) { return std::optional<std::u16string>(u"in a cell"); });
  ASSERT_EQ(Highlights().Size(), 1u);
  Click(MarkOf(cell, Highlights()[0].end.offset));
  EXPECT_TRUE(view->Scene().popupVisible);
}

}  // namespace
}  // namespace tovin
