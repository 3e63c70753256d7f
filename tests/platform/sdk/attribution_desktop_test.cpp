/*
 * Checks the three places an ad revenue record goes: the log, a file with one JSON object per
 * line, and a listener shared by all services. The service also keeps the records in memory, which
 * is what remains when the file can't be written.
 */
#include "sdk/attribution_desktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/log.h"

namespace rr {
namespace {

TEST(DesktopAttributionService, RecordsGoToTheLogTheFileAndTheListener) {
  auto path = std::filesystem::temp_directory_path() / "rr_revenue_test.jsonl";
  // Only the first line is read back below, so a file left by an earlier run could be mistaken for
  // this one's output.
  std::filesystem::remove(path);
  std::vector<AdRevenueRecord> heard;
  AttributionService::setRevenueListener([&](const AdRevenueRecord& r) { heard.push_back(r); });
  LogCapture log;
  {
    DesktopAttributionService service(path.string());
    AdRevenueRecord r{"applovin_max_sdk", 0.05, "USD", "Marlow Media", "unit\"1", "menu"};
    service.trackAdRevenue(r);
    EXPECT_EQ(service.records().size(), 1u);
  }
  // The listener is static and refers to a local vector, so it must be cleared before the test
  // returns.
  AttributionService::setRevenueListener(nullptr);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].revenueNetwork, "Marlow Media");
  EXPECT_TRUE(log.contains(
      R"(Attribution: ad revenue {"source":"applovin_max_sdk","revenue":0.05,"currency":"USD","revenueNetwork":"Marlow Media","revenueUnit":"unit\"1","revenuePlacement":"menu"})"));
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(nlohmann::json::parse(line)["revenueUnit"], "unit\"1") << "outside text is quoted, not spliced";
  std::filesystem::remove(path);
}

// Both records are kept, but the complaint about the file is logged once, not once per record.
TEST(DesktopAttributionService, AnUnwritableFileIsSaidOnceAndNothingIsLost) {
  LogCapture log;
  DesktopAttributionService service("/nonexistent-folder/revenue.jsonl");
  service.trackAdRevenue({"admob_sdk", 0.01, "USD", "Kestrel Exchange", "", ""});
  service.trackAdRevenue({"admob_sdk", 0.02, "USD", "Kestrel Exchange", "", ""});
  EXPECT_EQ(service.records().size(), 2u);
  EXPECT_EQ(log.count("Attribution: cannot write /nonexistent-folder/revenue.jsonl; revenue records are kept in the log only"), 1u);
}

}  // namespace
}  // namespace rr
