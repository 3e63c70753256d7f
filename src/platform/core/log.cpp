/*
 * Passes every log line through Log::write, which hands it to the console and then to the
 * registered sinks while holding one process-wide mutex. LogCapture registers itself for its
 * lifetime and guards its lines with a second mutex, so they can be read while other threads log.
 */
#include "core/log.h"

#include <algorithm>
#include <cstdio>

namespace rr {

namespace {

struct LogState {
  std::recursive_mutex mutex;  // a sink that logs must not deadlock
  std::vector<LogSink*> sinks;
  ConsoleSink console;
  bool consoleOn = true;
};

LogState& logState() {
  // Built on first use, so logging also works from static initializers in other source files.
  static LogState s;
  return s;
}

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  LogState& s = logState();
  // Makes an owned, null-terminated copy before locking; the printing sinks rely on c_str().
  LogLine line{level, std::string(text)};
  std::lock_guard lock(s.mutex);
  if (s.consoleOn) s.console.write(line);
  // Copy: a sink may remove itself while being called.
  std::vector<LogSink*> sinks = s.sinks;
  // A sink removed by another sink during this loop still receives the current line, so it must
  // stay alive until the loop ends.
  for (LogSink* sink : sinks) sink->write(line);
}

void Log::addSink(LogSink* sink) {
  LogState& s = logState();
  std::lock_guard lock(s.mutex);
  // Adding a sink twice keeps one entry, so it gets each line once and one removal is enough.
  if (std::find(s.sinks.begin(), s.sinks.end(), sink) == s.sinks.end()) s.sinks.push_back(sink);
}

void Log::removeSink(LogSink* sink) {
  LogState& s = logState();
  // Waits for a write running on another thread; after that, no other thread can be inside the
  // sink through Log.
  std::lock_guard lock(s.mutex);
  s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::setConsole(bool on) {
  LogState& s = logState();
  std::lock_guard lock(s.mutex);
  s.consoleOn = on;
}

void ConsoleSink::write(const LogLine& line) {
  std::FILE* out = line.level == LogLevel::Info ? stdout : stderr;
  if (line.level == LogLevel::Info)
    std::fprintf(out, "%s\n", line.text.c_str());
  else
    std::fprintf(out, "[%s] %s\n", logLevelName(line.level), line.text.c_str());
}

// If the file can't be opened, file_ stays null and write drops its lines; isOpen tells the
// caller.
FileSink::FileSink(const std::string& path) { file_ = std::fopen(path.c_str(), "a"); }

FileSink::~FileSink() {
  if (file_) std::fclose(file_);
}

void FileSink::write(const LogLine& line) {
  if (!file_) return;
  std::fprintf(file_, "[%s] %s\n", logLevelName(line.level), line.text.c_str());
  std::fflush(file_);
}

LogCapture::LogCapture() { Log::addSink(this); }
// Unregisters in the body, while mutex_ and lines_ still exist for a write that is finishing on
// another thread.
LogCapture::~LogCapture() { Log::removeSink(this); }

void LogCapture::write(const LogLine& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}

// Takes no lock itself: count locks mutex_, which is not recursive. Both match the whole text, not
// a part of it.
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

bool LogCapture::contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.level == level && l.text == text; });
}

size_t LogCapture::count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace rr
