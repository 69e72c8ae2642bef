/*
 * Keeps the reader's records in step with a remote folder, one run at a time. Ask is the gate:
 * while a run or a password question is under way it only notes what to run next; otherwise
 * WithPassword finds a password, Launch collects the books and starts the run, and Ended takes in
 * the result and lets the noted request follow. Tick decides from snapshots of the open record
 * when to ask. A run reads and writes through ReaderRecords, which uses the live state for the
 * open book and the store for the others.
 */
#include "app/SyncSession.h"

#include <limits>
#include <utility>

#include "platform/Utf.h"
#include "records/BookDigest.h"
#include "records/BookState.h"
#include "records/BookStore.h"
#include "settings/Parameters.h"

namespace tovin {

namespace {

// The records a run brings up to date: the open book's own state (with the position the
// reader shows), every other book's stored record.
class ReaderRecords final : public SyncRecords {
 public:
  explicit ReaderRecords(SyncHost& host) : host_(host) {}

  std::optional<BookSnapshot> Read(const std::u16string& path) override {
    BookState* open = host_.OpenRecord();
    if (!open || open->Path() != path) return stored_.Read(path);
    BookSnapshot snapshot = SnapshotOfState(*open);
    // The position on screen replaces the one in the record, so the run works from where the
    // reader is now.
    snapshot.position = host_.ReadingPosition();
    return snapshot;
  }

  void Write(const std::u16string& path, const BookSnapshot& merged) override {
    BookState* open = host_.OpenRecord();
    if (!open || open->Path() != path) return stored_.Write(path, merged);
    // Both snapshots come from the state itself, not from Read, so the position on screen cannot
    // pass for a change made by the merge.
    BookSnapshot before = SnapshotOfState(*open);
    TakeMergeIntoState(*open, merged);
    if (SnapshotOfState(*open) != before) host_.RecordTaken();
  }

