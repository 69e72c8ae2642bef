/*
 * Edits two elements in one run of the styles dialog, accepts it and checks both the caller's rows
 * and the style table. The edits are made through child widgets found by object name.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSpinBox>

#include "fakes/TempDir.h"
#include "formats/markup/StyleTable.h"
#include "view/qt/StylesDialog.h"

namespace tovin {
namespace {

// The index of the row with exactly this name, or -1 when there is none.
int Row(const std::vector<ElementStyle>& rows, std::u16string_view name) {
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (rows[k].name == name) return static_cast<int>(k);
  return -1;
}

TEST(StylesDialogTest, EditsTwoElementsAndKeepsThemOnOk) {
  testing::ScopedSettings settings;
  LoadStyles();
  std::vector<ElementStyle> rows = StyleRows();
  StylesDialog dialog(rows);
  auto* element = dialog.findChild<QComboBox*>("element");
  ASSERT_TRUE(element);
  EXPECT_EQ(dialog.windowTitle(), "Styles");
  EXPECT_EQ(element->currentText(), "Annotation");
  EXPECT_EQ(dialog.findChild<QComboBox*>("colour")->currentText(), "HL 4");

  element->setCurrentIndex(element->findText("Paragraph"));
  auto* first = dialog.findChild<QSpinBox*>("firstIndent");
  EXPECT_EQ(first->value(), 3);
  // An indent of 0 is the inherit choice: it comes back as kInherit below, not as a zero indent.
  first->setValue(0);
  dialog.findChild<QComboBox*>("bold")->setCurrentIndex(1);
  // Moving to another element must not lose the edits just made to Paragraph.
  element->setCurrentIndex(element->findText("Title"));
  EXPECT_EQ(dialog.findChild<QComboBox*>("size")->currentText(), "+5");
  EXPECT_EQ(dialog.findChild<QComboBox*>("align")->currentText(), "Center");
  // The combo index is not the stored value here: index 3 comes back as align 4.
  dialog.findChild<QComboBox*>("align")->setCurrentIndex(3);
  dialog.accept();

  const ElementStyle& paragraph = rows[Row(rows, u"Paragraph")];
  EXPECT_EQ(paragraph.firstIndent, kInherit);
  EXPECT_EQ(paragraph.bold, 1);
  EXPECT_EQ(rows[Row(rows, u"Title")].align, 4);
  EXPECT_TRUE(StylesChanged(rows));
  // Looks beyond rows: the table itself, asked by the tag p, must hold the new bold by now.
  EXPECT_EQ(FindStyle(u"p").bold, 1);
}

}  // namespace
}  // namespace tovin
