#include "sqlite_store.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#include "../core/log.h"
#include "net/json_reader.h"
#include "store/corrupt_file.h"

namespace rr {

namespace fs = std::filesystem;

namespace {

// What to do with a file that failed to open.
enum class Verdict {
  Ok,
  Unusable,  // not a database, damaged, another layout: move it aside and start empty
  Failed,    // out of file handles, I/O, read-only, busy, no folder: leave the file alone,
             // run from memory and keep trying
};

using Notes = SqliteStore::Notes;

void write(Notes& notes) {
  for (auto& [level, text] : notes) Log::write(level, text);
  notes.clear();
}

std::string quotedKey(const std::string& key) { return quotedText(key); }

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Only what the bytes of the file say is damage. Everything else may pass (a handle freed,
// a disk remounted), and moving a healthy file aside would hide the player's progress.
Verdict verdictFor(int rc) {
  if (rc == SQLITE_IOERR_SHORT_READ) return Verdict::Unusable;  // a file cut short
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return Verdict::Unusable;
    default:
      return Verdict::Failed;
  }
}

std::string describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return text + " (code " + std::to_string(rc) + ")";
}

// Runs a fixed statement and collects the first column of every row as text.
int query(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(s.stmt, 0);
    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                      static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

struct OpenResult {
  Verdict verdict = Verdict::Ok;
  std::string problem;
};

OpenResult fail(sqlite3* db, int rc, const std::string& what) {
  return {verdictFor(rc), what + ": " + describe(db, rc)};
}

// The one layout this store writes: exactly the table `entries` with (key, value).
bool layoutMatches(sqlite3* db, int& rc) {
  std::vector<std::string> tables;
  rc = query(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", tables);
  if (rc != SQLITE_OK || tables != std::vector<std::string>{"entries"}) return false;
  Statement s;
  rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('entries') ORDER BY cid", -1,
                          &s.stmt, nullptr);
  if (rc != SQLITE_OK) return false;
  std::vector<std::pair<std::string, int>> columns;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(s.stmt, 0);
    columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "",
                         sqlite3_column_int(s.stmt, 1));
  }
  if (rc != SQLITE_DONE) return false;
  rc = SQLITE_OK;
  return columns == std::vector<std::pair<std::string, int>>{{"key", 1}, {"value", 0}};
}

OpenResult load(sqlite3* db, std::map<std::string, StoreValue>& values, const std::string& path, Notes& notes) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return fail(db, rc, "could not be read");
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const void* keyBytes = sqlite3_column_blob(s.stmt, 0);
    std::string key(keyBytes ? static_cast<const char*>(keyBytes) : "",
                    static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
    switch (sqlite3_column_type(s.stmt, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 v = sqlite3_column_int64(s.stmt, 1);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
          values.insert_or_assign(key, StoreValue{static_cast<int32_t>(v)});
          continue;
        }
        break;
      }
      case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_column_text(s.stmt, 1);
        values.insert_or_assign(
            key, StoreValue{std::string(reinterpret_cast<const char*>(text),
                                        static_cast<size_t>(sqlite3_column_bytes(s.stmt, 1)))});
        continue;
      }
      default:
        break;
    }
    // Left in the file untouched; it reads as absent until the game writes the key again.
    notes.push_back({LogLevel::Warning, "store: " + path + ": ignoring the value of " + quotedKey(key) +
                                            ", it is neither a 32-bit integer nor text"});
  }
  if (rc != SQLITE_DONE) return fail(db, rc, "could not be read");
  return {};
}

