/*
 * Drives a ViewController through commands, keys, typed text, mouse and timers, and checks the
 * page start, the scene and what it asked of its window. FakeViewHost stands for the window: it
 * records timers, repaints and queued commands, so tests call OnTimer themselves and no time
 * passes. Open writes a book, attaches a controller to a 200 by 100 window and only then gives it
 * the document. Keys and clicks on the gauge's ends merely queue commands, which move the page
 * when a test passes them to OnCommand. Positions are stored on timers and at destruction, and are
 * read back through BookState::Load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/TextFile.h"
#include "fakes/FakeViewHost.h"
#include "fakes/HandheldDisplay.h"
#include "fakes/MemoryTextFile.h"
#include "fakes/PictureEncoding.h"
#include "fakes/TempDir.h"
#include "layout/DecodeImage.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "platform/VirtualKey.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "records/BookStore.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "settings/Parameters.h"
#include "view/ViewController.h"

namespace tovin {
namespace {

using testing::FakeViewHost;

// Book paragraphs of about 30 characters: two lines each in a 200-pixel window at 8 pixels a
// character, seven lines a page.
std::string WriteBook(const std::filesystem::path& file, int paragraphs) {
  // The stream closes when the function returns, so the book is complete on disk before anyone
  // opens it.
  std::ofstream out(file);
  for (int i = 0; i < paragraphs; ++i) out << "Paragraph " << i << " of the wound clock\n";
  return file.string();
}

class ViewFixture : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the options are written with the scoped
  // settings already in place.
  ViewFixture() { testing::WriteHandheldDisplayOptions(); }
  void Open(int paragraphs, const std::string& name = "clock.txt") {
    OpenPath(WriteBook(settings.Dir().File(name), paragraphs));
  }
  void OpenPath(const std::string& file) {
    path = file;
    std::unique_ptr<Book> document = Book::Open(FromUtf8(path));
    ASSERT_TRUE(document);
    // The headings go in before the view gets the book, so a test has to fill the list before it
    // calls Open.
    for (const FilePos& heading : headings)
      document->State().AddHeading(0, heading.para, 1, heading.body, heading);
    document->State().Normalize();
    // If a view is still open, the new controller is built first and the old one is destroyed by
    // the assignment. Timers are started only by the calls below, after the old controller has
    // killed its own.
    view = std::make_unique<ViewController>(host, GaugeSources{}, &cache, &colours);
    view->InitAfterAttach({0, 0, 200, 100});
    view->SetDocument(std::move(document));
  }
  FilePos Start() const { return view->Formatter()->PageStart(); }
  bool Enabled(unsigned id) {
    // The call returns true for a command the view knows and puts the answer itself into state.
    CommandState state;
    EXPECT_TRUE(view->OnUpdateCommand(id, state));
    return state.enabled;
  }
  bool Checked(unsigned id) {
    CommandState state;
    EXPECT_TRUE(view->OnUpdateCommand(id, state));
    return state.checked;
  }

  // Members are destroyed in reverse order. The view, declared last, goes first, while the
  // settings it saves to, the host whose timers it kills and the dictionary its book may point to
  // still exist.
  testing::ScopedSettings settings;
  FakeViewHost host;
  FontCache cache;
  ColorProfile colours;
  std::vector<FilePos> headings;
  std::string path;
  testing::MemoryTextFile dictionary;
  std::unique_ptr<ViewController> view;
};

TEST_F(ViewFixture, AttachStartsTheSaveTimerAndMeasuresTheGauge) {
  Open(10);
  EXPECT_EQ(host.timers.at(kTimerSavePosition), 300000);
  EXPECT_FALSE(host.timers.count(kTimerClock));  // default items: position and speed
  const PageGeometry& g = view->Scene().geometry;
  // The gauge takes 8 of the window's 100 pixels, which leaves 92 for the text.
  EXPECT_EQ(g.gaugeHeight, 8);
  EXPECT_TRUE(g.gaugeVisible);
  EXPECT_EQ(g.TextHeight(), 92);
  // The typed-text font is the base size plus 3 (15 pixels): 17 pixels a line.
  EXPECT_EQ(view->Scene().inputBox, (Rect{0, 20, 200, 24 + 17}));
}

TEST_F(ViewFixture, NothingMovesPastTheEdges) {
  Open(40);
  // Forget drops what opening the book recorded, so the empty list below shows that the three
  // commands repainted nothing.
  host.Forget();
  view->OnCommand(action::kLineBack);
  view->OnCommand(action::kPageBack);
  view->OnCommand(command::kBack);
  EXPECT_EQ(Start(), FilePos{});
  EXPECT_TRUE(host.invalidated.empty());
  EXPECT_FALSE(Enabled(command::kBack));
  EXPECT_FALSE(Enabled(command::kForward));

  view->OnCommand(action::kEndOfFile);
  const FilePos last = Start();
  EXPECT_GT(last.para, 30);
  host.Forget();
  view->OnCommand(action::kPageForward);
  view->OnCommand(action::kLineForward);
  EXPECT_EQ(Start(), last);
  EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(ViewFixture, StepsByLineAndPage) {
  Open(40);
  const auto& lines = view->Formatter()->Lines();
  // Taken before the step, since it is the page before the move that tells where its second line
  // begins.
  const FilePos second = lines[1].position;
  view->OnCommand(action::kLineForward);
  EXPECT_EQ(Start(), second);
  ASSERT_EQ(host.invalidated.back(), (Rect{0, 0, 200, 100}));
  view->OnCommand(action::kLineBack);
  EXPECT_EQ(Start(), FilePos{});
  view->OnCommand(action::kPageForward);
  const FilePos page2 = Start();
  EXPECT_GT(page2.para, 2);
  view->OnCommand(action::kPageForward);
  view->OnCommand(action::kPageBack);
  // Back from the third page has to land on the very break that paging forward produced.
  EXPECT_EQ(Start(), page2);
  view->OnCommand(action::kStartOfFile);
  EXPECT_EQ(Start(), FilePos{});
  EXPECT_TRUE(Enabled(command::kBack));  // start of file is a jump
}

TEST_F(ViewFixture, EveryMoveOfThePageIsReportedToTheWindow) {
  Open(40);
  EXPECT_GT(host.pageChanges, 0);  // the new book
  struct Case {
    unsigned command;
    int reports;
  } cases[] = {
      {action::kPageBack, 0},  // at the start: nothing moves
      {action::kPageForward, 1}, {action::kLineForward, 1},
      {action::kEndOfFile, 1},   {action::kPageForward, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The commands run one after another on the same view, so reports are counted as a difference.
    // The last page forward starts from the end of the book and must add none.
    const int before = host.pageChanges;
    view->OnCommand(c.command);
    EXPECT_EQ(host.pageChanges - before, c.reports);
  }
  const int before = host.pageChanges;
  view->Resize(300, 120);  // the same place laid out again
  EXPECT_GT(host.pageChanges, before);
}

TEST_F(ViewFixture, BackTwiceThenForward) {
  Open(100);
  // A jump stores the place it leaves. After 50 and 80, Back leads to 50 and then to the start,
  // and Forward from there gives 50 again.
  view->JumpToPercent(50);
  EXPECT_EQ(Start(), (FilePos{50, 0, 0}));
  view->JumpToPercent(80);
  view->OnCommand(command::kBack);
  EXPECT_EQ(Start(), (FilePos{50, 0, 0}));
  view->OnCommand(command::kBack);
  EXPECT_EQ(Start(), FilePos{});
  EXPECT_FALSE(Enabled(command::kBack));
  view->OnCommand(command::kForward);
  EXPECT_EQ(Start(), (FilePos{50, 0, 0}));
  // A new jump drops what lay ahead.
  view->JumpToPercent(20);
  EXPECT_FALSE(Enabled(command::kForward));
  // The jump to 20 was made from 50, so Back returns there and then to the start; 80 is gone.
  view->OnCommand(command::kBack);
  EXPECT_EQ(Start(), (FilePos{50, 0, 0}));
  view->OnCommand(command::kBack);
  EXPECT_EQ(Start(), FilePos{});
}

TEST_F(ViewFixture, PercentJumps) {
  Open(100);
  // With 100 paragraphs the percentage is also the paragraph number.
  view->JumpToPercent(37);
  EXPECT_EQ(Start(), (FilePos{37, 0, 0}));
  view->JumpToPercent(0);
  EXPECT_EQ(Start(), FilePos{});
  const std::size_t entries = view->GetHistory().Size();
  // Values outside 0 to 100 neither move the page nor add a history entry.
  view->JumpToPercent(101);
  view->JumpToPercent(-1);
  EXPECT_EQ(Start(), FilePos{});
  EXPECT_EQ(view->GetHistory().Size(), entries);
}

TEST_F(ViewFixture, SectionJumpsStopAtTheEdges) {
  headings = {{0, 0, 0}, {30, 0, 0}, {60, 0, 0}};
  Open(80);
  view->OnCommand(action::kNextSection);
  EXPECT_EQ(Start(), (FilePos{30, 0, 0}));
  view->OnCommand(action::kNextSection);
  EXPECT_EQ(Start(), (FilePos{60, 0, 0}));
  view->OnCommand(action::kNextSection);  // no section after the last
  EXPECT_EQ(Start(), (FilePos{60, 0, 0}));
  view->OnCommand(action::kPreviousSection);
  EXPECT_EQ(Start(), (FilePos{30, 0, 0}));
  view->OnCommand(action::kPreviousSection);
  EXPECT_EQ(Start(), FilePos{});
  const std::size_t entries = view->GetHistory().Size();
  view->OnCommand(action::kPreviousSection);  // at the very start
  EXPECT_EQ(Start(), FilePos{});
  EXPECT_EQ(view->GetHistory().Size(), entries);
  // Back retraces the jumps.
  view->OnCommand(command::kBack);
  // The last jump that moved went from 30 to the start, so that is where Back leads; the one tried
  // at the very start left no entry.
  EXPECT_EQ(Start(), (FilePos{30, 0, 0}));
}

// A page usually ends exactly where the next heading begins: that heading is the next section,
// not the one after it.
TEST_F(ViewFixture, TheHeadingAtThePageEndIsTheNextSection) {
  for (unsigned next : {action::kNextSection, action::kNextEntry}) {
    SCOPED_TRACE(next);
    // A file of its own for each round keeps the position stored by the first view out of the
    // second.
    Open(80, "sections" + std::to_string(next) + ".txt");
    // Offset 19 is the second line of paragraph 1. That line and two each of paragraphs 2, 3 and 4
    // make the seven lines of a page, so it ends exactly at (5, 0).
    view->GoTo({1, 19, 0});
    const FilePos end = view->Formatter()->PageEnd();
    ASSERT_EQ(end, (FilePos{5, 0, 0}));
    BookState& state = view->GetDocument()->State();
    state.AddHeading(0, end.para, 1, 0, end);
    state.AddHeading(0, 60, 1, 0, {60, 0, 0});
    state.Normalize();
    view->OnCommand(next);
    EXPECT_EQ(Start(), end);
    view->OnCommand(next);
    EXPECT_EQ(Start(), (FilePos{60, 0, 0}));
    view.reset();
  }
}

TEST_F(ViewFixture, BookmarkOrSectionFollowsTheCurrentEntry) {
  headings = {{0, 0, 0}, {30, 0, 0}};
  Open(80);
  view->GetDocument()->State().AddBookmark(u"wound", {45, 0, 0});
  view->OnCommand(action::kNextEntry);
  EXPECT_EQ(Start(), (FilePos{30, 0, 0}));
  // Headings and bookmarks share one list in the order of their positions: the headings at 0 and
  // 30 are entries 0 and 1, the bookmark at 45 is entry 2.
  EXPECT_EQ(view->CurrentEntry(), 1);
  view->OnCommand(action::kNextEntry);
  EXPECT_EQ(Start(), (FilePos{45, 0, 0}));
  EXPECT_EQ(view->CurrentEntry(), 2);
  view->OnCommand(action::kNextEntry);  // the last entry: nothing after the page
  EXPECT_EQ(Start(), (FilePos{45, 0, 0}));
  view->OnCommand(action::kPreviousEntry);
  EXPECT_EQ(Start(), (FilePos{30, 0, 0}));
  EXPECT_EQ(view->CurrentEntry(), 1);
  view->OnCommand(action::kPageForward);  // a step forgets the current entry
  EXPECT_EQ(view->CurrentEntry(), -1);
  // With no current entry the search goes by the page. It now begins after paragraph 30, so the
  // heading there is the previous entry, although it was the current one a moment ago.
  view->OnCommand(action::kPreviousEntry);
  EXPECT_EQ(Start(), (FilePos{30, 0, 0}));
}

TEST_F(ViewFixture, RotatingFourTimesComesBackToZero) {
  Open(10);
  const int expected[] = {900, 1800, 2700, 0};
  for (int orientation : expected) {
    SCOPED_TRACE(orientation);
    // A turn adds 900, a quarter in tenths of a degree, and 2700 wraps to 0. Display, stored
    // parameter, mapper and font cache have to change together.
    view->OnCommand(command::kRotate);
    EXPECT_EQ(view->Display().orientation, orientation);
    EXPECT_EQ(GetParameter(parameter::kOrientation), orientation);
    EXPECT_EQ(view->Mapper().Orientation(), orientation);
    EXPECT_EQ(cache.Rotation(), orientation);
    const bool sideways = orientation == 900 || orientation == 2700;
    // A sideways page swaps the sides of the 200 by 100 window.
    EXPECT_EQ(view->Scene().geometry.pageWidth, sideways ? 100 : 200);
    EXPECT_EQ(view->Scene().geometry.clientHeight, sideways ? 200 : 100);
  }
}

TEST_F(ViewFixture, ProgressCommandsToggleWithCheckMarks) {
  Open(10);
  EXPECT_TRUE(Checked(command::kProgressEnable));
  EXPECT_TRUE(Checked(command::kProgressPosition));
  EXPECT_FALSE(Checked(command::kProgressTime));
  host.Forget();
  view->OnCommand(command::kProgressTime);
  EXPECT_TRUE(Checked(command::kProgressTime));
  EXPECT_EQ(host.timers.at(kTimerClock), 2000);
  // Items are bits counted from kProgressPosition. The defaults, position and speed, make 5, and
  // the command adds its own bit without touching them.
  EXPECT_EQ(GetParameter(parameter::kProgressBar), 5 | kProgressTime);
  EXPECT_EQ(host.painted.size(), 1u);  // the gauge alone
  EXPECT_TRUE(host.invalidated.empty());
  view->OnCommand(command::kProgressEnable);
  EXPECT_FALSE(Checked(command::kProgressEnable));
  EXPECT_EQ(GetParameter(parameter::kShowProgress), 0);
  EXPECT_FALSE(view->Scene().geometry.gaugeVisible);
  EXPECT_EQ(view->Scene().geometry.TextHeight(), 100);
  // The clock timer runs only while the gauge is shown and holds the time. Here the time item is
  // still chosen, so showing the gauge again below starts the timer anew.
  EXPECT_FALSE(host.timers.count(kTimerClock));
  EXPECT_FALSE(host.invalidated.empty());
  view->OnCommand(command::kProgressEnable);
  EXPECT_EQ(host.timers.at(kTimerClock), 2000);
  view->OnCommand(command::kProgressTime);
  EXPECT_FALSE(host.timers.count(kTimerClock));
  // This relies on the command ids being consecutive and in the order of their bits. Each item is
  // toggled from whatever state the steps above left it in.
  for (unsigned id = command::kProgressPosition; id <= command::kProgressTitle; ++id) {
    SCOPED_TRACE(id);
    const bool before = Checked(id);
    view->OnCommand(id);
    EXPECT_NE(Checked(id), before);
    EXPECT_EQ((GetParameter(parameter::kProgressBar) >> (id - command::kProgressPosition)) & 1,
              before ? 0 : 1);
  }
}

TEST_F(ViewFixture, PositionIsSavedOnOpenTimerAndDestruction) {
  Open(100);
  EXPECT_EQ(LastBook(), FromUtf8(path));
  view->JumpToPercent(40);
  view->OnTimer(kTimerSavePosition);
  // Load reads what was stored, not what the view holds in memory.
  EXPECT_EQ(BookState::Load(FromUtf8(path)).Position(), (FilePos{40, 0, 0}));
  view->JumpToPercent(60);
  view.reset();
  EXPECT_EQ(BookState::Load(FromUtf8(path)).Position(), (FilePos{60, 0, 0}));
}

TEST_F(ViewFixture, PageTurnsStoreThePositionSoonAfterwards) {
  Open(100);
  host.Forget();
  view->OnCommand(action::kLineBack);  // already at the start: nothing to store
  EXPECT_FALSE(host.timers.count(kTimerSaveSoon));
  view->OnCommand(action::kPageForward);
  EXPECT_EQ(host.timers.at(kTimerSaveSoon), kSaveSoonDelay);
  view->OnCommand(action::kPageForward);
  view->OnCommand(action::kPageForward);
  // Paging on does not put the write off: the timer started once.
  EXPECT_EQ(std::count(host.started.begin(), host.started.end(),
                       std::pair<int, int>(kTimerSaveSoon, kSaveSoonDelay)),
            1);
  // The timer ends itself once the position is written, which lets the next page turn start it
  // again.
  view->OnTimer(kTimerSaveSoon);
  EXPECT_FALSE(host.timers.count(kTimerSaveSoon));
  EXPECT_EQ(BookState::Load(FromUtf8(path)).Position(), Start());
  view->OnCommand(action::kPageForward);
  EXPECT_TRUE(host.timers.count(kTimerSaveSoon));
}

TEST_F(ViewFixture, ABookmarkIsStoredWhenItIsMade) {
  Open(40);
  view->OnCommand(action::kPageForward);
  const FilePos top = Start();
  view->AddBookmark([](std::u16string_view) { return std::u16string(u"kept"); });
  // Loaded while the view is still alive, so the bookmark cannot have been stored by its
  // destructor.
  const BookState stored = BookState::Load(FromUtf8(path));
  ASSERT_EQ(stored.BookmarkCount(), 1);
  EXPECT_EQ(stored.Entry(0).pos, top);
  EXPECT_EQ(stored.Entry(0).text, u"kept");
}

TEST_F(ViewFixture, ReopenedBookStartsWhereItWasLeft) {
  Open(100);
  view->JumpToPercent(70);
  // The first view has to end before the book is opened again, since its destructor is what stores
  // the jump to 70.
  view.reset();
  Open(100);
  EXPECT_EQ(Start(), (FilePos{70, 0, 0}));
  // Only the position outlives the view; the history starts empty.
  EXPECT_TRUE(view->GetHistory().Empty());
}

TEST_F(ViewFixture, DestructionKeepsOnlyTheLatestBooks) {
  WriteParameter(parameter::kNumBookmarks, 1);
  Open(10, "first.txt");
  const std::string first = path;
  view.reset();
  Open(10, "second.txt");
  // Both books are still listed here although the limit is 1: the list is cut when a view is
  // destroyed, and the first one had nothing to cut.
  EXPECT_EQ(RecentBooks(10).paths.size(), 2u);
  view.reset();
  const RecentBookList recent = RecentBooks(10);
  ASSERT_EQ(recent.paths.size(), 1u);
  EXPECT_EQ(recent.paths[0], FromUtf8(path));
}

TEST_F(ViewFixture, PictureBookPagesThroughItsFolder) {
  const std::string png = testing::EncodePng(20, 10, false, [](int, int) {
    return std::vector<int>{9, 99, 199};
  });
  // The text file gets the same picture bytes, so only its extension keeps it out of the round.
  // The capital extension has to count as a picture.
  for (const char* name : {"one.png", "two.PNG", "notes.txt"})
    std::ofstream(settings.Dir().File(name), std::ios::binary) << png;
  std::vector<std::string> pictures;  // in the file system's listing order
  // A directory is listed in no fixed order, so the test takes the order it finds and expects the
  // view to step through the same one.
  for (const auto& entry : std::filesystem::directory_iterator(settings.Dir().Path()))
    if (entry.path().extension() == ".png" || entry.path().extension() == ".PNG")
      pictures.push_back(entry.path().string());
  ASSERT_EQ(pictures.size(), 2u);
  view = std::make_unique<ViewController>(host, GaugeSources{}, &cache, &colours);
  view->InitAfterAttach({0, 0, 200, 100});
  view->SetDocument(Book::Open(FromUtf8(pictures[0]), {}, &ScreenImageDecoder()));
  ASSERT_TRUE(view->GetDocument());
  EXPECT_FALSE(view->Scene().geometry.gaugeVisible);
  // Nothing is in the history yet: in a picture book Back and Forward mean the neighbouring
  // pictures and are enabled from the start.
  EXPECT_TRUE(Enabled(command::kBack));
  EXPECT_TRUE(Enabled(command::kForward));

  // The page behind a picture is black.
  host.Forget();
  view->Paint(host.surface, {0, 0, 200, 100});
  const auto texts = host.surface.CallsOf(testing::RecordingSurface::Call::Kind::TextOut);
  ASSERT_FALSE(texts.empty());
  for (const auto& call : texts) EXPECT_EQ(call.back, 0u);

  view->OnCommand(command::kBack);  // the first picture listed has none before it
  EXPECT_EQ(view->GetDocument()->FileName(), FromUtf8(pictures[0]));
  view->OnCommand(command::kForward);
  EXPECT_EQ(view->GetDocument()->FileName(), FromUtf8(pictures[1]));
  const std::string bare = std::filesystem::path(pictures[1]).filename().string();
  EXPECT_EQ(host.titles.back(), FromUtf8(bare));
  // The picture stepped to is decoded and shown like the first.
  host.Forget();
  view->Paint(host.surface, {0, 0, 200, 100});
  EXPECT_EQ(host.surface.CallsOf(testing::RecordingSurface::Call::Kind::CopyBitmap).size(), 1u);
  view->OnCommand(command::kForward);  // wraps around
  EXPECT_EQ(view->GetDocument()->FileName(), FromUtf8(pictures[0]));
}

TEST_F(ViewFixture, ReturnFromTheDictionaryGoesBackToTheBook) {
  Open(100);
  for (int i = 0; i < 30; ++i) dictionary.AddText(u"clock: a machine that tells the time");
  view->GetDocument()->SetSecondary(&dictionary);
  view->JumpToPercent(40);
  // PushHistory stores the place about to be left. After both calls the history holds the book at
  // 40 and the dictionary's first page.
  view->PushHistory();  // a look-up
  view->GoTo({0, 0, -1});
  view->PushHistory();  // a link inside the dictionary
  view->GoTo({12, 0, -1});
  // The page shows body -1, yet the book position remains the last place in the book itself. That
  // is what gets saved, so a reopened book does not start in the dictionary.
  EXPECT_EQ(view->BookPosition(), (FilePos{40, 0, 0}));
  view->OnTimer(kTimerSavePosition);
  EXPECT_EQ(BookState::Load(FromUtf8(path)).Position(), (FilePos{40, 0, 0}));
  // This leaves the dictionary in one go, passing over the place stored inside it. Forward
  // therefore comes to that stored place, (0, 0), and not to paragraph 12.
  view->OnCommand(1);
  EXPECT_EQ(Start(), (FilePos{40, 0, 0}));
  view->OnCommand(1);  // only from the dictionary
  EXPECT_EQ(Start(), (FilePos{40, 0, 0}));
  // Forward goes into the dictionary again.
  view->OnCommand(command::kForward);
  EXPECT_EQ(Start(), (FilePos{0, 0, -1}));
}

TEST_F(ViewFixture, ClockTimerRepaintsTheGaugeOnlyWhenItChanges) {
  // The hour is in the high byte and the minute in the low one, so adding 1 turns 10:30 into
  // 10:31.
  int clock = 10 * 256 + 30;
  WriteParameter(parameter::kProgressBar, kProgressPosition | kProgressTime);
  path = WriteBook(settings.Dir().File("clock.txt"), 10);
  // Built by hand because Open passes empty gauge sources, and this test needs a clock it can
  // move.
  view = std::make_unique<ViewController>(host, GaugeSources{[&] { return clock; }, {}}, &cache,
                                          &colours);
  view->InitAfterAttach({0, 0, 200, 100});
  view->SetDocument(Book::Open(FromUtf8(path)));
  EXPECT_EQ(host.timers.at(kTimerClock), 2000);
  // Painting once puts 10:30 on the gauge, so the first tick, with the same time, has nothing to
  // change.
  view->Paint(host.surface, {0, 0, 200, 100});
  host.Forget();
  view->OnTimer(kTimerClock);
  EXPECT_TRUE(host.painted.empty());
  ++clock;
  view->OnTimer(kTimerClock);
  ASSERT_EQ(host.painted.size(), 1u);
  EXPECT_EQ(host.painted[0], (Rect{0, 92, 200, 100}));
  bool shown = false;
  for (const auto& call : host.surface.CallsOf(testing::RecordingSurface::Call::Kind::TextOut))
    shown = shown || call.text == u"10:31";
  EXPECT_TRUE(shown);
}

TEST_F(ViewFixture, TimersAreKilledAtDestruction) {
  Open(10);
  view->OnCommand(command::kProgressTime);
  view.reset();
  EXPECT_TRUE(host.timers.empty());
}

TEST_F(ViewFixture, KeysQueueTheirCommands) {
  struct Case {
    const char* what;
    int orientation;
    int rotateButtons;
    std::uint32_t key;
    bool taken;
    std::vector<unsigned> queued;
  };
  // Space is refused here because OnChar deals with it, either as typed text or as a page turn;
  // taking it as a key too would act on it twice.
  const Case cases[] = {
      {"PgDown pages forward", 0, 1, vk::PageDown, true, {action::kPageForward}},
      {"Left goes back", 0, 1, vk::Left, true, {command::kBack}},
      {"an unbound key goes to the window", 0, 1, vk::LetterA, false, {}},
      {"Space waits for its character", 0, 1, vk::Space, false, {}},
      {"Left turned a quarter acts as Up", 900, 1, vk::Left, true, {action::kPageBack}},
      {"without RotateButtons Left stays Left", 900, 0, vk::Left, true, {command::kBack}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The parameters are written before Open, so that the view built for this case starts with
    // them.
    WriteParameter(parameter::kOrientation, c.orientation);
    WriteParameter(parameter::kRotateButtons, c.rotateButtons);
    Open(10);
    host.Forget();
    EXPECT_EQ(view->OnKeyDown(c.key, false, 1000), c.taken);
    EXPECT_EQ(host.queued, c.queued);
  }
}

TEST_F(ViewFixture, HeldKeysAreNotQueuedTwiceAndRepeatsCanBeLimited) {
  Open(10);
  host.Forget();
  view->OnKeyDown(vk::PageDown, false, 1000);
  view->OnKeyDown(vk::PageDown, true, 1030);  // still waiting: dropped
  EXPECT_EQ(host.queued, (std::vector<unsigned>{action::kPageForward}));
  host.queued.clear();  // the application ran it
  view->OnKeyDown(vk::PageDown, true, 1060);
  EXPECT_EQ(host.queued, (std::vector<unsigned>{action::kPageForward}));

  // The view is opened again after the parameter is written, so that it starts with the limit on.
  WriteParameter(parameter::kAutoRepeatLimit, 1);
  Open(10);
  host.Forget();
  EXPECT_TRUE(view->OnKeyDown(vk::PageDown, false, 1000));
  EXPECT_TRUE(view->OnKeyDown(vk::PageDown, false, 1199));  // within 200 ms: dropped
  // The limit compares a key with the one before it: Home in between lets PageDown through at
  // 1300, and 1500, exactly 200 ms later, is no longer too soon. The press at 1199 was dropped but
  // still taken, so the window does not act on it.
  view->OnKeyDown(vk::Home, false, 1250);                   // another key counts anew
  view->OnKeyDown(vk::PageDown, false, 1300);
  view->OnKeyDown(vk::PageDown, false, 1500);
  EXPECT_EQ(host.queued, (std::vector<unsigned>{action::kPageForward, action::kStartOfFile,
                                                action::kPageForward, action::kPageForward}));
}

TEST_F(ViewFixture, HotKeysIgnoreTheRotation) {
  WriteParameter(parameter::kOrientation, 900);
  Open(10);
  host.Forget();
  // As an ordinary key on a page turned by 900, Left would page back; as a hot key it keeps its
  // own command. The unbound letter queues nothing.
  view->OnHotKey(vk::Left);
  view->OnHotKey(vk::LetterA);
  EXPECT_EQ(host.queued, (std::vector<unsigned>{command::kBack}));
}

TEST_F(ViewFixture, TypedNumberShowsTheBoxUntilTimerTwo) {
  Open(10);
  host.Forget();
  view->OnChar(u'1', false);
  view->OnChar(u'2', false);
  EXPECT_EQ(view->TypedText(), u"12");
  EXPECT_TRUE(view->Scene().inputVisible);
  EXPECT_EQ(host.timers.at(kTimerHideInput), 2000);
  // Painted alone, at once, with the string typed so far.
  EXPECT_EQ(host.painted, (std::vector<Rect>{view->Scene().inputBox, view->Scene().inputBox}));
  EXPECT_TRUE(host.invalidated.empty());
  bool shown = false;
  for (const auto& call : host.surface.CallsOf(testing::RecordingSurface::Call::Kind::TextOut))
    shown = shown || call.text == u"12";
  EXPECT_TRUE(shown);
  EXPECT_EQ(Start(), FilePos{});

  view->OnTimer(kTimerHideInput);
  EXPECT_FALSE(view->Scene().inputVisible);
  EXPECT_FALSE(host.timers.count(kTimerHideInput));
  // Hiding the box only marks its own rectangle, so that the page under it is painted again.
  EXPECT_EQ(host.invalidated, (std::vector<Rect>{view->Scene().inputBox}));
  EXPECT_EQ(view->TypedText(), u"12");

  view->OnChar(u'\t', false);
  EXPECT_EQ(view->TypedText(), u"");
  // Backspace means Back only because Tab has just emptied the string; before that it would have
  // removed the 2.
  view->OnChar(u'\b', false);
  EXPECT_EQ(host.queued, (std::vector<unsigned>{command::kBack}));
}

TEST_F(ViewFixture, TypedCommandsJumpInTheBook) {
  Open(400);
  for (char16_t ch : std::u16string(u"25%")) view->OnChar(ch, false);
  EXPECT_EQ(Start(), (FilePos{100, 0, 0}));
  EXPECT_TRUE(Enabled(command::kBack));
  EXPECT_FALSE(view->Scene().inputVisible);
  EXPECT_EQ(view->TypedText(), u"");

  // The paragraphs have about 30 characters, so offset 99 lies past the end of 12 and the jump
  // goes to the start of 13.
  for (char16_t ch : std::u16string(u"12:99g")) view->OnChar(ch, false);
  EXPECT_EQ(Start(), (FilePos{13, 0, 0}));

  // Start of file is itself a jump, so the history is walked back to its oldest entry first. Back
  // is then disabled, and the last check can show that 3l added nothing.
  view->OnCommand(action::kStartOfFile);
  while (Enabled(command::kBack)) view->OnCommand(command::kBack);
  for (char16_t ch : std::u16string(u"3l")) view->OnChar(ch, false);
  TextFile& text = view->GetDocument()->TextFileFor(0);
  EXPECT_EQ(Start(), (FilePos{text.ParagraphAt(0, 6144), 0, 0}));
  EXPECT_GT(Start().para, 100);
  EXPECT_FALSE(Enabled(command::kBack));  // no history entry
}

TEST_F(ViewFixture, WheelStepsFiveLinesANotch) {
  Open(40);
  view->OnCommand(action::kPageForward);
  const FilePos page = Start();
  // A copy, because the wheel changes the page whose lines these positions are taken from.
  const std::vector<LineRecord> lines = view->Formatter()->Lines();
  ASSERT_GT(lines.size(), 6u);
  view->OnWheel(-120);
  EXPECT_EQ(Start(), lines[5].position);
  view->OnWheel(120);
  EXPECT_EQ(Start(), page);
  // Half a notch would be 2.5 lines and is rounded to three.
  view->OnWheel(-60);
  EXPECT_EQ(Start(), lines[3].position);
}

// A heading starts a new page, so the page before it ends short of the bottom; a line step back
// still moves the page by one line, and a wheel notch by five steps.
TEST_F(ViewFixture, LineStepsBackMoveOneLineAcrossShortPages) {
  std::string sections;
  const int sizes[] = {3, 4, 7};
  for (int s = 0; s < 3; ++s) {
    sections += "<section><title><p>Part " + std::to_string(s) + "</p></title>";
    for (int p = 0; p < sizes[s]; ++p)
      sections += "<p>Paragraph " + std::to_string(p) + " of the wound clock</p>";
    sections += "</section>";
  }
  const auto file = settings.Dir().File("sections.fb2");
  std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook "
                         "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><body>"
                      << sections << "</body></FictionBook>";
  OpenPath(file.string());
  auto first = [&] { return view->Formatter()->Lines().front().position; };
  // Counts the lines of the page that begin before the position and hold more than spaces, so the
  // blank lines round a title do not count as a step.
  auto textLinesBefore = [&](const FilePos& pos) {
    int count = 0;
    for (const LineRecord& line : view->Formatter()->Lines())
      count += line.position < pos && line.text.find_first_not_of(u' ') != std::u16string::npos;
    return count;
  };
  int shortPages = 0;
  view->OnCommand(action::kEndOfFile);
  // Up to the first heading: only a blank line lies above it.
  while (first() > FilePos{1, 0, 0}) {
    const FilePos start = first();
    shortPages += view->Formatter()->Lines().size() < 8;
    view->OnCommand(action::kLineBack);
    // One line moved in, with the blank lines that no page begins with.
    ASSERT_EQ(textLinesBefore(start), 1) << start.para << "," << start.offset;
  }
  EXPECT_GT(shortPages, 0);

  // The short page that ends the second section, paged to from its first.
  view->GoTo({7, 0, 0});
  const std::size_t full = view->Formatter()->Lines().size();
  while (view->Formatter()->PageEnd() < FilePos{14, 0, 0}) view->OnCommand(action::kPageForward);
  // Makes sure that the page really is short; from a full page the wheel check below would not
  // cover this case.
  ASSERT_LT(view->Formatter()->Lines().size(), full);
  const FilePos page = first();
  view->OnWheel(120);
  EXPECT_EQ(textLinesBefore(page), 5);
}

TEST_F(ViewFixture, AddBookmarkMarksTheTopOfThePageAndKeepsTheCurrentEntry) {
  headings = {{20, 0, 0}};
  Open(40);
  view->OnCommand(action::kPageForward);
  EXPECT_TRUE(Enabled(command::kAddBookmark));
  EXPECT_TRUE(Enabled(command::kExportBookmarks));
  const FilePos top = Start();
  view->SetCurrentEntry(0);
  std::u16string shown = u"unset";
  // The callback gets the proposed text and returns the final one; an empty result cancels, and no
  // bookmark is made.
  view->AddBookmark([&](std::u16string_view proposed) -> std::optional<std::u16string> {
    shown = proposed;
    return std::nullopt;
  });
  EXPECT_EQ(shown, u"");
  EXPECT_EQ(view->GetDocument()->State().BookmarkCount(), 0);
  host.Forget();
  view->AddBookmark([](std::u16string_view) { return std::u16string(u"Where the clock stopped"); });
  const BookState& state = view->GetDocument()->State();
  ASSERT_EQ(state.BookmarkCount(), 1);
  EXPECT_EQ(state.Entry(0).pos, top);
  EXPECT_TRUE(state.Entry(0).IsBookmark());
  // The bookmark lies before paragraph 20 and takes entry 0, which moves the heading from 0 to 1.
  // The current entry has to follow it.
  EXPECT_EQ(view->CurrentEntry(), 1);  // still the heading
  EXPECT_FALSE(host.invalidated.empty());
}

TEST_F(ViewFixture, ClicksPageAndDoubleClicksGoFullScreen) {
  Open(40);
  view->OnCommand(action::kPageForward);
  view->OnCommand(action::kPageForward);
  const FilePos page3 = Start();
  auto click = [&](Point at) {
    view->OnButtonDown(at);
    view->OnButtonUp(at);
  };
  click({100, 80});  // lower half: forward
  const FilePos page4 = Start();
  EXPECT_GT(page4, page3);
  // The text area is 92 pixels high, so 44 is just above its middle at 46.
  click({100, 44});  // upper half: back
  EXPECT_EQ(Start(), page3);
  view->OnButtonDown({100, 80});
  // The button is released where it went down, so it is the move of 6 pixels in between that makes
  // this a drag.
  view->OnMouseMove({106, 80});
  view->OnButtonUp({100, 80});  // a drag, not a click
  EXPECT_EQ(Start(), page3);
  view->OnButtonUp({100, 80});  // no button went down
  EXPECT_EQ(Start(), page3);

  host.Forget();
  // Row 91 is the last of the text and row 92 the first of the gauge, so only one of the two
  // double clicks queues a command.
  view->OnDoubleClick({100, 91});
  view->OnDoubleClick({100, 92});  // on the gauge
  EXPECT_EQ(host.queued, (std::vector<unsigned>{command::kFullscreen}));
}

TEST_F(ViewFixture, ProgressBarClicks) {
  Open(40);
  view->Paint(host.surface, {0, 0, 200, 100});
  const int right = view->Scene().gauge.rightWidth;
  ASSERT_GT(right, 0);
  const int barEnd = 200 - right;
  host.Forget();
  auto click = [&](int x) {
    view->OnButtonDown({x, 95});
    view->OnButtonUp({x, 95});
  };
  // The 14 pixels at either end of the bar act as buttons: 13 is the last one on the left and
  // barEnd - 14 the first on the right.
  click(13);
  click(barEnd - 14);
  click(barEnd);  // the right-hand text: Back only over the dictionary article
  EXPECT_EQ(host.queued, (std::vector<unsigned>{action::kPreviousSection, action::kNextSection}));
  // The commands were only queued, so the page has not moved.
  EXPECT_EQ(Start(), FilePos{});

  // The middle of the bar: the middle character of the book.
  click(14 + (barEnd - 28) / 2);
  TextFile& text = view->GetDocument()->TextFileFor(0);
  const int middle = text.EndPosition(0) / 2;
  const int para = text.ParagraphAt(0, middle);
  // Turns the position counted through the whole body back into a paragraph and an offset in it.
  const FilePos target{para, middle - text.ParagraphStart(0, para), 0};
  // A page begins at the start of a line, which may lie before the target, so the test asks only
  // that the page contains it.
  EXPECT_LE(Start(), target);
  EXPECT_GT(view->Formatter()->PageEnd(), target);
  EXPECT_GT(Start().para, 10);
  EXPECT_TRUE(Enabled(command::kBack));
}

}  // namespace
}  // namespace tovin
