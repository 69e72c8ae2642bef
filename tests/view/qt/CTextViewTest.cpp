#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/HandheldDisplay.h"
#include "fakes/PaintCounter.h"
#include "fakes/TempDir.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "platform/VirtualKey.h"
#include "platform/qt/QtConvert.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "view/Autoscroll.h"
#include "view/CommandQueue.h"
#include "view/KeyBindings.h"
#include "view/ViewController.h"
#include "view/qt/CTextView.h"
#include "view/qt/HotKeys.h"

namespace tovin {
namespace {

// How many pixels of a window rectangle differ from a colour.
int PixelsOtherThan(const QImage& image, const QRect& area, QRgb colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) ++count;
  return count;
}

// A main window with the reading view showing a book of the given text.
class ShownViewTest : public ::testing::Test {
 protected:
  void Show(const std::string& name, const std::string& text) {
    testing::WriteHandheldDisplayOptions();
    const auto file = settings.Dir().File(name);
    std::ofstream(file) << text;
    window.resize(400, 300);
    view = new CTextView;
    window.setCentralWidget(view);
    window.show();
    QApplication::processEvents();
    view->SetDocument(Book::Open(FromUtf8(file.string())));
    view->setFocus();
  }

  testing::ScopedSettings settings;
  QMainWindow window;
  CTextView* view = nullptr;
};

class CTextViewTest : public ShownViewTest {
 protected:
  CTextViewTest() {
    Show("clocks.txt", "The clock would not stop.\nIt went on and on through the night.\n");
  }

  QRgb Background() const {
    return ToQColor(ColorProfile::Instance().Get(kColourBackground)).rgb();
  }
};

TEST_F(CTextViewTest, PaintsTextOnTheBackgroundOffscreen) {
  const QImage image = view->grab().toImage();
  ASSERT_EQ(image.size(), view->size());
  const auto lines = view->Controller().Formatter()->ColumnLines(0);
  ASSERT_GE(lines.size(), 2u);
  int y = 0;
  for (const LineRecord& line : lines) {
    SCOPED_TRACE(y);
    const int ink = PixelsOtherThan(image, QRect(0, y, image.width(), line.height), Background());
    if (line.text.empty())  // the empty paragraph after the last line break
      EXPECT_EQ(ink, 0);
    else
      EXPECT_GT(ink, 20);
    y += line.height;
  }
  const PageGeometry& g = view->Controller().Scene().geometry;
  ASSERT_TRUE(g.gaugeVisible);
  // Below the text down to the gauge (whose texts reach 2 pixels above its strip), and the right
  // end of the lines: background only.
  EXPECT_EQ(
      PixelsOtherThan(image, QRect(0, y, image.width(), g.TextHeight() - 2 - y), Background()), 0);
  EXPECT_EQ(PixelsOtherThan(image, QRect(image.width() - 60, 0, 60, y), Background()), 0);
  // The gauge shows its bar.
  EXPECT_GT(
      PixelsOtherThan(image, QRect(0, g.TextHeight(), image.width(), g.gaugeHeight), Background()),
      100);
}

TEST_F(CTextViewTest, FollowsTheWindowSizeAndRotation) {
  window.resize(500, 320);
  QApplication::processEvents();
  EXPECT_EQ(view->Controller().Scene().geometry.pageWidth, view->width());
  view->OnCommand(command::kRotate);
  EXPECT_EQ(view->Controller().Scene().geometry.pageWidth, view->height());
  const QImage image = view->grab().toImage();
  // Turned a quarter, the first line runs up the left edge.
  EXPECT_GT(PixelsOtherThan(image, QRect(0, 0, 14, image.height()), Background()), 20);
  EXPECT_EQ(PixelsOtherThan(image, QRect(200, 0, 200, image.height() - 20), Background()), 0);
}

// A longer book for paging: sixty paragraphs of a few lines each.
class CTextViewInputTest : public ShownViewTest {
 protected:
  CTextViewInputTest() {
    std::string text;
    for (int i = 0; i < 60; ++i)
      text +=
          "Paragraph " + std::to_string(i) + " of the long night, when the clock went on and on.\n";
    Show("night.txt", text);
  }

