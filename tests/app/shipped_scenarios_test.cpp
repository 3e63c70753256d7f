#include <gtest/gtest.h>

#include <filesystem>

#include "scenario_test_support.h"

namespace rr {
namespace {

std::string runShipped(const std::string& file, int& status, std::string& errors) {
  testing::TempDir data;
  CommandLine cl;
  cl.mode = CommandLine::Mode::Headless;
  cl.scenario = file;
  cl.assetsDir = RR_ASSETS_DIR;
  cl.dataDir = data.path();
  std::ostringstream out, err;
  status = runHeadless(cl, out, err);
  errors = err.str();
  return out.str();
}

// The demo that ./run plays and the scenarios CTest runs pass against the real assets,
// twice in one process with the same trace.
TEST(ShippedScenarios, PassOnTheRealAssetsAndRepeat) {
  std::vector<std::string> files;
  for (const char* folder : {RR_ASSETS_DIR "/scenarios", RR_TEST_DATA "/scenarios"})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".json") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    int status = -1;
    std::string errors;
    std::string first = runShipped(file, status, errors);
    EXPECT_EQ(status, 0) << errors << first;
    std::string second = runShipped(file, status, errors);
    EXPECT_EQ(first, second);
  }
}

}  // namespace
}  // namespace rr
