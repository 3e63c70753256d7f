// The windowed build under a virtual display: render the sandbox, save a PNG, look at it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "../ads/cross_promotion_test_server.h"
#include "ads/cross_promotion_manager.h"
#include "core/engine.h"
#include "net/png_codec.h"
#include "store/store.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

// Under AddressSanitizer, a windowed run leaves what Mesa's software rasterizer keeps
// until the end of the process; the driver is unloaded before the leak check runs, so its
// allocations have no module left to be suppressed by name. The check stays on for every
// other run and test.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kWindowedLeakCheck = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
#else
constexpr const char* kWindowedLeakCheck = "";
#endif

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Pixel {
  int r, g, b;
};

Pixel at(const RgbaImage& img, int x, int y) {
  const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2]};
}

RgbaImage readPng(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  RgbaImage img;
  std::string error;
  EXPECT_TRUE(PngCodec::decode(bytes, img, error)) << file << ": " << error;
  return img;
}

// What a first, online run leaves in the data folder: the cross-promotion data file and
// the picture of its one banner, fetched from a server of the test's own.
void cacheOneBanner(const fs::path& dataDir, const std::string& account, const RgbaImage& picture) {
  test::CrossPromotionTestServer server;
  server.set("/promo.json", {200, R"({"bannerGamesList": {"bannerDataList": [
      {"bundleID": "com.maker.shots", "landscapeImagePath": ")" + server.url("/banner.png") + R"("}]}})"});
  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(PngCodec::encode(picture, png, error)) << error;
  server.set("/banner.png", {200, std::string(png.begin(), png.end()), "image/png"});

  struct Quiet {
    Quiet() { Log::setConsole(false); }
    ~Quiet() { Log::setConsole(true); }
  } quiet;
  Engine engine;
  engine.application().setDataPath(dataDir.string());
  auto* m = Object::create("CrossPromotion")->addComponent<CrossPromotionManager>();
  m->_plistLink = server.url("/promo.json");
  m->_accountName = account;
  auto runUntil = [&](const std::function<bool()>& done) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20); !done();) {
      if (std::chrono::steady_clock::now() > until) return false;
      engine.frame(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  };
  m->LoadDataFileFromLocal();  // nothing cached yet: the data file is downloaded
  ASSERT_TRUE(runUntil([&] { return m->crossPromotionData != nullptr; }));
  m->LoadCrossPromotionBannerADFromServer();
  ASSERT_TRUE(runUntil([&] { return m->_isCrossPromotionBannerReady; }));
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    dir_ = fs::temp_directory_path() / ("rr-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  // Runs the game in a window on a fresh virtual display.
  int run(const std::string& args) {
    std::string cmd = "SDL_AUDIODRIVER=dummy " + std::string(kWindowedLeakCheck) +
                      "xvfb-run -a -s \"-screen 0 1280x720x24\" " + std::string(RR_GAME_BINARY) +
                      " --data-dir " + (dir_ / "data").string() + " " + args + " >" + (dir_ / "out.txt").string() +
                      " 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string output() const {
    std::ifstream in(dir_ / "out.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

// A small fixed scene: a player-layer capsule in front of the camera, a box, a ball and an
// enemy with a health bar.
TEST_F(ScreenshotTest, RendersTheSceneWithThePlayerAndTheControls) {
  fs::path png = dir_ / "shot.png";
  std::string assets = std::string(RR_TEST_DATA) + "/desktop/fixture";
  ASSERT_EQ(run("--assets " + assets + " --screenshot " + png.string() + " --frames 30"), 0) << output();
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  RgbaImage img;
  std::string error;
  ASSERT_TRUE(PngCodec::decode(bytes, img, error)) << error;
  EXPECT_EQ(img.width, 1280);
  EXPECT_EQ(img.height, 720);

  // The player's warm colour somewhere near the middle of the view.
  int warm = 0;
  for (int y = 200; y < 520; y += 2)
    for (int x = 440; x < 840; x += 2) {
      Pixel p = at(img, x, y);
      if (p.r > 150 && p.r > p.g + 40 && p.g > p.b + 20) ++warm;
    }
  EXPECT_GT(warm, 30) << "no player near the centre";

  // The enemy's world-space health bar above it: the slider's green fill.
  int green = 0;
  for (int y = 150; y < 330; ++y)
    for (int x = 300; x < 640; ++x) {
      Pixel p = at(img, x, y);
      if (p.g > 170 && p.g > p.r + 60 && p.g > p.b + 40) ++green;
    }
  EXPECT_GT(green, 100) << "no health bar over the enemy";

  // The on-screen stick: a light knob over the lower left corner.
  Pixel knob = at(img, 127, 593);
  EXPECT_GT(knob.r + knob.g + knob.b, 3 * 180) << knob.r << "," << knob.g << "," << knob.b;
  // And the sky is not the same colour as the knob: the picture has content.
  Pixel sky = at(img, 640, 10);
  EXPECT_NE(sky.r + sky.g + sky.b, knob.r + knob.g + knob.b);
}

// A picture made at run time reaches the screen: the cached banner of cross promotion,
// read back when L is pressed, is drawn in its colour over the lower edge.
TEST_F(ScreenshotTest, DrawsACrossPromotionBannerPictureLoadedAtRunTime) {
  RgbaImage magenta;
  magenta.width = 64;
  magenta.height = 10;
  for (int i = 0; i < magenta.width * magenta.height; ++i) magenta.pixels.insert(magenta.pixels.end(), {255, 0, 255, 255});
  ASSERT_NO_FATAL_FAILURE(cacheOneBanner(dir_ / "data", "Shots", magenta));

  fs::path png = dir_ / "promo.png";
  std::string assets = std::string(RR_TEST_DATA) + "/desktop/promo_fixture";
  ASSERT_EQ(run("--assets " + assets + " --screenshot " + png.string() + " --frames 30 --synthetic-input 5:L+,7:L-"), 0)
      << output();
  RgbaImage img = readPng(png);
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  int inBanner = 0, elsewhere = 0;
  for (int y = 0; y < img.height; y += 2)
    for (int x = 0; x < img.width; x += 2) {
      Pixel p = at(img, x, y);
      if (p.r > 200 && p.b > 200 && p.g < 60) ++(y > img.height / 2 ? inBanner : elsewhere);
    }
  EXPECT_GT(inBanner, 2000) << "the banner's picture is not on screen\n" << output();
  EXPECT_EQ(elsewhere, 0);
}

// --start opens the window at a scene of the build list with the start scene's run-long
// services up; the ads manager's switch after its 2 s then leaves that scene on screen.
TEST_F(ScreenshotTest, StartOpensTheNamedSceneAndTheSplashSwitchLeavesItThere) {
  fs::path png = dir_ / "start.png";
  std::string assets = std::string(RR_TEST_DATA) + "/app/start_assets";
  fs::path rec = dir_ / "start-session.json";
  ASSERT_EQ(run("--assets " + assets + " --start Arena --screenshot " + png.string() + " --frames 150 --record " +
                rec.string()),
            0)
      << output();
  std::ifstream recorded(rec);
  std::string session((std::istreambuf_iterator<char>(recorded)), {});
  EXPECT_NE(session.find("\"viaStartScene\": true"), std::string::npos) << "the replay starts the same way\n" << session;
  EXPECT_NE(session.find("\"start\": \"Arena\""), std::string::npos) << session;
  RgbaImage img = readPng(png);
  ASSERT_EQ(img.width, 1280);
  Pixel p = at(img, 640, 200);
  // The arena's green, not the lobby's red (build index 1) nor the start screen's blue.
  EXPECT_GT(p.g, 150) << p.r << "," << p.g << "," << p.b;
  EXPECT_LT(p.r, 80);
  EXPECT_LT(p.b, 100);
  EXPECT_NE(output().find("Firebase Event Triggered : login"), std::string::npos) << "the services came up";
  EXPECT_NE(output().find("AdsManager: staying in \"Arena\", entered before the switch"), std::string::npos)
      << output();
}

// The game's own sandbox: the humanoid stands in the middle of the view.
TEST_F(ScreenshotTest, RendersTheSandboxWithTheHumanoid) {
  fs::path png = dir_ / "sandbox.png";
  ASSERT_EQ(run("--start Sandbox --screenshot " + png.string() + " --frames 60"), 0) << output();
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  RgbaImage img;
  std::string error;
  ASSERT_TRUE(PngCodec::decode(bytes, img, error)) << error;
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  int warm = 0;
  for (int y = 200; y < 620; y += 2)
    for (int x = 480; x < 800; x += 2) {
      Pixel p = at(img, x, y);
      if (p.r > 150 && p.r > p.g + 40 && p.g > p.b + 20) ++warm;
    }
  EXPECT_GT(warm, 200) << "no humanoid near the centre";
  Pixel knob = at(img, 127, 593);
  EXPECT_GT(knob.r + knob.g + knob.b, 3 * 180);
}

// Keys pushed through SDL in the window walk the humanoid in the sandbox; the recording,
// replayed by the headless runner, ends with its closing expect holding every body's end
// position (the player's root among them) to 1 cm.
TEST_F(ScreenshotTest, ARecordedSandboxSessionReplaysHeadlessToTheSameEnd) {
  std::string assets = RR_ASSETS_DIR;
  fs::path rec = dir_ / "session.json";
  ASSERT_EQ(run("--start Sandbox --record " + rec.string() + " --frames 150 --synthetic-input 5:W+,70:W-,80:D+,110:D-"),
            0)
      << output();
  std::ifstream in(rec);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("\"Vertical\": 1.0"), std::string::npos) << text;
  EXPECT_NE(text.find("\"key\": \"W\""), std::string::npos);
  EXPECT_NE(text.find("\"tolerance\": 0.01"), std::string::npos);
  EXPECT_NE(text.find("Player/Ragdoll/Hips.position"), std::string::npos) << "the root is among the bodies checked";

  std::string replay = std::string(RR_GAME_BINARY) + " --headless --scenario " + rec.string() + " --assets " + assets +
                       " --data-dir " + (dir_ / "replay").string() + " >" + (dir_ / "replay.txt").string() + " 2>&1";
  int status = std::system(replay.c_str());
  std::ifstream log(dir_ / "replay.txt");
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << std::string(std::istreambuf_iterator<char>(log), {});

  // A replay of a session in which nothing moved would match as well: the root must have
  // gone somewhere, compared with where the same start puts it.
  const auto recorded = nlohmann::json::parse(text);
  const std::string hips = "Player/Ragdoll/Hips.position";
  nlohmann::json end;
  for (const auto& step : recorded["steps"])
    if (step.contains("expect") && step["expect"].contains("field") && step["expect"]["field"].contains(hips))
      end = step["expect"]["field"][hips];
  ASSERT_TRUE(end.is_array() && end.size() == 3) << end.dump();
  nlohmann::json still = {{"start", recorded["start"]}, {"steps", {{{"dump", {hips}}}}}};
  if (recorded.contains("seed")) still["seed"] = recorded["seed"];
  if (recorded.contains("prefs")) still["prefs"] = recorded["prefs"];
  std::ofstream(dir_ / "still.json") << still.dump();
  std::string atStart = std::string(RR_GAME_BINARY) + " --headless --scenario " + (dir_ / "still.json").string() +
                        " --assets " + assets + " --data-dir " + (dir_ / "still").string() + " >" +
                        (dir_ / "still.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(atStart.c_str()), 0);
  std::ifstream stillTrace(dir_ / "still.txt");
  nlohmann::json start;
  for (std::string line; std::getline(stillTrace, line);)
    if (auto l = nlohmann::json::parse(line, nullptr, false); l.is_object() && l.contains("dump")) start = l["dump"][hips];
  ASSERT_TRUE(start.is_array() && start.size() == 3) << start.dump();
  double moved = 0;
  for (int i = 0; i < 3; ++i) moved += std::pow(end[i].get<double>() - start[i].get<double>(), 2);
  EXPECT_GT(std::sqrt(moved), 0.3) << "start " << start.dump() << ", end " << end.dump();
}

// A scene outside the build list is refused by name before any window opens.
TEST(StartOption, ASceneOutsideTheBuildListIsRefused) {
  fs::path dir = fs::temp_directory_path() / ("rr-start-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(RR_GAME_BINARY) + " --assets " +
                    std::string(RR_TEST_DATA) + "/app/start_assets --data-dir " + (dir / "data").string() +
                    " --start Nowhere >" + (dir / "out.txt").string() + " 2>&1";
  int status = std::system(cmd.c_str());
  std::ifstream in(dir / "out.txt");
  std::string out((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << out;
  EXPECT_NE(out.find("--start: \"Nowhere\" is not a scene of the build list (Boot, Lobby, Arena)"), std::string::npos)
      << out;
  EXPECT_EQ(out.find("no display"), std::string::npos) << "checked before the window";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// Without a display the game says so and plays the headless demo, printing its trace.
TEST(NoDisplay, FallsBackToTheHeadlessDemo) {
  fs::path dir = fs::temp_directory_path() / ("rr-nodisplay-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(RR_GAME_BINARY) + " --data-dir " +
                    (dir / "data").string() + " >" + (dir / "out.txt").string() + " 2>&1";
  int status = std::system(cmd.c_str());
  std::ifstream in(dir / "out.txt");
  std::string out((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << out;
  EXPECT_NE(out.find("no display"), std::string::npos) << out;
  EXPECT_NE(out.find("running the headless demo instead"), std::string::npos);
  EXPECT_NE(out.find("{\"frame\":0,\"t\":0.0,\"scene\":\"Sandbox\"}"), std::string::npos) << out;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// The shipped game from a second start: the start scene, then the menu with its title and
// Play button (no profile page over it, no app-open ad in front of it).
TEST_F(ScreenshotTest, TheMenuDrawsItsTitleAndPlayButton) {
  fs::create_directories(dir_ / "data");
  openSqliteStore((dir_ / "data" / "store.sqlite").string())->setInt("ProfileFirstTimeOpen", 1);
  fs::path config = dir_ / "remote-config.json";
  std::ofstream(config) << R"({"appOpen": 0, "banner": 0, "interstitial": 0, "reward": 0})";
  fs::path png = dir_ / "menu.png";
  ASSERT_EQ(run("--remote-config file://" + config.string() + " --screenshot " + png.string() + " --frames 300"), 0)
      << output();
  // The window and the sound device are left to the process's end, the store is not: it
  // was closed, so nothing waits in SQLite's log, and this start was counted.
  EXPECT_FALSE(fs::exists(dir_ / "data" / "store.sqlite-wal"));
  EXPECT_EQ(openSqliteStore((dir_ / "data" / "store.sqlite").string())->getInt("FirstOpen"), 1);
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  RgbaImage img;
  std::string error;
  ASSERT_TRUE(PngCodec::decode(bytes, img, error)) << error;
  auto count = [&](int x0, int y0, int x1, int y1, auto match) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) n += match(at(img, x, y)) ? 1 : 0;
    return n;
  };
  int title = count(300, 70, 980, 170, [](Pixel p) { return p.r > 220 && p.g > 190 && p.b < 150; });
  EXPECT_GT(title, 400) << "no yellow title at the top";
  int play = count(430, 310, 850, 430, [](Pixel p) { return p.r > 220 && p.g > 100 && p.g < 200 && p.b < 110; });
  EXPECT_GT(play, 2000) << "no orange Play button in the middle";
  int sky = count(0, 0, 1280, 60, [](Pixel p) { return p.b > p.g + 20; });
  EXPECT_GT(sky, 5000) << "no evening sky behind the menu";
}

// A course level in its scene: the player on the teal path of level 3 in front of the
// crane's cliff, with the in-game screen's health bar and jump button over it.
TEST_F(ScreenshotTest, TheCourseDrawsALevelWithThePlayerAndItsScreen) {
  fs::create_directories(dir_ / "data");
  {
    auto store = openSqliteStore((dir_ / "data" / "store.sqlite").string());
    store->setInt("Tutorial", 1);
    store->setInt("LevelNumber", 3);
  }
  fs::path png = dir_ / "course.png";
  ASSERT_EQ(run("--start Game --screenshot " + png.string() + " --frames 60"), 0) << output();
  RgbaImage img = readPng(png);
  ASSERT_EQ(img.width, 1280);
  auto count = [&](int x0, int y0, int x1, int y1, auto match) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) n += match(at(img, x, y)) ? 1 : 0;
    return n;
  };
  int player = count(560, 320, 720, 520, [](Pixel p) { return p.r > 150 && p.r > p.g + 40 && p.g > p.b + 20; });
  EXPECT_GT(player, 150) << "no player in the middle of the view";
  int path = count(200, 560, 1000, 720, [](Pixel p) { return p.g > 180 && p.b > 180 && p.r < 170; });
  EXPECT_GT(path, 5000) << "no teal path under the player";
  int cliff = count(520, 180, 760, 280, [](Pixel p) { return p.r < 110 && p.g > p.r && p.b > p.r; });
  EXPECT_GT(cliff, 500) << "no cliff ahead";
  int health = count(40, 60, 360, 80, [](Pixel p) { return p.g > 170 && p.g > p.r + 60; });
  EXPECT_GT(health, 300) << "no full health bar at the top left";
  int jump = count(1140, 560, 1240, 650, [](Pixel p) { return p.g > 170 && p.g > p.r + 60 && p.g > p.b + 60; });
  EXPECT_GT(jump, 400) << "no green jump button";
}

}  // namespace
}  // namespace rr
