#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
class SettingsStore {
 public:
  // Opens (creating) the database at this file, waiting up to busyTimeoutMs for another
  // program's lock. Only a database that SQLite finds damaged, or one that is not a store of this
  // reader, is moved aside with a time stamp and replaced by a fresh one. A read-only file is
  // read but not written; a file that is locked, not a regular file or cannot be made leaves the
  // settings in memory for the run. Each of these is reported once.
  explicit SettingsStore(std::filesystem::path file, int busyTimeoutMs = 10000);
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

  const std::filesystem::path& File() const { return file_; }
  // False when writes cannot reach the file: it is read-only, or the settings live in memory
  // for this run only.
  bool Durable() const { return durable_; }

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
  // false or the commit fails). Nested calls join the outer transaction.
  bool Transaction(const std::function<bool()>& body);

 private:
  class Statement;
  enum class Opened : int;
  Opened Open(bool readOnly);
  Opened Check(bool readOnly);
  Opened Classify(int code);
  // The message for a file that could not be opened as it should: its name, then SQLite's error.
  static const char16_t* OpenProblem(Opened outcome);
  void CloseDatabase();
  void OpenFallback();
  bool MoveAside(const std::string& reason);
  void ReportOnce(const std::u16string& message);
  bool Exec(const char* sql);
  bool Failed(int code);
  std::optional<std::int64_t> FindKey(std::u16string_view key);
  std::optional<std::int64_t> MakeKey(std::u16string_view key);
  bool InWrite(const std::function<bool()>& body);
  bool DeleteKeyTree(std::int64_t id);
  sqlite3_stmt* Prepare(const char* sql);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::vector<std::pair<const char*, sqlite3_stmt*>> statements_;
  int busyTimeoutMs_;
  bool durable_ = false;
  int openCode_ = 0;
  int transactionDepth_ = 0;
  unsigned generation_ = 0;
  bool reportedFailure_ = false;
};

}  // namespace tovin
