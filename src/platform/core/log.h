#pragma once
// The game's log: three levels, any number of sinks. Lines may come from any thread
// (service callbacks log before they reach the main thread), so sinks are called under a lock.
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);  // "info", "warning", "error"

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

class Log {
 public:
  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  // A sink stays registered until removed; the caller keeps it alive.
  static void addSink(LogSink* sink);
  static void removeSink(LogSink* sink);

  // Console output is on by default; tests and the headless runner switch it off.
  static void setConsole(bool on);
};

// Keeps the console quiet for a scope: a headless run's log lines belong to its trace.
class QuietConsole {
 public:
  QuietConsole() { Log::setConsole(false); }
  ~QuietConsole() { Log::setConsole(true); }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;
};

// Writes each line to stdout (info) or stderr (warning, error).
class ConsoleSink : public LogSink {
 public:
  void write(const LogLine& line) override;
};

// Appends each line to a file, flushed per line so a crash keeps the tail.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  bool isOpen() const { return file_ != nullptr; }
  void write(const LogLine& line) override;

 private:
  std::FILE* file_ = nullptr;
};

// Collects lines while alive; tests read what was written.
class LogCapture : public LogSink {
 public:
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void write(const LogLine& line) override;
  std::vector<LogLine> lines() const;
  std::vector<std::string> texts() const;
  bool contains(std::string_view text) const;
  bool contains(LogLevel level, std::string_view text) const;
  size_t count(std::string_view text) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace rr
