#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/store.h"

extern char** environ;

namespace rr {
namespace {

#ifndef RR_TOOL_store_writer
#error "tests/CMakeLists.txt passes the store_writer path as RR_TOOL_store_writer"
#endif

namespace fs = std::filesystem;

struct ScratchDir {
  fs::path path;
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

struct Child {
  pid_t pid = -1;
  int out = -1;  // read end of the child's stdout
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }
};

// Starts the writer on `path` with its stdout on a pipe; no shell in between.
bool startWriter(const std::string& path, Child& child) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::string program = RR_TOOL_store_writer;
  char* argv[] = {program.data(), const_cast<char*>(path.c_str()), nullptr};
  int rc = posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  child.out = fds[0];
  if (rc != 0) child.pid = -1;
  return rc == 0;
}

// Runs the writer to its end with `args`; its standard output and error land in `output`.
int runWriter(std::vector<std::string> args, std::string& output) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  args.insert(args.begin(), RR_TOOL_store_writer);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) output.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  if (rc != 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts complete lines ("k<i>\n", in order) in what the child printed.
struct Acknowledged {
  std::string pending;
  long lines = 0;
  bool inOrder = true;
  void feed(const char* data, size_t n) {
    pending.append(data, n);
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      inOrder = inOrder && pending.substr(0, end) == "k" + std::to_string(lines);
      ++lines;
    }
  }
};

TEST(SqliteStoreKill, EveryAcknowledgedWriteSurvivesSigkill) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> killAfter(0, 60);
  std::uniform_int_distribution<int> extraDelayUs(0, 3000);

  const ScratchDir temp{fs::temp_directory_path() /
                     ("rr-store-kill-" + std::to_string(::getpid()) + "-" + std::to_string(seed))};
  const fs::path& dir = temp.path;
  fs::create_directories(dir);
  constexpr int runs = 50;
  for (int run = 0; run < runs; ++run) {
    const std::string path = (dir / ("run" + std::to_string(run) + ".db")).string();
    const long target = killAfter(rng);
    SCOPED_TRACE("run " + std::to_string(run) + ", kill after " + std::to_string(target) + " lines");

    Acknowledged acked;
    {
      Child child;
      ASSERT_TRUE(startWriter(path, child));
      char buf[4096];
      while (acked.lines < target) {
        ssize_t n = ::read(child.out, buf, sizeof buf);
        ASSERT_GT(n, 0) << "writer ended before it was killed";
        acked.feed(buf, static_cast<size_t>(n));
      }
      // Land the kill anywhere inside a write, or even while the file is being created.
      std::this_thread::sleep_for(std::chrono::microseconds(extraDelayUs(rng)));
      ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
      int status = 0;
      ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
      child.pid = -1;
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      // Lines still in the pipe were printed after their writes returned: acknowledged too.
      for (ssize_t n; (n = ::read(child.out, buf, sizeof buf)) > 0;) acked.feed(buf, static_cast<size_t>(n));
    }
    ASSERT_TRUE(acked.inOrder);

    LogCapture log;
    auto store = openSqliteStore(path);
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    // Keys k0..kM with M + 1 >= acknowledged, each with its exact value: nothing lost, nothing torn.
    std::vector<StoreEntry> entries = store->entries();
    EXPECT_GE(static_cast<long>(entries.size()), acked.lines);
    for (long i = 0; i < static_cast<long>(entries.size()); ++i) {
      const std::string key = "k" + std::to_string(i);
      if (i % 2 == 0)
        EXPECT_EQ(store->getInt(key, -1), 3 * i + 1) << key;
      else
        EXPECT_EQ(store->getString(key), "value-" + std::to_string(i)) << key;
    }
    if (HasFailure()) break;
  }
}

// Out of file handles is not damage: the player's store stays where it is with all it
// holds, the run goes on from memory, and what it could not save is named at its end.
TEST(SqliteStoreKill, OutOfFileHandlesLeavesAHealthyStoreWhereItIs) {
#if defined(__SANITIZE_ADDRESS__)
  // The undefined-behaviour checks open a pipe to test memory before they read a type,
  // and a process without free handles cannot: the trial is for builds without them.
  GTEST_SKIP() << "needs free file handles that the sanitizer runtime would take";
#endif
  const ScratchDir temp{fs::temp_directory_path() / ("rr-store-fds-" + std::to_string(::getpid()))};
  fs::create_directories(temp.path);
  const std::string path = (temp.path / "store.sqlite").string();
  {
    auto store = openSqliteStore(path);
    store->setInt("LevelNumber", 7);
    store->setString("PlayerProfileName", "Mia");
  }
  std::string output;
  ASSERT_EQ(runWriter({"--open-files", "3", path, "2"}, output), 0) << output;
  EXPECT_NE(output.find("k0\nk1\n"), std::string::npos) << "the writes returned: " << output;
  for (const char* key : {"\"k0\" was not saved", "\"k1\" was not saved"})
    EXPECT_NE(output.find(key), std::string::npos) << output;

  for (const auto& entry : fs::directory_iterator(temp.path))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  auto reopened = openSqliteStore(path);
  EXPECT_EQ(reopened->getInt("LevelNumber"), 7);
  EXPECT_EQ(reopened->getString("PlayerProfileName"), "Mia");
}

// The game itself, killed at a random moment of a scenario that keeps writing the store:
// every value written before a later step reached the trace is in the file, whole.
TEST(SqliteStoreKill, TheGameKilledMidScenarioKeepsEveryValueItHadWritten) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> killAfter(1, 150);
  const ScratchDir temp{fs::temp_directory_path() /
                     ("rr-game-kill-" + std::to_string(::getpid()) + "-" + std::to_string(seed))};
  fs::create_directories(temp.path);

  // Step 3i writes k<i>; step 3i+2 writes an empty dump line once that write returned.
  std::string steps;
  for (int i = 0; i < 400; ++i)
    steps += std::string(i ? "," : "") + R"({"prefs": {"k)" + std::to_string(i) + R"(": )" + std::to_string(7 * i) +
             R"(}}, {"frames": 1}, {"dump": []})";
  const std::string scenario = (temp.path / "writes.json").string();
  {
    std::ofstream out(scenario);
    out << R"({"start": 0, "steps": [)" << steps << "]}";
  }

  for (int run = 0; run < 12; ++run) {
    const std::string data = (temp.path / ("data" + std::to_string(run))).string();
    const long target = killAfter(rng);
    SCOPED_TRACE("run " + std::to_string(run) + ", kill after " + std::to_string(target) + " dumps");
    long dumps = 0;
    {
      int fds[2];
      ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
      std::vector<std::string> args = {RR_GAME_BINARY, "--headless", "--scenario", scenario, "--data-dir", data};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      Child child;
      ASSERT_EQ(posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
      posix_spawn_file_actions_destroy(&actions);
      ::close(fds[1]);
      child.out = fds[0];
      std::string pending;
      char buf[4096];
      while (dumps < target) {
        ssize_t n = ::read(child.out, buf, sizeof buf);
        ASSERT_GT(n, 0) << "the game ended before it was killed";
        pending.append(buf, static_cast<size_t>(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
          if (pending.substr(0, end).find("\"dump\":{}") != std::string::npos) ++dumps;
      }
      ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
      ASSERT_EQ(::waitpid(child.pid, nullptr, 0), child.pid);
      child.pid = -1;
    }
    LogCapture log;
    auto store = openSqliteStore(data + "/store.sqlite");
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
    for (long i = 0; i < dumps; ++i) EXPECT_EQ(store->getInt("k" + std::to_string(i), -1), 7 * i) << "k" << i;
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace rr
