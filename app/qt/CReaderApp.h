#pragma once

#include <QApplication>
#include <QTimer>
#include <memory>
#include <string>

#include "app/ContentsCommand.h"
#include "app/DictionariesCommand.h"
#include "app/OptionsCommands.h"
#include "app/ProfileCommands.h"
#include "app/SpeechCommand.h"
#include "app/StartupOpen.h"
#include "app/qt/CTVFrame.h"
#include "app/qt/DialogTextInputPrompt.h"
#include "platform/qt/SpeechDispatcherEngine.h"
#include "view/CommandQueue.h"

namespace tovin {

class CTextView;
class Book;
class SingleInstance;
class HandOverQueue;
class QuitOnSignals;
class ReaderSync;
class LibraryCommand;

// The application: the command queue drained one command per idle pass, the main frame, the
// hand-over from later starts and the opening of books.
class CReaderApp : public QApplication, private FrameHost, private StartupHost {
  Q_OBJECT

 public:
  CReaderApp(int& argc, char** argv);
  ~CReaderApp() override;

  static CReaderApp* Instance();
  // Every event: running out of memory while handling one is reported, not fatal.
  bool notify(QObject* receiver, QEvent* event) override;

  // The whole command line after the program name.
  const std::u16string& CommandLine() const { return commandLine_; }
  // Start-up ended without a book to show: the program ends with a failure status.
  bool StartupFailed() const { return startupFailed_; }
  // Creates the frame, restores its placement, starts answering later starts and posts the
  // start-up command.
  bool InitInstance();

  // After the event loop: writes the book records and settings that still wait, asking the
  // person what to do while the store refuses them (unless a signal ended the reader).
  void FinishRecords();

  void QueueCommand(unsigned id) { queue_.QueueCommand(id); }
  unsigned LastQueuedCommand() const { return queue_.LastQueuedCommand(); }
  CTVFrame* Frame() const { return frame_.get(); }

 private:
  void OnIdle();
  void OnHandOver(const QString& commandLine);

  // FrameHost
  bool OpenInView(const std::u16string& path, bool quoteRetry) override;
  void BrowseAndOpen() override;
  bool StartupOpen() override;
  int CurrentProfile() override;
  RecentBookList RecentBooks() override;

  // StartupHost
  std::u16string LastBook() override;
  std::u16string ReadOpenPath() override;
  void WriteOpenPath(const std::u16string& path) override;
  std::u16string BrowseForFile(std::u16string& start) override;
  bool OpenBook(const std::u16string& path) override;
  void ShowError(const std::u16string& message) override;
  bool Quitting() const override { return quitting_; }
  bool ShowLibrary() override;

  void QuitOnSignal();

  void ShowInView(std::unique_ptr<Book> document, const std::u16string& path);
  // Tells the library how far the book on screen is read.
  void NoteReading();

  std::u16string commandLine_;
  CommandQueue queue_;
  // Outlives the frame and the view in it, which speaks through it.
  SpeechDispatcherEngine speech_;
  std::unique_ptr<CTVFrame> frame_;
  std::unique_ptr<DialogTextInputPrompt> prompt_;
  std::unique_ptr<ProfileCommands> profiles_;
  std::unique_ptr<ContentsCommand> contents_;
  std::unique_ptr<OptionsDialogs> optionsDialogs_;
  std::unique_ptr<OptionsCommands> options_;
  std::unique_ptr<DictionariesCommand> dictionaries_;
  std::unique_ptr<SpeechCommand> speechOptions_;
  std::unique_ptr<LibraryCommand> library_;
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<HandOverQueue> handOvers_;
  std::unique_ptr<QuitOnSignals> quitSignals_;
  std::unique_ptr<ReaderSync> sync_;
  CTextView* view_ = nullptr;     // owned by the frame
  std::unique_ptr<Book> opened_;  // the book StartupHost::OpenBook opened last
  bool commandPosted_ = false;
  bool startupFailed_ = false;
  bool quitting_ = false;  // a signal asked the reader to end
  QTimer retryWrites_;
};

}  // namespace tovin
