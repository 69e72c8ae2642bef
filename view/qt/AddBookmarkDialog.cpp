/*
 * One dialog with a caption, a text box and OK and Cancel serves three uses that differ in title
 * and label. Each Run function builds it, waits for it to close and returns the text. Line breaks
 * are "\n" inside the box and "\r\n" outside it.
 */
#include "view/qt/AddBookmarkDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/qt/QtConvert.h"

namespace tovin {

AddBookmarkDialog::AddBookmarkDialog(std::u16string_view proposed, QWidget* parent,
                                     std::u16string_view title, std::u16string_view label)
    : QDialog(parent), text_(new QPlainTextEdit(this)) {
  setWindowTitle(ToQString(title));
  auto* caption = new QLabel(ToQString(label), this);
  caption->setBuddy(text_);
  text_->setObjectName(QStringLiteral("text"));
  // Tab moves on to the buttons instead of typing a tab into the text.
  text_->setTabChangesFocus(true);
  QString shown = ToQString(proposed);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text_->setPlainText(shown);
  // With everything selected, typing replaces the proposal at once.
  text_->selectAll();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(text_);
  layout->addWidget(buttons);
}

std::u16string AddBookmarkDialog::Text() const {
  QString text = text_->toPlainText();
  // Reverses the constructor's replacement: "a\r\nb" is edited as "a\nb" and comes back as
  // "a\r\nb".
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return FromQString(text);
}

namespace {

std::optional<std::u16string> Run(AddBookmarkDialog& dialog) {
  // Cancel or Escape gives nullopt, which callers can tell from a text emptied and confirmed with
  // OK.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Text();
}

}  // namespace

std::optional<std::u16string> RunAddBookmarkDialog(std::u16string_view proposed, QWidget* parent) {
  AddBookmarkDialog dialog(proposed, parent);
  return Run(dialog);
}

std::optional<std::u16string> RunEditBookmarkDialog(std::u16string_view text, QWidget* parent) {
  AddBookmarkDialog dialog(text, parent, u"Edit bookmark");
  return Run(dialog);
}

std::optional<std::u16string> RunNoteDialog(std::u16string_view note, QWidget* parent) {
  AddBookmarkDialog dialog(note, parent, u"Note", u"Note:");
  return Run(dialog);
}

}  // namespace tovin
