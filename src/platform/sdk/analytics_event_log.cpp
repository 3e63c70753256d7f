/*
 * Keeps analytics events in one SQLite table. The writable constructor opens and checks the
 * database; if the failure points to the file itself, it renames the file and opens once more.
 * Opening for reading goes through the same open(), which then returns before it writes anything.
 * After open() there is either a live handle or none, with problem_ and lastRc_ telling why, and
 * append() and the queries return early without one. append() reuses the INSERT that a writable
 * open() prepares last.
 */
#include "sdk/analytics_event_log.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/log.h"
#include "store/corrupt_file.h"

namespace rr {

namespace fs = std::filesystem;

namespace {

// SQLite stores this text in its schema table and layoutMatches() compares it character for
// character, so even a changed space makes existing logs count as foreign and be moved aside.
constexpr const char* kSchema =
    "CREATE TABLE events (id INTEGER PRIMARY KEY, time REAL NOT NULL, name TEXT NOT NULL, "
    "parameters TEXT NOT NULL)";

// Finalizes on every way out of a scope; a statement that failed to prepare is null, which
// sqlite3_finalize accepts.
struct LogStatement {
  sqlite3_stmt* stmt = nullptr;
  ~LogStatement() { sqlite3_finalize(stmt); }
};

// A NULL column becomes an empty string. The byte count is asked for after the text, as SQLite
// requires, and keeps embedded zero bytes.
std::string text(sqlite3_stmt* s, int column) {
  const unsigned char* t = sqlite3_column_text(s, column);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, column)))
           : std::string();
}

// Needs the handle still open to give the detailed message; without one, only the generic text for
// the code is left.
std::string describeSqlite(sqlite3* db, int rc) {
  return std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + " (code " + std::to_string(rc) + ")";
}

// Damage, a foreign file or a file we may not write: worth moving aside. Anything else
// (busy, out of memory) leaves the file as it is.
bool movable(int rc) {
  // Extended codes carry the primary code in their low byte: 526 (a directory in place of the
  // file) & 0xff is 14, SQLITE_CANTOPEN.
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
      return true;
    default:
      return false;
  }
}

// Exactly one table `events` with the columns this log writes.
bool layoutMatches(sqlite3* db) {
  LogStatement s;
  if (sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_schema WHERE type = 'table'", -1, &s.stmt, nullptr) !=
      SQLITE_OK)
    return false;
  int tables = 0;
  bool ours = false;
  // `ours` holds the result for the last row only, which is enough because the count must be
  // exactly one.
  while (sqlite3_step(s.stmt) == SQLITE_ROW) {
    ++tables;
    ours = text(s.stmt, 0) == "events" && text(s.stmt, 1) == kSchema;
  }
  return tables == 1 && ours;
}

}  // namespace

AnalyticsEventLog::AnalyticsEventLog(std::string path) : path_(std::move(path)) {
  if (open(false)) return;
  // lastRc_ decides here: a busy file keeps its place, and an in-memory log has nothing to rename.
  if (!path_.empty() && movable(lastRc_)) {
    std::string aside = corruptAsideName(path_);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (!ec) {
      // SQLite finds these side files by the database's name, so they must follow it; a leftover
      // -wal would otherwise sit beside the new log.
      for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code sec;
        if (fs::exists(fs::symlink_status(path_ + suffix, sec))) fs::rename(path_ + suffix, aside + suffix, sec);
      }
      // Logged before the second open(), which clears or replaces problem_.
      Log::error("analytics: event log " + path_ + " " + problem_ + "; moved it to " + aside +
                 " and started a new log");
      if (open(false)) return;
    } else {
      problem_ += " and could not be moved aside (" + ec.message() + ")";
    }
  }
  Log::error("analytics: event log " + (path_.empty() ? std::string("(memory)") : path_) + " " + problem_ +
             "; events are not kept");
}

AnalyticsEventLog::AnalyticsEventLog(std::string path, ReadOnly) : path_(std::move(path)) { open(true); }

std::unique_ptr<AnalyticsEventLog> AnalyticsEventLog::openForReading(const std::string& path, std::string& error) {
  std::error_code ec;
  // Also refuses an empty path, which open() would take as a request for an in-memory database.
  if (!fs::is_regular_file(path, ec)) {
    error = path + ": no event log there";
    return nullptr;
  }
  std::unique_ptr<AnalyticsEventLog> log(new AnalyticsEventLog(path, ReadOnly{}));
  if (!log->isOpen()) {
    error = path + ": " + log->problem();
    return nullptr;
  }
  return log;
}

AnalyticsEventLog::~AnalyticsEventLog() { close(); }

