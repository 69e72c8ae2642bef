/*
 * Opens the settings file through SQLite and decides whether statements run on it or on a database
 * in memory. Opening only reads; PrepareWriter makes, replaces or sets up the file when a write
 * first needs it. state_ records which case holds, and db_ points at fileDb_ or memoryDb_ to
 * match. Outcomes of opening travel as Opened values from Check and Classify through Connect to
 * the callers that report them. Cached statements belong to one connection, so they are finalized
 * before it closes.
 */
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/ErrorReport.h"
#include "platform/SettingsStore.h"
#include "platform/StoreDatabase.h"
#include "platform/UserFolders.h"

// How the store finds, opens, checks and recovers its file, and which store a thread uses; the
// keys and values it holds are read and written in SettingsStore.cpp.
namespace tovin {

using namespace storedb;

namespace {

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

struct DefaultConfiguration {
  SettingsStore::Access access = SettingsStore::Access::ReadWrite;
  int writeWaitMs = 10000;
};

DefaultConfiguration& DefaultConfig() {
  static DefaultConfiguration config;
  return config;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, int busyTimeoutMs, Access access)
    : file_(std::move(file)),
      access_(access),
      state_(FileState::Absent),
      busyTimeoutMs_(busyTimeoutMs),
      writeWaitMs_(busyTimeoutMs) {
  OpenForReading();
}

void SettingsStore::OpenForReading() {
  struct stat info {};
  // Any failure of stat leaves state_ at Absent: reads see an empty database in memory, and the
  // first write goes through CreateFresh.
  if (::stat(file_.c_str(), &info) != 0) {
    UseMemory(false);
    return;
  }
  // Tested before anything opens the path, since opening a FIFO, for example, could block.
  if (!S_ISREG(info.st_mode)) return KeepInMemoryForTheRun(Opened::NotAFile);
  const bool writable = access_ == Access::ReadWrite && CanWriteBeside(file_);
  Opened outcome = Connect(writable);
  if (outcome == Opened::Ok) {
    readOnly_ = !writable;
    if (readOnly_ && access_ == Access::ReadWrite)
      ReportOnce(FormatText(OpenProblem(Opened::NeedsReadOnly), {FormatArg(file_.string())}));
    return;
  }
  // Set before KeepInMemoryForTheRun can run, which fills readProblem_ only while it is empty.
  readProblem_ = DescribeProblem(outcome);
  if (outcome == Opened::Damaged || outcome == Opened::Foreign) {
    // The file stays where it is for now; unreadableReason_ waits for the message that MoveAside
    // composes.
    state_ = FileState::Unreadable;
    unreadableReason_ =
        outcome == Opened::Damaged ? "is damaged" : "is not a settings file of this reader";
    UseMemory(false);
    return;
  }
  // Locked or failed files may be sound, so they are not moved aside; the whole run works in
  // memory instead.
  KeepInMemoryForTheRun(outcome);
}

SettingsStore::Opened SettingsStore::Connect(bool writable) {
  // Without SQLITE_OPEN_CREATE a missing file is an error here, so opening cannot make one.
  int code = sqlite3_open_v2(file_.c_str(), &fileDb_,
                             writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
  Opened outcome = code == SQLITE_OK ? Check() : Classify(code);
  if (outcome == Opened::Failed && !writable) {
    // A store kept with a write-ahead log cannot be read where its shared-memory file cannot
    // be made; read the file as it is.
    CloseFile();
    // SQLITE_OPEN_URI makes SQLite take the name as a URI instead of a plain path. Only Failed
    // leads here: a locked, damaged or foreign file keeps its first outcome.
    code = sqlite3_open_v2(ImmutableUri(file_).c_str(), &fileDb_,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    outcome = code == SQLITE_OK ? Check() : Classify(code);
  }
  if (outcome != Opened::Ok) {
    // SQLite usually hands out a connection even when opening fails, so it has to be closed in
    // this case too.
    CloseFile();
    return outcome;
  }
  state_ = FileState::Open;
  db_ = fileDb_;
  return Opened::Ok;
}

SettingsStore::Opened SettingsStore::Check() {
  sqlite3_busy_timeout(fileDb_, busyTimeoutMs_);
  std::int64_t applicationId = 0;
  // sqlite3_open_v2 does not read the content yet, so a lock or a file that is no database first
  // shows at this query.
  if (int code = QueryInt(fileDb_, "PRAGMA application_id", applicationId)) return Classify(code);
  if (applicationId != kApplicationId) {
    if (applicationId != 0) return Opened::Foreign;
    // A new file, or a store made before stores were marked: it then has exactly our tables.
    std::vector<std::string> schema;
    if (int code = ReadSchema(fileDb_, schema)) return Classify(code);
    // An empty schema passes because CreateFresh opens a file of zero bytes; SetUpWriter adds the
    // tables later.
    if (!schema.empty() && schema != OwnSchema()) return Opened::Foreign;
  }
  std::string check;
  // The argument 1 stops the check at the first problem. Damage can come back as text with a
  // successful code, so the text is compared as well.
  if (int code = QueryText(fileDb_, "PRAGMA quick_check(1)", check)) return Classify(code);
  if (check != "ok") return Opened::Damaged;
  return Opened::Ok;
}

SettingsStore::Opened SettingsStore::Classify(int code) {
  // Kept for the messages, which are composed after the connection is closed.
  openCode_ = code;
  if (IsCorruption(code)) return Opened::Damaged;
  // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 517 & 0xFF = 5, which is
  // SQLITE_BUSY.
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Opened::Locked;
    default:
      return Opened::Failed;
  }
}

int SettingsStore::SetUpWriter() {
  sqlite3_busy_timeout(fileDb_, writeWaitMs_);
  // Switching to WAL can change the file, so it waits for the first write. In WAL mode, FULL syncs
  // the log at each commit; NORMAL could lose the latest commits in a power cut.
  for (const char* setup : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"})
    if (int code = sqlite3_exec(fileDb_, setup, nullptr, nullptr, nullptr)) return code;
  std::int64_t applicationId = 0;
  if (int code = QueryInt(fileDb_, "PRAGMA application_id", applicationId)) return code;
  if (applicationId == kApplicationId) return SQLITE_OK;
  // Tables and mark land in one transaction, so no other program sees a marked store without
  // tables. An unmarked store that already has the tables passes through here too.
  std::string mark = std::string("BEGIN IMMEDIATE;") + kSchema +
                     "PRAGMA application_id=" + std::to_string(kApplicationId) +
                     ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
  int code = sqlite3_exec(fileDb_, mark.c_str(), nullptr, nullptr, nullptr);
  // An error midway leaves the transaction open, which would block later ones. If BEGIN itself
  // failed, this fails harmlessly and code still holds the first error.
  if (code != SQLITE_OK) sqlite3_exec(fileDb_, "ROLLBACK", nullptr, nullptr, nullptr);
  return code;
}

// Answers what a write may do now, changing state_ on the way if the file must be made or given
// up. Ready may therefore mean that the write goes to memory.
SettingsStore::Writer SettingsStore::PrepareWriter() {
  switch (state_) {
    case FileState::Memory:
      return Writer::Ready;
    case FileState::Open:
      break;
    case FileState::Unreadable:
      // MoveAside has already reported its failure, so ReportOnce drops the message that
      // KeepInMemoryForTheRun would add.
      if (!MoveAside(unreadableReason_)) {
        KeepInMemoryForTheRun(Opened::Failed);
        return Writer::Ready;
      }
      return CreateFresh();
    case FileState::Absent:
      return CreateFresh();
  }
  if (readOnly_) return Writer::Refused;
  if (writerReady_) return Writer::Ready;
  int code = SetUpWriter();
  if (code == SQLITE_OK) {
    writerReady_ = true;
    return Writer::Ready;
  }
  // writerReady_ stays false, so the next write attempts the setup again.
  return IsPassing(code) ? Writer::Later : Writer::Refused;
}

SettingsStore::Writer SettingsStore::CreateFresh() {
  std::error_code error;
  // An error is not examined here, because without the folder the open below fails and is handled
  // there.
  std::filesystem::create_directories(file_.parent_path(), error);
  // Create the file ourselves so that it is private from the start; the journal files that
  // SQLite makes next to it take the same mode.
  int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    KeepInMemoryForTheRun(Opened::CantCreate);
    return Writer::Ready;
  }
  ::fchmod(fd, 0600);
  ::close(fd);
  // The file was opened without truncating it, so a store that another program made in the
  // meantime is checked and used with its content.
  Opened outcome = Connect(true);
  if (outcome != Opened::Ok) {
    KeepInMemoryForTheRun(outcome);
    return Writer::Ready;
  }
  readProblem_.clear();
  // What was written in memory before the file could be made goes into it first.
  if (memoryDb_ && pending_.empty()) {
    // sqlite3_close refuses a connection that still has statements, so they go first.
    FinalizeStatements(memoryDb_);
    sqlite3_close(memoryDb_);
    memoryDb_ = nullptr;
  }
  // While writes wait, statements stay on the memory database, or reads would stop seeing those
  // writes.
  db_ = pending_.empty() ? fileDb_ : memoryDb_;
  // Connect has set state_ to Open, so this call goes on to SetUpWriter and cannot come back here.
  return PrepareWriter();
}

const char16_t* SettingsStore::OpenProblem(Opened outcome) {
  switch (outcome) {
    case Opened::NeedsReadOnly:
      return u"The settings file '%s' is read-only. Settings are read from it, but changes can't "
             u"be saved.";
    case Opened::Locked:
      return u"The settings file '%s' is locked by another program. Settings are not read from "
             u"it, and changes last only until the program ends.";
    case Opened::NotAFile:
      return u"The settings file '%s' is not a regular file. Changes last only until the program "
             u"ends.";
    case Opened::CantCreate:
      return u"Settings can't be saved: '%s' can't be created. Changes last only until the "
             u"program ends.";
    default:
      // Only this text has a second place, for SQLite's description of openCode_.
      return u"The settings file '%s' can't be opened (%s). Changes last only until the program "
             u"ends.";
  }
}

std::u16string SettingsStore::DescribeProblem(Opened outcome) const {
  const char* reason = outcome == Opened::Damaged    ? "it is damaged"
                       : outcome == Opened::Foreign  ? "it is not a settings file of this reader"
                       : outcome == Opened::Locked   ? "it is locked by another program"
                       : outcome == Opened::NotAFile ? "it is not a regular file"
                                                     : sqlite3_errstr(openCode_);
  return FormatText(u"the settings file '%s' can't be read: %s",
                    {FormatArg(file_.string()), FormatArg(std::string(reason))});
}

// Writes still in pending_ are not saved here; RetryPending has to run before.
SettingsStore::~SettingsStore() {
  for (auto& [db, sql, stmt] : statements_) sqlite3_finalize(stmt);
  if (fileDb_) sqlite3_close(fileDb_);
  if (memoryDb_) sqlite3_close(memoryDb_);
}

std::filesystem::path SettingsStore::DefaultLocation() {
  // An empty variable counts as unset.
  if (const char* dir = std::getenv("TOVIN_CONFIG_DIR"); dir && *dir)
    return std::filesystem::path(dir) / "registry.sqlite3";
  return XdgBaseFolder("XDG_CONFIG_HOME", ".config") / "Tovin" / "registry.sqlite3";
}

namespace {
std::unique_ptr<SettingsStore>& DefaultStore() {
  static std::unique_ptr<SettingsStore> store;
  return store;
}
}  // namespace

SettingsStore& SettingsStore::Default() {
  if (!DefaultStore()) {
    const DefaultConfiguration& config = DefaultConfig();
    DefaultStore() = std::make_unique<SettingsStore>(DefaultLocation(), 10000, config.access);
    // Opening has waited up to 10000 ms by its own limit; the configured wait holds from here on.
    DefaultStore()->SetWriteWait(config.writeWaitMs);
  }
  return *DefaultStore();
}

// References obtained from Default() dangle after this.
void SettingsStore::ResetDefault() { DefaultStore().reset(); }

namespace {

thread_local SettingsStore* threadStore = nullptr;

}  // namespace

SettingsStore* SettingsStore::ThreadStore() { return threadStore; }

// store_ is declared before outer_, so it exists when its pointer is put into threadStore. Nested
// objects must end in reverse order, on the thread that made them.
WorkerSettings::WorkerSettings(const std::filesystem::path& file)
    : store_(std::make_unique<SettingsStore>(file, 10000, SettingsStore::Access::ReadOnly)),
      outer_(std::exchange(threadStore, store_.get())) {}

// Runs before store_ is destroyed, so the thread's pointer never refers to a dead store.
WorkerSettings::~WorkerSettings() { threadStore = outer_; }

// A process-wide store that is already open keeps its settings.
void SettingsStore::ConfigureDefault(Access access, int writeWaitMs) {
  DefaultConfig() = {access, writeWaitMs};
}

void SettingsStore::SetWriteWait(int milliseconds) {
  writeWaitMs_ = milliseconds;
  if (fileDb_) sqlite3_busy_timeout(fileDb_, milliseconds);
}

bool SettingsStore::Durable() const {
  if (access_ == Access::ReadOnly || !pending_.empty()) return false;
  if (state_ == FileState::Open) return !readOnly_;
  // Absent and Unreadable count as durable because the first write makes or replaces the file.
  return state_ != FileState::Memory;
}

void SettingsStore::FinalizeStatements(sqlite3* db) {
  // A changed number tells that statement pointers obtained earlier may be gone.
  ++generation_;
  std::erase_if(statements_, [db](const auto& entry) {
    if (std::get<0>(entry) != db) return false;
    sqlite3_finalize(std::get<2>(entry));
    return true;
  });
}

void SettingsStore::CloseFile() {
  if (!fileDb_) return;
  FinalizeStatements(fileDb_);
  sqlite3_close(fileDb_);
  // db_ may stay null after this until Connect or UseMemory sets it.
  if (db_ == fileDb_) db_ = nullptr;
  fileDb_ = nullptr;
  writerReady_ = false;
}

// An existing memory database is kept with its content, and copyOfFile then has no effect.
void SettingsStore::UseMemory(bool copyOfFile) {
  if (!memoryDb_) {
    sqlite3_open(":memory:", &memoryDb_);
    bool copied = false;
    if (copyOfFile && fileDb_) {
      sqlite3_backup* backup = sqlite3_backup_init(memoryDb_, "main", fileDb_, "main");
      // A step of -1 copies all pages at once; any result but SQLITE_DONE means an incomplete
      // copy, and the plain schema is used.
      copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
      if (backup) sqlite3_backup_finish(backup);
    }
    if (!copied) sqlite3_exec(memoryDb_, kSchema, nullptr, nullptr, nullptr);
  }
  db_ = memoryDb_;
}

void SettingsStore::KeepInMemoryForTheRun(Opened outcome) {
  // Nowhere to keep settings on disk: keep them for this run so the program still works.
  if (readProblem_.empty() && outcome != Opened::CantCreate)
    readProblem_ = DescribeProblem(outcome);
  CloseFile();
  state_ = FileState::Memory;
  // Nothing waits for a file any more; what the memory database holds remains readable.
  pending_.clear();
  UseMemory(false);
  if (access_ == Access::ReadWrite)
    ReportOnce(
        FormatText(OpenProblem(outcome),
                   {FormatArg(file_.string()), FormatArg(std::string(sqlite3_errstr(openCode_)))}));
}

void SettingsStore::ReportOnce(const std::u16string& message) {
  // One flag serves all messages, so the first problem silences later ones of other kinds.
  if (reportedFailure_) return;
  reportedFailure_ = true;
  ReportErrorText(message);
}

bool SettingsStore::MoveAside(const std::string& reason) {
  CloseFile();
  std::string aside = file_.string() + ".broken-" + TimeStamp();
  std::error_code error;
  std::filesystem::rename(file_, aside, error);
  if (error) {
    ReportOnce(
        FormatText(u"The settings file '%s' %s and can't be moved aside. Changes last only "
                   u"until the program ends.",
                   {FormatArg(file_.string()), FormatArg(reason)}));
    return false;
  }
  // SQLite finds these by the database's name: the moved file may need its log, and a fresh file
  // must not meet the old one.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path journal = file_.string() + suffix;
    if (std::filesystem::exists(journal, error))
      std::filesystem::rename(journal, aside + suffix, error);
  }
  ReportOnce(
      FormatText(u"The settings file '%s' %s. It was moved to '%s' and fresh settings are "
                 u"used.",
                 {FormatArg(file_.string()), FormatArg(reason), FormatArg(aside)}));
  return true;
}

// True only when the store has just switched to memory, which also finalizes the file's
// statements. Inside a transaction it only records the code, because the body still uses the
// connection.
bool SettingsStore::Failed(int code) {
  lastCode_ = code;
  if (!IsCorruption(code) || transactionDepth_ > 0 || db_ != fileDb_ || !fileDb_) return false;
  // The file went bad under us: nothing more is read from it, and a writer moves it aside.
  CloseFile();
  state_ = FileState::Unreadable;
  unreadableReason_ = "is damaged";
  readProblem_ = DescribeProblem(Opened::Damaged);
  UseMemory(false);
  return true;
}

sqlite3_stmt* SettingsStore::Prepare(const char* sql) {
  for (auto& [db, text, stmt] : statements_)
    if (db == db_ && text == sql) return stmt;
  sqlite3_stmt* stmt = nullptr;
  if (!db_ ||
      sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    if (db_) Failed(sqlite3_errcode(db_));
    return nullptr;
  }
  statements_.emplace_back(db_, sql, stmt);
  return stmt;
}

}  // namespace tovin