  FilePos Start() { return view->Controller().Formatter()->PageStart(); }
  std::vector<unsigned> Drain() {
    std::vector<unsigned> ids;
    while (auto id = queue.TakeNext()) ids.push_back(*id);
    return ids;
  }
  void Wheel(int delta) {
    const QPointF at(200, 100);
    QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &event);
  }

  CommandQueue queue;
};

TEST_F(CTextViewInputTest, FocusChangesLeaveTheAutoscrollMarkerAsItWas) {
  ASSERT_TRUE(view->hasFocus());
  view->OnCommand(action::kAutoscrollStart);
  const Autoscroll& autoscroll = view->Controller().GetAutoscroll();
  ASSERT_TRUE(autoscroll.IsOn());
  view->Controller().OnTimer(kTimerAutoscroll);
  QApplication::processEvents();
  const int line = autoscroll.MarkerLine();
  // Desktop themes often colour inactive windows differently.
  const QPalette kept = QApplication::palette();
  QPalette themed = kept;
  themed.setColor(QPalette::Inactive, QPalette::Highlight, Qt::gray);
  themed.setColor(QPalette::Active, QPalette::Highlight, Qt::blue);
  QApplication::setPalette(themed);
  // The palette change's own repaint lands before the count begins.
  for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
  testing::PaintCounter counter;
  view->installEventFilter(&counter);
  // Any paint of the page would draw it whole: without the marker, and the next page all at once
  // where only its first lines were revealed.
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused);
    if (focused)
      view->setFocus();
    else
      view->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(view->hasFocus(), focused);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(autoscroll.IsOn());
    EXPECT_EQ(autoscroll.MarkerLine(), line);
  }
  // Another window coming to the front and going again.
  for (QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
    QEvent event(type);
    QApplication::sendEvent(view, &event);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << type;
  }
  QApplication::setPalette(kept);
}

TEST_F(CTextViewInputTest, KeysRunAtOnceWithoutAQueueAndWaitInOne) {
  QTest::keyClick(view, Qt::Key_PageDown);
  const FilePos page2 = Start();
  EXPECT_GT(page2, FilePos{});

  view->SetCommandQueue(queue);
  QTest::keyClick(view, Qt::Key_PageDown);
  QKeyEvent held(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(view, &held);  // a repeat while the first still waits
  QTest::keyClick(view, Qt::Key_Space);
  QTest::keyClick(view, Qt::Key_Backspace);
  EXPECT_EQ(Start(), page2);
  EXPECT_EQ(Drain(), (std::vector<unsigned>{113, 113, command::kBack}));

  // Hot keys arrive while the view is the hot-key window and ignore the rotation.
  EXPECT_EQ(HotKeyWindow(), view);
  view->OnCommand(command::kRotate);
  HotKeyEvent hotKey(vk::Left);
  QApplication::sendEvent(view, &hotKey);
  EXPECT_EQ(Drain(), (std::vector<unsigned>{command::kBack}));
}

// The view answers the commands of its dialogs: each is enabled and opens its dialog; the save
// dialog of the export opens without a title of its own.
TEST_F(CTextViewInputTest, DialogCommandsAreEnabledAndOpenTheirDialogs) {
  const struct {
    unsigned id;
    const char* title;
  } cases[] = {
      {command::kButtons, "Buttons"},
      {command::kStyles, "Styles"},
      {command::kAddBookmark, "Add bookmark"},
      {command::kExportBookmarks, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    CommandState state;
    ASSERT_TRUE(view->OnUpdateCommand(c.id, state));
    EXPECT_TRUE(state.enabled);
    bool opened = false;
    QString title;
    QTimer::singleShot(0, [&] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        opened = true;
        title = dialog->windowTitle();
        dialog->close();
      }
    });
    EXPECT_TRUE(view->OnCommand(c.id));
    EXPECT_TRUE(opened);
    if (c.title) {
      EXPECT_EQ(title, QString::fromUtf8(c.title));
    }
  }
  EXPECT_EQ(view->Controller().GetDocument()->State().BookmarkCount(), 0);  // cancelled
}

