#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

// What the settings store asks of SQLite beside its statements: the tables and the mark of a
// store of this reader, the one-value queries that run while a file is opened, and what a
// failure code means.
namespace tovin::storedb {

inline constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE,"
    " path TEXT NOT NULL UNIQUE COLLATE NOCASE, UNIQUE(parent, name));"
    "CREATE TABLE IF NOT EXISTS vals("
    " id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, name));";

// Marks a store of this reader in the database header ("TvNR").
inline constexpr std::int32_t kApplicationId = 0x54764E52;
inline constexpr int kSchemaVersion = 1;

// These run while the store is being opened, before any statement is cached; each answers an
// SQLite result code.
int QueryText(sqlite3* db, const char* sql, std::string& value);
int QueryInt(sqlite3* db, const char* sql, std::int64_t& value);
// Every object of the database's schema, as one text each, in name order.
int ReadSchema(sqlite3* db, std::vector<std::string>& rows);
// The schema that kSchema makes, which every store of this reader has.
const std::vector<std::string>& OwnSchema();

bool IsCorruption(int code);
// Failures of a write that pass: another program's lock, a full disk, an unreadable or
// unwritable moment of the medium. The write is kept and tried again.
bool IsPassing(int code);

// A URI that opens the file without taking locks or reading a write-ahead log: a store in a
// folder (or on a medium) that cannot be written, where SQLite cannot make its shared-memory
// file beside the database.
std::string ImmutableUri(const std::filesystem::path& file);
// Whether SQLite may write the file and make its journal files beside it.
bool CanWriteBeside(const std::filesystem::path& file);

}  // namespace tovin::storedb
