/*
 * Keeps the library's books and the folders to scan in an SQLite database, falling back to memory
 * when the file cannot be used. Each query or change prepares a Statement, binds its values in
 * placeholder order and steps it; ReadBook and BindBook translate between rows and LibraryBook.
 * Removed books stay as flagged rows: Books and Find leave them out, while KnownFiles still
 * reports them to scans. Begin and Commit let a caller group writes; outside them each write
 * commits by itself.
 */
#include "records/LibraryStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <system_error>

#include "platform/SettingsStore.h"

namespace tovin {

namespace {

// Run on every open; IF NOT EXISTS leaves existing tables alone, so a column added here does not
// reach a database already made. Put's ON CONFLICT relies on path being UNIQUE, and the index
// serves FindMoved.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS books("
    " id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, size INTEGER NOT NULL,"
    " mtime INTEGER NOT NULL, hash INTEGER NOT NULL, format INTEGER NOT NULL,"
    " readable INTEGER NOT NULL, title TEXT NOT NULL, authors TEXT NOT NULL,"
    " series TEXT NOT NULL, number TEXT NOT NULL, language TEXT NOT NULL, cover TEXT NOT NULL,"
    " progress INTEGER NOT NULL, last_read INTEGER NOT NULL, removed INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS books_by_hash ON books(size, hash);"
    "CREATE TABLE IF NOT EXISTS folders(path TEXT PRIMARY KEY);";

// The order is a contract: ReadBook reads by position, BindBook binds in the same order, and Put
// has 14 placeholders for these 14 columns.
constexpr const char* kColumns =
    "path, size, mtime, hash, format, readable, title, authors, series, number, language, cover,"
    " progress, last_read";

// Copies of one file are looked at no further than this many when a new one may be a moved one:
// a shelf of thousands of copies must not make each new copy look at all the others.
constexpr int kMaxMovedCandidates = 16;

// Authors are kept apart by a character no name holds.
constexpr char16_t kAuthorSeparator = u'\n';

// One prepared statement, finalized when it goes.
class Statement {
 public:
  // A failed prepare leaves stmt_ null; Step and Done then answer false, so callers see no rows or
  // a failed write.
  Statement(sqlite3* db, const std::string& sql) {
    if (db) sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Valid() const { return stmt_ != nullptr; }
  Statement& Bind(std::u16string_view text) {
    // The length is in bytes, two per character. SQLITE_TRANSIENT makes SQLite copy the text,
    // needed because BindBook passes the temporary from JoinAuthors, which is gone before Done
    // runs.
    sqlite3_bind_text16(stmt_, ++bound_, text.data(), static_cast<int>(text.size() * 2),
                        SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(std::int64_t value) {
    sqlite3_bind_int64(stmt_, ++bound_, value);
    return *this;
  }
  bool Step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
  bool Done() { return stmt_ && sqlite3_step(stmt_) == SQLITE_DONE; }
  std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  std::u16string Text(int column) {
    // Fetched before the byte count, since this call may convert the value to UTF-16. SQL NULL
    // gives an empty string.
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, column));
    const int bytes = sqlite3_column_bytes16(stmt_, column);
    return text ? std::u16string(text, static_cast<std::size_t>(bytes) / 2) : std::u16string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int bound_ = 0;
};

std::u16string JoinAuthors(const std::vector<std::u16string>& authors) {
  std::u16string joined;
  for (const std::u16string& author : authors) {
    if (!joined.empty()) joined += kAuthorSeparator;
    joined += author;
  }
  return joined;
}

// Undoes JoinAuthors: "A\nB" gives A and B, and empty text gives no authors.
std::vector<std::u16string> SplitAuthors(std::u16string_view joined) {
  std::vector<std::u16string> authors;
  while (!joined.empty()) {
    const std::size_t cut = joined.find(kAuthorSeparator);
    authors.emplace_back(joined.substr(0, cut));
    joined = cut == std::u16string_view::npos ? std::u16string_view() : joined.substr(cut + 1);
  }
  return authors;
}

LibraryBook ReadBook(Statement& row) {
  LibraryBook book;
  book.path = row.Text(0);
  book.stamp = {static_cast<std::uint64_t>(row.Int(1)), row.Int(2)};
  // SQLite integers are signed, so a hash with its top bit set is negative in the table; the cast
  // restores the same 64 bits.
  book.hash = static_cast<std::uint64_t>(row.Int(3));
  book.format = static_cast<int>(row.Int(4));
  book.readable = row.Int(5) != 0;
  book.metadata.title = row.Text(6);
  book.metadata.authors = SplitAuthors(row.Text(7));
  book.metadata.series = row.Text(8);
  book.metadata.seriesNumber = row.Text(9);
  book.metadata.language = row.Text(10);
  book.metadata.cover = row.Text(11);
  book.progress = static_cast<int>(row.Int(12));
  book.lastRead = static_cast<std::uint64_t>(row.Int(13));
  return book;
}

Statement& BindBook(Statement& statement, const LibraryBook& book) {
  return statement.Bind(book.path)
      .Bind(static_cast<std::int64_t>(book.stamp.size))
      .Bind(book.stamp.mtime)
      .Bind(static_cast<std::int64_t>(book.hash))
      .Bind(std::int64_t{book.format})
      .Bind(std::int64_t{book.readable})
      .Bind(book.metadata.title)
      .Bind(JoinAuthors(book.metadata.authors))
      .Bind(book.metadata.series)
      .Bind(book.metadata.seriesNumber)
      .Bind(book.metadata.language)
      .Bind(book.metadata.cover)
      .Bind(std::int64_t{book.progress})
      .Bind(static_cast<std::int64_t>(book.lastRead));
}

// Whether the file of a path is still there; a member of an archive is there with its archive.
bool StillThere(const std::u16string& path) {
  std::filesystem::path file(path);
  std::error_code error;
  while (!file.empty() && file != file.root_path()) {
    // Climbs to the nearest path that exists. For /b/a.zip/x.fb2 that is a.zip, a regular file, so
    // the book is there; with a.zip gone it is the folder /b, so the book is gone.
    if (std::filesystem::exists(file, error)) return std::filesystem::is_regular_file(file, error);
    file = file.parent_path();
  }
  return false;
}

}  // namespace

LibraryStore::LibraryStore(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  // The open and all three Run calls must succeed for the file to be used. WAL lets readers go on
  // during a write; NORMAL syncs less often, so a power cut may lose the latest commits.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
          SQLITE_OK &&
      Run("PRAGMA journal_mode=WAL") && Run("PRAGMA synchronous=NORMAL") && Run(kSchema)) {
    ::chmod(file.c_str(), 0600);
    durable_ = true;
  } else {
    // A damaged or unwritable file: the library lives in memory for the run.
    sqlite3_close(db_);
    db_ = nullptr;
    sqlite3_open(":memory:", &db_);
    Run(kSchema);
  }
  sqlite3_busy_timeout(db_, 2000);
}

LibraryStore::~LibraryStore() { sqlite3_close(db_); }

std::filesystem::path LibraryStore::DefaultLocation() {
  return SettingsStore::DefaultLocation().parent_path() / "library.sqlite3";
}

bool LibraryStore::Run(const char* sql) {
  return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Ordered by id, so books stay in the order they were added; Put and Move update a row in place
// and keep its id.
std::vector<LibraryBook> LibraryStore::Books() {
  std::vector<LibraryBook> books;
  Statement rows(db_,
                 std::string("SELECT ") + kColumns + " FROM books WHERE removed = 0 ORDER BY id");
  while (rows.Step()) books.push_back(ReadBook(rows));
  return books;
}

std::optional<LibraryBook> LibraryStore::Find(std::u16string_view path) {
  Statement row(db_,
                std::string("SELECT ") + kColumns + " FROM books WHERE path = ? AND removed = 0");
  if (!row.Bind(path).Step()) return std::nullopt;
  return ReadBook(row);
}

// Removed rows are included on purpose: a scan then skips a removed book while its file is
// unchanged. Left out, it would be read as new and come back, as Put clears the flag.
std::unordered_map<std::u16string, FileStamp> LibraryStore::KnownFiles() {
  std::unordered_map<std::u16string, FileStamp> known;
  Statement rows(db_, "SELECT path, size, mtime FROM books");
  while (rows.Step())
    known.emplace(rows.Text(0), FileStamp{static_cast<std::uint64_t>(rows.Int(1)), rows.Int(2)});
  return known;
}

// Inserts the book or refreshes its row. ReadLibraryBook sets neither progress nor lastRead, so
// the larger value wins for both: stored 40 and incoming 0 leave 40.
bool LibraryStore::Put(const LibraryBook& book) {
  Statement put(db_, std::string("INSERT INTO books(") + kColumns +
                         ", removed) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0) ON CONFLICT(path) DO "
                         "UPDATE SET size=excluded.size, mtime=excluded.mtime, hash=excluded.hash,"
                         " format=excluded.format, readable=excluded.readable,"
                         " title=excluded.title, authors=excluded.authors,"
                         " series=excluded.series, number=excluded.number,"
                         " language=excluded.language, cover=excluded.cover,"
                         " progress=MAX(progress, excluded.progress),"
                         " last_read=MAX(last_read, excluded.last_read), removed=0");
  return BindBook(put, book).Done();
}

// Flags the row instead of deleting it, so that KnownFiles goes on reporting it. An UPDATE that
// matches nothing still succeeds, so sqlite3_changes tells whether a book was there.
bool LibraryStore::Remove(std::u16string_view path) {
  Statement remove(db_, "UPDATE books SET removed = 1 WHERE path = ? AND removed = 0");
  return remove.Bind(path).Done() && sqlite3_changes(db_) > 0;
}

// Unlike Put, this can lower the progress. It also brings a removed book back; an unknown path
// answers false.
bool LibraryStore::SetProgress(std::u16string_view path, int percent, std::uint64_t lastRead) {
  Statement set(db_, "UPDATE books SET progress = ?, last_read = ?, removed = 0 WHERE path = ?");
  return set.Bind(std::int64_t{percent})
             .Bind(static_cast<std::int64_t>(lastRead))
             .Bind(path)
             .Done() &&
         sqlite3_changes(db_) > 0;
}

// An equal or older time matches no row and answers false; a removed book stays removed.
bool LibraryStore::NoteLastRead(std::u16string_view path, std::uint64_t lastRead) {
  Statement note(db_, "UPDATE books SET last_read = ? WHERE path = ? AND last_read < ?");
  return note.Bind(static_cast<std::int64_t>(lastRead))
             .Bind(path)
             .Bind(static_cast<std::int64_t>(lastRead))
             .Done() &&
         sqlite3_changes(db_) > 0;
}

std::optional<LibraryBook> LibraryStore::FindMoved(std::uint64_t size, std::uint64_t hash) {
  // Rows whose file still exists are copies, not moves, and are passed over. LIMIT counts them all
  // the same, so a gone file behind 16 existing copies is not found.
  Statement rows(db_, std::string("SELECT ") + kColumns +
                          " FROM books WHERE size = ? AND hash = ? AND removed = 0 LIMIT " +
                          std::to_string(kMaxMovedCandidates));
  rows.Bind(static_cast<std::int64_t>(size)).Bind(static_cast<std::int64_t>(hash));
  while (rows.Step()) {
    LibraryBook book = ReadBook(rows);
    if (!StillThere(book.path)) return book;
  }
  return std::nullopt;
}

bool LibraryStore::Move(std::u16string_view from, const LibraryBook& to) {
  // Paths are unique, so a row already at the new path, such as a removed one that Find does not
  // show, has to go before the UPDATE. from must differ from to.path, or the book's own row is
  // deleted here.
  Statement clear(db_, "DELETE FROM books WHERE path = ?");
  clear.Bind(to.path).Done();
  Statement move(db_, "UPDATE books SET path = ?, size = ?, mtime = ?, removed = 0 WHERE path = ?");
  return move.Bind(to.path)
             .Bind(static_cast<std::int64_t>(to.stamp.size))
             .Bind(to.stamp.mtime)
             .Bind(from)
             .Done() &&
         sqlite3_changes(db_) > 0;
}

std::vector<std::u16string> LibraryStore::Folders() {
  std::vector<std::u16string> folders;
  Statement rows(db_, "SELECT path FROM folders ORDER BY rowid");
  while (rows.Step()) folders.push_back(rows.Text(0));
  return folders;
}

// A folder already listed is ignored and still answers true.
bool LibraryStore::AddFolder(std::u16string_view folder) {
  Statement add(db_, "INSERT OR IGNORE INTO folders(path) VALUES(?)");
  return add.Bind(folder).Done();
}

bool LibraryStore::RemoveFolder(std::u16string_view folder) {
  Statement remove(db_, "DELETE FROM folders WHERE path = ?");
  return remove.Bind(folder).Done() && sqlite3_changes(db_) > 0;
}

// Transactions do not nest: BEGIN inside an open one fails, and the first Commit then ends the
// outer one.
void LibraryStore::Begin() { Run("BEGIN"); }

void LibraryStore::Commit() { Run("COMMIT"); }

}  // namespace tovin
