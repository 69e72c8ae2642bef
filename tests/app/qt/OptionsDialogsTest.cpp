/*
 * Checks the display and colour dialogs by working their controls and reading back the result.
 * DisplayDialog gives its edited values through Values, while ColoursDialog writes straight to the
 * working colours of the profile it was given and leaves the stored ones alone. Controls are found
 * by type and index, so the tests depend on the order of the child controls.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include "app/qt/ColoursDialog.h"
#include "app/qt/DisplayDialog.h"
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
  ASSERT_EQ(lists.size(), 4);  // font, rotation, smoothing, columns
  EXPECT_EQ(lists[1]->currentIndex(), 3);
  EXPECT_EQ(dialog.Values().display, values.display);  // nothing touched: nothing differs
  // A step in the rotation list is worth 900: 2700 showed as index 3, and index 1 reads back as
  // 900.
  lists[1]->setCurrentIndex(1);
  // The list counts from 0 and columns from 1, so index 2 gives 3 columns.
  lists[3]->setCurrentIndex(2);
  EXPECT_EQ(dialog.Values().display.orientation, 900);
  EXPECT_EQ(dialog.Values().columns, 3);
  // "Line spacing:" keeps to the stored range.
  QList<QSpinBox*> numbers = dialog.findChildren<QSpinBox*>();
  ASSERT_EQ(numbers.size(), 3);  // size, margins, line spacing
  EXPECT_EQ(numbers[2]->value(), 150);
  numbers[2]->setValue(400);
  EXPECT_EQ(dialog.Values().display.lineSpacing, 250);
  numbers[2]->setValue(90);
  EXPECT_EQ(dialog.Values().display.lineSpacing, 100);
}

TEST(ColoursDialogTest, BarsEditTheWorkingColourOfTheChosenEntry) {
  ColorProfile colours;
  for (int k = 0; k < ColorProfile::kCount; ++k) colours.SetWorking(k, colours.Get(k));
  ColoursDialog dialog(colours, 12000);
  QList<QScrollBar*> bars = dialog.findChildren<QScrollBar*>();
  ASSERT_EQ(bars.size(), 4);
  EXPECT_EQ(bars[3]->pageStep(), 2666);
  EXPECT_EQ(bars[0]->pageStep(), 17);
  dialog.findChild<QComboBox*>()->setCurrentIndex(kColourGauge);
  bars[2]->triggerAction(QAbstractSlider::SliderPageStepAdd);
  const Colour before = colours.Get(kColourGauge);
  // A page step adds 17 to blue and stops at 255, so 250 would become 255, not 267.
  EXPECT_EQ(colours.Working(kColourGauge),
            MakeColour(RedOf(before), GreenOf(before), std::min(255, BlueOf(before) + 17)));
  EXPECT_EQ(colours.Get(kColourGauge), before);
  bars[3]->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(dialog.GammaPosition(), 40000);
}

}  // namespace
}  // namespace tovin