// The statement goes before its connection. Both calls accept null, so closing twice or after a
// failed open is harmless.
void AnalyticsEventLog::close() {
  sqlite3_finalize(insert_);
  insert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool AnalyticsEventLog::open(bool readOnly) {
  close();
  lastRc_ = SQLITE_OK;
  // The message is built before close(), which drops the handle it is read from.
  auto failed = [&](int rc, const std::string& what) {
    lastRc_ = rc;
    problem_ = what + ": " + describeSqlite(db_, rc);
    close();
    return false;
  };
  std::error_code ec;
  const bool memory = path_.empty();
  // symlink_status does not follow links, so a dangling link counts as existing and is then
  // refused as not a regular file.
  bool existed = !memory && fs::exists(fs::symlink_status(path_, ec));
  if (existed && !fs::is_regular_file(path_, ec)) {
    lastRc_ = SQLITE_CANTOPEN;
    problem_ = "is not a regular file";
    return false;
  }
  if (!memory && !existed && !readOnly) {
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
  }
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(memory ? ":memory:" : path_.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    bool r = failed(rc, "could not be opened");
    // Opening usually fails with SQLITE_CANTOPEN, which movable() accepts; this code keeps the
    // constructor from renaming a file that does not exist.
    if (!existed) lastRc_ = SQLITE_ERROR;  // nothing there to move aside
    return r;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  // SQLite may fall back to a read-only connection when write access is denied, and still report
  // success.
  if (!readOnly && sqlite3_db_readonly(db_, "main") == 1) return failed(SQLITE_READONLY, "cannot be written");

  // Statements are done with before the pragmas below: an open read would block WAL.
  bool fresh = false;
  {
    // Opening does not yet read the file, so content that is no database first shows up here.
    // Damage comes back as a row of text other than "ok", not as an error code.
    LogStatement check;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check.stmt);
    if (rc != SQLITE_ROW) return failed(rc, "could not be read");
    if (text(check.stmt, 0) != "ok") return failed(SQLITE_CORRUPT, "failed its integrity check");
  }
  {
    LogStatement count;
    rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &count.stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(count.stmt);
    if (rc != SQLITE_ROW) return failed(rc, "could not be read");
    // An empty schema means a new or zero-length file: a writer creates the table in it, a reader
    // refuses it.
    fresh = sqlite3_column_int(count.stmt, 0) == 0;
  }
  if (fresh && readOnly) return failed(SQLITE_FORMAT, "holds no events table");
  if (!fresh && !layoutMatches(db_)) return failed(SQLITE_FORMAT, "does not hold this game's event log");
  if (readOnly) return true;

  // WAL with synchronous=FULL: each appended batch is one log write and one fsync.
  if (!memory) {
    rc = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "could not be set up");
  }
  if (fresh) {
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "could not be set up");
  }
  // Prepared after the table exists, since preparing looks it up, and kept until close() for all
  // batches.
  rc = sqlite3_prepare_v3(db_, "INSERT INTO events (time, name, parameters) VALUES (?1, ?2, ?3)", -1,
                          SQLITE_PREPARE_PERSISTENT, &insert_, nullptr);
  if (rc != SQLITE_OK) return failed(rc, "could not be set up");
  problem_.clear();
  return true;
}

bool AnalyticsEventLog::append(const std::vector<LoggedEvent>& events) {
  if (!db_ || !insert_) return false;
  if (events.empty()) return true;
  // Takes the write lock at once, so another writer is met here, before any row is inserted, after
  // waiting up to the busy timeout.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (size_t i = 0; rc == SQLITE_OK && i < events.size(); ++i) {
    const LoggedEvent& e = events[i];
    // A statement that has been stepped must be reset before it takes new values.
    sqlite3_reset(insert_);
    rc = sqlite3_bind_double(insert_, 1, e.time);
    if (rc == SQLITE_OK)
      rc = sqlite3_bind_text(insert_, 2, e.name.data(), static_cast<int>(e.name.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
      rc = sqlite3_bind_text(insert_, 3, e.parameters.data(), static_cast<int>(e.parameters.size()),
                             SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(insert_);
    // A finished insert reports SQLITE_DONE; turning it into SQLITE_OK lets the loop go on, while
    // any other code ends it.
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  // The results are ignored so that rc keeps the first error and decides between COMMIT and
  // rollback.
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    std::string problem = describeSqlite(db_, rc);
    // After some errors, such as a full disk, SQLite has already rolled back, and a failed BEGIN
    // left no transaction. Autocommit is then on and there is nothing to undo.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::error("analytics: could not append " + std::to_string(events.size()) + " event(s) to " + path_ + ": " +
               problem);
    return false;
  }
  return true;
}

std::vector<LoggedEvent> AnalyticsEventLog::events() {
  std::vector<LoggedEvent> out;
  if (!db_) return out;
  LogStatement s;
  if (sqlite3_prepare_v2(db_, "SELECT time, name, parameters FROM events ORDER BY id", -1, &s.stmt, nullptr) !=
      SQLITE_OK)
    return out;
  // LoggedEvent takes name, parameters, time, while the query returns time first, hence columns 1,
  // 2, 0.
  while (sqlite3_step(s.stmt) == SQLITE_ROW)
    out.push_back({text(s.stmt, 1), text(s.stmt, 2), sqlite3_column_double(s.stmt, 0)});
  return out;
}

std::vector<std::pair<std::string, int64_t>> AnalyticsEventLog::countsByName() {
  std::vector<std::pair<std::string, int64_t>> out;
  if (!db_) return out;
  LogStatement s;
  // Names sort by byte value, so "Zoo" comes before "apple".
  if (sqlite3_prepare_v2(db_, "SELECT name, count(*) FROM events GROUP BY name ORDER BY name", -1, &s.stmt,
                         nullptr) != SQLITE_OK)
    return out;
  while (sqlite3_step(s.stmt) == SQLITE_ROW) out.emplace_back(text(s.stmt, 0), sqlite3_column_int64(s.stmt, 1));
  return out;
}

}  // namespace rr
