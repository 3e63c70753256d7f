#pragma once
// Store kept in one SQLite file. Every value is also held in memory: reads never touch
// the disk, and a write the disk refuses stays readable for the rest of the run.
#include <map>
#include <mutex>
#include <set>

#include "store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rr {

class SqliteStore : public Store {
 public:
  // Opens or creates the file; a file that cannot be used is moved aside (see store.h).
  // Never throws: when no file can be used at all the store runs from memory and says so.
  explicit SqliteStore(std::string path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  int32_t getInt(const std::string& key, int32_t fallback = 0) override;
  std::string getString(const std::string& key, const std::string& fallback = "") override;
  void setInt(const std::string& key, int32_t value) override;
  void setString(const std::string& key, const std::string& value) override;
  std::vector<StoreEntry> entries() override;

 private:
  void openOrReplace(std::map<std::string, StoreValue>& values);
  void close();
  void save(const std::string& key);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::mutex mutex_;
  std::map<std::string, StoreValue> values_;
  // Keys whose latest value has not reached the file yet; retried with the next write.
  std::set<std::string> unsaved_;
};

}  // namespace rr