OpenResult openDatabase(const std::string& path, sqlite3*& db, std::map<std::string, StoreValue>& values,
                        Notes& notes) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  bool existed = fs::exists(status);
  if (existed && !fs::is_regular_file(status)) return {Verdict::Unusable, "is not a regular file"};
  if (!existed) {
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
  }

  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    OpenResult r = fail(db, rc, "could not be opened");
    if (!existed) r.verdict = Verdict::Failed;  // nothing there to move aside
    return r;
  }
  sqlite3_extended_result_codes(db, 1);
  // Never wait for another process on the frame's path: a blocked write is retried later.
  sqlite3_busy_timeout(db, 0);
  if (sqlite3_db_readonly(db, "main") == 1) return {Verdict::Failed, "cannot be written"};

  std::vector<std::string> check;
  rc = query(db, "PRAGMA quick_check", check);
  if (rc != SQLITE_OK) return fail(db, rc, "could not be read");
  if (check != std::vector<std::string>{"ok"})
    return {Verdict::Unusable, "failed its integrity check: " + (check.empty() ? "" : check.front())};

  // Checked before anything is written, so a foreign file is moved aside byte for byte.
  std::vector<std::string> objects;
  rc = query(db, "SELECT name FROM sqlite_schema", objects);
  if (rc != SQLITE_OK) return fail(db, rc, "could not be read");
  const bool fresh = objects.empty();
  if (!fresh && !layoutMatches(db, rc)) {
    if (rc != SQLITE_OK) return fail(db, rc, "could not be read");
    return {Verdict::Unusable, "does not hold this game's store"};
  }

  // WAL with synchronous=FULL: a write is one append to the log plus one fsync before
  // the call returns, so it survives a killed process or a power cut; a rollback
  // journal would need several fsyncs (journal, file, folder) for the same guarantee.
  std::vector<std::string> mode;
  rc = query(db, "PRAGMA journal_mode = WAL", mode);
  if (rc != SQLITE_OK) return fail(db, rc, "could not be set up");
  if (mode != std::vector<std::string>{"wal"})
    notes.push_back({LogLevel::Warning, "store: " + path + ": write-ahead log unavailable, using journal mode " +
                                            (mode.empty() ? std::string("?") : mode.front())});
  rc = exec(db, "PRAGMA synchronous = FULL");
  if (rc != SQLITE_OK) return fail(db, rc, "could not be set up");
  if (fresh) {
    rc = exec(db, "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
    if (rc != SQLITE_OK) return fail(db, rc, "could not be set up");
  }

  return load(db, values, path, notes);
}

}  // namespace

SqliteStore::SqliteStore(std::string path, std::chrono::milliseconds closeWait)
    : path_(std::move(path)), closeWait_(closeWait) {
  std::lock_guard lock(mutex_);
  Notes notes;
  openOrReplace(values_, notes);
  write(notes);
  if (reopen_) startRetrying();
}

SqliteStore::~SqliteStore() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (retrier_.joinable()) retrier_.join();

  // A normal end of the run: what could not be saved yet gets one more, patient, try.
  std::lock_guard lock(mutex_);
  write(deferred_);
  Notes notes;
  const auto deadline = std::chrono::steady_clock::now() + closeWait_;
  std::string problem;
  for (;;) {
    if (!db_ && reopen_) tryReopen(notes);
    write(notes);
    if (db_ && unsaved_.empty()) break;
    if (db_ && flush(problem)) break;
    if (!db_ && !reopen_) break;  // memory only for good; said so when it happened
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (!db_ && problem.empty()) problem = "the file could not be opened";
  for (const std::string& key : unsaved_)
    Log::error("store: " + quotedKey(key) + " was not saved to " + path_ + " before the end of the run: " + problem);
  closeDatabase();
}

void SqliteStore::closeDatabase() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);  // the last connection folds the log back into the file
  db_ = nullptr;
}

void SqliteStore::openOrReplace(std::map<std::string, StoreValue>& values, Notes& notes) {
  OpenResult r = openDatabase(path_, db_, values, notes);
  if (r.verdict == Verdict::Unusable) {
    closeDatabase();
    values.clear();
    std::string aside = corruptAsideName(path_);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
      notes.push_back({LogLevel::Error, "store: " + path_ + " " + r.problem + " and could not be moved aside (" +
                                            ec.message() + "); keeping values in memory only for this run"});
      reopen_ = false;
      return;
    }
    // A log or journal left beside the file belongs to it: keep them paired, and never
    // let them be replayed into the new file.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      std::error_code sec;
      if (fs::exists(fs::symlink_status(path_ + suffix, sec))) fs::rename(path_ + suffix, aside + suffix, sec);
    }
    notes.push_back({LogLevel::Error, "store: " + path_ + " " + r.problem + "; moved it to " + aside +
                                          " and started an empty store"});
    r = openDatabase(path_, db_, values, notes);
  }
  if (r.verdict == Verdict::Ok) {
    int rc = sqlite3_prepare_v3(db_,
                                "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc == SQLITE_OK) {
      reopen_ = false;
      return;
    }
    r = fail(db_, rc, "could not be set up");
  }
  closeDatabase();
  // Nothing was wrong with the file itself: it stays where it is, and is opened again
  // as soon as that works, with this run's values on top.
  reopen_ = true;
  if (!openFailureReported_)
    notes.push_back({LogLevel::Error, "store: " + path_ + " " + r.problem +
                                          "; keeping values in memory and trying to open it again"});
  openFailureReported_ = true;
}

