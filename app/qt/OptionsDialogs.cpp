/*
 * Runs the options dialogs and the About box, each as a modal window that lives on the stack for
 * one call. The methods that return bool give the dialog the caller's values first and copy
 * results back only after OK; Cancel returns false before any of that copying. Lists that start
 * with "Auto" show a number one place further down than its value, so -1 means Auto both on the
 * way in and on the way out. The helpers at the top give their widgets a parent, which deletes
 * them.
 */
#include "app/qt/OptionsDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "app/LibraryNotices.h"
#include "app/qt/ColoursDialog.h"
#include "app/qt/DisplayDialog.h"
#include "core/CodePages.h"
#include "core/FormatChoice.h"
#include "platform/Format.h"
#include "platform/qt/QtConvert.h"
#include "settings/ColorProfile.h"

namespace tovin {

namespace {

constexpr int kBuildNumber = 249;

// Either button ends the dialog's exec(): OK makes it return Accepted, Cancel Rejected, and the
// callers test for that.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// "Auto" first, then the code pages in table order; item = index + 1.
QComboBox* EncodingList(int index, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->addItem(QStringLiteral("Auto"));
  // A code page without a name still gets an entry, an empty one: skipping it would shift the
  // later items and break item = index + 1.
  for (int k = 0; k < CodePageCount(); ++k) list->addItem(ToQString(CodePageName(k).value_or(u"")));
  // With 10 code pages the items run from 0 to 10: index -1 selects Auto, index 3 selects item 4,
  // and an index of 50 is held at item 10, the last code page.
  list->setCurrentIndex(std::clamp(index + 1, 0, CodePageCount()));
  return list;
}

QSpinBox* Number(int value, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  // The range has to come before the value: a new spin box allows 0 to 99 and would cut 500 down
  // to 99. A value outside the range set here moves to the nearer end, and OK then stores the
  // moved one.
  box->setRange(0, 99999);
  box->setValue(value);
  return box;
}

// The layout moves the box from its first parent to the row, so box and unit live and die with the
// returned widget. Zero margins keep the row in line with the form's plain fields, and the stretch
// keeps the unit beside the box.
QWidget* WithUnit(QSpinBox* box, const QString& unit, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box);
  layout->addWidget(new QLabel(unit, row));
  layout->addStretch();
  return row;
}

}  // namespace

