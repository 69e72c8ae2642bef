#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tovin {

// Value types, numbered as the registry numbers them.
enum class ValueType : int { String = 1, Binary = 3, Dword = 4 };

struct StoredValue {
  std::u16string name;  // empty for the key's default value
  ValueType type = ValueType::Binary;
  std::vector<std::uint8_t> data;  // DWORD: 4 bytes little-endian; string: UTF-16LE code units

  std::optional<std::uint32_t> AsDword() const;
  std::optional<std::u16string> AsString() const;
};

// The per-user hierarchical settings store that stands in for the registry of the current user.
// Keys are paths below HKEY_CURRENT_USER with "\" separators ("Software\Tovin\tovin-reader");
// key and value names compare without regard to ASCII case. Every write is its own durable
// transaction unless it runs inside Transaction(). Failures never throw: reads answer nothing,
// writes answer false.
//
// Opening only reads: the file is neither made, nor changed, nor moved until the first write.
// A write that the file refuses for a passing reason (another program holds its lock, the disk
// is full, an I/O error) is kept in memory, reads see it, and RetryPending() writes it later;
// such a write answers true, and PendingWrites() tells that it waits.
class SettingsStore {
 public:
  enum class Access { ReadWrite, ReadOnly };

  // Opens the database at this file for reading, waiting up to busyTimeoutMs for another
  // program's lock. A file that cannot be read (damaged, not a store of this reader, locked,
  // not a regular file) answers nothing and says why in ReadProblem(). With ReadWrite access
  // the first write makes a missing file, and moves a damaged or foreign one aside with a time
  // stamp for a fresh one; a read-only file (or folder) is read but not written; a file that is
  // locked, not a regular file or cannot be made leaves the settings in memory for the run.
  // Each of these is reported once. ReadOnly access never writes and reports nothing.
  explicit SettingsStore(std::filesystem::path file, int busyTimeoutMs = 10000,
                         Access access = Access::ReadWrite);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The user's store: $TOVIN_CONFIG_DIR/registry.sqlite3, else
  // $XDG_CONFIG_HOME/Tovin/registry.sqlite3, else ~/.config/Tovin/registry.sqlite3.
  static std::filesystem::path DefaultLocation();
  // The process-wide store at DefaultLocation(), opened on first use.
  static SettingsStore& Default();
  // Closes the process-wide store so that the next Default() opens DefaultLocation() again.
  static void ResetDefault();
  // The store this thread reads the settings from when it is not the one the process-wide store
  // belongs to (see WorkerSettings); none on that thread.
  static SettingsStore* ThreadStore();
  // How Default() opens the store from now on: its access, and how long a write waits for
  // another program's lock before it is kept for later (opening waits as the constructor does).
  static void ConfigureDefault(Access access, int writeWaitMs);

  const std::filesystem::path& File() const { return file_; }
  // False when writes cannot reach the file now: it is read-only, the settings live in memory
  // for this run only, or writes wait for RetryPending().
  bool Durable() const;
  // Why the stored settings could not be read; empty when they were, or when there are none yet.
  const std::u16string& ReadProblem() const { return readProblem_; }
  // How long a read or write waits from now on for another program's lock.
  void SetWriteWait(int milliseconds);

  // Writes kept in memory because the file refused them for a passing reason.
  std::size_t PendingWrites() const { return pending_.size(); }
  // The keys those writes change, each once, in the order first written.
  std::vector<std::u16string> PendingKeys() const;
  // Writes what waits, all at once; true when nothing waits any more.
  bool RetryPending();

  // Keys deeper or longer than this are refused: nothing that reads settings needs them, and
  // their cost grows with the square of the depth.
  static constexpr std::size_t kMaxKeyDepth = 512;
  static constexpr std::size_t kMaxKeyLength = 32767;
  static bool IsValidKey(std::u16string_view key);

  bool KeyExists(std::u16string_view key);
  bool CreateKey(std::u16string_view key);

  std::optional<StoredValue> ReadValue(std::u16string_view key, std::u16string_view name);
  std::optional<std::uint32_t> ReadDword(std::u16string_view key, std::u16string_view name);
  std::optional<std::u16string> ReadString(std::u16string_view key, std::u16string_view name);
  std::optional<std::vector<std::uint8_t>> ReadBinary(std::u16string_view key,
                                                      std::u16string_view name);

  // Writes create the missing keys of the path. Rewriting a value keeps its enumeration place.
  bool WriteValue(std::u16string_view key, std::u16string_view name, ValueType type,
                  std::span<const std::uint8_t> data);
  bool WriteDword(std::u16string_view key, std::u16string_view name, std::uint32_t value);
  bool WriteString(std::u16string_view key, std::u16string_view name, std::u16string_view value);
  bool WriteBinary(std::u16string_view key, std::u16string_view name,
                   std::span<const std::uint8_t> value);

