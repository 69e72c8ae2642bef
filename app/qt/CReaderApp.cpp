/*
 * Runs the reader from start-up to exit and passes books from the opening code to the view.
 * InitInstance builds the frame first and then the command targets that use it, and queues the
 * start-up command for the event loop. Opening goes in two steps: a helper calls back into
 * OpenBook, which leaves the book in opened_, and ShowInView then moves it into the view, which is
 * created with the first book. Commands queued from elsewhere are run one by one from OnIdle.
 * After the loop, FinishRecords writes what is still unsaved; quitting_, set by a signal, makes it
 * do so without questions.
 */
#include "app/qt/CReaderApp.h"

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QFileDialog>
#include <QIcon>
#include <QTimer>

#include "app/MemoryGuard.h"
#include "app/ReaderOptions.h"
#include "app/UnsavedRecords.h"
#include "app/qt/BrowseDialog.h"
#include "app/qt/ContentsDialog.h"
#include "app/qt/DialogMnemonics.h"
#include "app/qt/DictionariesDialog.h"
#include "app/qt/HandOverQueue.h"
#include "app/qt/LibraryCommand.h"
#include "app/qt/LoadingWindow.h"
#include "app/qt/OptionsDialogs.h"
#include "app/qt/QuitOnSignals.h"
#include "app/qt/ReaderSync.h"
#include "app/qt/SingleInstance.h"
#include "app/qt/SpeechDialog.h"
#include "app/qt/UnsavedDialog.h"
#include "core/FileSource.h"
#include "layout/DecodeImage.h"
#include "layout/FontCache.h"
#include "platform/ErrorReport.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "platform/qt/MessageBoxErrorSink.h"
#include "platform/qt/QtConvert.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "records/BookStore.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "view/KeyBindings.h"
#include "view/ViewController.h"
#include "view/qt/CTextView.h"

namespace tovin {

namespace {

constexpr int kRetryWritesMs = 5000;

// Puts one space between the arguments that BookArguments returns, so "my" and "book.txt" become
// "my book.txt". The program name is skipped, which needs argc to be at least 1. No arguments give
// an empty line.
std::u16string JoinArguments(int argc, char** argv) {
  std::u16string line;
  for (const std::string& argument :
       BookArguments(std::vector<std::string>(argv + 1, argv + argc))) {
    if (!line.empty()) line += u' ';
    line += FromUtf8Bytes(argument);  // file names are bytes: kept as they are
  }
  return line;
}

}  // namespace

bool CReaderApp::notify(QObject* receiver, QEvent* event) {
  return RunReportingMemory([&] { return QApplication::notify(receiver, event); });
}

CReaderApp::CReaderApp(int& argc, char** argv)
    : QApplication(argc, argv), commandLine_(JoinArguments(argc, argv)) {
  // The frame does not exist yet, so the sink gets a function that looks it up for each message
  // rather than a pointer that would stay null.
  InstallMessageBoxErrorSink([this]() -> QWidget* { return frame_.get(); });
  installEventFilter(new DialogMnemonics(this));
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/apps/tovin-reader-%1.png").arg(size), QSize(size, size));
  setWindowIcon(icon);
}

CReaderApp::~CReaderApp() = default;

CReaderApp* CReaderApp::Instance() {
  return qobject_cast<CReaderApp*>(QCoreApplication::instance());
}

// The order matters: the frame comes before everything that takes it as parent, and the hand-over
// queue before the listener whose signal uses it. Each AddTarget call also fixes the place of that
// target in the frame's search for who answers a command.
bool CReaderApp::InitInstance() {
  SetBlockSize(
      BlockSizeForSetting(Profile::Application().GetInt(u"Parameters", u"FileBufSize", 16384)));
  KeyBindings::Table().LoadBindings();
  frame_ = std::make_unique<CTVFrame>(*static_cast<FrameHost*>(this));
  prompt_ = std::make_unique<DialogTextInputPrompt>(frame_.get());
  profiles_ = std::make_unique<ProfileCommands>(ColorProfile::Instance(), *prompt_, [this] {
    if (view_) view_->Controller().RepaintAll();
  });
  frame_->AddTarget(profiles_.get());
  // Looks the view up at each call, because view_ is null until ShowInView creates it with the
  // first book. A controller pointer taken here would stay null.
  auto controller = [this]() -> ViewController* { return view_ ? &view_->Controller() : nullptr; };
  contents_ = std::make_unique<ContentsCommand>(
      controller, [this](ContentsTree& tree) { return RunContentsDialog(tree, frame_.get()); });
  frame_->AddTarget(contents_.get());
  // options_ is built on a reference to these dialogs, so they must outlive it; the member order
  // in the class sees to that.
  optionsDialogs_ = std::make_unique<QtOptionsDialogs>(frame_.get());
  options_ = std::make_unique<OptionsCommands>(controller, *optionsDialogs_,
                                               ColorProfile::Instance(), FontCache::Instance());
  frame_->AddTarget(options_.get());
  dictionaries_ =
      std::make_unique<DictionariesCommand>(controller, [this](DictionariesEditor& editor) {
        return RunDictionariesDialog(
            editor,
            [this] {
              std::u16string start;  // the browser opens without a start path
              return BrowseForFile(start);
            },
            frame_.get());
      });
  frame_->AddTarget(dictionaries_.get());
  sync_ = std::make_unique<ReaderSync>(frame_.get(), [this] { return view_; });
  frame_->AddTarget(sync_.get());
  speechOptions_ =
      std::make_unique<SpeechCommand>(speech_, [this](SpeechValues& values, VoiceChoices& voices) {
        return RunSpeechDialog(values, voices, frame_.get());
      });
  frame_->AddTarget(speechOptions_.get());
  library_ = std::make_unique<LibraryCommand>(
      frame_.get(), [this](const std::u16string& path) { return OpenInView(path, false); },
      [this] { NoteReading(); });
  frame_->AddTarget(library_.get());
  library_->ScanSoon();
  frame_->setAttribute(Qt::WA_DeleteOnClose, false);
  frame_->RestorePlacement();
  quitSignals_ = std::make_unique<QuitOnSignals>([this] { QuitOnSignal(); });
  // Writes the store refused (another program's lock, a full disk) are tried again.
  retryWrites_.setInterval(kRetryWritesMs);
  connect(&retryWrites_, &QTimer::timeout, this, [] {
    SettingsStore& store = Profile::Application().Store();
    if (store.PendingWrites() > 0) store.RetryPending();
  });
  retryWrites_.start();
  // Must exist before a hand-over is delivered, since OnHandOver uses handOvers_ without a check.
  handOvers_ = std::make_unique<HandOverQueue>(
      [this](const std::u16string& path) { OpenInView(path, true); });
  instance_ = std::make_unique<SingleInstance>();
  instance_->Listen(QCoreApplication::applicationFilePath());
  connect(instance_.get(), &SingleInstance::HandedOver, this, &CReaderApp::OnHandOver);
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          &CReaderApp::OnIdle);
  // Queued, so that it runs in the event loop after InitInstance has returned. The speech
  // connection below is queued after it and therefore gets its turn later.
  QMetaObject::invokeMethod(
      this, [this] { frame_->RouteCommand(command::kStartupOpen); }, Qt::QueuedConnection);
  // The speech service takes a while to start: it starts beside the first book's opening, so
  // that the first "Read aloud" does not wait for it.
  QMetaObject::invokeMethod(
      this, [this] { speech_.Connect(); }, Qt::QueuedConnection);
  return true;
}

