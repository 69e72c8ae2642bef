/*
 * Runs the small queries that tell what a database file is, and sorts SQLite's result codes into
 * damage and passing trouble. QueryInt goes through QueryText; ReadSchema reads an opened database
 * as well as the model that OwnSchema builds in memory, so the two can be compared as text. The
 * last two functions work from a path and need no connection.
 */
#include "platform/StoreDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tovin::storedb {

// A query without a row answers SQLITE_DONE, not SQLITE_OK, and leaves value as it was; SQL NULL
// gives an empty text.
int QueryText(sqlite3* db, const char* sql, std::string& value) {
  sqlite3_stmt* stmt = nullptr;
  int code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (code != SQLITE_OK) return code;
  code = sqlite3_step(stmt);
  if (code == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    // Copied before the finalize below, which frees SQLite's text.
    value = text ? reinterpret_cast<const char*>(text) : "";
    code = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return code;
}

int QueryInt(sqlite3* db, const char* sql, std::int64_t& value) {
  std::string text;
  int code = QueryText(db, sql, text);
  if (code == SQLITE_OK) value = std::strtoll(text.c_str(), nullptr, 10);
  return code;
}

int ReadSchema(sqlite3* db, std::vector<std::string>& rows) {
  sqlite3_stmt* stmt = nullptr;
  int code = sqlite3_prepare_v2(
      db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name", -1, &stmt, nullptr);
  if (code != SQLITE_OK) return code;
  while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::string row;
    for (int column = 0; column < 4; ++column) {
      const unsigned char* text = sqlite3_column_text(stmt, column);
      // The indexes SQLite makes for UNIQUE have no SQL text, so NULL is taken as empty; the
      // separator keeps neighbouring columns apart.
      row.append(text ? reinterpret_cast<const char*>(text) : "").push_back('\x1f');
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

const std::vector<std::string>& OwnSchema() {
  static const std::vector<std::string> schema = [] {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK &&
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK)
      ReadSchema(db, rows);
    // A handle has to be closed even when opening failed.
    sqlite3_close(db);
    return rows;
  }();
  return schema;
}

bool IsCorruption(int code) {
  // Extended codes keep the primary one in the low byte: SQLITE_CORRUPT_INDEX, 0x30B, gives 0x0B,
  // SQLITE_CORRUPT.
  int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsPassing(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_NOMEM:
      return true;
    default:
      return false;
  }
}

std::string ImmutableUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    // SQLite decodes %XX and ends the path at ? or #, so "/a b?" must become
    // "file:/a%20b%3F?immutable=1".
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7E) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?immutable=1";
}

bool CanWriteBeside(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  return ::access(file.c_str(), R_OK | W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace tovin::storedb