  bool DeleteValue(std::u16string_view key, std::u16string_view name);
  // Deletes the key with all its values and everything below it.
  bool DeleteKey(std::u16string_view key);

  // Enumeration by index in creation order, as the registry enumerates.
  std::optional<StoredValue> EnumValue(std::u16string_view key, std::size_t index);
  std::optional<std::u16string> EnumKey(std::u16string_view key, std::size_t index);
  // The same, all at once.
  std::vector<StoredValue> Values(std::u16string_view key);
  std::vector<std::u16string> Subkeys(std::u16string_view key);

  // Runs body as one transaction: every write inside it lands, or none does (when body returns
  // false or the commit fails). Nested calls join the outer transaction. When the file refuses
  // the transaction for a passing reason, body runs once more on the copy kept in memory.
  bool Transaction(const std::function<bool()>& body);

 private:
  class Statement;
  // What opening the file found.
  enum class Opened : int {
    Ok,
    NeedsReadOnly,  // may be read but not written
    Damaged,        // SQLite finds it corrupt or not a database
    Foreign,        // a database, but not a store of this reader
    Locked,         // another program held it past the busy timeout
    NotAFile,
    CantCreate,
    Failed,  // any other error, in openCode_
  };

  enum class FileState : int {
    Absent,      // no file yet: the first write makes it
    Open,        // the file's connection reads (and, unless read-only, writes)
    Unreadable,  // damaged or foreign: the first write moves it aside
    Memory,      // settings live in memory for this run
  };

  // What a write may do now.
  enum class Writer : int { Ready, Refused, Later };
  // One write as it is kept until the file takes it.
  struct PendingWrite {
    enum Kind : int { Value, RemoveValue, RemoveKey, MakeKey } kind;
    std::u16string key;
    std::u16string name;
    ValueType type = ValueType::Binary;
    std::vector<std::uint8_t> data;
  };

  void OpenForReading();
  Opened Connect(bool writable);
  Opened Check();
  Opened Classify(int code);
  int SetUpWriter();
  Writer PrepareWriter();
  Writer CreateFresh();
  // The message for a file that could not be opened as it should: its name, then SQLite's error.
  static const char16_t* OpenProblem(Opened outcome);
  std::u16string DescribeProblem(Opened outcome) const;
  void CloseFile();
  void UseMemory(bool copyOfFile);
  void KeepInMemoryForTheRun(Opened outcome);
  bool MoveAside(const std::string& reason);
  void ReportOnce(const std::u16string& message);
  void FinalizeStatements(sqlite3* db);
  bool Failed(int code);
  std::optional<std::int64_t> FindKey(std::u16string_view key);
  std::optional<std::int64_t> FindOrMakeKey(std::u16string_view key);
  bool Apply(const PendingWrite& write);
  bool Write(PendingWrite write);
  bool RunWrite(const std::function<bool()>& body);
  bool RunOn(sqlite3* db, const std::function<bool()>& body);
  bool KeepAside(const std::function<bool()>& body);
  void KeepPending(PendingWrite write);
  bool DeleteKeyTree(std::int64_t id);
  sqlite3_stmt* Prepare(const char* sql);

  std::filesystem::path file_;
  Access access_;
  sqlite3* db_ = nullptr;      // where statements run: the file, or the copy in memory
  sqlite3* fileDb_ = nullptr;  // the file's connection, when it is open
  sqlite3* memoryDb_ = nullptr;
  FileState state_;
  std::string unreadableReason_;  // why a file that cannot be read is moved aside
  std::u16string readProblem_;
  std::vector<std::tuple<sqlite3*, const char*, sqlite3_stmt*>> statements_;
  std::vector<PendingWrite> pending_;
  std::vector<PendingWrite>* recording_ = nullptr;
  int busyTimeoutMs_;
  int writeWaitMs_;
  bool readOnly_ = false;
  bool writerReady_ = false;
  int openCode_ = 0;
  int lastCode_ = 0;
  int transactionDepth_ = 0;
  unsigned generation_ = 0;
  bool reportedFailure_ = false;
  bool reportedWaiting_ = false;
};

// While one lives, the settings its thread reads through Profile come from a read-only store of
// the thread's own over the file: a worker thread never touches the store of the user-interface
// thread, whose statements are not shared between threads. What that store keeps in memory for
// later writing is not seen here.
class WorkerSettings {
 public:
  explicit WorkerSettings(const std::filesystem::path& file);
  ~WorkerSettings();
  WorkerSettings(const WorkerSettings&) = delete;
  WorkerSettings& operator=(const WorkerSettings&) = delete;

 private:
  std::unique_ptr<SettingsStore> store_;
  SettingsStore* outer_;
};

}  // namespace tovin
