/*
 * Keeps a tree of keys and their typed values in SQLite tables. Changes become PendingWrite
 * records, which Apply carries out inside a transaction that RunWrite arranges. When the file
 * can't take a write for a passing reason, the write goes to a database in memory and its record
 * waits in pending_ until RetryPending replays the records on the file. RunOn points db_ at the
 * database it works on, and reads and writes alike go through the short-lived Statement objects.
 */
#include "platform/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "platform/ErrorReport.h"
#include "platform/LittleEndian.h"
#include "platform/StoreDatabase.h"
#include "platform/Utf.h"

namespace tovin {

using namespace storedb;

namespace {

// This id stands for the empty path without a lookup, and top-level keys carry it as their parent.
constexpr std::int64_t kRootKey = 0;

std::vector<std::u16string_view> SplitKey(std::u16string_view key) {
  std::vector<std::u16string_view> parts;
  std::size_t start = 0;
  // For A\B, of size 3, start goes 0, 2, 4: the step past the last part is what ends the loop.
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

}  // namespace

std::optional<std::uint32_t> StoredValue::AsDword() const {
  // Data of the right type but another length gives none, as ReadLe32 needs four bytes.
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
  // The generation is noted so that Valid() can notice a replaced database. With a null stmt_ the
  // binds do nothing, and Row and Run answer false.
  Statement(SettingsStore& store, const char* sql)
      : store_(store), stmt_(store.Prepare(sql)), generation_(store.generation_) {}
  ~Statement() {
    // The statement is cached for its next user: left unreset it would refuse new bindings and
    // could hold its read lock. After a recovery the pointer belongs to the old database and is
    // left alone.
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
      // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 ends with this block while the
      // statement runs later.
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
    // To the caller an error looks like the end of the rows; the code goes to Failed.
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
  // Columns count from 0, whereas the indexes given to Bind count from 1.
  std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  std::u16string Text(int column) {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return FromUtf8Bytes(text ? reinterpret_cast<const char*>(text) : "");
  }
  std::vector<std::uint8_t> Blob(int column) {
    // SQLite gives a null pointer for a zero-length blob, which becomes an empty vector below. The
    // size is asked for after the data, so that it belongs to the form the pointer refers to.
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>{};
  }

 private:
  SettingsStore& store_;
  sqlite3_stmt* stmt_;
  unsigned generation_;
};

// The path column holds a key's full path, so one lookup finds it at any depth. None means that no
// row was found or that the read failed.
std::optional<std::int64_t> SettingsStore::FindKey(std::u16string_view key) {
  std::u16string path = NormalKey(key);
  if (path.empty()) return kRootKey;
  Statement find(*this, "SELECT id FROM keys WHERE path = ?1");
  find.Bind(1, path);
  if (!find.Row()) return std::nullopt;
  return find.Int(0);
}

// The length limit counts the key as it is spelled, while the depth counts where a name starts, so
// extra backslashes add no depth: A\\B is 4 characters long and 2 deep.
bool SettingsStore::IsValidKey(std::u16string_view key) {
  if (key.size() > kMaxKeyLength) return false;
  std::size_t depth = 0;
  for (std::size_t i = 0; i < key.size(); ++i)
    depth += key[i] != u'\\' && (i == 0 || key[i - 1] == u'\\');
  return depth <= kMaxKeyDepth;
}

// Walks down from the root and makes each missing level with the id of the one above as its
// parent. If A exists with id 5, A\B adds a single row with parent 5. It relies on a surrounding
// transaction: should a lower level fail, the rollback takes away the levels already made. An
// empty key gives the root's id.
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

// Commits when body returns true and rolls back otherwise; db_ stays on db afterwards in either
// case. lastCode_ is cleared first, so that the caller does not read a code from an earlier run.
bool SettingsStore::RunOn(sqlite3* db, const std::function<bool()>& body) {
  db_ = db;
  lastCode_ = SQLITE_OK;
  // IMMEDIATE takes the write lock now, so a file locked by another connection shows itself before
  // body has done anything.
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
  // This is also reached after a failed COMMIT, which can leave the transaction open and would
  // make the next BEGIN fail.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool SettingsStore::RunWrite(const std::function<bool()>& body) {
  // SQLite does not nest BEGIN, so a write made inside a running transaction joins it, and the
  // outer body's result decides whether it is kept.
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
  // In this state a write is finished once it is in the memory database; no record is kept for a
  // replay.
  if (state_ == FileState::Memory) return RunOn(memoryDb_, body);
  if (RunOn(fileDb_, body)) return true;
  // A failure that IsPassing accepts sends the write to wait and can still answer true. Other
  // failures go to Failed and answer false.
  bool passing = IsPassing(lastCode_);
  if (!passing) Failed(lastCode_);
  return passing && KeepAside(body);
}

// Runs body on the memory database while recording_ collects the writes that succeed. The records
// join pending_ only after the commit, so a body that was rolled back leaves nothing to replay.
bool SettingsStore::KeepAside(const std::function<bool()>& body) {
  UseMemory(true);
  std::vector<PendingWrite> writes;
  recording_ = &writes;
  // RunOn clears lastCode_, so the reason for the message has to be taken before it.
  const int reason = lastCode_;
  bool ok = RunOn(memoryDb_, body);
  recording_ = nullptr;
  if (!ok) return false;
  for (PendingWrite& write : writes) KeepPending(std::move(write));
  // The flag is set as it is tested, so one stretch of waiting gives one message; RetryPending
  // clears it once the file has taken everything.
  if (!std::exchange(reportedWaiting_, true))
    ReportErrorText(FormatText(
        u"Changes can't be saved in the settings file '%s' now (%s). They are kept, and saved as "
        u"soon as the file takes them again.",
        {FormatArg(file_.string()), FormatArg(std::string(sqlite3_errstr(reason)))}));
  return true;
}

// Replays the waiting writes in one transaction, so the file takes all of them or none. True means
// that nothing waits any more.
bool SettingsStore::RetryPending() {
  if (pending_.empty()) return true;
  // Ready can also come with state_ at Memory, where there is no open file to replay into.
  if (PrepareWriter() != Writer::Ready || state_ != FileState::Open) return false;
  bool ok = RunOn(fileDb_, [this] {
    // A removal that finds nothing does not stop the replay. Creating a key and deleting it while
    // waiting leaves just the RemoveKey record, and the file may never have had that key.
    for (const PendingWrite& write : pending_)
      if (!Apply(write) && write.kind != PendingWrite::RemoveValue &&
          write.kind != PendingWrite::RemoveKey)
        return false;
    return true;
  });
  if (!ok) {
    // RunOn left db_ on the file, which lacks the waiting writes, so db_ goes back to the database
    // that has them.
    db_ = memoryDb_;
    return false;
  }
  pending_.clear();
  reportedWaiting_ = false;
  // The statements go first, because sqlite3_close refuses to close a database that still has
  // some.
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
  // Removing a key drops the earlier records for it and for the keys below it; the added backslash
  // keeps A\B from matching A\BC. A new value drops an earlier write or removal of that same
  // value, but an earlier RemoveKey stays ahead of it, as it may have other values to remove. The
  // remaining kinds drop nothing.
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

// Names each key once, in the order of its first waiting record.
std::vector<std::u16string> SettingsStore::PendingKeys() const {
  std::vector<std::u16string> keys;
  for (const PendingWrite& write : pending_) {
    std::u16string key = NormalKey(write.key);
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
  }
  return keys;
}

// Writes that body makes through this store share one transaction, and returning false undoes
// them. The body may run twice, first on the file and then on the memory database, so its effects
// outside the store must bear repeating.
bool SettingsStore::Transaction(const std::function<bool()>& body) { return RunWrite(body); }

// Carries out one record on db_, within a transaction the caller has opened. First writes and
// replays both pass through here, so they have the same effect.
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
      // Deleting no row is not an error to SQLite, so the change count is what makes removing a
      // missing value answer false.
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

// The record is taken only after Apply succeeded, and only while KeepAside has set recording_; a
// write that goes to the file leaves none.
bool SettingsStore::Write(PendingWrite write) {
  return RunWrite([&] {
    if (!Apply(write)) return false;
    if (recording_) recording_->push_back(write);
    return true;
  });
}

bool SettingsStore::KeyExists(std::u16string_view key) { return FindKey(key).has_value(); }

bool SettingsStore::CreateKey(std::u16string_view key) {
  // The type is a filler: Apply does not look at it for this kind.
  return Write({PendingWrite::MakeKey, std::u16string(key), {}, ValueType::Binary, {}});
}

std::optional<StoredValue> SettingsStore::ReadValue(std::u16string_view key,
                                                    std::u16string_view name) {
  // One statement per read: the key is found by its whole path.
  std::u16string path = NormalKey(key);
  // The root is known by its id 0 and not by a path, so it has its own statement. The name is ?2
  // in both, so that it is bound the same way.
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
  // The bytes are stored lowest first on every machine: 0x01020304 becomes 04 03 02 01.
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

// The values go before the keys, because the tree is found through the parent links in keys; with
// those rows gone nothing would lead to the values.
bool SettingsStore::DeleteKeyTree(std::int64_t id) {
  // The tree is walked by SQLite rather than by recursion here, so that no depth of keys, nor a
  // loop of parents in a damaged file, can exhaust the stack.
  Statement values(*this,
                   "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT keys.id FROM keys"
                   " JOIN tree ON keys.parent = tree.id) DELETE FROM vals WHERE key IN tree");
  // UNION drops ids already found, which is what ends the walk when parents form a loop.
  if (!values.Bind(1, id).Run()) return false;
  Statement keys(*this,
                 "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT keys.id FROM keys"
                 " JOIN tree ON keys.parent = tree.id) DELETE FROM keys WHERE id IN tree");
  return keys.Bind(1, id).Run();
}

bool SettingsStore::DeleteKey(std::u16string_view key) {
  // An empty key, or one of backslashes alone, means the root, which can't be deleted.
  if (SplitKey(key).empty()) return false;
  return Write({PendingWrite::RemoveKey, std::u16string(key), {}, ValueType::Binary, {}});
}

// The index counts from 0 in the order of the ids and is looked up afresh at each call. Deleting
// during an enumeration therefore shifts what follows: once the value at 0 is gone, the one that
// was at 1 is at 0.
std::optional<StoredValue> SettingsStore::EnumValue(std::u16string_view key, std::size_t index) {
  std::optional<std::int64_t> id = FindKey(key);
  if (!id) return std::nullopt;
  Statement read(*this,
                 "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
  read.Bind(1, *id).Bind(2, static_cast<std::int64_t>(index));
  if (!read.Row()) return std::nullopt;
  return StoredValue{read.Text(0), static_cast<ValueType>(read.Int(1)), read.Blob(2)};
}

// Gives the name of a direct subkey, not its path. None past the last index lets a caller stop
// there.
std::optional<std::u16string> SettingsStore::EnumKey(std::u16string_view key, std::size_t index) {
  std::optional<std::int64_t> id = FindKey(key);
  if (!id) return std::nullopt;
  Statement read(*this, "SELECT name FROM keys WHERE parent = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
  read.Bind(1, *id).Bind(2, static_cast<std::int64_t>(index));
  if (!read.Row()) return std::nullopt;
  return read.Text(0);
}

// Reads the list with one statement, where EnumValue would look up the key again for each index. A
// missing key gives an empty list, just like a key without values.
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

// Lists direct subkeys only. The names are copied out before the return, so the caller may delete
// keys while going through them.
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
