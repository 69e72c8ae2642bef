#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/RemoteFolder.h"
#include "records/SyncBook.h"
#include "records/SyncRecords.h"

namespace tovin {

// A book to sync: its path here and its digest (BookDigest).
struct SyncTarget {
  std::u16string path;
  std::string digest;
};

// What a sync did, per book: how many changes of other machines came in and how many of this
// machine's went up; and, when it stopped, why (the rest is tried again at the next run).
struct SyncOutcome {
  struct Book {
    std::u16string path;
    std::size_t came = 0;  // entries of journals read in
    std::size_t went = 0;  // entries this machine added to its journal
    // Set when another machine read on from where this record stands: its position and name.
    std::optional<FilePos> elsewhere;
    std::u16string elsewhereName;
  };
  std::vector<Book> books;
  std::vector<std::u16string> notes;  // files on the server that were left alone, and why
  std::u16string error;
  bool loginRefused = false;  // the server refused the user name or password
};

// One sync of a set of books with the server's folder: list it, read the journals that changed
// since they were last read, bring each record up to date, write this machine's journals that
// have news with the tag they were read with, and on a 412 (another writer came first) read
// that copy in and write again. Every step waits for the network through callbacks; whatever
// fails, what was merged so far is kept and the records are never left half written.
class SyncRun {
 public:
  SyncRun(RemoteFolder& folder, SyncRecords& records, SyncStateFolder states,
          std::u16string machine, std::u16string name);

  // Starts the run; `done` is called once, at its end.
  void Start(std::vector<SyncTarget> targets, std::function<void(const SyncOutcome&)> done);

  // The journal's file name on the server: "<digest>.<machine>.journal".
  static std::string JournalName(const std::string& digest, std::u16string_view machine);

 private:
  struct Book {
    SyncTarget target;
    SyncBook sync;
    std::size_t came = 0;
    std::size_t went = 0;
    int tries = 0;
    std::optional<FilePos> recordPosition;  // as the record stood at the reconcile
  };

  void Listed(RemoteReply reply, std::vector<RemoteFile> files);
  void FetchNext();
  void ReconcileAll();
  void Reconcile(Book& book);
  void PutNext();
  void Failed(const RemoteReply& reply, std::u16string_view what);
  void Finish(std::u16string error);
  std::string OwnName(const Book& book) const;
  // Answers whether it took the reply in; on a failure the run finishes with its message.
  bool Fetched(Book& book, const std::string& name, const RemoteReply& reply);

  RemoteFolder& folder_;
  SyncRecords& records_;
  SyncStateFolder states_;
  std::u16string machine_;
  std::u16string name_;
  std::map<std::string, Book> books_;  // by digest
  std::map<std::string, std::string> tags_;
  std::vector<std::pair<std::string, std::string>> toFetch_;  // digest, file name
  std::vector<std::string> toPut_;                            // digests
  std::function<void(const SyncOutcome&)> done_;
  SyncOutcome outcome_;
};

// The message for a server's failed answer to a request about `what`.
std::u16string SyncFailure(const RemoteReply& reply, std::u16string_view what);

}  // namespace tovin