// quitting_ is set first, because code that resumes when a dialog closes reads it: ShowError then
// stays silent and FinishRecords does not ask.
void CReaderApp::QuitOnSignal() {
  quitting_ = true;
  // Nothing more is asked: what would be shown goes to stderr.
  SetErrorSink({});
  // A dialog's own event loop would keep the reader running; a message box refuses to close.
  for (int open = 0; open < 64; ++open) {
    // Dialogs may be nested, so the topmost modal window is closed and the next one looked up. The
    // limit of 64 rounds ends the loop even if a window stays open after being rejected or closed.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else if (!modal->close())
      break;
  }
  // The exit command closes the frame, which saves its placement; the call after it ends the event
  // loop even if the frame stayed open.
  if (frame_) frame_->RouteCommand(command::kExit);
  QCoreApplication::exit(0);
}

// The steps build on each other: the retry timer stops first, the reading position goes to the
// library and the record next, and only then does SaveBeforeExit deal with what the store still
// holds back. The sync is skipped after a signal.
void CReaderApp::FinishRecords() {
  retryWrites_.stop();
  if (sync_ && !quitting_) sync_->SyncBeforeExit();
  NoteReading();
  // The view writes the position now rather than when the frame goes, so that a refused write
  // can still be asked about.
  if (view_) view_->Controller().SaveForExit();
  SaveBeforeExit(
      [this](const std::u16string& message) {
        if (quitting_) {
          ReportErrorText(message);
          return UnsavedChoice::Quit;
        }
        const UnsavedChoice choice = AskAboutUnsaved(message, frame_.get());
        // A signal can arrive while the question is on screen and closes it, so quitting_ is read
        // again and overrules whatever the dialog returned.
        return quitting_ ? UnsavedChoice::Quit : choice;
      },
      [this]() -> std::optional<std::filesystem::path> {
        QString file = QFileDialog::getSaveFileName(
            frame_.get(), QStringLiteral("Export bookmarks"), QString(),
            QStringLiteral("Text Files (*.txt);;All Files (*.*)"));
        if (file.isEmpty()) return std::nullopt;
        return std::filesystem::path(file.toStdString());
      });
}

// Called each time the event loop is about to wait. commandPosted_ covers the time between taking
// a command from the queue and starting it, so a second pass in between takes nothing.
void CReaderApp::OnIdle() {
  if (!frame_ || commandPosted_) return;
  frame_->UpdateToolBar();
  std::optional<unsigned> next = queue_.TakeNext();
  if (!next) return;
  // One command per idle pass: the next one waits until this one and its repaint are done.
  commandPosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this, id = *next] {
        // Cleared before the command runs, not after: a command that opens a modal dialog runs its
        // own event loop, and the queue must go on being served during it.
        commandPosted_ = false;
        if (frame_) frame_->RouteCommand(id);
      },
      Qt::QueuedConnection);
}

