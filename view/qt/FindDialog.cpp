/*
 * Asks for a search text and a case switch in a modal form. The caller's values fill the controls
 * at the start and are overwritten from them only after acceptance, so a cancelled dialog leaves
 * both as they were.
 */
#include "view/qt/FindDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtConvert.h"

namespace tovin {

FindDialog::FindDialog(const std::u16string& text, bool matchCase, QWidget* parent)
    : QDialog(parent), text_(new QLineEdit(this)), matchCase_(new QCheckBox(this)) {
  setWindowTitle(QStringLiteral("Find text"));
  text_->setObjectName(QStringLiteral("text"));
  // Paragraph ends of a selection cannot be matched; the first paragraph is what can be found.
  const QString shown = ToQString(text);
  // With "one\rtwo" the index is 3 and "one" is shown. Without a carriage return the index is -1,
  // for which left() returns the whole text.
  text_->setText(shown.left(shown.indexOf(QLatin1Char('\r'))));
  // Typing at once replaces the preset.
  text_->selectAll();
  matchCase_->setObjectName(QStringLiteral("matchCase"));
  matchCase_->setText(QStringLiteral("Match case"));
  matchCase_->setChecked(matchCase);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* find = buttons->addButton(QStringLiteral("Find Next"), QDialogButtonBox::AcceptRole);
  // Lets Enter in the text field start the search.
  find->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Find what:"), text_);
  form->addRow(matchCase_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

std::u16string FindDialog::Text() const { return FromQString(text_->text()); }

bool FindDialog::MatchCase() const { return matchCase_->isChecked(); }

// The references serve as both input and output.
bool RunFindDialog(std::u16string& text, bool& matchCase, QWidget* parent) {
  FindDialog dialog(text, matchCase, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.Text();
  matchCase = dialog.MatchCase();
  return true;
}

}  // namespace tovin
