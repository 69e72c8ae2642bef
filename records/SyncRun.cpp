/*
 * Runs one sync as a chain of callbacks with a single request under way at a time: list the
 * folder, fetch the changed journals, reconcile every book, put the journals with news, finish.
 * Each step starts the next, and a failure at any of them goes through Failed straight to Finish.
 * The queues, books and tags live in members that the callbacks reach through `this`, so the run
 * must outlive its requests, and books_ must keep its elements while a put is under way.
 */
#include "records/SyncRun.h"

#include <algorithm>
#include <utility>

#include "platform/Format.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr std::string_view kJournalSuffix = ".journal";
// Tries of a journal's write that other writers keep coming before.
constexpr int kPutTries = 3;

// The digest a journal's file name starts with, when it is a journal's name.
std::string DigestOf(const std::string& name) {
  // With a 32-character digest and machine id the name has 32 + 1 + 32 + 8 = 73 characters, so the
  // id is the 73 - 32 - 1 - 8 = 32 characters after the dot. Other names give an empty digest,
  // which Listed looks up like any other and so passes over.
  std::size_t dot = name.find('.');
  if (dot != 32 || !name.ends_with(kJournalSuffix)) return {};
  std::string machine = name.substr(dot + 1, name.size() - dot - 1 - kJournalSuffix.size());
  if (!SyncJournal::ValidMachineId(FromUtf8(machine))) return {};
  return name.substr(0, dot);
}

}  // namespace

std::u16string SyncFailure(const RemoteReply& reply, std::u16string_view what) {
  if (reply.status == 0)
    return FormatText(u"The sync server cannot be reached (%s); the reader will try again later.",
                      {FromUtf8(reply.error)});
  if (reply.status == 401 || reply.status == 403)
    return u"The sync server refused the user name or password.";
  // This test has to come before the one for 500 and above, which would otherwise catch 507 as
  // well.
  if (reply.status == 507)
    return u"The sync folder on the server is full; the reader will try again later.";
  if (reply.status >= 500)
    return FormatText(u"The sync server failed (%d) on %s; the reader will try again later.",
                      {reply.status, what});
  return FormatText(u"The sync server answered %d to %s.", {reply.status, what});
}

SyncRun::SyncRun(RemoteFolder& folder, SyncRecords& records, SyncStateFolder states,
                 std::u16string machine, std::u16string name)
    : folder_(folder),
      records_(records),
      states_(std::move(states)),
      machine_(std::move(machine)),
      name_(std::move(name)) {}

std::string SyncRun::JournalName(const std::string& digest, std::u16string_view machine) {
  return digest + "." + ToUtf8(machine) + std::string(kJournalSuffix);
}

std::string SyncRun::OwnName(const Book& book) const {
  return JournalName(book.target.digest, machine_);
}

void SyncRun::Start(std::vector<SyncTarget> targets, std::function<void(const SyncOutcome&)> done) {
  done_ = std::move(done);
  books_.clear();
  for (SyncTarget& target : targets) {
    // The digest is copied first because the target is moved into the book it becomes the key of.
    // Two targets with one digest make one book, under the path of the first.
    std::string digest = target.digest;
    SyncBook sync = states_.Load(digest, machine_, name_);
    books_.try_emplace(digest, Book{std::move(target), std::move(sync)});
  }
  tags_ = states_.Tags();
  folder_.List([this](RemoteReply reply, std::vector<RemoteFile> files) {
    Listed(std::move(reply), std::move(files));
  });
}

void SyncRun::Listed(RemoteReply reply, std::vector<RemoteFile> files) {
  if (!reply.Ok()) return Failed(reply, u"the list of the sync folder");
  for (const RemoteFile& file : files) {
    std::string digest = DigestOf(file.name);
    if (!books_.contains(digest)) continue;
    // This machine's own journal is checked like the others, so a copy written elsewhere under its
    // id is read too. A file listed without a tag counts as changed at every run.
    auto known = tags_.find(file.name);
    if (known == tags_.end() || known->second != file.etag || file.etag.empty())
      toFetch_.emplace_back(digest, file.name);
  }
  // FetchNext takes from the back, so reversing keeps the order of the listing.
  std::reverse(toFetch_.begin(), toFetch_.end());
  FetchNext();
}

