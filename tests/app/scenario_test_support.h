/*
 * Text given to runScenarioText is written to a file in a TempDir and passed on to runScenario,
 * which fills a CommandLine, calls runHeadless and returns the status and both streams as strings.
 * A folder lasts as long as its TempDir, so a caller that wants to inspect the data afterwards
 * passes a dataDir of its own.
 */
#pragma once
// Runs scenarios in-process against the test assets (tests/app/assets), each in a fresh
// data folder that is removed afterwards.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/headless.h"

namespace rr::testing {

struct RunResult {
  int status = -1;
  std::string trace;
  std::string errors;
};

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rr-scenario-XXXXXX").string();
    // mkdtemp replaces the six X's in place, hence the writable string. On failure path_ stays
    // empty and the destructor removes nothing.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name, const std::string& text) const {
    std::string p = path_ + "/" + name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

 private:
  std::string path_;
};

inline std::string testAssets() { return std::string(RR_TEST_DATA) + "/app/assets"; }
inline std::string testScenario(const std::string& name) { return std::string(RR_TEST_DATA) + "/app/scenarios/" + name; }

// `dataDir` empty: a fresh one for this run.
inline RunResult runScenario(const std::string& file, std::optional<uint64_t> seed = std::nullopt,
                             const std::string& dataDir = {}, const std::string& assetsDir = testAssets()) {
  // Must outlive runHeadless, which may use the folder until it returns.
  TempDir fresh;
  CommandLine cl;
  cl.mode = CommandLine::Mode::Headless;
  cl.scenario = file;
  cl.assetsDir = assetsDir;
  cl.dataDir = dataDir.empty() ? fresh.path() + "/data" : dataDir;
  cl.seed = seed;
  std::ostringstream out, err;
  RunResult r;
  r.status = runHeadless(cl, out, err);
  r.trace = out.str();
  r.errors = err.str();
  return r;
}

inline RunResult runScenarioText(const std::string& text, std::optional<uint64_t> seed = std::nullopt,
                                 const std::string& assetsDir = testAssets()) {
  TempDir dir;
  return runScenario(dir.file("scenario.json", text), seed, {}, assetsDir);
}

}  // namespace rr::testing
