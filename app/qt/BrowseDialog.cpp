/*
 * Shows a FileBrowser's rows in a list and passes the activated row back to it. The browser holds
 * the location and the choice, the dialog only a view of them: an activation either ends the
 * dialog or refills the list. BrowseForFile runs the whole exchange and opens the dialog only when
 * the start path did not already settle the choice.
 */
#include "app/qt/BrowseDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/BrowserPlaces.h"
#include "app/qt/XListBox.h"
#include "app/ZipBrowsing.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {
constexpr int kIconWidth = 16;
constexpr int kLabelPadding = 5;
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
  resize(480, 560);
  connect(list_, &XListBox::LeftReleased, this, [this](QPoint) { ActivateCurrent(); });
  Refill();
  list_->setFocus();
}

void BrowseDialog::Refill() {
  location_->setText(ToQString(browser_.Location()));
  list_->Clear();
  for (const BrowserRow& row : browser_.Rows())
    list_->AddItem(row.text, row.second.empty() ? std::nullopt : std::optional(std::u16string_view(row.second)),
                   row.image, 0, row.kind);
  // Rows are added first, then built and sorted; index 0, selected below, is thus the first row in
  // sorted order.
  list_->Rebuild();
  list_->Sort();
  if (list_->ItemCount() > 0) list_->SetCurrentItem(0);
  list_->viewport()->update();
}

void BrowseDialog::accept() { ActivateCurrent(); }

void BrowseDialog::keyPressEvent(QKeyEvent* event) {
  // The list has no buttons to press: Enter goes into the current row or chooses it.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ActivateCurrent();
    return;
  }
  QDialog::keyPressEvent(event);
}

void BrowseDialog::ActivateCurrent() {
  const int current = list_->CurrentItem();
  if (current < 0) return;
  // The row is rebuilt from the list, whose order may differ from the browser's after sorting;
  // text and kind are what Activate gets.
  BrowserRow row;
  row.text = list_->ItemText(current).value_or(u"");
  row.kind = list_->ItemData(current);
  if (browser_.Activate(row) == FileBrowser::Outcome::Chosen) {
    // The base version closes the dialog; the override would come back here.
    QDialog::accept();
    return;
  }
  Refill();
}

std::u16string BrowseForFile(std::u16string& start, QWidget* parent) {
  FileBrowser browser(OpenBrowsedArchive, BrowserPlaces());
  std::u16string chosen;
  if (browser.Start(start) == FileBrowser::Outcome::Chosen) {
    chosen = browser.Chosen();
  } else {
    BrowseDialog dialog(browser, parent);
    if (dialog.exec() == QDialog::Accepted) chosen = browser.Chosen();
  }
  // Written on cancel too, so the caller can remember where the browser was.
  start = browser.Current();
  return chosen;
}

}  // namespace tovin
