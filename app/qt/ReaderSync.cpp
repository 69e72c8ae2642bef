/*
 * Ties a SyncSession to the reader's window. Work comes in from a repeating timer, from the two
 * sync commands and from the calls made when a book opens or the reader ends, and is passed to the
 * session. The session reaches the open book and the user through the private SyncHost methods;
 * those that need the view fetch it anew on each call, since there may be none.
 */
#include "app/qt/ReaderSync.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

#include "app/SyncOffer.h"
#include "app/qt/SyncDialog.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WebDavFolder.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "resources/CommandIds.h"
#include "view/qt/CTextView.h"

namespace tovin {

namespace {

constexpr int kTickMs = 5000;
constexpr int kExitWaitMs = 3000;

// The session gets this function as its folder factory. The password is taken as UTF-8, the
// encoding AskPassword returns.
std::unique_ptr<RemoteFolder> MakeFolder(const std::u16string& address, const std::u16string& user,
                                         const std::string& password) {
  return std::make_unique<WebDavFolder>(QUrl(ToQString(address)), ToQString(user),
                                        QString::fromStdString(password));
}

}  // namespace

// Member order matters: secrets_ is declared before session_, which is given it, and so is built
// earlier and destroyed later.
ReaderSync::ReaderSync(QWidget* frame, std::function<CTextView*()> view)
    : frame_(frame), view_(std::move(view)), session_(*this, secrets_, MakeFolder) {
  tick_.setInterval(kTickMs);
  connect(&tick_, &QTimer::timeout, this, [this] { session_.Tick(); });
  tick_.start();
}

ReaderSync::~ReaderSync() = default;

void ReaderSync::BookOpened() {
  // After the page is up: the sync may ask for the password or offer another page.
  QTimer::singleShot(0, this, [this] { session_.BookOpened(); });
}

void ReaderSync::SyncBeforeExit() {
  // Stopped first, so that no tick reaches the session while the loop below handles events.
  tick_.stop();
  if (!SyncSession::Enabled()) return;
  // Nothing is asked any more; what does not go up now goes at the next start, the journal
  // keeps it.
  if (!session_.Running() && session_.HasPassword()) session_.SyncAll();
  // Events must keep running for the session to finish. A sync already under way is waited for
  // too; a pass begun at 2990 ms can end near 3040.
  QDeadlineTimer deadline(kExitWaitMs);
  while (session_.Running() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool ReaderSync::OnCommand(unsigned id) {
  if (id == command::kSyncNow) {
    session_.SyncAll();
    return true;
  }
  if (id != command::kSync) return false;
  SyncDialog dialog(frame_);
  // A cancelled dialog still counts as a handled command.
  if (dialog.exec() != QDialog::Accepted) return true;
  // Set before the sync starts; without a password from the dialog the session's own is left
  // alone.
  if (std::optional<std::string> password = dialog.Password()) session_.SetPassword(*password);
  session_.SyncAll();
  return true;
}

bool ReaderSync::OnUpdateCommand(unsigned id, CommandState& state) {
  if (id == command::kSync) return true;
  if (id != command::kSyncNow) return false;
  state.enabled = SyncSession::Enabled() && !session_.Running();
  return true;
}

BookState* ReaderSync::OpenRecord() {
  CTextView* view = view_();
  Book* book = view ? view->Controller().GetDocument() : nullptr;
  return book ? &book->State() : nullptr;
}

FilePos ReaderSync::ReadingPosition() {
  CTextView* view = view_();
  return view ? view->Controller().BookPosition() : FilePos{};
}

void ReaderSync::RecordTaken() {
  if (CTextView* view = view_()) view->Controller().RepaintAll();
}

void ReaderSync::OfferPosition(const std::u16string& machine, const FilePos& pos) {
  CTextView* view = view_();
  Book* book = view ? view->Controller().GetDocument() : nullptr;
  if (!book) return;
  QString question = ToQString(SyncOfferQuestion(machine, book->State(), book, pos));
  // The question runs its own event loop, so the view or book may have changed by the time it is
  // answered; pos is only valid for the book asked about.
  if (QMessageBox::question(frame_, QStringLiteral("Sync"), question) == QMessageBox::Yes &&
      view_() == view && view->Controller().GetDocument() == book)
    view->Controller().GoTo(pos);
}

void ReaderSync::ShowProblem(const std::u16string& message) {
  // Not modal: the sync runs behind the reading, and the reading goes on.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Sync"), ToQString(message),
                              QMessageBox::Ok, frame_);
  // open() returns at once and no pointer is kept, so the box deletes itself.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

std::optional<std::string> ReaderSync::AskPassword(const std::u16string& user,
                                                   const std::u16string& address) {
  bool ok = false;
  // Both arguments go in with one arg() call, so a "%2" inside the user name stays as typed.
  QString password = QInputDialog::getText(
      frame_, QStringLiteral("Sync"),
      QStringLiteral("Password of %1 at %2:").arg(ToQString(user), ToQString(address)),
      QLineEdit::Password, {}, &ok);
  // Cancel gives no value, while OK on an empty field gives an empty password.
  if (!ok) return std::nullopt;
  return password.toStdString();
}

}  // namespace tovin
