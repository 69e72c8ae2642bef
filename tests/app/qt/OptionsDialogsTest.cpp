/*
 * Checks the options dialogs through their real controls: values go in by the constructor,
 * controls are moved, and the result is read back before anything is confirmed. Controls are
 * mostly found by type and position, so the order in which a dialog creates them is part of what
 * these tests rely on. Dialogs that run modally are inspected from a zero timer that fires in
 * their own event loop and closes them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/qt/ColoursDialog.h"
#include "app/qt/DisplayDialog.h"
#include "app/qt/OptionsDialogs.h"
#include "fakes/PaintCounter.h"
#include "settings/ColorProfile.h"

namespace tovin {
namespace {

TEST(DisplayDialogTest, RotationColumnsAndLineSpacingRoundTripThroughTheControls) {
  DisplayValues values;
  values.display.orientation = 2700;
  values.display.hyphenate = 2;
  values.display.lineSpacing = 150;
  values.columns = 1;
  ColorProfile colours;
  DisplayDialog dialog(values, colours);
  QList<QComboBox*> lists = dialog.findChildren<QComboBox*>();
  // The count guards the indices used below: a list added to the dialog fails here instead of
  // silently shifting them.
  ASSERT_EQ(lists.size(), 5);  // font, rotation, smoothing, columns, heading breaks
  // Each place in the list stands for 900 units of orientation: 2700 is index 3, and index 1 gives
  // 900 back.
  EXPECT_EQ(lists[1]->currentIndex(), 3);
  EXPECT_EQ(dialog.Values().display, values.display);  // nothing touched: nothing differs
  lists[1]->setCurrentIndex(1);
  lists[3]->setCurrentIndex(2);
  EXPECT_EQ(dialog.Values().display.orientation, 900);
  // The list starts at one column, so index 2 means three.
  EXPECT_EQ(dialog.Values().columns, 3);
  // "Line spacing:" keeps to the stored range.
  QList<QSpinBox*> numbers = dialog.findChildren<QSpinBox*>();
  ASSERT_EQ(numbers.size(), 3);  // size, margins, line spacing
  EXPECT_EQ(numbers[2]->value(), 150);
  numbers[2]->setValue(400);
  // The spin box may be given 400, yet what comes out is held to 100 at the least and 250 at the
  // most.
  EXPECT_EQ(dialog.Values().display.lineSpacing, 250);
  numbers[2]->setValue(90);
  EXPECT_EQ(dialog.Values().display.lineSpacing, 100);
  // "Start a page at:" every heading, chapters, never.
  EXPECT_EQ(lists[4]->currentIndex(), kHeadingBreaksChapters);
  EXPECT_EQ(lists[4]->itemText(0), QStringLiteral("every heading"));
  lists[4]->setCurrentIndex(2);
  EXPECT_EQ(dialog.Values().display.headingBreaks, kHeadingBreaksNever);
}

// Each case opens the dialog with stored numbers, perhaps types a new size, and reads the result.
// Typed or stored numbers beyond the arrows' range come back unchanged: 72 stays 72 and a typed 60
// stays 60, although the arrows stop at 50.
TEST(DisplayDialogTest, SizeAndMarginsAreTakenAsTypedAndKeptFromOutsideTheArrows) {
  const struct {
    int storedSize, storedMargins;
    const char* typedSize;  // nothing: left as it is
    int size, margins;
  } cases[] = {
      {72, 80, nullptr, 72, 80},
      {12, 3, "60", 60, 3},
      {12, 3, "7", 7, 3},
      {0, 0, nullptr, 0, 0},
  };
  ColorProfile colours;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedSize);
    DisplayValues values;
    values.display.fontSize = c.storedSize;
    values.display.margins = c.storedMargins;
    DisplayDialog dialog(values, colours);
    QList<QSpinBox*> numbers = dialog.findChildren<QSpinBox*>();
    ASSERT_EQ(numbers.size(), 3);
    EXPECT_EQ(numbers[0]->value(), c.storedSize);
    EXPECT_EQ(numbers[1]->value(), c.storedMargins);
    if (c.typedSize) {
      // Emptied first, so that the typed digits replace the stored size and do not join it.
      numbers[0]->findChild<QLineEdit*>()->clear();
      QTest::keyClicks(numbers[0], c.typedSize);
    }
    EXPECT_EQ(dialog.Values().display.fontSize, c.size);
    EXPECT_EQ(dialog.Values().display.margins, c.margins);
  }
}

TEST(DisplayDialogTest, ArrowsKeepToTheirRange) {
  DisplayValues values;
  values.display.fontSize = 72;
  values.display.margins = 50;
  ColorProfile colours;
  DisplayDialog dialog(values, colours);
  QList<QSpinBox*> numbers = dialog.findChildren<QSpinBox*>();
  ASSERT_EQ(numbers.size(), 3);
  // From outside the range an arrow goes to the range's nearer end.
  numbers[0]->stepUp();
  // One step up from 72 lands on 50, the top of the range, not on 73.
  EXPECT_EQ(numbers[0]->value(), 50);
  numbers[0]->stepDown();
  EXPECT_EQ(numbers[0]->value(), 49);
  numbers[1]->stepUp();
  // Already at the top, so the step up changes nothing.
  EXPECT_EQ(numbers[1]->value(), 50);
  numbers[1]->stepDown();
  EXPECT_EQ(numbers[1]->value(), 49);
}

// Repaints of the sample stand for its following the controls. Four changes are tried in turn:
// size, font, the first check box and smoothing.
TEST(DisplayDialogTest, TheSampleFollowsFontChangesBeforeOk) {
  DisplayValues values;
  values.display.fontSize = 12;
  ColorProfile colours;
  DisplayDialog dialog(values, colours);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QWidget* sample = dialog.findChild<QWidget*>("sample");
  ASSERT_TRUE(sample);
  // Lets the paints caused by showing the dialog finish before counting starts; otherwise they
  // could pass for a reaction to the first change.
  QCoreApplication::processEvents();
  testing::PaintCounter counter;
  sample->installEventFilter(&counter);
  const std::function<void()> changes[] = {
      [&] { dialog.findChildren<QSpinBox*>()[0]->setValue(20); },
      [&] { dialog.findChildren<QComboBox*>()[0]->setCurrentText("Sans"); },
      [&] { dialog.findChild<QCheckBox*>()->toggle(); },
      [&] { dialog.findChildren<QComboBox*>()[2]->setCurrentIndex(0); },
  };
  for (std::size_t k = 0; k < std::size(changes); ++k) {
    SCOPED_TRACE(k);
    // Compared with a fresh count each time, so one change's paint cannot vouch for the next.
    const int before = counter.paints;
    changes[k]();
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, before);
  }
}

TEST(OptionsWordsTest, SmoothingAndTheReadBufferInTheWordsOfTheDesktop) {
  ColorProfile colours;
  DisplayDialog display(DisplayValues{}, colours);
  const QComboBox* smoothing = display.findChildren<QComboBox*>()[2];
  QStringList modes;
  for (int k = 0; k < smoothing->count(); ++k) modes << smoothing->itemText(k);
  // The order counts as well as the words, since the choice is made by index.
  EXPECT_EQ(modes, QStringList({"None", "Subpixel (LCD)", "Standard"}));

  QStringList labels;
  // Armed before Misc is called, because that call returns only after the dialog has closed.
  QTimer::singleShot(0, [&] {
    QWidget* misc = QApplication::activeModalWidget();
    ASSERT_TRUE(misc);
    for (const QLabel* label : misc->findChildren<QLabel*>()) labels << label->text();
    misc->close();
  });
  MiscValues values;
  QtOptionsDialogs(nullptr).Misc(values);
  EXPECT_TRUE(labels.contains("Read buffer (KB):")) << labels.join('|').toStdString();
  // contains compares whole entries, so the "(KB)" within the buffer's caption does not count;
  // this rules out a separate unit label.
  EXPECT_FALSE(labels.contains("KB"));
  EXPECT_FALSE(labels.contains("File buffer size:"));
}

TEST(AboutDialogTest, ShowsTheVersionAndNoAddressOfItsOwn) {
  QStringList labels;
  QTimer::singleShot(0, [&] {
    QWidget* about = QApplication::activeModalWidget();
    ASSERT_TRUE(about);
    for (const QLabel* label : about->findChildren<QLabel*>())
      if (!label->text().isEmpty()) labels << label->text();
    about->close();
  });
  QtOptionsDialogs(nullptr).About(u"File: /books/tale.fb2");
  // Exactly one label has text, so the file line handed to About is not expected among them.
  EXPECT_EQ(
      labels,
      QStringList{"Tovin Reader v2.0b249\nA reader for e-books, written for Linux desktops."});
}

TEST(ColoursDialogTest, BarsEditTheWorkingColourOfTheChosenEntry) {
  ColorProfile colours;
  // The dialog edits the working colours, so they start out equal to the stored ones.
  for (int k = 0; k < ColorProfile::kCount; ++k) colours.SetWorking(k, colours.Get(k));
  ColoursDialog dialog(colours, 12000);
  QList<QScrollBar*> bars = dialog.findChildren<QScrollBar*>();
  // Three bars for red, green and blue, then the gamma bar.
  ASSERT_EQ(bars.size(), 4);
  EXPECT_EQ(bars[3]->pageStep(), 2666);
  EXPECT_EQ(bars[0]->pageStep(), 17);
  dialog.findChild<QComboBox*>()->setCurrentIndex(kColourGauge);
  bars[2]->triggerAction(QAbstractSlider::SliderPageStepAdd);
  const Colour before = colours.Get(kColourGauge);
  // One page adds 17 to blue alone. The sum is capped as the bar is: a blue of 250 would end at
  // 255, not 267.
  EXPECT_EQ(colours.Working(kColourGauge),
            MakeColour(RedOf(before), GreenOf(before), std::min(255, BlueOf(before) + 17)));
  // The stored colour stays put while the working one moves.
  EXPECT_EQ(colours.Get(kColourGauge), before);
  bars[3]->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(dialog.GammaPosition(), 40000);
}

TEST(ColoursDialogTest, TabReachesEveryBarAndTheArrowsMoveIt) {
  ColorProfile colours;
  for (int k = 0; k < ColorProfile::kCount; ++k) colours.SetWorking(k, colours.Get(k));
  ColoursDialog dialog(colours, 12000);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QList<QScrollBar*> bars = dialog.findChildren<QScrollBar*>();
  ASSERT_EQ(bars.size(), 4);
  dialog.findChild<QComboBox*>()->setFocus();
  for (QScrollBar* bar : bars) {
    // The key goes to whichever widget has the focus, so each round continues from the bar reached
    // in the round before, starting at the colour list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar);
  }
  // Each bar is named by its label, as a screen reader says it.
  QStringList names;
  for (auto* label : dialog.findChildren<QLabel*>())
    if (label->buddy()) names << label->text();
  // Only labels with a buddy are gathered, as the buddy is what ties a caption to its control.
  EXPECT_EQ(names, (QStringList{"Color:", "R", "G", "B", "Display gamma:"}));
  QTest::keyClick(bars[3], Qt::Key_Right);
  // An arrow moves by a single unit, 12000 to 12001, where a page moves by 2666.
  EXPECT_EQ(dialog.GammaPosition(), 12001);
}

}  // namespace
}  // namespace tovin
