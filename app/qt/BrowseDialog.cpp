/*
 * Shows the rows of a FileBrowser and turns clicks, Enter and typed letters into steps through it.
 * The browser knows the place and the dialog only displays it: ActivateCurrent hands over the
 * current row, then either closes the dialog or has Refill show the new listing. BrowseForFile
 * ties the two together and reports the place where browsing ended.
 */
#include "app/qt/BrowseDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/BrowserPlaces.h"
#include "app/ZipBrowsing.h"
#include "app/qt/XListBox.h"
#include "platform/qt/QtConvert.h"
#include "settings/Parameters.h"

namespace tovin {

namespace {
constexpr int kIconWidth = 16;
constexpr int kLabelPadding = 5;
constexpr int kBoxMargin = 4;
}  // namespace

BrowseDialog::BrowseDialog(FileBrowser& browser, QWidget* parent)
    : QDialog(parent), browser_(browser), images_(ApplicationImages(), kIconWidth) {
  setWindowTitle(QStringLiteral("Open file"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  location_ = new QLabel(this);
  location_->setFixedHeight(fontMetrics().height() + kLabelPadding);
  location_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(location_);
  list_ = new XListBox(this);
  list_->SetImageList(&images_);
  layout->addWidget(list_, 1);
  booksOnly_ = new QCheckBox(QStringLiteral("Books only"), this);
  // Set before the signal is connected, so the initial state neither writes the parameter nor
  // fills the list.
  booksOnly_->setChecked(browser_.BooksOnly());
  booksOnly_->setContentsMargins(kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin);
  layout->addWidget(booksOnly_);
  resize(480, 560);
  connect(list_, &XListBox::LeftReleased, this, [this](QPoint) { ActivateCurrent(); });
  connect(booksOnly_, &QCheckBox::toggled, this, [this](bool on) {
    // Stored at once, so the choice holds even when the dialog is cancelled.
    WriteParameter(parameter::kBooksOnly, on ? 1 : 0);
    browser_.SetBooksOnly(on);
    Refill();
  });
  Refill();
  list_->setFocus();
}

void BrowseDialog::Refill() {
  location_->setText(ToQString(browser_.Location()));
  list_->Clear();
  for (const BrowserRow& row : browser_.Rows())
    list_->AddItem(
        row.text,
        row.second.empty() ? std::nullopt : std::optional(std::u16string_view(row.second)),
        row.image, 0, row.kind);
  list_->Rebuild();
  list_->Sort();
  // Letters typed so far belong to the listing that has just gone.
  typeAhead_.Reset();
  // Only the row just left is current: a fresh listing waits for a click or a key, so neither
  // the release ending a double click nor an early Enter acts on a row the user never picked.
  if (!browser_.LeftRow().empty())
    for (int k = 0; k < list_->ItemCount(); ++k)
      if (list_->ItemData(k) != kRowParent && list_->ItemText(k) == browser_.LeftRow()) {
        list_->SetCurrentItem(k);
        list_->EnsureVisible(k, false);
        break;
      }
  list_->viewport()->update();
}

// Accepting from outside only activates the current row, which may open a folder and leave the
// dialog up.
void BrowseDialog::accept() { ActivateCurrent(); }

void BrowseDialog::keyPressEvent(QKeyEvent* event) {
  // The list has no buttons to press: Enter goes into the current row or chooses it.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ActivateCurrent();
    return;
  }
  // Shift is let through so capitals count as letters; Escape, spaces and shortcuts with Ctrl, Alt
  // or Meta go on to QDialog.
  const QString text = event->text();
  if (text.size() == 1 && text[0].isPrint() && !text[0].isSpace() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    TypeLetter(text[0].unicode());
    return;
  }
  QDialog::keyPressEvent(event);
}

void BrowseDialog::TypeLetter(char16_t letter) {
  if (!sinceLetter_.isValid() || sinceLetter_.elapsed() > QApplication::keyboardInputInterval())
    typeAhead_.Reset();
  // Restarted by each letter, so the limit applies to the pause between two letters and not to the
  // whole word.
  sinceLetter_.start();
  const ListBoxModel& model = list_->Model();
  // Holds only the visible rows in their order on screen, so the row Type answers must go back
  // through VisibleItem to become an item.
  std::vector<std::u16string> rows;
  rows.reserve(static_cast<std::size_t>(model.VisibleCount()));
  for (int row = 0; row < model.VisibleCount(); ++row)
    rows.push_back(list_->ItemText(model.VisibleItem(row)).value_or(u""));
  const int current = list_->CurrentItem() < 0 ? -1 : model.VisibleRowOf(list_->CurrentItem());
  const int found = typeAhead_.Type(letter, rows, current);
  if (found < 0) return;
  list_->SetCurrentItem(model.VisibleItem(found));
  list_->EnsureVisible(model.VisibleItem(found), false);
}

void BrowseDialog::ActivateCurrent() {
  const int current = list_->CurrentItem();
  // A fresh listing often has no current row, and Enter then does nothing.
  if (current < 0) return;
  BrowserRow row;
  row.text = list_->ItemText(current).value_or(u"");
  row.kind = list_->ItemData(current);
  if (browser_.Activate(row) == FileBrowser::Outcome::Chosen) {
    // The base class is named on purpose: this class's accept would come straight back here.
    QDialog::accept();
    return;
  }
  Refill();
}

std::u16string BrowseForFile(std::u16string& start, QWidget* parent) {
  FileBrowser browser(OpenBrowsedArchive, BrowserPlaces());
  browser.SetBooksOnly(GetParameter(parameter::kBooksOnly) != 0);
  std::u16string chosen;
  // The start can settle the choice by itself, and then no dialog appears.
  if (browser.Start(start) == FileBrowser::Outcome::Chosen) {
    chosen = browser.Chosen();
  } else {
    BrowseDialog dialog(browser, parent);
    if (dialog.exec() == QDialog::Accepted) chosen = browser.Chosen();
  }
  // Written back after a cancel too, so the caller learns the last place either way.
  start = browser.Current();
  return chosen;
}

}  // namespace tovin
