#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/SyncSession.h"
#include "platform/qt/KeychainSecretStore.h"
#include "view/CommandTarget.h"

class QWidget;

namespace tovin {

class CTextView;

// The reader's sync in the window: "Sync..." and "Sync now", a tick every few seconds for the
// open book, the offer to go on where another machine stopped, the password asked for when the
// secret store has none. The work is SyncSession's.
class ReaderSync final : public QObject, public CommandTarget, private SyncHost {
 public:
  ReaderSync(QWidget* frame, std::function<CTextView*()> view);
  ~ReaderSync() override;

  // A book was put in the view.
  void BookOpened();
  // The reader ends: one last sync, waited for a few seconds at most.
  void SyncBeforeExit();

  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(unsigned id, CommandState& state) override;

 private:
  BookState* OpenRecord() override;
  FilePos ReadingPosition() override;
  void RecordTaken() override;
  void OfferPosition(const std::u16string& machine, const FilePos& pos) override;
  void ShowProblem(const std::u16string& message) override;
  std::optional<std::string> AskPassword(const std::u16string& user,
                                         const std::u16string& address) override;

  QWidget* frame_;
  std::function<CTextView*()> view_;
  KeychainSecretStore secrets_;
  SyncSession session_;
  QTimer tick_;
};

}  // namespace tovin