bool QtOptionsDialogs::Display(DisplayValues& values) {
  DisplayDialog dialog(values, ColorProfile::Instance(), parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  values = dialog.Values();
  return true;
}

bool QtOptionsDialogs::FileFormat(FileFormatValues& values) {
  QDialog dialog(parent_);
  dialog.setWindowTitle(QStringLiteral("File Format"));
  auto* form = new QFormLayout(&dialog);
  auto* format = new QComboBox(&dialog);
  format->addItem(QStringLiteral("Auto"));
  // kFormatLast is itself a format, hence <=. With Auto in front the last item is kFormatLast + 1,
  // the upper limit of the clamp below.
  for (int k = 0; k <= kFormatLast; ++k) format->addItem(ToQString(FormatName(k)));
  format->setCurrentIndex(std::clamp(values.format + 1, 0, kFormatLast + 1));
  QComboBox* encoding = EncodingList(values.encoding, &dialog);
  QComboBox* defaultEncoding = EncodingList(values.defaultEncoding, &dialog);
  form->addRow(QStringLiteral("File format:"), format);
  form->addRow(QStringLiteral("Encoding:"), encoding);
  form->addRow(QStringLiteral("Default encoding:"), defaultEncoding);
  form->addRow(OkCancel(&dialog));
  if (dialog.exec() != QDialog::Accepted) return false;
  // Takes the shift by one back: item 0, Auto, becomes -1 and item 3 becomes format 2. A number
  // that was out of range is replaced by the one the list showed.
  values.format = format->currentIndex() - 1;
  values.encoding = encoding->currentIndex() - 1;
  values.defaultEncoding = defaultEncoding->currentIndex() - 1;
  return true;
}

// Only the gamma position is copied back here, after OK. The colour profile goes to the dialog by
// name, and this method does not touch it itself.
bool QtOptionsDialogs::Colours(ColorProfile& colours, int& gammaPosition) {
  ColoursDialog dialog(colours, gammaPosition, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  gammaPosition = dialog.GammaPosition();
  return true;
}

bool QtOptionsDialogs::Misc(MiscValues& values) {
  QDialog dialog(parent_);
  dialog.setWindowTitle(QStringLiteral("Miscellaneous options"));
  auto* form = new QFormLayout(&dialog);
  auto* multiple =
      new QCheckBox(QStringLiteral("Allow running multiple instances of Tovin Reader"), &dialog);
  multiple->setChecked(values.allowMultiple);
  auto* rotate = new QCheckBox(QStringLiteral("Rotate buttons"), &dialog);
  rotate->setChecked(values.rotateButtons);
  QSpinBox* fonts = Number(values.fontCache, &dialog);
  QSpinBox* buffer = Number(values.fileBuffer, &dialog);
  QSpinBox* books = Number(values.books, &dialog);
  auto* autorepeat = new QCheckBox(QStringLiteral("Limit autorepeat rate"), &dialog);
  autorepeat->setChecked(values.limitAutorepeat);
  // The box is in no form row, and a child left visible would appear in the dialog's corner. It
  // still carries the setting from values and back, so OK leaves limitAutorepeat as it was.
  autorepeat->hide();
  form->addRow(multiple);
  form->addRow(rotate);
  form->addRow(QStringLiteral("Font cache size:"),
               WithUnit(fonts, QStringLiteral("fonts"), &dialog));
  form->addRow(QStringLiteral("Read buffer (KB):"), buffer);
  form->addRow(QStringLiteral("Save bookmarks for"),
               WithUnit(books, QStringLiteral("last files"), &dialog));
  form->addRow(OkCancel(&dialog));
  if (dialog.exec() != QDialog::Accepted) return false;
  values.allowMultiple = multiple->isChecked();
  values.rotateButtons = rotate->isChecked();
  values.limitAutorepeat = autorepeat->isChecked();
  values.fontCache = fonts->value();
  values.fileBuffer = buffer->value();
  values.books = books->value();
  return true;
}

void QtOptionsDialogs::About(const std::u16string& fileInformation) {
  QDialog dialog(parent_);
  dialog.setWindowTitle(QStringLiteral("About Tovin Reader"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(&dialog);
  // Without an application icon, one of the style's standard icons stands in.
  const QIcon programIcon = QApplication::windowIcon().isNull()
                                ? dialog.style()->standardIcon(QStyle::SP_FileDialogContentsView)
                                : QApplication::windowIcon();
  icon->setPixmap(programIcon.pixmap(32, 32));
  top->addWidget(icon, 0, Qt::AlignTop);
  auto* version =
      new QLabel(ToQString(FormatText(u"Tovin Reader v2.0b%d", {kBuildNumber})) +
                     QStringLiteral("\nA reader for e-books, written for Linux desktops."),
                 &dialog);
  top->addWidget(version, 1);
  layout->addLayout(top);
  auto* information = new QPlainTextEdit(ToQString(fileInformation), &dialog);
  information->setReadOnly(true);
  information->setMinimumSize(420, 200);
  layout->addWidget(information, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  // The action role leaves the dialog open on a click; only OK reaches accept() through the box's
  // accepted signal.
  QPushButton* toggle =
      buttons->addButton(QStringLiteral("Copyrights"), QDialogButtonBox::ActionRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  const QString notices = ToQString(LibraryNotices(qVersion()));
  const QString info = ToQString(fileInformation);
  // The lambda holds copies of both texts, and pointers to widgets that last as long as the
  // dialog.
  QObject::connect(toggle, &QPushButton::clicked, &dialog, [=] {
    // The button's text may carry a mnemonic by now: the page shown tells which it is.
    const bool showingInfo = information->toPlainText() == info;
    // The button names the page that is not shown: with the notices up it reads "File Info", and
    // the next click brings the file information back.
    information->setPlainText(showingInfo ? notices : info);
    toggle->setText(showingInfo ? QStringLiteral("File Info") : QStringLiteral("Copyrights"));
  });
  layout->addWidget(buttons);
  dialog.exec();
}

}  // namespace tovin