// When this returns false the run has already finished and told its caller, so the calling
// callback must not start another step.
bool SyncRun::Fetched(Book& book, const std::string& name, const RemoteReply& reply) {
  if (reply.status == 404) return true;  // gone since the listing
  if (!reply.Ok()) {
    Failed(reply, FromUtf8(name));
    return false;
  }
  std::size_t before = book.sync.EntryCount();
  if (!book.sync.Take(reply.body)) {
    outcome_.notes.push_back(FormatText(
        u"The sync file '%s' on the server is not a journal; it is left alone.", {FromUtf8(name)}));
  }
  book.came += book.sync.EntryCount() - before;
  // The tag is kept even for a file that is not a journal, so it is not read and reported again
  // until its tag changes.
  tags_[name] = reply.etag;
  return true;
}

void SyncRun::FetchNext() {
  if (toFetch_.empty()) return ReconcileAll();
  std::string digest = std::move(toFetch_.back().first);
  std::string name = std::move(toFetch_.back().second);
  toFetch_.pop_back();
  folder_.Get(name, [this, digest, name](RemoteReply reply) {
    if (Fetched(books_.at(digest), name, reply)) FetchNext();
  });
}

void SyncRun::Reconcile(Book& book) {
  std::optional<BookSnapshot> record = records_.Read(book.target.path);
  if (!record) return;
  // Kept for Finish, which compares it with the latest position of the other machines. A run that
  // stops before this point offers no position for the book.
  book.recordPosition = record->position;
  std::size_t before = book.sync.Own().Entries().size();
  // The record is written before the state is saved. A state ahead of its record would make marks
  // that had just come in look as if they had been removed here, and the next run would send their
  // removal.
  records_.Write(book.target.path, book.sync.Reconcile(*record));
  book.went += book.sync.Own().Entries().size() - before;
  states_.Save(book.target.digest, book.sync);
}

void SyncRun::ReconcileAll() {
  for (auto& [digest, book] : books_) {
    Reconcile(book);
    if (book.sync.Unsent()) toPut_.push_back(digest);
  }
  std::reverse(toPut_.begin(), toPut_.end());
  PutNext();
}

void SyncRun::PutNext() {
  if (toPut_.empty()) return Finish({});
  // The digest stays at the back of toPut_ until its put succeeds, so calling PutNext after a 412
  // takes the same book again. The reference stays valid in the callbacks because map elements do
  // not move.
  Book& book = books_.at(toPut_.back());
  std::string name = OwnName(book);
  auto tag = tags_.find(name);
  folder_.Put(name, book.sync.Own().Format(), tag == tags_.end() ? std::string() : tag->second,
              [this, &book, name](RemoteReply reply) {
                if (reply.Ok()) {
                  book.sync.MarkSent();
                  states_.Save(book.target.digest, book.sync);
                  // Without a tag in the answer the next listing's tag is read as a change, and
                  // the copy read back adds nothing.
                  tags_[name] = reply.etag;
                  toPut_.pop_back();
                  return PutNext();
                }
                // Only a 412 counts as a try. With kPutTries at 3, the first two lead to a new
                // read and another put, and the third ends the run.
                if (reply.status != 412 || ++book.tries >= kPutTries)
                  return Failed(reply, FromUtf8(name));
                // Another writer under this machine's id came first: take its copy in, bring
                // the record up to date again and write once more.
                folder_.Get(name, [this, &book, name](RemoteReply copy) {
                  if (!Fetched(book, name, copy)) return;
                  // The copy that caused the 412 is gone again, so its old tag no longer names
                  // anything to write over, and the next put goes without one.
                  if (copy.status == 404) tags_.erase(name);
                  // A copy without a tag to write over (changed within the last second) was
                  // just read in whole: write over whatever version is there.
                  if (copy.Ok() && copy.etag.empty()) tags_[name] = "*";
                  Reconcile(book);
                  PutNext();
                });
              });
}

void SyncRun::Failed(const RemoteReply& reply, std::u16string_view what) {
  outcome_.loginRefused = reply.status == 401 || reply.status == 403;
  Finish(SyncFailure(reply, what));
}

void SyncRun::Finish(std::u16string error) {
  states_.SaveTags(tags_);
  outcome_.error = std::move(error);
  for (const auto& [digest, book] : books_) {
    SyncOutcome::Book told{book.target.path, book.came, book.went, {}, {}};
    std::optional<SyncLatest<FilePos>> latest = book.sync.LatestElsewhere();
    // A book is told of another machine's position only when it differs from where the record
    // stood, so two machines at the same place raise no offer.
    if (latest && book.recordPosition && latest->value != *book.recordPosition) {
      told.elsewhere = latest->value;
      told.elsewhereName = book.sync.MachineName(latest->stamp.machine);
    }
    if (told.came || told.went || told.elsewhere) outcome_.books.push_back(std::move(told));
  }
  // done_ is emptied before the call, so it cannot be called a second time.
  if (done_) std::exchange(done_, nullptr)(outcome_);
}

}  // namespace tovin