// The frame comes to the front for each hand-over. An empty line asks for no more than that, "-d"
// asks for dictionary mode, and other text is offered to the queue, which calls OpenInView with
// it.
void CReaderApp::OnHandOver(const QString& commandLine) {
  if (frame_) {
    frame_->raise();
    frame_->activateWindow();
  }
  if (commandLine.isEmpty()) return;
  if (commandLine == QStringLiteral("-d")) {
    if (frame_ && frame_->ViewReady()) view_->Controller().EnterDictionaryMode();
    return;
  }
  handOvers_->Offer(FromQString(commandLine));
}

// The helper calls OpenBook on this object, which fills opened_, and returns the path that worked;
// that path may differ from the one given, so it is the one shown in the title. opened_ is emptied
// even when the view is not ready to take the book.
bool CReaderApp::OpenInView(const std::u16string& path, bool quoteRetry) {
  const std::optional<std::u16string> opened = OpenPathWithQuoteRetry(path, *this, quoteRetry);
  if (!opened) return false;
  if (frame_ && frame_->ViewReady()) ShowInView(std::move(opened_), *opened);
  opened_.reset();
  return true;
}

// Offers BrowseStart both the path of the book on screen, empty without one, and the folder stored
// as "OpenPath". A cancelled browser gives an empty path and nothing changes.
void CReaderApp::BrowseAndOpen() {
  Book* book = view_ ? view_->Controller().GetDocument() : nullptr;
  std::u16string chosen = BrowseFrom(
      *this, BrowseStart(book ? book->State().Path() : std::u16string(), ReadOpenPath()));
  if (!chosen.empty()) OpenInView(chosen, true);
}

// The result tells the frame whether to go on: on false it queues the exit command, and
// startupFailed_ keeps the reason for StartupFailed. The library counts as a successful start
// without a book. The namespace before the inner call is needed, as the plain name would find this
// method again.
bool CReaderApp::StartupOpen() {
  StartupChoice choice = tovin::StartupOpen(commandLine_, *this);
  if (choice.library) {
    // Books opened from the library go to the view.
    frame_->SetViewReady();
    return true;
  }
  startupFailed_ = !choice.opened;
  if (!choice.opened) return false;
  ShowInView(std::move(opened_), choice.path);
  if (choice.dictionaryMode) {
    frame_->setWindowTitle(QStringLiteral("TR: Dictionary"));
    if (!view_->Controller().EnterDictionaryMode()) {
      startupFailed_ = true;
      return false;
    }
  }
  frame_->SetViewReady();
  return true;
}

int CReaderApp::CurrentProfile() { return ColorProfile::Instance().CurrentProfile(); }

RecentBookList CReaderApp::RecentBooks() { return tovin::RecentBooks(8); }

std::u16string CReaderApp::LastBook() { return tovin::LastBook(); }

std::u16string CReaderApp::ReadOpenPath() {
  return Profile::Application().GetString(u"Parameters", u"OpenPath");
}

void CReaderApp::WriteOpenPath(const std::u16string& path) {
  Profile::Application().WriteString(u"Parameters", u"OpenPath", path);
}

std::u16string CReaderApp::BrowseForFile(std::u16string& start) {
  return tovin::BrowseForFile(start, frame_.get());
}

bool CReaderApp::OpenBook(const std::u16string& path) {
  // The new document reads its record now: the book on screen, perhaps the same one, must have
  // written its position first or reopening it would go back to where it was last saved.
  NoteReading();
  if (view_) view_->Controller().SavePosition();
  // Replaces the book opened before, also when opening fails: opened_ is then null and the result
  // false.
  opened_ = Book::Open(path, LoadingWindowFactory([this]() -> QWidget* { return frame_.get(); }),
                       &ScreenImageDecoder());
  return opened_ != nullptr;
}

// The document must be in the view before BookOpened and NoteReading are called, because
// NoteReading asks the view for the book and its position. The view is passed to the frame twice,
// once as the widget and once as the target of commands.
void CReaderApp::ShowInView(std::unique_ptr<Book> document, const std::u16string& path) {
  if (!view_) {
    // The reading view replaces the blank pane once, with the first book.
    view_ = new CTextView(frame_.get());
    view_->SetCommandQueue(queue_);
    view_->Controller().SetSpeechEngine(&speech_);
    frame_->SetView(view_, view_);
  }
  view_->SetDocument(std::move(document));
  frame_->ShowBookTitle(path);
  if (sync_) sync_->BookOpened();
  NoteReading();
}

// Does nothing while no book is on screen or the library has not been created, so callers need not
// check.
void CReaderApp::NoteReading() {
  Book* book = view_ ? view_->Controller().GetDocument() : nullptr;
  if (book && library_) library_->NoteReading(*book, view_->Controller().BookPosition());
}

bool CReaderApp::ShowLibrary() {
  library_->Show();
  return true;
}

void CReaderApp::ShowError(const std::u16string& message) {
  if (!quitting_) ReportErrorText(message);
}

}  // namespace tovin