bool SqliteStore::tryReopen(Notes& notes) {
  std::map<std::string, StoreValue> found;
  openOrReplace(found, notes);
  if (!db_) return false;
  // This run's values win; each of them still has to reach the file.
  for (const auto& entry : values_) unsaved_.insert(entry.first);
  for (auto& [k, v] : found) values_.try_emplace(k, std::move(v));
  notes.push_back({LogLevel::Info, "store: " + path_ + " is open again"});
  return true;
}

void SqliteStore::startRetrying() {
  if (!retrier_.joinable()) retrier_ = std::thread([this] { retryLoop(); });
  wake_.notify_all();
}

// Off the frame's path: blocked writes and a file that would not open are tried again,
// sooner at first, then about once a second.
void SqliteStore::retryLoop() {
  std::unique_lock lock(mutex_);
  auto pause = std::chrono::milliseconds(20);
  while (!stopping_) {
    const bool pending = reopen_ || (db_ && !unsaved_.empty());
    if (!pending) {
      pause = std::chrono::milliseconds(20);
      wake_.wait(lock, [&] { return stopping_ || reopen_ || (db_ && !unsaved_.empty()); });
      continue;
    }
    wake_.wait_for(lock, pause, [&] { return stopping_; });
    if (stopping_) break;
    pause = std::min(pause * 2, std::chrono::milliseconds(1000));
    if (!db_ && reopen_) tryReopen(deferred_);
    std::string problem;
    if (db_ && !unsaved_.empty() && flush(problem)) pause = std::chrono::milliseconds(20);
  }
}

int32_t SqliteStore::getInt(const std::string& key, int32_t fallback) {
  std::lock_guard lock(mutex_);
  write(deferred_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int32_t* value = std::get_if<int32_t>(&it->second);
  return value ? *value : fallback;
}

std::string SqliteStore::getString(const std::string& key, const std::string& fallback) {
  std::lock_guard lock(mutex_);
  write(deferred_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : fallback;
}

void SqliteStore::setInt(const std::string& key, int32_t value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(key, StoreValue{value});
  save(key);
}

void SqliteStore::setString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(key, StoreValue{value});
  save(key);
}

std::vector<StoreEntry> SqliteStore::entries() {
  std::lock_guard lock(mutex_);
  write(deferred_);
  std::vector<StoreEntry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

void SqliteStore::save(const std::string& key) {
  write(deferred_);
  unsaved_.insert(key);
  if (!db_) {
    if (reopen_) startRetrying();
    return;  // memory only; said so once when opening
  }

  // Writes to a file unlinked or renamed under us would succeed and vanish with the
  // process, so check first and put everything back at the path.
  int moved = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
    Log::error("store: " + path_ + " was moved or deleted while open; saving every value to a new file there");
    closeDatabase();
    Notes notes;
    std::map<std::string, StoreValue> found;
    openOrReplace(found, notes);
    write(notes);
    for (auto& [k, v] : found) values_.try_emplace(k, std::move(v));  // this run's values win
    for (const auto& entry : values_) unsaved_.insert(entry.first);
    if (!db_) {
      if (reopen_) startRetrying();
      return;
    }
  }

  std::string problem;
  if (flush(problem)) return;
  // Another process holds the file, or the disk refused: the value is kept and the
  // retrying thread writes it as soon as it can.
  if (warnedBlocked_.insert(key).second)
    Log::warning("store: could not save " + quotedKey(key) + " to " + path_ + " yet: " + problem +
                 "; trying again");
  startRetrying();
}

bool SqliteStore::flush(std::string& problem) {
  const bool batch = unsaved_.size() > 1;  // earlier failures go with this write
  int rc = batch ? exec(db_, "BEGIN IMMEDIATE") : SQLITE_OK;
  for (auto it = unsaved_.begin(); rc == SQLITE_OK && it != unsaved_.end(); ++it) {
    const StoreValue& value = values_.at(*it);
    sqlite3_reset(upsert_);
    rc = sqlite3_bind_text(upsert_, 1, it->data(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) {
      if (const int32_t* i = std::get_if<int32_t>(&value))
        rc = sqlite3_bind_int(upsert_, 2, *i);
      else {
        const std::string& s = std::get<std::string>(value);
        rc = sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK && batch) rc = exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    problem = describe(db_, rc);
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    sqlite3_reset(upsert_);
    return false;
  }
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  unsaved_.clear();
  warnedBlocked_.clear();
  return true;
}

std::unique_ptr<Store> openSqliteStore(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

}  // namespace rr
