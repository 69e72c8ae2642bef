/*
 * Drives a ViewController over a fake window and checks how the autoscroll marker moves, what gets
 * painted and what stops it. No real timer runs: a test opens a generated book at a chosen page
 * height, starts autoscroll by command and takes the steps itself with Tick. It then reads the
 * marker, the page start and what the host recorded. A test that judges a single step by those
 * recordings clears them first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fakes/FakeViewHost.h"
#include "fakes/TempDir.h"
#include "layout/CoordinateMapper.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/IdleInhibitor.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "settings/Parameters.h"
#include "view/Autoscroll.h"
#include "view/ViewController.h"

namespace tovin {
namespace {

using testing::FakeViewHost;
using Marker = std::pair<int, int>;

// held is the present state while inhibits only grows, so a test can still count the calls after a
// release.
class CountingInhibitor : public IdleInhibitor {
 public:
  void Inhibit() override { held = true, ++inhibits; }
  void Release() override { held = false; }
  bool held = false;
  int inhibits = 0;
};

// A book of one-line paragraphs in a window as tall as lines lines of text and the gauge.
class AutoscrollTest : public ::testing::Test {
 protected:
  void Open(int paragraphs, int lines, int columns = 1, int orientation = 0) {
    const auto file = settings.Dir().File("lines.txt");
    {
      std::ofstream out(file);
      for (int i = 0; i < paragraphs; ++i) out << "Line " << i << "\n";
    }
    view = std::make_unique<ViewController>(host, GaugeSources{}, &cache, &colours);
    view->SetIdleInhibitor(&inhibitor);
    view->InitAfterAttach({0, 0, 300, 300});
    view->SetDocument(Book::Open(FromUtf8(file.string())));
    DisplayOptions display = view->Display();
    display.orientation = orientation;
    LayoutOptions layout = view->Layout();
    layout.columns = columns;
    view->UseOptions(display, layout);
    // The first size serves only to get a laid-out line to measure; the window is then resized to
    // the exact height of the wanted lines plus the gauge.
    const int lineHeight = view->Formatter()->Lines().front().height;
    const int tall = lines * lineHeight + view->Scene().geometry.gaugeHeight;
    // At a quarter turn the text runs along the window's height, so the sides are swapped: two
    // columns at 900 give a width of tall and a height of 600.
    const bool sideways = orientation == 900 || orientation == 2700;
    view->Resize(sideways ? tall : 300 * columns, sideways ? 300 * columns : tall);
    if (paragraphs > lines * columns) {
      ASSERT_EQ(view->Formatter()->ColumnLineCount(0), lines);
    }
    host.Forget();
  }
  const Autoscroll& Scroll() const { return view->GetAutoscroll(); }
  Marker At() const { return {Scroll().MarkerColumn(), Scroll().MarkerLine()}; }
  FilePos Start() const { return view->Formatter()->PageStart(); }
  void Tick() { view->OnTimer(kTimerAutoscroll); }

  testing::ScopedSettings settings;
  FakeViewHost host;
  FontCache cache;
  ColorProfile colours;
  CountingInhibitor inhibitor;
  // Declared last so that it is destroyed first: the view was given the host, the cache, the
  // colours and the inhibitor, and it releases the inhibitor as it goes.
  std::unique_ptr<ViewController> view;
};

TEST_F(AutoscrollTest, StartsOnTheFifthLineFromTheEndAndUnderlinesTheNext) {
  Open(100, 20);
  view->OnCommand(action::kAutoscrollStart);
  EXPECT_TRUE(Scroll().IsOn());
  // Twenty lines count from 0 to 19, so the fifth from the end is 20 - 5 = 15.
  EXPECT_EQ(At(), Marker(0, 15));
  EXPECT_EQ(host.timers.at(kTimerAutoscroll), 800);
  // The gauge shows the speed now; the marker shows with the first step.
  EXPECT_EQ(host.painted, (std::vector<Rect>{view->Scene().geometry.GaugeRect()}));
  host.Forget();
  Tick();
  EXPECT_EQ(At(), Marker(0, 16));
  const int h = view->Formatter()->Lines().front().height;
  // Line 15 without its underline, then line 16 with it.
  ASSERT_EQ(host.painted.size(), 2u);
  EXPECT_EQ(host.painted[0], (Rect{0, 15 * h, 300, 16 * h}));
  EXPECT_EQ(host.painted[1], (Rect{0, 16 * h, 300, 17 * h}));
  EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(AutoscrollTest, AShortPageStartsOnItsFirstLine) {
  Open(4, 20);
  view->OnCommand(action::kAutoscrollToggle);
  // The fifth from the end of four lines would be 4 - 5 = -1, so the start is held at 0.
  EXPECT_EQ(At(), Marker(0, 0));
}

TEST_F(AutoscrollTest, TheNextPageIsRevealedLineByLineWithoutARepaint) {
  Open(50, 10);
  view->OnCommand(action::kAutoscrollStart);
  const FilePos first = Start();
  for (int i = 0; i < 4; ++i) Tick();  // lines 6..9
  EXPECT_EQ(At(), Marker(0, 9));
  host.Forget();
  Tick();
  EXPECT_EQ(At(), Marker(0, 0));
  EXPECT_GT(Start(), first);
  EXPECT_TRUE(host.invalidated.empty());
  EXPECT_EQ(host.painted.size(), 2u);  // the old page's last line, the new page's first
  Tick();                              // the page turn was recorded: the walk goes on
  EXPECT_TRUE(Scroll().IsOn());
  EXPECT_EQ(At(), Marker(0, 1));
}

TEST_F(AutoscrollTest, TheMarkerWalksEveryColumnAtEveryRotation) {
  for (int orientation : {0, 900, 1800, 2700}) {
    for (int columns : {2, 4}) {
      SCOPED_TRACE(std::to_string(orientation) + " " + std::to_string(columns));
      Open(200, 3, columns, orientation);
      view->OnCommand(action::kAutoscrollStart);
      const Rect client = view->Scene().client;
      std::vector<Marker> walk;
      for (int i = 0; i < 3 * columns + 2; ++i) {
        Tick();
        walk.push_back(At());
      }
      std::vector<Marker> expected;
      // 3 x columns lines less 6 (with the end marker, 3 x columns + 1 - 6): the fifth-last.
      for (int k = 3 * columns - 4; k < 3 * columns; ++k) expected.push_back({k / 3, k % 3});
      for (int k = 0; expected.size() < walk.size(); ++k) expected.push_back({k / 3, k % 3});
      EXPECT_EQ(walk, expected);
      for (const Rect& r : host.painted) {
        EXPECT_GE(r.left, client.left);
        EXPECT_GE(r.top, client.top);
        EXPECT_LE(r.right, client.right);
        EXPECT_LE(r.bottom, client.bottom);
      }
      view->OnCommand(action::kAutoscrollStop);
    }
  }
}

TEST_F(AutoscrollTest, TheLastPageStopsAtItsEndAndRepaintsIt) {
  Open(23, 10, 2);  // the second page holds a few lines in its first column only
  view->OnCommand(action::kPageForward);
  const int last = view->Formatter()->ColumnLineCount(0) - 1;
  ASSERT_GT(last, 0);
  ASSERT_LT(last, 5);
  ASSERT_EQ(view->Formatter()->ColumnLineCount(1), 0);
  view->OnCommand(action::kAutoscrollStart);
  EXPECT_EQ(At(), Marker(0, 0));
  for (int i = 0; i < last; ++i) Tick();
  EXPECT_EQ(At(), Marker(0, last));
  host.Forget();
  Tick();
  EXPECT_FALSE(Scroll().IsOn());
  EXPECT_EQ(At(), Marker(-1, -1));
  EXPECT_EQ(host.invalidated.back(), view->Scene().client);
  EXPECT_FALSE(host.timers.count(kTimerAutoscroll));
}

TEST_F(AutoscrollTest, SpeedStepsChangeTheTimerAndTheStoredDelay) {
  Open(50, 10);
  view->OnCommand(action::kAutoscrollStart);
  for (int i = 0; i < 3; ++i) view->OnCommand(action::kAutoscrollFaster);
  // 800000 less three steps of 25000 is 725000; the stored delay is a thousand times the timer's
  // value. A fine step back of 5000 and a full one of 25000 then give 755000.
  EXPECT_EQ(Scroll().Delay(), 725000);
  EXPECT_EQ(host.timers.at(kTimerAutoscroll), 725);
  EXPECT_EQ(GetParameter(parameter::kAutoScrollDelay), 725000);
  view->OnCommand(action::kAutoscrollSlowerFine);
  view->OnCommand(action::kAutoscrollSlower);
  EXPECT_EQ(GetParameter(parameter::kAutoScrollDelay), 755000);
  EXPECT_TRUE(Scroll().IsOn());  // speed commands do not stop it

  // Stored before reopening so that the new view works from it. One step, 50000 - 25000, reaches
  // the lowest delay, where further faster commands change nothing. Autoscroll is not running
  // here, so the speed commands work without it.
  WriteParameter(parameter::kAutoScrollDelay, 50000);
  Open(50, 10);
  view->OnCommand(action::kAutoscrollFaster);
  EXPECT_EQ(Scroll().Delay(), 25000);
  view->OnCommand(action::kAutoscrollFaster);
  view->OnCommand(action::kAutoscrollFasterFine);
  EXPECT_EQ(Scroll().Delay(), 25000);
  EXPECT_EQ(GetParameter(parameter::kAutoScrollDelay), 25000);
  CommandState state;
  EXPECT_TRUE(view->OnUpdateCommand(action::kAutoscrollFaster, state));
  EXPECT_FALSE(state.enabled);
}

TEST_F(AutoscrollTest, CommandsClicksTypingAndAMovedPageStopIt) {
  Open(100, 10);
  auto started = [&] {
    view->OnCommand(action::kAutoscrollStart);
    return Scroll().IsOn();
  };
  ASSERT_TRUE(started());
  const FilePos before = Start();
  view->OnCommand(action::kPageForward);  // stops, then pages
  EXPECT_FALSE(Scroll().IsOn());
  EXPECT_GT(Start(), before);

  ASSERT_TRUE(started());
  view->OnChar(u'5', false);
  EXPECT_FALSE(Scroll().IsOn());
  // The digit opened the input box, and a start with a box showing only hides it, so the tab has
  // to close it before the next case.
  view->OnChar(u'\t', false);

  ASSERT_TRUE(started());
  view->OnButtonDown({10, 10});
  EXPECT_FALSE(Scroll().IsOn());
  view->OnButtonUp({10, 10});

  ASSERT_TRUE(started());
  view->OnWheel(-120);  // moves the page without a command: the next step sees it
  Tick();
  EXPECT_FALSE(Scroll().IsOn());

  ASSERT_TRUE(started());
  view->Resize(320, 200);
  EXPECT_FALSE(Scroll().IsOn());
}

TEST_F(AutoscrollTest, FocusPausesAndResumesAndTheSessionStaysAwakeOnlyMeanwhile) {
  Open(100, 10);
  view->OnCommand(action::kAutoscrollStart);
  EXPECT_TRUE(inhibitor.held);
  const Marker marker = At();
  // A step asks the host about the focus itself, so the flag is set along with the call; further
  // down, a Tick with the flag alone must pause too.
  host.focused = false;
  view->OnFocus(false);
  EXPECT_FALSE(host.timers.count(kTimerAutoscroll));
  EXPECT_TRUE(Scroll().IsOn());
  EXPECT_FALSE(inhibitor.held);
  host.focused = true;
  view->OnFocus(true);
  EXPECT_EQ(host.timers.at(kTimerAutoscroll), 800);
  EXPECT_TRUE(inhibitor.held);
  EXPECT_EQ(At(), marker);
  // A step that finds the focus gone pauses as well.
  host.focused = false;
  Tick();
  EXPECT_EQ(At(), marker);
  EXPECT_FALSE(inhibitor.held);
  host.focused = true;
  view->OnFocus(true);
  view->OnCommand(action::kAutoscrollStop);
  EXPECT_FALSE(inhibitor.held);
  // One for the start and one for each of the two returns of focus.
  EXPECT_EQ(inhibitor.inhibits, 3);
  view->OnCommand(action::kAutoscrollStart);
  view.reset();  // and at exit
  EXPECT_FALSE(inhibitor.held);
}

TEST_F(AutoscrollTest, StartFirstHidesTheBoxesAndComesBack) {
  Open(100, 10);
  view->OnChar(u'7', false);
  ASSERT_TRUE(view->Scene().inputVisible);
  host.queued.clear();
  view->OnCommand(action::kAutoscrollStart);
  EXPECT_FALSE(Scroll().IsOn());
  EXPECT_FALSE(view->Scene().inputVisible);
  // The start hid the box and put itself in the host's queue. The fake host only records it, so
  // the test sends the command a second time.
  EXPECT_EQ(host.queued, (std::vector<unsigned>{action::kAutoscrollStart}));
  view->OnCommand(action::kAutoscrollStart);
  EXPECT_TRUE(Scroll().IsOn());
  CommandState state;
  EXPECT_TRUE(view->OnUpdateCommand(action::kAutoscrollToggle, state));
  EXPECT_TRUE(state.checked);
}

}  // namespace
}  // namespace tovin
