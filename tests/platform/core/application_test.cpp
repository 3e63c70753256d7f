#include <gtest/gtest.h>

#include <set>

#include "core/engine.h"

namespace rr {
namespace {

// Both callbacks write to one list, so a test can check the order of focus and pause changes
// relative to each other.
class FocusWatcher : public Component {
 public:
  std::vector<std::string> seen;
  void onFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void onPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
};

TEST(Application, FocusAndPauseReachLiveComponents) {
  Engine engine;
  auto* w = Object::create("W")->addComponent<FocusWatcher>();
  auto* off = Object::create("Off")->addComponent<FocusWatcher>();
  off->setEnabled(false);
  engine.application().setFocus(false);
  engine.application().setFocus(false);  // no change, no call
  engine.application().setPaused(true);
  engine.application().setFocus(true);
  // Focus and pause are separate: regaining focus doesn't resume a paused application, so no
  // "resume" appears.
  EXPECT_EQ(w->seen, (std::vector<std::string>{"blur", "pause", "focus"}));
  EXPECT_TRUE(off->seen.empty());
}

TEST(Application, OpensOnlyPlainAddressesThroughTheLauncher) {
  // The setting is static and outlives this test, so it is turned back on at the end. The loop
  // uses EXPECT, which carries on after a failure, so that line is reached.
  Log::setConsole(false);
  Engine engine;
  RecordingLauncher launcher;
  engine.application().setLauncher(&launcher);
  // An address needs a scheme that starts with a letter, and no spaces or line breaks anywhere.
  struct Case {
    const char* address;
    bool opened;
  } cases[] = {
      {"market://details?id=com.ragdollrumble.game", true},
      {"https://example.org/privacy", true},
      {"market://search?q=pub:Studio", true},
      {"", false},
      {"-n https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\nx", false},
      {"no-scheme-here", false},
      {"1http://x", false},
  };
  for (const Case& c : cases) {
    // Cleared each time, so the count below belongs to this address alone. A refused address must
    // not reach the launcher at all.
    launcher.opened.clear();
    EXPECT_EQ(engine.application().openURL(c.address), c.opened) << c.address;
    EXPECT_EQ(launcher.opened.size(), c.opened ? 1u : 0u) << c.address;
  }
  Log::setConsole(true);
}

TEST(Application, StoreAddressesOpenTheStoresWebPageOnTheDesktop) {
  // Only market addresses change, keeping their path and query. Others come back as they are.
  EXPECT_EQ(DesktopLauncher::desktopAddress("market://details?id=a.b"),
            "https://play.google.com/store/apps/details?id=a.b");
  EXPECT_EQ(DesktopLauncher::desktopAddress("market://search?q=pub:X"), "https://play.google.com/store/search?q=pub:X");
  EXPECT_EQ(DesktopLauncher::desktopAddress("https://x.org"), "https://x.org");
}

TEST(Random, SameSeedSameDrawsAndRangesHold) {
  // `a` and `b` share a seed and must make the same calls in the same order, as each draw moves
  // the generator on.
  Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    // Whole-number ranges leave out their upper end, so this gives 2, 3 or 4. The float range
    // below may reach its end.
    int x = a.range(2, 5);
    EXPECT_EQ(x, b.range(2, 5));
    EXPECT_GE(x, 2);
    EXPECT_LT(x, 5);
    float f = a.range(-1.5f, 1.5f);
    EXPECT_EQ(f, b.range(-1.5f, 1.5f));
    EXPECT_GE(f, -1.5f);
    EXPECT_LE(f, 1.5f);
    Vec3 p = a.insideUnitSphere();
    EXPECT_EQ(p, b.insideUnitSphere());
    EXPECT_LE(p.lengthSquared(), 1.0f);
    if (c.range(0, 1000) != a.range(0, 1000)) differs = true;
    b.range(0, 1000);  // keep b in step with a
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.range(3, 3), 3) << "an empty range gives its minimum";
  // Every value of a small range comes up.
  std::set<int> seen;
  // With three values, 200 draws all but surely hit each one, and a 3 in the set would show the
  // upper end leaking in.
  for (int i = 0; i < 200; ++i) seen.insert(a.range(0, 3));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(Math, EulerRoundTripAndLookRotation) {
  Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 90, 0}, {45, 180, 270}};
  for (Vec3 e : cases) {
    Quat q = Quat::euler(e);
    // Compares the rotations and not the angles, since different angles can describe the same
    // rotation, such as 350 and -10 degrees.
    EXPECT_LT(angleBetween(Quat::euler(q.eulerAngles()), q), 0.05f) << e.x << "," << e.y << "," << e.z;
  }
  Quat look = Quat::lookRotation({1, 0, 0});
  Vec3 f = look * Vec3::forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR((Quat::euler(0, 90, 0) * Vec3::forward()).x, 1, 1e-5) << "Y turns forward to the right";
}

}  // namespace
}  // namespace rr
