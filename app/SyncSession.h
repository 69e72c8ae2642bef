#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/FilePos.h"
#include "platform/RemoteFolder.h"
#include "platform/SecretStore.h"
#include "records/SyncRecords.h"
#include "records/SyncRun.h"

namespace tovin {

class BookState;

// What the reader's sync asks of the application around it.
class SyncHost {
 public:
  virtual ~SyncHost() = default;
  // The open book's record and the position the reader shows, or none without a book.
  virtual BookState* OpenRecord() = 0;
  virtual FilePos ReadingPosition() = 0;
  // The open record took bookmarks from another machine: lists and marks are to be redrawn.
  virtual void RecordTaken() = 0;
  // Another machine read further in the open book: "Continue where you stopped on NAME (...)?".
  virtual void OfferPosition(const std::u16string& machine, const FilePos& pos) = 0;
  virtual void ShowProblem(const std::u16string& message) = 0;
  // The password, asked of the person when the secret store has none; none when they cancel.
  virtual std::optional<std::string> AskPassword(const std::u16string& user,
                                                 const std::u16string& address) = 0;
};

// The reader's sync with the server's folder, in the background: the open book when it opens
// and a few seconds after its record changed, every book when asked and at exit. One run at a
// time; a run asked for meanwhile follows it. A problem is shown once until a run works again.
class SyncSession {
 public:
  using FolderMaker = std::function<std::unique_ptr<RemoteFolder>(
      const std::u16string& address, const std::u16string& user, const std::string& password)>;

  SyncSession(SyncHost& host, SecretStore& secrets, FolderMaker makeFolder,
              SyncStateFolder states = SyncStateFolder(SyncStateFolder::DefaultLocation()));
  ~SyncSession();

  // "SyncEnabled", with an address set.
  static bool Enabled();
  // The key of the password in the secret store: user and address.
  static std::string SecretKey(const std::u16string& user, const std::u16string& address);

  void BookOpened();
  // Every few seconds: syncs the open book when its record changed and then stood still.
  void Tick();
  // Every book with a record ("Sync now"); asks for a password declined before.
  void SyncAll();
  bool Running() const { return running_; }
  // Whether a password is known for this session (a sync can run without asking).
  bool HasPassword() const { return password_.has_value(); }
  // A password the person typed in the options: used from now on, and kept in the secret store
  // once a run has worked with it.
  void SetPassword(std::string password);

 private:
  enum class Scope { OpenBook, All };
  void Ask(Scope scope);
  void WithPassword(std::function<void(const std::string&)> go);
  void Launch(Scope scope, const std::string& password);
  void Ended(const SyncOutcome& outcome);
  std::optional<BookSnapshot> OpenSnapshot();

  SyncHost& host_;
  SecretStore& secrets_;
  FolderMaker makeFolder_;
  SyncStateFolder states_;
  std::unique_ptr<SyncRecords> records_;
  // The last run and its folder stay until the next one starts: a run ends inside a callback of
  // its own folder's answer.
  std::unique_ptr<RemoteFolder> folder_;
  std::unique_ptr<SyncRun> run_;
  bool running_ = false;
  std::optional<Scope> pending_;
  std::optional<std::string> password_;
  std::optional<BookSnapshot> synced_;    // the open record as the last run left it
  std::optional<BookSnapshot> lastTick_;  // and as the last tick saw it
  std::u16string shownProblem_;
  std::u16string offeredFor_;  // the book whose offer was made (once per opening)
  bool asking_ = false;
  bool askPerson_ = false;  // the stored password was refused: ask the person instead
  bool declined_ = false;   // the person would not give one: no sync until they ask for it
  std::optional<std::string> toKeep_;  // typed, kept in the secret store once it worked
};

}  // namespace tovin