TEST_F(CTextViewInputTest, TypedNumberStaysAfterItsBoxHides) {
  QElapsedTimer clock;
  clock.start();
  QTest::keyClicks(view, "12");
  EXPECT_EQ(view->Controller().TypedText(), u"12");
  ASSERT_TRUE(view->Controller().Scene().inputVisible);
  const Rect box = view->Controller().Scene().inputBox;
  const QImage shown = view->grab().toImage();
  const QRgb boxColour = ToQColor(ColorProfile::Instance().Get(kColourUserInputBackground)).rgb();
  const QRect area(box.left, box.top, box.Width(), box.Height());
  const int pixels = box.Width() * box.Height();
  EXPECT_GT(pixels - PixelsOtherThan(shown, area, boxColour), pixels / 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->Controller().Scene().inputVisible; }, 5000));
  EXPECT_GE(clock.elapsed(), 1800);  // the timer may fire a little early
  EXPECT_EQ(view->Controller().TypedText(), u"12");
  EXPECT_EQ(Start(), FilePos{});

  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_EQ(view->Controller().TypedText(), u"");
  EXPECT_EQ(QApplication::focusWidget(), view);
  QTest::keyClicks(view, "50%");
  EXPECT_EQ(Start(), (FilePos{30, 0, 0}));
}

// A key that ran its command types nothing: R bound to Rotate leaves the string alone, and a
// number typed after it still jumps.
TEST_F(CTextViewInputTest, ABoundLetterRunsItsCommandAndTypesNothing) {
  const KeyBindings saved = KeyBindings::Table();
  constexpr int kRotateRow = 13;
  ASSERT_EQ(KeyBindings::Table().Action(kRotateRow).command, command::kRotate);
  KeyBindings::Table().AssignKey(kRotateRow, vk::LetterA + ('R' - 'A'));
  QTest::keyClick(view, Qt::Key_R, Qt::NoModifier);
  QTest::keyClick(view, Qt::Key_R, Qt::NoModifier);
  EXPECT_EQ(view->Controller().Display().orientation, 1800);
  EXPECT_EQ(view->Controller().TypedText(), u"");
  QTest::keyClicks(view, "50%");
  EXPECT_EQ(Start(), (FilePos{30, 0, 0}));
  KeyBindings::Table() = saved;
  view->OnCommand(command::kRotate);
  view->OnCommand(command::kRotate);
}

// Enter completes a typed number as "g" would while its box shows; with no number it is the
// key it is bound to.
TEST_F(CTextViewInputTest, EnterOnATypedNumberJumps) {
  view->SetCommandQueue(queue);
  QTest::keyClicks(view, "12");
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(Start(), (FilePos{12, 0, 0}));
  EXPECT_EQ(view->Controller().TypedText(), u"");
  EXPECT_FALSE(view->Controller().Scene().inputVisible);
  EXPECT_EQ(Drain(), std::vector<unsigned>{});
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(Drain(), std::vector<unsigned>{command::kFullscreen});
}

TEST_F(CTextViewInputTest, WheelNotchUpScrollsFiveLinesBack) {
  QTest::keyClick(view, Qt::Key_PageDown);
  const FilePos page = Start();
  const std::vector<LineRecord> lines = view->Controller().Formatter()->Lines();
  ASSERT_GT(lines.size(), 6u);
  Wheel(-120);
  EXPECT_EQ(Start(), lines[5].position);
  Wheel(120);
  EXPECT_EQ(Start(), page);
  Wheel(-60);
  EXPECT_EQ(Start(), lines[3].position);
}

TEST_F(CTextViewInputTest, ClicksPageAndJump) {
  const int h = view->height();
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, h * 3 / 4));
  const FilePos page2 = Start();
  EXPECT_GT(page2, FilePos{});
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(200, h / 4));
  EXPECT_EQ(Start(), FilePos{});

  view->SetCommandQueue(queue);
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(13, h - 5));
  const QPointF at(200, 50);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, view->mapToGlobal(at), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &dbl);
  QMouseEvent up(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton,
                 Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view, &up);  // the release after a double-click is no click
  EXPECT_EQ(Drain(), (std::vector<unsigned>{118, command::kFullscreen}));
  EXPECT_EQ(Start(), FilePos{});
}

}  // namespace
}  // namespace tovin
