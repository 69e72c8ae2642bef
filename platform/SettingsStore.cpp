#include "platform/SettingsStore.h"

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
#include "platform/LittleEndian.h"
#include "platform/StoreDatabase.h"
#include "platform/UserFolders.h"
#include "platform/Utf.h"

namespace tovin {

using namespace storedb;

namespace {

constexpr std::int64_t kRootKey = 0;

std::vector<std::u16string_view> SplitKey(std::u16string_view key) {
  std::vector<std::u16string_view> parts;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find(u'\\', start);
    if (end == std::u16string_view::npos) end = key.size();
    if (end > start) parts.push_back(key.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The key path with empty names dropped, so that every spelling of a key finds the same row.
std::u16string NormalKey(std::u16string_view key) {
  std::u16string path;
  for (std::u16string_view part : SplitKey(key)) {
    if (!path.empty()) path += u'\\';
    path += part;
  }
  return path;
}

// A name, and a key path with its empty parts dropped, as the store compares them: ASCII
// letters folded.
std::u16string FoldedName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return folded;
}

std::u16string FoldedKey(std::u16string_view key) { return FoldedName(NormalKey(key)); }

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

std::optional<std::uint32_t> StoredValue::AsDword() const {
  if (type != ValueType::Dword || data.size() != 4) return std::nullopt;
  return ReadLe32(data.data());
}

std::optional<std::u16string> StoredValue::AsString() const {
  if (type != ValueType::String) return std::nullopt;
  std::u16string text = FromUtf16Le(data);
  // A stored terminator is not part of the text.
  if (std::size_t nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
  return text;
}

// One use of a cached prepared statement: binds, steps, and resets it when done.
class SettingsStore::Statement {
 public:
  Statement(SettingsStore& store, const char* sql)
      : store_(store), stmt_(store.Prepare(sql)), generation_(store.generation_) {}
  ~Statement() {
    if (Valid()) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  // False once a recovery has replaced the database under this statement.
  bool Valid() const { return stmt_ && generation_ == store_.generation_; }
  Statement& Bind(int index, std::int64_t value) {
    if (Valid()) sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  Statement& Bind(int index, std::u16string_view text) {
    if (Valid()) {
      std::string utf8 = ToUtf8Bytes(text);
      sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    return *this;
  }
  Statement& Bind(int index, std::span<const std::uint8_t> data) {
    // A zero-length blob must still be a blob, not NULL.
    if (Valid())
      sqlite3_bind_blob(stmt_, index, data.empty() ? "" : static_cast<const void*>(data.data()),
                        static_cast<int>(data.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while a row is available.
  bool Row() {
    if (!Valid()) return false;
    int code = sqlite3_step(stmt_);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) store_.Failed(code);
    return false;
  }
  bool Run() {
    if (!Valid()) return false;
    int code = sqlite3_step(stmt_);
    if (code == SQLITE_DONE || code == SQLITE_ROW) return true;
    store_.Failed(code);
    return false;
  }
  std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  std::u16string Text(int column) {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return FromUtf8Bytes(text ? reinterpret_cast<const char*>(text) : "");
  }
  std::vector<std::uint8_t> Blob(int column) {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>{};
  }

 private:
  SettingsStore& store_;
  sqlite3_stmt* stmt_;
  unsigned generation_;
};

// What opening the file found.
enum class SettingsStore::Opened : int {
  Ok,
  NeedsReadOnly,  // may be read but not written
  Damaged,        // SQLite finds it corrupt or not a database
  Foreign,        // a database, but not a store of this reader
  Locked,         // another program held it past the busy timeout
  NotAFile,
  CantCreate,
  Failed,  // any other error, in openCode_
};

enum class SettingsStore::FileState : int {
  Absent,      // no file yet: the first write makes it
  Open,        // the file's connection reads (and, unless read-only, writes)
  Unreadable,  // damaged or foreign: the first write moves it aside
  Memory,      // settings live in memory for this run
};

// What a write may do now.
enum class SettingsStore::Writer : int { Ready, Refused, Later };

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
  if (::stat(file_.c_str(), &info) != 0) {
    UseMemory(false);
    return;
  }
  if (!S_ISREG(info.st_mode)) return KeepInMemoryForTheRun(Opened::NotAFile);
  const bool writable = access_ == Access::ReadWrite && CanWriteBeside(file_);
  Opened outcome = Connect(writable);
  if (outcome == Opened::Ok) {
    readOnly_ = !writable;
    if (readOnly_ && access_ == Access::ReadWrite)
      ReportOnce(FormatText(OpenProblem(Opened::NeedsReadOnly), {FormatArg(file_.string())}));
    return;
  }
  readProblem_ = DescribeProblem(outcome);
  if (outcome == Opened::Damaged || outcome == Opened::Foreign) {
    state_ = FileState::Unreadable;
    unreadableReason_ =
        outcome == Opened::Damaged ? "is damaged" : "is not a settings file of this reader";
    UseMemory(false);
    return;
  }
  KeepInMemoryForTheRun(outcome);
}

SettingsStore::Opened SettingsStore::Connect(bool writable) {
  int code = sqlite3_open_v2(file_.c_str(), &fileDb_,
                             writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
  Opened outcome = code == SQLITE_OK ? Check() : Classify(code);
  if (outcome == Opened::Failed && !writable) {
    // A store kept with a write-ahead log cannot be read where its shared-memory file cannot
    // be made; read the file as it is.
    CloseFile();
    code = sqlite3_open_v2(ImmutableUri(file_).c_str(), &fileDb_,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    outcome = code == SQLITE_OK ? Check() : Classify(code);
  }
  if (outcome != Opened::Ok) {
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
  if (int code = QueryInt(fileDb_, "PRAGMA application_id", applicationId)) return Classify(code);
  if (applicationId != kApplicationId) {
    if (applicationId != 0) return Opened::Foreign;
    // A new file, or a store made before stores were marked: it then has exactly our tables.
    std::vector<std::string> schema;
    if (int code = ReadSchema(fileDb_, schema)) return Classify(code);
    if (!schema.empty() && schema != OwnSchema()) return Opened::Foreign;
  }
  std::string check;
  if (int code = QueryText(fileDb_, "PRAGMA quick_check(1)", check)) return Classify(code);
  if (check != "ok") return Opened::Damaged;
  return Opened::Ok;
}

SettingsStore::Opened SettingsStore::Classify(int code) {
  openCode_ = code;
  if (IsCorruption(code)) return Opened::Damaged;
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
  for (const char* setup : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"})
    if (int code = sqlite3_exec(fileDb_, setup, nullptr, nullptr, nullptr)) return code;
  std::int64_t applicationId = 0;
  if (int code = QueryInt(fileDb_, "PRAGMA application_id", applicationId)) return code;
  if (applicationId == kApplicationId) return SQLITE_OK;
  std::string mark = std::string("BEGIN IMMEDIATE;") + kSchema +
                     "PRAGMA application_id=" + std::to_string(kApplicationId) +
                     ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
  int code = sqlite3_exec(fileDb_, mark.c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) sqlite3_exec(fileDb_, "ROLLBACK", nullptr, nullptr, nullptr);
  return code;
}

SettingsStore::Writer SettingsStore::PrepareWriter() {
  switch (state_) {
    case FileState::Memory:
      return Writer::Ready;
    case FileState::Open:
      break;
    case FileState::Unreadable:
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
  return IsPassing(code) ? Writer::Later : Writer::Refused;
}

SettingsStore::Writer SettingsStore::CreateFresh() {
  std::error_code error;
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
  Opened outcome = Connect(true);
  if (outcome != Opened::Ok) {
    KeepInMemoryForTheRun(outcome);
    return Writer::Ready;
  }
  readProblem_.clear();
  // What was written in memory before the file could be made goes into it first.
  if (memoryDb_ && pending_.empty()) {
    FinalizeStatements(memoryDb_);
    sqlite3_close(memoryDb_);
    memoryDb_ = nullptr;
  }
  db_ = pending_.empty() ? fileDb_ : memoryDb_;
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

SettingsStore::~SettingsStore() {
  for (auto& [db, sql, stmt] : statements_) sqlite3_finalize(stmt);
  if (fileDb_) sqlite3_close(fileDb_);
  if (memoryDb_) sqlite3_close(memoryDb_);
}

std::filesystem::path SettingsStore::DefaultLocation() {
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
    DefaultStore()->SetWriteWait(config.writeWaitMs);
  }
  return *DefaultStore();
}

void SettingsStore::ResetDefault() { DefaultStore().reset(); }

namespace {

thread_local SettingsStore* threadStore = nullptr;

}  // namespace

SettingsStore* SettingsStore::ThreadStore() { return threadStore; }

WorkerSettings::WorkerSettings(const std::filesystem::path& file)
    : store_(std::make_unique<SettingsStore>(file, 10000, SettingsStore::Access::ReadOnly)),
      outer_(std::exchange(threadStore, store_.get())) {}

WorkerSettings::~WorkerSettings() { threadStore = outer_; }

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
  return state_ != FileState::Memory;
}

void SettingsStore::FinalizeStatements(sqlite3* db) {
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
  if (db_ == fileDb_) db_ = nullptr;
  fileDb_ = nullptr;
  writerReady_ = false;
}

void SettingsStore::UseMemory(bool copyOfFile) {
  if (!memoryDb_) {
    sqlite3_open(":memory:", &memoryDb_);
    bool copied = false;
    if (copyOfFile && fileDb_) {
      sqlite3_backup* backup = sqlite3_backup_init(memoryDb_, "main", fileDb_, "main");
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
  pending_.clear();
  UseMemory(false);
  if (access_ == Access::ReadWrite)
    ReportOnce(
        FormatText(OpenProblem(outcome),
                   {FormatArg(file_.string()), FormatArg(std::string(sqlite3_errstr(openCode_)))}));
}

void SettingsStore::ReportOnce(const std::u16string& message) {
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

std::optional<std::int64_t> SettingsStore::FindKey(std::u16string_view key) {
  std::u16string path = NormalKey(key);
  if (path.empty()) return kRootKey;
  Statement find(*this, "SELECT id FROM keys WHERE path = ?1");
  find.Bind(1, path);
  if (!find.Row()) return std::nullopt;
  return find.Int(0);
}

bool SettingsStore::IsValidKey(std::u16string_view key) {
  if (key.size() > kMaxKeyLength) return false;
  std::size_t depth = 0;
  for (std::size_t i = 0; i < key.size(); ++i)
    depth += key[i] != u'\\' && (i == 0 || key[i - 1] == u'\\');
  return depth <= kMaxKeyDepth;
}

std::optional<std::int64_t> SettingsStore::FindOrMakeKey(std::u16string_view key) {
  if (!IsValidKey(key)) return std::nullopt;
  std::int64_t id = kRootKey;
  std::u16string path;
  for (std::u16string_view part : SplitKey(key)) {
    if (!path.empty()) path += u'\\';
    path += part;
    if (std::optional<std::int64_t> existing = FindKey(path)) {
      id = *existing;
      continue;
    }
    Statement insert(*this, "INSERT INTO keys(parent, name, path) VALUES(?1, ?2, ?3)");
    if (!insert.Bind(1, id).Bind(2, part).Bind(3, path).Run()) return std::nullopt;
    id = sqlite3_last_insert_rowid(db_);
  }
  return id;
}

bool SettingsStore::RunOn(sqlite3* db, const std::function<bool()>& body) {
  db_ = db;
  lastCode_ = SQLITE_OK;
  int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) {
    lastCode_ = code;
    return false;
  }
  ++transactionDepth_;
  bool ok = body();
  --transactionDepth_;
  if (ok) {
    code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return true;
    lastCode_ = code;
  }
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool SettingsStore::RunWrite(const std::function<bool()>& body) {
  if (transactionDepth_ > 0) return body();
  if (access_ == Access::ReadOnly) return false;
  // Later writes wait behind earlier ones, so that they land in the order they were made.
  if (!pending_.empty()) return KeepAside(body);
  switch (PrepareWriter()) {
    case Writer::Refused:
      return false;
    case Writer::Later:
      return KeepAside(body);
    case Writer::Ready:
      break;
  }
  if (state_ == FileState::Memory) return RunOn(memoryDb_, body);
  if (RunOn(fileDb_, body)) return true;
  bool passing = IsPassing(lastCode_);
  if (!passing) Failed(lastCode_);
  return passing && KeepAside(body);
}

bool SettingsStore::KeepAside(const std::function<bool()>& body) {
  UseMemory(true);
  std::vector<PendingWrite> writes;
  recording_ = &writes;
  const int reason = lastCode_;
  bool ok = RunOn(memoryDb_, body);
  recording_ = nullptr;
  if (!ok) return false;
  for (PendingWrite& write : writes) KeepPending(std::move(write));
  if (!std::exchange(reportedWaiting_, true))
    ReportErrorText(FormatText(
        u"Changes can't be saved in the settings file '%s' now (%s). They are kept, and saved as "
        u"soon as the file takes them again.",
        {FormatArg(file_.string()), FormatArg(std::string(sqlite3_errstr(reason)))}));
  return true;
}

bool SettingsStore::RetryPending() {
  if (pending_.empty()) return true;
  if (PrepareWriter() != Writer::Ready || state_ != FileState::Open) return false;
  bool ok = RunOn(fileDb_, [this] {
    for (const PendingWrite& write : pending_)
      if (!Apply(write) && write.kind != PendingWrite::RemoveValue &&
          write.kind != PendingWrite::RemoveKey)
        return false;
    return true;
  });
  if (!ok) {
    db_ = memoryDb_;
    return false;
  }
  pending_.clear();
  reportedWaiting_ = false;
  FinalizeStatements(memoryDb_);
  sqlite3_close(memoryDb_);
  memoryDb_ = nullptr;
  db_ = fileDb_;
  return true;
}

void SettingsStore::KeepPending(PendingWrite write) {
  // What the new write replaces goes, so that what waits stays the size of what changed
  // however often it is rewritten (a position saved every few seconds during a long lock).
  const std::u16string key = FoldedKey(write.key);
  std::erase_if(pending_, [&](const PendingWrite& earlier) {
    const std::u16string earlierKey = FoldedKey(earlier.key);
    if (write.kind == PendingWrite::RemoveKey)
      return earlierKey == key || earlierKey.starts_with(key + u'\\');
    return write.kind == PendingWrite::Value && earlierKey == key &&
           (earlier.kind == PendingWrite::Value || earlier.kind == PendingWrite::RemoveValue) &&
           FoldedName(earlier.name) == FoldedName(write.name);
  });
  pending_.push_back(std::move(write));
}

std::vector<std::u16string> SettingsStore::PendingKeys() const {
  std::vector<std::u16string> keys;
  for (const PendingWrite& write : pending_) {
    std::u16string key = NormalKey(write.key);
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
  }
  return keys;
}

bool SettingsStore::Transaction(const std::function<bool()>& body) { return RunWrite(body); }

bool SettingsStore::Apply(const PendingWrite& write) {
  switch (write.kind) {
    case PendingWrite::Value: {
      std::optional<std::int64_t> id = FindOrMakeKey(write.key);
      if (!id) return false;
      Statement statement(*this,
                          "INSERT INTO vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4)"
                          " ON CONFLICT(key, name) DO UPDATE SET type = excluded.type,"
                          " data = excluded.data");
      return statement.Bind(1, *id)
          .Bind(2, write.name)
          .Bind(3, static_cast<std::int64_t>(write.type))
          .Bind(4, write.data)
          .Run();
    }
    case PendingWrite::RemoveValue: {
      std::optional<std::int64_t> id = FindKey(write.key);
      if (!id) return false;
      Statement erase(*this, "DELETE FROM vals WHERE key = ?1 AND name = ?2");
      return erase.Bind(1, *id).Bind(2, write.name).Run() && sqlite3_changes(db_) > 0;
    }
    case PendingWrite::RemoveKey: {
      std::optional<std::int64_t> id = FindKey(write.key);
      return id && DeleteKeyTree(*id);
    }
    case PendingWrite::MakeKey:
      return FindOrMakeKey(write.key).has_value();
  }
  return false;
}

bool SettingsStore::Write(PendingWrite write) {
  return RunWrite([&] {
    if (!Apply(write)) return false;
    if (recording_) recording_->push_back(write);
    return true;
  });
}

bool SettingsStore::KeyExists(std::u16string_view key) { return FindKey(key).has_value(); }

bool SettingsStore::CreateKey(std::u16string_view key) {
  return Write({PendingWrite::MakeKey, std::u16string(key), {}, ValueType::Binary, {}});
}

std::optional<StoredValue> SettingsStore::ReadValue(std::u16string_view key,
                                                    std::u16string_view name) {
  // One statement per read: the key is found by its whole path.
  std::u16string path = NormalKey(key);
  Statement read(*this, path.empty()
                            ? "SELECT name, type, data FROM vals WHERE key = 0 AND name = ?2"
                            : "SELECT vals.name, vals.type, vals.data FROM vals"
                              " JOIN keys ON vals.key = keys.id"
                              " WHERE keys.path = ?1 AND vals.name = ?2");
  if (!path.empty()) read.Bind(1, path);
  read.Bind(2, name);
  if (!read.Row()) return std::nullopt;
  return StoredValue{read.Text(0), static_cast<ValueType>(read.Int(1)), read.Blob(2)};
}

std::optional<std::uint32_t> SettingsStore::ReadDword(std::u16string_view key,
                                                      std::u16string_view name) {
  std::optional<StoredValue> value = ReadValue(key, name);
  return value ? value->AsDword() : std::nullopt;
}

std::optional<std::u16string> SettingsStore::ReadString(std::u16string_view key,
                                                        std::u16string_view name) {
  std::optional<StoredValue> value = ReadValue(key, name);
  return value ? value->AsString() : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> SettingsStore::ReadBinary(std::u16string_view key,
                                                                   std::u16string_view name) {
  std::optional<StoredValue> value = ReadValue(key, name);
  if (!value || value->type != ValueType::Binary) return std::nullopt;
  return std::move(value->data);
}

bool SettingsStore::WriteValue(std::u16string_view key, std::u16string_view name, ValueType type,
                               std::span<const std::uint8_t> data) {
  return Write({PendingWrite::Value, std::u16string(key), std::u16string(name), type,
                std::vector<std::uint8_t>(data.begin(), data.end())});
}

bool SettingsStore::WriteDword(std::u16string_view key, std::u16string_view name,
                               std::uint32_t value) {
  std::uint8_t bytes[4];
  WriteLe32(bytes, value);
  return WriteValue(key, name, ValueType::Dword, bytes);
}

bool SettingsStore::WriteString(std::u16string_view key, std::u16string_view name,
                                std::u16string_view value) {
  std::vector<std::uint8_t> bytes;
  AppendUtf16Le(bytes, value);
  return WriteValue(key, name, ValueType::String, bytes);
}

bool SettingsStore::WriteBinary(std::u16string_view key, std::u16string_view name,
                                std::span<const std::uint8_t> value) {
  return WriteValue(key, name, ValueType::Binary, value);
}

bool SettingsStore::DeleteValue(std::u16string_view key, std::u16string_view name) {
  return Write({PendingWrite::RemoveValue,
                std::u16string(key),
                std::u16string(name),
                ValueType::Binary,
                {}});
}

bool SettingsStore::DeleteKeyTree(std::int64_t id) {
  // The tree is walked by SQLite rather than by recursion here, so that no depth of keys, nor a
  // loop of parents in a damaged file, can exhaust the stack.
  Statement values(*this,
                   "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT keys.id FROM keys"
                   " JOIN tree ON keys.parent = tree.id) DELETE FROM vals WHERE key IN tree");
  if (!values.Bind(1, id).Run()) return false;
  Statement keys(*this,
                 "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT keys.id FROM keys"
                 " JOIN tree ON keys.parent = tree.id) DELETE FROM keys WHERE id IN tree");
  return keys.Bind(1, id).Run();
}

bool SettingsStore::DeleteKey(std::u16string_view key) {
  if (SplitKey(key).empty()) return false;
  return Write({PendingWrite::RemoveKey, std::u16string(key), {}, ValueType::Binary, {}});
}

std::optional<StoredValue> SettingsStore::EnumValue(std::u16string_view key, std::size_t index) {
  std::optional<std::int64_t> id = FindKey(key);
  if (!id) return std::nullopt;
  Statement read(*this,
                 "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
  read.Bind(1, *id).Bind(2, static_cast<std::int64_t>(index));
  if (!read.Row()) return std::nullopt;
  return StoredValue{read.Text(0), static_cast<ValueType>(read.Int(1)), read.Blob(2)};
}

std::optional<std::u16string> SettingsStore::EnumKey(std::u16string_view key, std::size_t index) {
  std::optional<std::int64_t> id = FindKey(key);
  if (!id) return std::nullopt;
  Statement read(*this, "SELECT name FROM keys WHERE parent = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
  read.Bind(1, *id).Bind(2, static_cast<std::int64_t>(index));
  if (!read.Row()) return std::nullopt;
  return read.Text(0);
}

std::vector<StoredValue> SettingsStore::Values(std::u16string_view key) {
  std::vector<StoredValue> values;
  std::optional<std::int64_t> id = FindKey(key);
  if (!id) return values;
  Statement read(*this, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id");
  read.Bind(1, *id);
  while (read.Row())
    values.push_back({read.Text(0), static_cast<ValueType>(read.Int(1)), read.Blob(2)});
  return values;
}

std::vector<std::u16string> SettingsStore::Subkeys(std::u16string_view key) {
  std::vector<std::u16string> names;
  std::optional<std::int64_t> id = FindKey(key);
  if (!id) return names;
  Statement read(*this, "SELECT name FROM keys WHERE parent = ?1 ORDER BY id");
  read.Bind(1, *id);
  while (read.Row()) names.push_back(read.Text(0));
  return names;
}

}  // namespace tovin
