#pragma once
// The desktop analytics service's event log: one SQLite file in the data folder, one row
// per event, appended in transactions. Values only ever reach SQLite as bound parameters.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rr {

struct LoggedEvent {
  std::string name;
  std::string parameters;  // JSON object text, "{}" without parameters
  double time = 0;         // Unix seconds
};

class AnalyticsEventLog {
 public:
  // The file's name inside the data folder.
  static constexpr const char* kFileName = "events.db";

  // Opens or creates the log at `path` (empty: in memory). A file that is damaged or holds
  // something else is moved to `path + ".corrupt-<time>"` with a logged error and a new
  // log is started; when no file can be used at all, isOpen() is false and problem() says why.
  explicit AnalyticsEventLog(std::string path);
  // For reports: opens an existing log read-only and never moves or changes it.
  static std::unique_ptr<AnalyticsEventLog> openForReading(const std::string& path, std::string& error);
  ~AnalyticsEventLog();
  AnalyticsEventLog(const AnalyticsEventLog&) = delete;
  AnalyticsEventLog& operator=(const AnalyticsEventLog&) = delete;

  bool isOpen() const { return db_ != nullptr; }
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }

  // All in one transaction: on disk when it returns true.
  bool append(const std::vector<LoggedEvent>& events);
  // Every event, oldest first.
  std::vector<LoggedEvent> events();
  // Events per name, by name.
  std::vector<std::pair<std::string, int64_t>> countsByName();

 private:
  struct ReadOnly {};
  AnalyticsEventLog(std::string path, ReadOnly);
  bool open(bool readOnly);
  void close();

  std::string path_;
  std::string problem_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  int lastRc_ = 0;  // why the last open failed, to tell damage from a busy file
};

}  // namespace rr
