/*
 * Edits a table of element styles through one set of controls that shows one row at a time.
 * Choosing another element writes the controls back to the row shown before and then loads the new
 * one; accepting writes back the last. shown_ is the row now in the controls, or -1 for none. The
 * table is held by reference and must outlive the dialog, and it changes as soon as the element is
 * switched, not just at the end.
 */
#include "view/qt/StylesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/QtConvert.h"
#include "view/StyleEditor.h"

namespace tovin {

namespace {

QComboBox* MakeList(const std::vector<std::u16string>& items, const char* name) {
  // Made without a parent; the dialog takes ownership when the layouts are joined to it.
  auto* list = new QComboBox;
  list->setObjectName(name);
  for (const std::u16string& item : items) list->addItem(ToQString(item));
  return list;
}

QSpinBox* MakeIndent(const char* name) {
  auto* edit = new QSpinBox;
  edit->setObjectName(name);
  // The spin box keeps values within this range, so one set from outside it becomes the nearest
  // bound.
  edit->setRange(StyleEditor::kMinIndent, StyleEditor::kMaxIndent);
  return edit;
}

// A label above its control, in one cell of the grid.
void Place(QGridLayout* grid, const char* label, QWidget* control, int row, int column) {
  // Each logical row takes two grid rows: row 1 has its labels in grid row 2 and its controls in
  // 3.
  auto* text = new QLabel(QString::fromUtf8(label));
  text->setBuddy(control);
  grid->addWidget(text, row * 2, column);
  grid->addWidget(control, row * 2 + 1, column);
}

}  // namespace

StylesDialog::StylesDialog(std::vector<ElementStyle>& rows, QWidget* parent)
    : QDialog(parent), rows_(rows) {
  setWindowTitle(QStringLiteral("Styles"));
  element_ = new QComboBox;
  element_->setObjectName("element");
  // Each item carries its row number in the table as data, so the order of the list needn't be
  // that of the rows.
  for (const auto& item : StyleEditor::ElementItems(rows_))
    element_->addItem(ToQString(item.name), item.style);
  size_ = MakeList(StyleEditor::SizeItems(), "size");
  colour_ = MakeList(StyleEditor::ColourItems(), "colour");
  align_ = new QComboBox;
  align_->setObjectName("align");
  for (const auto& item : StyleEditor::AlignItems()) align_->addItem(ToQString(item.text));
  bold_ = MakeList(StyleEditor::SwitchItems(), "bold");
  italic_ = MakeList(StyleEditor::SwitchItems(), "italic");
  underline_ = MakeList(StyleEditor::SwitchItems(), "underline");
  leftIndent_ = MakeIndent("leftIndent");
  rightIndent_ = MakeIndent("rightIndent");
  firstIndent_ = MakeIndent("firstIndent");

  auto* grid = new QGridLayout;
  Place(grid, "Element:", element_, 0, 0);
  Place(grid, "Font size:", size_, 0, 1);
  Place(grid, "Color:", colour_, 0, 2);
  Place(grid, "Align:", align_, 0, 3);
  Place(grid, "Left indent:", leftIndent_, 1, 0);
  Place(grid, "First line:", firstIndent_, 1, 1);
  Place(grid, "Bold:", bold_, 2, 0);
  Place(grid, "Italic:", italic_, 2, 1);
  Place(grid, "Underline:", underline_, 2, 2);
  Place(grid, "Right indent:", rightIndent_, 2, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &StylesDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &StylesDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);

  // Connected after the list is filled and the other controls exist: the first item added already
  // changes the current index and would call ElementChosen() too early. The first element is
  // therefore shown by hand.
  connect(element_, &QComboBox::currentIndexChanged, this, &StylesDialog::ElementChosen);
  if (element_->count() > 0) ElementChosen(0);
}

void StylesDialog::ElementChosen(int item) {
  // Must come before ShowStyle(), which overwrites the controls. Going from row 2 to row 5 stores
  // them in row 2 and then loads row 5; on the first call shown_ is -1 and nothing is stored.
  if (shown_ >= 0) TakeStyle(shown_);
  shown_ = item >= 0 ? element_->itemData(item).toInt() : -1;
  if (shown_ >= 0) ShowStyle(shown_);
}

// The choices are positions in the lists, so they fit as long as the lists are filled from
// StyleEditor's own items in their order.
void StylesDialog::ShowStyle(int style) {
  StyleChoices choices = StyleEditor::Show(rows_[static_cast<std::size_t>(style)]);
  size_->setCurrentIndex(choices.size);
  bold_->setCurrentIndex(choices.bold);
  italic_->setCurrentIndex(choices.italic);
  underline_->setCurrentIndex(choices.underline);
  colour_->setCurrentIndex(choices.colour);
  align_->setCurrentIndex(choices.align);
  leftIndent_->setValue(choices.leftIndent);
  rightIndent_->setValue(choices.rightIndent);
  firstIndent_->setValue(choices.firstIndent);
}

// The reverse of ShowStyle(). Both must handle the same fields, else one left out here would go to
// StyleEditor with its default value.
void StylesDialog::TakeStyle(int style) {
  StyleChoices choices;
  choices.size = size_->currentIndex();
  choices.bold = bold_->currentIndex();
  choices.italic = italic_->currentIndex();
  choices.underline = underline_->currentIndex();
  choices.colour = colour_->currentIndex();
  choices.align = align_->currentIndex();
  choices.leftIndent = leftIndent_->value();
  choices.rightIndent = rightIndent_->value();
  choices.firstIndent = firstIndent_->value();
  StyleEditor::Take(choices, rows_[static_cast<std::size_t>(style)]);
}

void StylesDialog::accept() {
  // The row in the controls hasn't been written since it was shown, so it is stored before the
  // dialog closes.
  if (shown_ >= 0) TakeStyle(shown_);
  QDialog::accept();
}

bool RunStylesDialog(std::vector<ElementStyle>& rows, QWidget* parent) {
  StylesDialog dialog(rows, parent);
  // On false the rows may still hold edits of elements that were left during the run, so the
  // caller has to drop its copy.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace tovin
