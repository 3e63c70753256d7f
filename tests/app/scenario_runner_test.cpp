#include <gtest/gtest.h>

#include "scenario_test_support.h"

namespace rr {
namespace {

using testing::runScenario;
using testing::runScenarioText;
using testing::testScenario;

TEST(ScenarioRunner, FullScenarioPassesAndIsReproducible) {
  auto first = runScenario(testScenario("probe.json"));
  ASSERT_EQ(first.status, 0) << first.errors << first.trace;
  std::cerr << first.trace;
  auto second = runScenario(testScenario("probe.json"));
  EXPECT_EQ(second.status, 0) << second.errors;
  EXPECT_EQ(first.trace, second.trace);
}

}  // namespace
}  // namespace rr
