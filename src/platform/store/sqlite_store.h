#pragma once
// Store kept in one SQLite file. Every value is also held in memory: reads never touch
// the disk, and a write the disk refuses stays readable for the rest of the run.
//
// A write is on disk when the call returns, unless something outside blocks it (another
// process holds the file, the file would not open): then it is kept and a thread of the
// store tries again, so the frame never waits; the end of the run tries once more, and
// names in an error line every key that still could not be saved.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "core/log.h"
#include "store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rr {

class SqliteStore : public Store {
 public:
  // Opens or creates the file; a damaged one is moved aside (see store.h). Never throws:
  // when the file cannot be used now, the store runs from memory and keeps trying.
  // `closeWait` is how long the end of the run keeps trying to save what is pending.
  explicit SqliteStore(std::string path, std::chrono::milliseconds closeWait = std::chrono::milliseconds(2000));
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  int32_t getInt(const std::string& key, int32_t fallback = 0) override;
  std::string getString(const std::string& key, const std::string& fallback = "") override;
  void setInt(const std::string& key, int32_t value) override;
  void setString(const std::string& key, const std::string& value) override;
  std::vector<StoreEntry> entries() override;

  // Log lines found while opening, written on the thread that uses the store.
  using Notes = std::vector<std::pair<LogLevel, std::string>>;

 private:
  // All with mutex_ held.
  void openOrReplace(std::map<std::string, StoreValue>& values, Notes& notes);
  bool tryReopen(Notes& notes);
  void closeDatabase();
  void save(const std::string& key);
  bool flush(std::string& problem);  // writes every unsaved key; never waits for a lock
  void startRetrying();
  void retryLoop();

  std::string path_;
  std::chrono::milliseconds closeWait_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread retrier_;
  bool stopping_ = false;
  bool reopen_ = false;  // the file would not open for a reason that may pass
  bool openFailureReported_ = false;
  Notes deferred_;  // lines of the retrying thread, written by the next call
  std::map<std::string, StoreValue> values_;
  // Keys whose latest value has not reached the file yet.
  std::set<std::string> unsaved_;
  std::set<std::string> warnedBlocked_;  // said once per key until a write gets through
};

}  // namespace rr