 private:
  SyncHost& host_;
  StoredSyncRecords stored_;
};

std::optional<SyncTarget> TargetOf(const std::u16string& path) {
  std::optional<std::string> digest = BookDigest(ToUtf8Bytes(path));
  // A book without a digest is left out of the run; the others still go.
  if (!digest) return std::nullopt;
  return SyncTarget{path, *digest};
}

}  // namespace

SyncSession::SyncSession(SyncHost& host, SecretStore& secrets, FolderMaker makeFolder,
                         SyncStateFolder states)
    : host_(host),
      secrets_(secrets),
      makeFolder_(std::move(makeFolder)),
      states_(std::move(states)),
      records_(std::make_unique<ReaderRecords>(host)) {}

SyncSession::~SyncSession() = default;

bool SyncSession::Enabled() {
  return GetParameter(parameter::kSyncEnabled) != 0 &&
         !GetParameter(parameter::kSyncAddress).empty();
}

std::string SyncSession::SecretKey(const std::u16string& user, const std::u16string& address) {
  return ToUtf8(user) + " at " + ToUtf8(address);
}

void SyncSession::BookOpened() {
  // The snapshots belong to the book open before, and clearing offeredFor_ lets the same book be
  // offered a position again when it is reopened.
  offeredFor_.clear();
  synced_.reset();
  lastTick_.reset();
  Ask(Scope::OpenBook);
}

void SyncSession::SyncAll() {
  declined_ = false;
  Ask(Scope::All);
}

void SyncSession::SetPassword(std::string password) {
  declined_ = false;
  askPerson_ = false;
  password_ = password;
  toKeep_ = std::move(password);
}

std::optional<BookSnapshot> SyncSession::OpenSnapshot() {
  BookState* open = host_.OpenRecord();
  if (!open) return std::nullopt;
  return records_->Read(open->Path());
}

// If the last run left A, a tick that finds B only remembers it. The next tick asks for a run if
// it finds B again, but waits once more if it finds C.
void SyncSession::Tick() {
  if (running_ || !Enabled()) return;
  std::optional<BookSnapshot> now = OpenSnapshot();
  if (!now || now == synced_) {
    lastTick_ = now;
    return;
  }
  // Changed since the last run, and still since the last tick: the person has stopped for now.
  if (now == lastTick_) Ask(Scope::OpenBook);
  lastTick_ = now;
}

void SyncSession::Ask(Scope scope) {
  if (!Enabled()) return;
  if (running_ || asking_) {
    // A waiting All is never narrowed: OpenBook after All changes nothing, while All replaces a
    // waiting OpenBook.
    if (!pending_ || scope == Scope::All) pending_ = scope;
    return;
  }
  WithPassword([this, scope](const std::string& password) { Launch(scope, password); });
}

void SyncSession::WithPassword(std::function<void(const std::string&)> go) {
  if (password_) return go(*password_);
  if (declined_) return;
  const std::u16string user = GetParameter(parameter::kSyncUser);
  const std::u16string address = GetParameter(parameter::kSyncAddress);
  // Set before the store is read, so that requests made until the answer comes wait in pending_
  // instead of asking a second time.
  asking_ = true;
  // Everything is captured by value, as the store's answer may arrive after this function has
  // returned.
  auto askPerson = [this, user, address, go] {
    std::optional<std::string> typed = host_.AskPassword(user, address);
    asking_ = false;
    askPerson_ = false;
    declined_ = !typed;
    if (!typed) return;
    password_ = *typed;
    toKeep_ = *typed;
    go(*typed);
  };
  if (askPerson_) return askPerson();
  secrets_.Read(SecretKey(user, address), [this, askPerson, go](SecretStore::Answer answer) {
    if (!answer.secret) return askPerson();
    asking_ = false;
    // toKeep_ stays as it is: a password that came from the store need not be written back.
    password_ = *answer.secret;
    go(*password_);
  });
}

void SyncSession::Launch(Scope scope, const std::string& password) {
  std::vector<SyncTarget> targets;
  BookState* open = host_.OpenRecord();
  if (open) {
    if (std::optional<SyncTarget> target = TargetOf(open->Path())) targets.push_back(*target);
  }
  if (scope == Scope::All) {
    for (const std::u16string& path : RecentBooks(std::numeric_limits<int>::max()).paths) {
      // The open book is already the first target and must not be synced twice.
      if (open && path == open->Path()) continue;
      if (std::optional<SyncTarget> target = TargetOf(path)) targets.push_back(*target);
    }
  }
  if (targets.empty()) return;
  SyncIdentity identity = MachineIdentity();
  // The old run was given the old folder, so it has to go before that folder is replaced.
  run_.reset();
  folder_ = makeFolder_(GetParameter(parameter::kSyncAddress), GetParameter(parameter::kSyncUser),
                        password);
  run_ = std::make_unique<SyncRun>(*folder_, *records_, states_, identity.machine, identity.name);
  // Set before Start, so that an outcome delivered during the call is not overwritten afterwards.
  running_ = true;
  run_->Start(std::move(targets), [this](const SyncOutcome& outcome) { Ended(outcome); });
}

void SyncSession::Ended(const SyncOutcome& outcome) {
  running_ = false;
  // Taken after the merge, so the next tick does not mistake what the run brought in for a change
  // by the person.
  synced_ = OpenSnapshot();
  if (outcome.error.empty()) {
    shownProblem_.clear();
  } else if (outcome.error != shownProblem_) {
    shownProblem_ = outcome.error;
    host_.ShowProblem(outcome.error);
  }
  // Forgetting the password sends the next request back through WithPassword, and askPerson_ makes
  // it pass over the store, which may still hold the refused one.
  if (outcome.loginRefused) {
    password_.reset();
    toKeep_.reset();
    askPerson_ = true;
  } else if (toKeep_ && outcome.error.empty()) {
    // A store that cannot keep it (none on this desktop) leaves it for this session only.
    secrets_.Write(
        SecretKey(GetParameter(parameter::kSyncUser), GetParameter(parameter::kSyncAddress)),
        *std::exchange(toKeep_, std::nullopt), [](bool) {});
  }
  BookState* open = host_.OpenRecord();
  for (const SyncOutcome::Book& book : outcome.books) {
    if (!open || book.path != open->Path() || !book.elsewhere || offeredFor_ == book.path) continue;
    // Noted before the offer, so a run that ends while the question is open does not ask it again.
    offeredFor_ = book.path;
    host_.OfferPosition(book.elsewhereName, *book.elsewhere);
  }
  // The waiting request is taken out in either case: after a failed run it is dropped rather than
  // tried at once.
  if (std::optional<Scope> next = std::exchange(pending_, std::nullopt);
      next && outcome.error.empty())
    Ask(*next);
}

}  // namespace tovin
