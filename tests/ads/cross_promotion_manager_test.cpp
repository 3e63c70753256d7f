/*
 * Runs the cross promotion manager against a local test server and a temporary data folder. The
 * usual path is serveCatalogue, then LoadDataFileFromLocal, which turns to the server when the
 * cache has no readable data file and then fetches the interstitial pictures one after another;
 * banners need a call of their own. With a good cache that one call loads both kinds. startApp
 * puts a new engine and manager on the same folder, which is how a test plays a later start.
 * Downloads take real time, so runUntil mixes frames with short sleeps.
 */
#include "ads/cross_promotion_manager.h"

#include "ads/ads_manager.h"
#include "ads/cross_promotion_ads_provider.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "audio/audio_source.h"
#include "core/engine.h"
#include "cross_promotion_test_server.h"
#include "idle_ads_provider.h"
#include "net/package_manager.h"
#include "sdk/continuation_queue.h"
#include "store/store.h"
#include "ui/image.h"

namespace rr {
namespace {

namespace fs = std::filesystem;
using test::CrossPromotionTestServer;


// Every pixel gets the bytes shade, shade + 40, shade + 80 and shade + 120, wrapping at 256, so a
// mix-up of channels would show in a comparison. solid(6, 4, 10) is 24 pixels of 10, 50, 90, 130.
// The size is widened to size_t before it is multiplied.
RgbaImage solid(int w, int h, uint8_t shade) {
  RgbaImage img;
  img.width = w;
  img.height = h;
  img.pixels.resize(size_t(w) * h * 4);
  for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = uint8_t(shade + i % 4 * 40);
  return img;
}

std::string pngBytes(const RgbaImage& img) {
  std::vector<uint8_t> out;
  std::string error;
  // A non-fatal check, because the fatal ones return without a value and do not compile in a
  // function that returns a string.
  EXPECT_TRUE(PngCodec::encode(img, out, error)) << error;
  return std::string(out.begin(), out.end());
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a mismatch in
// the caller's comparison and not as an error here.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& bytes) {
  // Truncating matters when a shorter text replaces a longer file, as no tail of the old one may
  // remain. The stream is flushed and closed on return, before the app reads the file.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every file under `root`, relative, so a test sees exactly what was written where.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> out;
  // A folder that was never made counts as empty; the iterator would throw on it.
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).generic_string());
  return out;
}

// One temporary folder serves as the app's storage for a whole test, however often startApp is
// called. The orientation, the result queue and the active package manager are static, so they are
// put back in TearDown or they would carry over into the next test.
struct CrossPromotionTest : ::testing::Test {
  void SetUp() override {
    Log::setConsole(false);
    // mkdtemp writes the name it picks into this array, so it has to be writable memory.
    char pattern[] = "/tmp/rr-crosspromo-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dataPath = pattern;
    // This id is also in the catalogue, which gives the tests an entry that is skipped for being
    // installed.
    packages.install("com.maker.installed");
    PackageManager::setActive(&packages);
    CrossPromotionManager::screenOrientation = ScreenOrientation::LandscapeLeft;
    startApp();
  }

  void TearDown() override {
    // Goes first because the manager's downloads can post to the queue until they are joined; the
    // pointer to the queue and the folder are dealt with afterwards.
    engine.reset();
    CrossPromotionManager::resultQueue = nullptr;
    PackageManager::setActive(nullptr);
    CrossPromotionManager::screenOrientation = ScreenOrientation::LandscapeLeft;
    fs::remove_all(dataPath);
    Log::setConsole(true);
  }

  // A fresh run of the app on the same data folder: new engine, new scene, new manager.
  void startApp(const std::string& account = "GooglePlay") {
    // The old engine is destroyed before the new one is built, so the two never overlap. Component
    // and object pointers taken from the earlier run are dead from here on, and the members are
    // filled again below.
    engine.reset();
    engine = std::make_unique<Engine>();
    engine->application().setDataPath(dataPath);
    engine->application().setLauncher(&launcher);
    Object* root = Object::create("CrossPromotion");
    panel = Object::create("InterstitialPanel", root);
    panel->setActive(false);
    picture = Object::create("Picture", panel)->addComponent<Image>();
    banner = Object::create("Banner", root)->addComponent<Image>();
    banner->object().setActive(false);
    music = Object::create("Music")->addComponent<AudioSource>();
    // A value other than the default of 1 tells a volume that was restored from one that was
    // merely reset.
    music->volume = 0.4f;
    sfx = Object::create("Sfx")->addComponent<AudioSource>();
    m = root->addComponent<CrossPromotionManager>();
    // The fields are filled after the component is added and before a frame runs or a load is
    // called.
    m->_plistLink = server.url("/promo.json");
    m->_accountName = account;
    m->interstitialADGameObject = panel;
    m->interstitialADImage = picture;
    m->_bannerADGameObject = banner;
  }

  // The account is a folder level of its own, so runs under different accounts share no cached
  // files.
  fs::path cache(const std::string& account = "GooglePlay") const {
    return fs::path(dataPath) / "CrossPromotionData" / account;
  }

  // The limit is in real seconds because downloads run in real time. Each round moves game time on
  // by 0.05 s and sleeps 1 ms, so game time can run far ahead of the clock: a pause of 2 s takes
  // 40 rounds. Returns false on a timeout.
  bool runUntil(const std::function<bool()>& done, double realSeconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      engine->frame(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The data file of most tests: the app itself, an installed game and an id that is no
  // package name sit between the two games that are promoted (entries 1 and 4).
  void serveCatalogue() {
    // The raw string is closed and opened again around each address, since the server's url is
    // known at run time.
    server.set("/promo.json", {200, R"({
      "interstitialGamesList": {"interstitialDataList": [
        {"bundleID": "com.ragdollrumble.game", "portraitImagePath": ")" + server.url("/p/i0.png") + R"(", "landscapeImagePath": ")" + server.url("/l/i0.png") + R"("},
        {"bundleID": "com.maker.alpha", "portraitImagePath": ")" + server.url("/p/i1.png") + R"(", "landscapeImagePath": ")" + server.url("/l/i1.png") + R"("},
        {"bundleID": "com.maker.installed", "portraitImagePath": ")" + server.url("/p/i2.png") + R"(", "landscapeImagePath": ")" + server.url("/l/i2.png") + R"("},
        {"bundleID": "../../escape", "portraitImagePath": ")" + server.url("/p/i3.png") + R"(", "landscapeImagePath": ")" + server.url("/l/i3.png") + R"("},
        {"bundleID": "com.maker.beta", "portraitImagePath": ")" + server.url("/p/i4.png") + R"(", "landscapeImagePath": ")" + server.url("/l/i4.png") + R"("}
      ]},
      "bannerGamesList": {"bannerRefreshTime": 30, "bannerDataList": [
        {"bundleID": "com.maker.installed", "landscapeImagePath": ")" + server.url("/l/b0.png") + R"("},
        {"bundleID": "com.maker.gamma", "portraitImagePath": ")" + server.url("/p/b1.png") + R"(", "landscapeImagePath": ")" + server.url("/l/b1.png") + R"("}
      ]},
      "addedLater": {"ignored": true}
    })", "application/json"});
    // The entries to be skipped have working pictures too, so a count of zero requests means they
    // were not asked for, and a fetch by mistake would succeed and be seen.
    for (const char* p : {"/p/i0.png", "/l/i0.png", "/p/i2.png", "/l/i2.png", "/p/i3.png", "/l/i3.png", "/l/b0.png"})
      server.set(p, {200, pngBytes(solid(2, 2, 9)), "image/png"});
    // Of the promoted games, entry 1 alone has different portrait and landscape pictures, so it is
    // the one that tells which address was used.
    server.set("/p/i1.png", {200, pngBytes(portraitAlpha), "image/png"});
    server.set("/l/i1.png", {200, pngBytes(alpha), "image/png"});
    server.set("/l/i4.png", {200, pngBytes(beta), "image/png"});
    server.set("/p/i4.png", {200, pngBytes(beta), "image/png"});
    server.set("/l/b1.png", {200, pngBytes(gamma), "image/png"});
    server.set("/p/b1.png", {200, pngBytes(gamma), "image/png"});
  }

  // First run online: data file and both kinds of pictures downloaded and cached.
  void downloadEverything() {
    serveCatalogue();
    m->LoadDataFileFromLocal();
    // A failed ASSERT leaves this helper and not the test that called it, which then goes on with
    // whatever was loaded.
    ASSERT_TRUE(runUntil([&] { return m->_isCrossPromotionInterstitialReady; }));
    m->LoadCrossPromotionBannerADFromServer();
    ASSERT_TRUE(runUntil([&] { return m->_isCrossPromotionBannerReady; }));
  }

  // Some line holds `part` (log.contains wants the whole line).
  bool mentions(std::string_view part) const {
    for (const auto& l : log.lines())
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }
  // Both conditions must hold for the same line; a matching text logged at another level does not
  // count.
  bool mentions(LogLevel level, std::string_view part) const {
    for (const auto& l : log.lines())
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::string dataPath;
  CrossPromotionTestServer server;
  ListPackageManager packages;
  ContinuationQueue queue;  // outlives the engine: downloads post to it until joined
  RecordingLauncher launcher;
  LogCapture log;
  std::unique_ptr<Engine> engine;
  // From here to sfx, the pointers belong to the current engine and are replaced by each startApp.
  CrossPromotionManager* m = nullptr;
  Object* panel = nullptr;
  Image* picture = nullptr;
  Image* banner = nullptr;
  AudioSource* music = nullptr;
  AudioSource* sfx = nullptr;
  // The shades differ so that comparing pixel bytes identifies a picture. alpha and portraitAlpha
  // both hold 24 pixels, so it is 10 against 20 that tells them apart.
  const RgbaImage alpha = solid(6, 4, 10), portraitAlpha = solid(4, 6, 20), beta = solid(5, 5, 30),
                  gamma = solid(8, 2, 50);
};

TEST_F(CrossPromotionTest, FirstRunDownloadsAndCachesWithGapsThenLoadsOfflineFromTheCache) {
  downloadEverything();

  EXPECT_TRUE(log.contains("CrossPromotion: <color=Red>Error while opening CommonLink.plist file locally!</color>"));
  EXPECT_TRUE(log.contains("CrossPromotion: Loading Data from server..."));
  EXPECT_TRUE(log.contains("CrossPromotion: Data loaded in object...."));
  EXPECT_TRUE(log.contains("Cross promotion data loaded from server successfully..."));
  EXPECT_TRUE(log.contains("CrossPromotion: Interstitial Data found! Loading started.."));
  EXPECT_TRUE(log.contains("Image 1 Loaded Successfully."));
  EXPECT_TRUE(log.contains("Image 4 Loaded Successfully."));
  EXPECT_TRUE(log.contains("CrossPromotion: Banner Image 1 Loaded Successfully."));
  EXPECT_TRUE(log.contains("CrossPromotion: All Interstitial AD Images Loaded From Server!"));
  EXPECT_TRUE(log.contains("CrossPromotion: All Banner AD Images Loaded From Server!"));
  EXPECT_TRUE(mentions(LogLevel::Warning, "\"../../escape\" is not a plain package identifier"));

  // Skipped entries leave gaps: the app itself (0), an installed game (2), a bad id (3).
  EXPECT_EQ(m->interstitialStoreID, (std::vector<std::string>{"com.maker.alpha", "com.maker.beta"}));
  EXPECT_EQ(m->bannerStoreID, (std::vector<std::string>{"com.maker.gamma"}));
  // Counts the entries walked through, skipped ones included: five in the catalogue, of which two
  // were loaded.
  EXPECT_EQ(m->_interstitialADCounter, 5);
  // File names carry the position in the catalogue, while the lists in memory are packed.
  // com.maker.beta is at index 1 in interstitialStoreID, yet its picture is Interstitial4.png, so
  // a later run has to skip the same way to find its files.
  EXPECT_EQ(filesUnder(dataPath),
            (std::set<std::string>{"CrossPromotionData/GooglePlay/CommonLink.save",
                                   "CrossPromotionData/GooglePlay/Interstitial1.png",
                                   "CrossPromotionData/GooglePlay/Interstitial4.png",
                                   "CrossPromotionData/GooglePlay/Banner1.png"}));
  RgbaImage cached;
  std::string error;
  // Decoded before comparing, so the check depends on the picture and not on how the file was
  // compressed.
  ASSERT_TRUE(PngCodec::decode(readFile(cache() / "Interstitial1.png"), cached, error)) << error;
  EXPECT_EQ(cached.pixels, alpha.pixels);

  // Landscape screen: landscape pictures only; skipped games are never fetched.
  EXPECT_EQ(server.requests("/promo.json"), 1);
  EXPECT_EQ(server.requests("/l/i1.png"), 1);
  EXPECT_EQ(server.requests("/p/i1.png"), 0);
  for (const char* p : {"/l/i0.png", "/l/i2.png", "/l/i3.png", "/l/b0.png"}) EXPECT_EQ(server.requests(p), 0) << p;

  // No other network has a banner: the finished banner chain puts ours on screen.
  EXPECT_TRUE(m->_isCrossPromotionBannerAlreadyShowing);
  EXPECT_TRUE(banner->object().activeSelf());

  // Next start, offline: everything comes from the cache, at once.
  const int requestsBefore = server.totalRequests();
  server.stop();
  log.clear();
  startApp();
  m->LoadDataFileFromLocal();
  // No frame has run since the call, so loading from the cache has to finish inside it, banners
  // included, without the extra banner call that a download needs.
  EXPECT_TRUE(m->_isCrossPromotionInterstitialReady);
  EXPECT_TRUE(m->_isCrossPromotionBannerReady);
  EXPECT_EQ(m->interstitialStoreID, (std::vector<std::string>{"com.maker.alpha", "com.maker.beta"}));
  EXPECT_EQ(m->bannerStoreID, (std::vector<std::string>{"com.maker.gamma"}));
  ASSERT_EQ(m->interstitialSprites.size(), 2u);
  EXPECT_EQ(m->interstitialSprites[0].texture->pixels, alpha.pixels);
  EXPECT_EQ(m->interstitialSprites[1].texture->pixels, beta.pixels);
  EXPECT_EQ(m->interstitialSprites[0].pivot, Vec2(0.5f, 0.5f));
  EXPECT_EQ(m->bannerSprites.at(0).texture->pixels, gamma.pixels);
  // The default would be 10, so 30 shows that the value survived the trip through the cached file.
  EXPECT_EQ(m->crossPromotionData->bannerGamesList.bannerRefreshTime, 30);
  EXPECT_TRUE(log.contains("CrossPromotion: Reading Interstitial AD Image from local..."));
  EXPECT_TRUE(log.contains("CrossPromotion: Interstitial Image 4 Loaded Successfully."));
  EXPECT_TRUE(log.contains("CrossPromotion: All Interstitial AD Images Loaded From Local!"));
  EXPECT_TRUE(log.contains("CrossPromotion: Reading banner AD Image from local..."));
  EXPECT_TRUE(log.contains("CrossPromotion: Banner Image 1 Loaded Successfully."));
  EXPECT_TRUE(log.contains("CrossPromotion: All Banner AD Images Loaded From Local!"));
  EXPECT_FALSE(mentions("Exception"));
  EXPECT_FALSE(mentions("Error while opening"));
  // The server is stopped, but its counter can still be read; an unchanged total goes with the
  // absence of error lines above.
  EXPECT_EQ(server.totalRequests(), requestsBefore);
  EXPECT_TRUE(m->_isCrossPromotionBannerAlreadyShowing);
}

TEST_F(CrossPromotionTest, ThroughAWaitingQueueEachDownloadLandsInTheNextFrame) {
  // In this mode a frame holds until the pending download has delivered its result, so the test
  // can count frames exactly and needs no polling.
  queue.setWaitForWork(true);
  engine->addSystem(&queue);
  CrossPromotionManager::resultQueue = &queue;
  serveCatalogue();
  m->LoadDataFileFromLocal();  // the data file download begins
  engine->frame(0.02);         // it lands; picture 1 begins
  ASSERT_NE(m->crossPromotionData, nullptr);
  EXPECT_TRUE(m->interstitialStoreID.empty());
  engine->frame(0.02);  // picture 1 lands; picture 4 begins
  EXPECT_EQ(m->interstitialStoreID, (std::vector<std::string>{"com.maker.alpha"}));
  EXPECT_FALSE(m->_isCrossPromotionInterstitialReady);
  // Entries 2 and 3 are skipped without costing a frame of their own: picture 4 lands in the frame
  // right after picture 1, and as the last entry it completes the set.
  engine->frame(0.02);
  EXPECT_TRUE(m->_isCrossPromotionInterstitialReady);
  EXPECT_EQ(m->interstitialStoreID.size(), 2u);
  // The queue is a member of the fixture and was lent to the engine, so the test takes it back
  // out.
  engine->removeSystem(&queue);
}

TEST_F(CrossPromotionTest, PictureAddressFollowsTheScreenOrientation) {
  // Of the orientations tried, Portrait alone leads to the portrait address; PortraitUpsideDown
  // gets the landscape picture.
  struct Case {
    ScreenOrientation orientation;
    const char* fetched;
    const char* notFetched;
  } cases[] = {
      {ScreenOrientation::Portrait, "/p/i1.png", "/l/i1.png"},
      {ScreenOrientation::PortraitUpsideDown, "/l/i1.png", "/p/i1.png"},
      {ScreenOrientation::LandscapeRight, "/l/i1.png", "/p/i1.png"},
  };
  serveCatalogue();
  int account = 0;
  for (const Case& c : cases) {
    // The counters run on through the whole test, and /l/i1.png is fetched in both the second and
    // the third round, so each round compares against its own starting values.
    const int fetchedBefore = server.requests(c.fetched), otherBefore = server.requests(c.notFetched);
    CrossPromotionManager::screenOrientation = c.orientation;
    startApp("Account" + std::to_string(account++));  // own, empty cache each time
    m->LoadDataFileFromLocal();
    ASSERT_TRUE(runUntil([&] { return m->_isCrossPromotionInterstitialReady; }));
    EXPECT_EQ(server.requests(c.fetched), fetchedBefore + 1) << c.fetched;
    EXPECT_EQ(server.requests(c.notFetched), otherBefore) << c.notFetched;
    const RgbaImage& expected = c.orientation == ScreenOrientation::Portrait ? portraitAlpha : alpha;
    EXPECT_EQ(m->interstitialSprites.at(0).texture->pixels, expected.pixels);
  }
}

TEST_F(CrossPromotionTest, DataFileIsDownloadedAtMostTenTimesTwoSecondsApart) {
  server.set("/promo.json", {500, "down for maintenance", "text/plain"});
  m->LoadDataFileFromLocal();
  ASSERT_TRUE(runUntil([&] { return m->_loadingTries == 1; }));
  // Read in the frame where the counter was first seen at 1, so the pause is measured in game time
  // from the failure and not from the first request.
  const double firstFailure = Time::time();
  ASSERT_TRUE(runUntil([&] { return server.requests("/promo.json") == 2; }));
  // Slightly under 2 to allow for rounding in the sum of many steps of 0.05 s.
  EXPECT_GE(Time::time() - firstFailure, 1.99);

  // Ten tries have nine pauses between them, 18 s of game time or 360 frames, which fit in the
  // limit of 10 real seconds.
  ASSERT_TRUE(runUntil([&] { return m->_loadingTries == 10; }, 10));
  engine->run(10.0, 0.05);  // long past when an eleventh would be due
  EXPECT_EQ(server.requests("/promo.json"), 10);
  EXPECT_EQ(m->_loadingTries, 10);
  EXPECT_EQ(log.count("CrossPromotion: Unable to Load Cross promotion! Check your URL!"), 10u);
  EXPECT_FALSE(mentions("already downloaded")) << "the tenth failure schedules nothing";

  // Asking again in the same run downloads nothing more.
  m->LoadDataFileFromLocal();
  engine->run(3.0, 0.05);
  EXPECT_EQ(server.requests("/promo.json"), 10);
  EXPECT_FALSE(m->_isCrossPromotionInterstitialReady);
  // The text of an error answer must not end up as a cached data file.
  EXPECT_TRUE(filesUnder(dataPath).empty());
}

// The record format of the cached data file, so a test can plant one with bad JSON.
std::string dataRecord(const std::string& text) {
  // The record is an eight-byte mark, the text's length in eight bytes with the lowest first, the
  // text, and the CRC-32 of the text alone in four bytes, lowest first. A text of 300 bytes has
  // the length bytes 44, 1 and six zeros, since 300 is 256 + 44. A record that is sound in itself
  // lets bad JSON get as far as the parser, where a damaged one would be refused earlier.
  std::string out = "RRSTRNG1";
  for (int i = 0; i < 8; ++i) out += char((uint64_t(text.size()) >> (8 * i)) & 0xff);
  out += text;
  const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
  for (int i = 0; i < 4; ++i) out += char((crc >> (8 * i)) & 0xff);
  return out;
}

TEST_F(CrossPromotionTest, UnreadableCachedDataFileIsFetchedAgainAndReplaced) {
  downloadEverything();
  const std::string good = readFile(cache() / "CommonLink.save");
  // The first two cases fail at the record, the other two have a sound record and fail at the JSON
  // or at a member's type. Each must log its own detail and end in one download.
  struct Case {
    const char* what;
    std::string bytes;
    const char* detail;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "cut short"},
      {"empty", "", "not a cached data record"},
      {"malformed JSON", dataRecord("{\"interstitialGamesList\": [1, 2"), "CrossPromotion: Exception : "},
      {"wrong member type", dataRecord(R"({"bannerGamesList": {"bannerRefreshTime": "soon"}})"),
       "bannerGamesList.bannerRefreshTime"},
  };
  for (const Case& c : cases) {
    // Damaged before startApp, so the new manager meets the bad file on its first load; each round
    // leaves a good file behind for the next.
    writeFile(cache() / "CommonLink.save", c.bytes);
    const int downloads = server.requests("/promo.json");
    log.clear();
    startApp();
    m->LoadDataFileFromLocal();
    EXPECT_TRUE(log.contains("CrossPromotion: <color=Red>Error while opening CommonLink.plist file locally!</color>"))
        << c.what;
    EXPECT_TRUE(mentions(c.detail)) << c.what;
    ASSERT_TRUE(runUntil([&] { return m->_isCrossPromotionInterstitialReady; })) << c.what;
    EXPECT_EQ(server.requests("/promo.json"), downloads + 1) << c.what;
    // An exact comparison works because the server sends the same text each time.
    EXPECT_EQ(readFile(cache() / "CommonLink.save"), good) << c.what << ": the fresh copy replaced the broken one";
    EXPECT_EQ(m->interstitialStoreID.size(), 2u) << c.what;
  }
}

TEST_F(CrossPromotionTest, MalformedDataFromTheServerKeepsTheCachedCopy) {
  downloadEverything();
  const auto before = filesUnder(dataPath);
  const std::string good = readFile(cache() / "CommonLink.save");
  server.set("/promo.json", {200, "{\"interstitialGamesList\": {\"interstitialDataList\": [{\"bundleID\": 7}]}}",
                             "application/json"});
  log.clear();
  startApp();
  // Started directly, because LoadDataFileFromLocal would be content with the good cached copy and
  // not ask the server.
  m->startRoutine(m->LoadDataFileFromServer());
  ASSERT_TRUE(runUntil([&] { return mentions("CrossPromotion: Exception : "); }));
  // Gives later steps a second of game time in which to touch the data or the files, before both
  // are checked.
  engine->run(1.0, 0.05);
  EXPECT_TRUE(mentions("interstitialGamesList.interstitialDataList[0].bundleID: expected text"));
  EXPECT_FALSE(mentions("Data loaded in object"));
  EXPECT_FALSE(mentions("Loading started"));
  EXPECT_EQ(m->crossPromotionData, nullptr);
  EXPECT_EQ(readFile(cache() / "CommonLink.save"), good);
  EXPECT_EQ(filesUnder(dataPath), before);

  // The good copy still serves the next start.
  startApp();
  m->LoadDataFileFromLocal();
  EXPECT_TRUE(m->_isCrossPromotionInterstitialReady);
}

TEST_F(CrossPromotionTest, BrokenCachedPictureStopsOnlyItsKindWithoutDownloading) {
  downloadEverything();
  // Entry 4 is the last interstitial, so the failure comes after com.maker.alpha has loaded: one
  // id is in the list, and still the ready flag stays unset.
  const std::string png = readFile(cache() / "Interstitial4.png");
  // Taking 20 bytes off the end removes the 12-byte IEND chunk that closes a PNG and 8 bytes of
  // the chunk before it.
  struct Case {
    const char* what;
    std::string bytes;  // empty: file removed
  } cases[] = {{"truncated", png.substr(0, png.size() - 20)}, {"not a PNG", "GIF89a..."}, {"missing", ""}};
  // Taken once before the loop, so the total has to stay the same over all three rounds.
  const int requests = server.totalRequests();
  for (const Case& c : cases) {
    if (c.bytes.empty())
      fs::remove(cache() / "Interstitial4.png");
    else
      writeFile(cache() / "Interstitial4.png", c.bytes);
    log.clear();
    startApp();
    m->LoadDataFileFromLocal();
    EXPECT_TRUE(mentions(LogLevel::Error, "CrossPromotion: Exception : ")) << c.what;
    EXPECT_TRUE(mentions("Interstitial4.png")) << c.what;
    EXPECT_FALSE(m->_isCrossPromotionInterstitialReady) << c.what;
    EXPECT_EQ(m->interstitialStoreID, (std::vector<std::string>{"com.maker.alpha"})) << c.what;
    EXPECT_TRUE(m->_isCrossPromotionBannerReady) << c.what << ": banners load on their own";
    engine->run(1.0, 0.05);
    EXPECT_EQ(server.totalRequests(), requests) << c.what << ": no download instead";
  }
  // The failure of one picture must not cost its neighbour the cached file.
  EXPECT_EQ(readFile(cache() / "Interstitial1.png").empty(), false);
}

// A picture that keeps failing is given up after three tries a growing pause apart, and
// the games after it still load; one that can never do (too long, too many pixels) after
// the first.
TEST_F(CrossPromotionTest, ABadPictureIsGivenUpAndTheGamesAfterItLoad) {
  // 9 << 20 is 9,437,184 bytes, above the 8 MiB (8,388,608 bytes) at which an answer is cut, while
  // 4096 x 4096 is refused for its 16,777,216 pixels. The broken picture keeps 30 bytes, fewer
  // than the 33 that a PNG's signature and header chunk take up.
  struct Case {
    const char* what;
    CrossPromotionTestServer::Reply reply;
    int fetches;
  } cases[] = {
      {"missing", {404, "not here", "text/html"}, 3},
      {"a web page", {200, "<html>moved</html>", "text/html"}, 3},
      {"a broken picture", {200, pngBytes(alpha).substr(0, 30), "image/png"}, 3},
      {"longer than a picture may be", {200, std::string(9 << 20, 'x'), "image/png"}, 1},
      {"4096 x 4096 pixels", {200, pngBytes(solid(4096, 4096, 0)), "image/png"}, 1},
  };
  serveCatalogue();
  int account = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.set("/l/i1.png", c.reply);
    const int before = server.requests("/l/i1.png");
    startApp("Account" + std::to_string(account++));
    log.clear();
    m->LoadDataFileFromLocal();
    ASSERT_TRUE(runUntil([&] { return m->_isCrossPromotionInterstitialReady; }, 15));
    EXPECT_EQ(m->interstitialStoreID, (std::vector<std::string>{"com.maker.beta"}));
    EXPECT_TRUE(mentions(LogLevel::Warning, "CrossPromotion: Giving up on Interstitial entry 1 for this run"));
    // A fourth try, or a second one for the last two cases, would fall into these 30 s of game
    // time and raise the count.
    engine->run(30, 0.05);
    EXPECT_EQ(server.requests("/l/i1.png") - before, c.fetches);
    // account has already moved on to the next round's number, hence the minus one.
    EXPECT_FALSE(fs::exists(cache("Account" + std::to_string(account - 1)) / "Interstitial1.png"));
  }
}

// However large the files a server sends, one run fetches a bounded amount of pictures.
TEST_F(CrossPromotionTest, PicturesFetchedInARunAreBoundedInBytes) {
  std::string list;
  // Eight games at 9 MiB offer 72 MiB, well over the allowance. Each answer is too long for a
  // picture and so is given up after one fetch, which makes the number of requests equal to the
  // number of games tried: four times 8 MiB reaches 32 MiB, and the other four are left alone.
  for (int i = 0; i < 8; ++i) {
    const std::string path = "/big" + std::to_string(i) + ".png";
    server.set(path, {200, std::string(9 << 20, 'x'), "image/png"});
    list += std::string(i ? "," : "") + R"({"bundleID": "com.maker.g)" + std::to_string(i) +
            R"(", "landscapeImagePath": ")" + server.url(path) + R"("})";
  }
  server.set("/promo.json", {200, R"({"interstitialGamesList": {"interstitialDataList": [)" + list + "]}}",
                             "application/json"});
  m->LoadDataFileFromLocal();
  ASSERT_TRUE(runUntil([&] { return mentions("bytes of pictures fetched in this run"); }, 20));
  engine->run(5, 0.05);
  int fetched = 0;
  for (int i = 0; i < 8; ++i) fetched += server.requests("/big" + std::to_string(i) + ".png");
  EXPECT_EQ(fetched, 4) << "32 MiB at most, in answers cut at 8 MiB";
}

// Entries the download chain skipped (no web address) have no cached picture: the next
// start offline skips them the same way instead of failing on the missing file.
TEST_F(CrossPromotionTest, ACacheMadeOnlineWithSkippedAddressesServesOffline) {
  serveCatalogue();
  // Replaces the data file alone; the pictures set by serveCatalogue are still served, so
  // /l/i4.png can be fetched.
  server.set("/promo.json", {200, R"({"interstitialGamesList": {"interstitialDataList": [
      {"bundleID": "com.maker.alpha", "landscapeImagePath": "file:///etc/passwd"},
      {"bundleID": "com.maker.beta", "landscapeImagePath": ")" + server.url("/l/i4.png") + R"("}]}})",
                             "application/json"});
  m->LoadDataFileFromLocal();
  ASSERT_TRUE(runUntil([&] { return m->_isCrossPromotionInterstitialReady; }));
  EXPECT_EQ(m->interstitialStoreID, (std::vector<std::string>{"com.maker.beta"}));

  server.stop();
  log.clear();
  startApp();
  m->LoadDataFileFromLocal();
  EXPECT_TRUE(m->_isCrossPromotionInterstitialReady);
  EXPECT_EQ(m->interstitialStoreID, (std::vector<std::string>{"com.maker.beta"}));
  EXPECT_FALSE(mentions("Exception"));
}

TEST_F(CrossPromotionTest, UnsafeAccountNameNeverBecomesAPath) {
  serveCatalogue();
  // The account is a folder under CrossPromotionData: ".." would make it the data folder,
  // "../outside" a sibling of CrossPromotionData, and an empty name the folder shared by the
  // accounts. Each has to be refused before a request or a write takes place.
  for (const char* account : {"..", ".", "../outside", "a/b", "", "name with space"}) {
    log.clear();
    startApp(account);
    m->LoadDataFileFromLocal();
    // Long enough for a retry after the pause of 2 s to show up in the request count.
    engine->run(3.0, 0.05);
    EXPECT_TRUE(mentions(LogLevel::Error, "is not a plain folder name")) << account;
    EXPECT_FALSE(m->_isCrossPromotionInterstitialReady) << account;
  }
  EXPECT_EQ(server.totalRequests(), 0);
  EXPECT_TRUE(filesUnder(dataPath).empty());
  EXPECT_TRUE(filesUnder(fs::path(dataPath).parent_path() / "outside").empty());
}

TEST_F(CrossPromotionTest, InterstitialShowsMutesTapsOpenTheStoreAndReportCompletion) {
  std::vector<std::string> completed, skippedOrFailed;
  auto onComplete = [&](const std::string& s) { completed.push_back(s); };
  auto onOther = [&](const std::string& s) { skippedOrFailed.push_back(s); };

  // Nothing is loaded yet. The refusal must come before the sound is muted, since no close would
  // follow to bring the volume back.
  EXPECT_FALSE(m->ShowCrossPromotionInterstitialAD(onComplete, onOther, onOther));
  EXPECT_TRUE(log.contains("CrossPromotion: CrossPromotion Interstitial is not ready yet!"));
  EXPECT_FLOAT_EQ(music->volume, 0.4f);

  downloadEverything();
  ASSERT_TRUE(m->ShowCrossPromotionInterstitialAD(onComplete, onOther, onOther));
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(music->volume, 0.0f);
  EXPECT_EQ(sfx->volume, 0.0f);
  // Which game comes up is not assumed. The index is read back while the ad is up, and ties both
  // the picture and the store address after the tap to the same entry.
  const int shown = m->_currentInterstitialADIndex;
  ASSERT_NE(m->shownInterstitialPicture(), nullptr);
  EXPECT_EQ(m->shownInterstitialPicture()->texture, m->interstitialSprites.at(size_t(shown)).texture);
  EXPECT_FALSE(m->ShowCrossPromotionInterstitialAD(onComplete, onOther, onOther)) << "already on screen";

  // A tap does the work of a close as well: besides opening the store it reports completion, hides
  // the panel and restores the sound.
  m->OnCrossPromotionInterstitialADClicked();
  EXPECT_EQ(launcher.opened, (std::vector<std::string>{"market://details?id=" + m->interstitialStoreID[size_t(shown)]}));
  EXPECT_EQ(completed, (std::vector<std::string>{"Cross-promotion Interstitial"}));
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(music->volume, 0.4f) << "each source gets its own volume back";
  EXPECT_FLOAT_EQ(sfx->volume, 1.0f);
  EXPECT_EQ(m->shownInterstitialPicture(), nullptr);

  ASSERT_TRUE(m->ShowCrossPromotionInterstitialAD(onComplete, onOther, onOther));
  m->OnCrossPromotionInterstitialADClosed();
  EXPECT_TRUE(log.contains("CrossPromotion: Closing interstitial AD CP"));
  EXPECT_EQ(completed.size(), 2u);
  EXPECT_EQ(launcher.opened.size(), 1u) << "closing opens nothing";
  EXPECT_FLOAT_EQ(music->volume, 0.4f);
  m->OnCrossPromotionInterstitialADClosed();  // a stray second close
  // Completion is reported once for each show, so two shows and three ways out still make two.
  EXPECT_EQ(completed.size(), 2u);
  EXPECT_TRUE(skippedOrFailed.empty());
}

TEST_F(CrossPromotionTest, BannerShowsOnceHidesAndTapsOpenTheStore) {
  downloadEverything();
  // The banner is already up, because downloadEverything ends with the banner chain and no other
  // network is there to take precedence.
  ASSERT_TRUE(m->_isCrossPromotionBannerAlreadyShowing);
  EXPECT_FALSE(m->ShowCrossPromotionBannerAD()) << "already showing";
  EXPECT_TRUE(banner->object().activeSelf());

  // Scheduled by hand so that hiding has a pending refresh to cancel; one left running could bring
  // the hidden banner back.
  m->invoke("RefreshCrossPromotionBannerAD", 5);
  m->HideCrossPromotionBanner();
  EXPECT_FALSE(banner->object().activeSelf());
  EXPECT_FALSE(m->_isCrossPromotionBannerAlreadyShowing);
  EXPECT_FALSE(m->isInvoking("RefreshCrossPromotionBannerAD"));
  EXPECT_EQ(m->shownBannerPicture(), nullptr);

  EXPECT_TRUE(m->ShowCrossPromotionBannerAD());
  EXPECT_TRUE(banner->object().activeSelf());
  ASSERT_NE(m->shownBannerPicture(), nullptr);
  m->OnCrossPromotionBannerClicked();
  EXPECT_EQ(launcher.opened, (std::vector<std::string>{"market://details?id=com.maker.gamma"}));
}

// The panel's picture and the banner surface show the decoded picture of the game on
// screen, downloaded or read back from the cache, and the interstitial keeps its shape.
TEST_F(CrossPromotionTest, TheWidgetsShowThePicturesOfTheirGames) {
  // Looked up by store id, because the order in which the games are shown is not fixed. The at()
  // below throws on an id that is not in this map.
  const std::map<std::string, const RgbaImage*> pictureOf = {{"com.maker.alpha", &alpha}, {"com.maker.beta", &beta}};
  auto check = [&](const char* when) {
    ASSERT_TRUE(m->_isCrossPromotionBannerAlreadyShowing) << when;
    ASSERT_TRUE(banner->picture()) << when;
    EXPECT_EQ(banner->picture()->width, gamma.width);
    EXPECT_EQ(banner->picture()->pixels, gamma.pixels) << when;
    // With two games in the list, six rounds give both a chance to come up. Each round closes its
    // ad, or the next show would be refused.
    for (int round = 0; round < 6; ++round) {
      ASSERT_TRUE(m->ShowCrossPromotionInterstitialAD({}, {}, {})) << when;
      const std::string& game = m->interstitialStoreID.at(size_t(m->_currentInterstitialADIndex));
      ASSERT_TRUE(picture->picture()) << when;
      EXPECT_EQ(picture->picture(), m->interstitialSprites.at(size_t(m->_currentInterstitialADIndex)).texture);
      EXPECT_EQ(picture->picture()->pixels, pictureOf.at(game)->pixels) << when << " " << game;
      EXPECT_TRUE(picture->preserveAspect);
      m->OnCrossPromotionInterstitialADClosed();
    }
  };
  // Both widgets start without a picture, so what check finds later was put there by the manager.
  EXPECT_FALSE(picture->picture());
  EXPECT_FALSE(banner->picture());
  downloadEverything();
  check("downloaded");

  // A refresh shows a picture again: a new revision for whoever keeps a copy of it.
  const uint64_t revision = banner->pictureRevision();
  m->HideCrossPromotionBanner();
  ASSERT_TRUE(m->ShowCrossPromotionBannerAD());
  EXPECT_GT(banner->pictureRevision(), revision);

  server.stop();
  startApp();
  m->LoadDataFileFromLocal();
  check("from the cache");
}

TEST_F(CrossPromotionTest, EverySkippedGameLeavesNothingToShowAndTheSoundOn) {
  // Four reasons to skip in one file: the app's own id, an installed game, a character that
  // package names may not have, and an empty id.
  server.set("/promo.json", {200, R"({"interstitialGamesList": {"interstitialDataList": [
      {"bundleID": "com.ragdollrumble.game"}, {"bundleID": "com.maker.installed"}, {"bundleID": "com.x;reboot"}]},
      "bannerGamesList": {"bannerDataList": [{"bundleID": ""}]}})", "application/json"});
  m->LoadDataFileFromLocal();
  // Ready means that the loading came to an end, not that there is something to show. With empty
  // lists the flag is set and the show calls still answer false.
  ASSERT_TRUE(runUntil([&] { return m->_isCrossPromotionInterstitialReady; }));
  m->LoadCrossPromotionBannerADFromServer();
  ASSERT_TRUE(runUntil([&] { return m->_isCrossPromotionBannerReady; }));
  EXPECT_FALSE(m->ShowCrossPromotionInterstitialAD({}, {}, {}));
  EXPECT_FLOAT_EQ(music->volume, 0.4f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(m->ShowCrossPromotionBannerAD());
  EXPECT_FALSE(banner->object().activeSelf());
  // Taps with nothing on screen have no id to look up and must leave the launcher alone.
  m->OnCrossPromotionBannerClicked();
  m->OnCrossPromotionInterstitialADClicked();
  EXPECT_TRUE(launcher.opened.empty());
  EXPECT_EQ(filesUnder(dataPath), (std::set<std::string>{"CrossPromotionData/GooglePlay/CommonLink.save"}));
  // The data file is the one request; no picture was asked for.
  EXPECT_EQ(server.totalRequests(), 1);
}

// Another network as the ads manager sees it: a banner loaded or not, and what was asked.
class OtherNetwork : public IdleAdsProvider {
 public:
  bool bannerLoaded = false;
  int hides = 0, shows = 0;
  bool ShowBannerAd(StatusCallback, StatusCallback, StatusCallback) override {
    // Counted even when the answer is false, so a test can tell a failed attempt from none.
    ++shows;
    return bannerLoaded;
  }
  bool CheckBannerIsAvailable() override { return bannerLoaded; }
  void HideBanner() override { ++hides; }
};

TEST_F(CrossPromotionTest, GivesWayToABannerOfAnotherNetwork) {
  downloadEverything();
  // Both rounds read the cache filled above, so loading finishes inside one call and the banner
  // decision can be checked right after it.
  server.stop();
  auto store = makeMemoryStore();
  Store::setActive(store.get());
  // Declared after store and so destroyed before it: the active pointer is cleared while the store
  // still exists, even when a failed ASSERT leaves the test early.
  struct Restore {
    ~Restore() { Store::setActive(nullptr); }
  } restore;

  for (bool otherHasBanner : {true, false}) {
    log.clear();
    startApp();
    Object* adsObject = Object::create("AdsManager");
    auto* ads = adsObject->addComponent<AdsManager>();
    ads->accountName = Account::GooglePlay;
    // Ours sits on the manager's object and is left out of the test; the other one counts.
    auto* ours = adsObject->addComponent<CrossPromotionAdsProvider>();
    auto* other = Object::create("Other", adsObject)->addComponent<OtherNetwork>();
    other->bannerLoaded = otherHasBanner;
    ads->_adsProviders = {Ref<IAdsProvider>(ours), Ref<IAdsProvider>(other)};

    m->LoadDataFileFromLocal();
    ASSERT_TRUE(m->_isCrossPromotionBannerReady);
    // The log line, the manager's flag and the banner object are checked together, so a banner
    // that is marked as hidden but still visible would be caught.
    EXPECT_EQ(log.contains("CrossPromotion: Banner from other network is already loaded..."), otherHasBanner);
    EXPECT_EQ(m->_isCrossPromotionBannerAlreadyShowing, !otherHasBanner);
    EXPECT_EQ(banner->object().activeSelf(), !otherHasBanner);

    // An interstitial puts every network's banner away, and closing it brings back the
    // other network's banner if it has one.
    ASSERT_TRUE(m->ShowCrossPromotionInterstitialAD({}, {}, {}));
    EXPECT_EQ(other->hides, 1);
    EXPECT_FALSE(banner->object().activeSelf()) << "ours is hidden through its provider";
    m->OnCrossPromotionInterstitialADClosed();
    EXPECT_EQ(log.contains("Showing already loaded banner"), otherHasBanner);
    // Zero in the second round means that availability is asked first: OtherNetwork would have
    // counted a ShowBannerAd that answers false.
    EXPECT_EQ(other->shows, otherHasBanner ? 1 : 0);
  }
}

TEST_F(CrossPromotionTest, JsonConverterAnswersNullWithALogLineForABadFile) {
  // The good text goes first, so the null below is known to come from the bad JSON and not from
  // the converter as such.
  ASSERT_NE(m->JsonConverter(R"({"bannerGamesList": {"bannerRefreshTime": 3}})"), nullptr);
  EXPECT_EQ(m->JsonConverter("{\"bannerGamesList\": [}"), nullptr);
  EXPECT_TRUE(mentions(LogLevel::Error, "CrossPromotion: Exception : malformed JSON"));
}

TEST_F(CrossPromotionTest, InstalledTestAsksThePackageManagerAndSurvivesItsFailure) {
  struct Failing : PackageManager {
    // The thrown text begins with a space because the log line appends it directly to
    // "CrossPromotion: Exception".
    bool hasLaunchIntent(const std::string&) const override { throw std::runtime_error(" bridge unavailable"); }
  } failing;
  EXPECT_TRUE(m->IsAppInstalled("com.maker.installed"));
  EXPECT_FALSE(m->IsAppInstalled("com.maker.alpha"));
  PackageManager::setActive(&failing);
  // The name is one that the fixture's list reports as installed, so the false can only come from
  // the exception.
  EXPECT_FALSE(m->IsAppInstalled("com.maker.installed"));
  EXPECT_TRUE(log.contains("CrossPromotion: Exception bridge unavailable"));
  PackageManager::setActive(nullptr);
  EXPECT_FALSE(m->IsAppInstalled("com.maker.installed")) << "no package manager: nothing installed";
  // The object named failing ends with this test. The active pointer has been moved off it, and
  // the fixture's own list is put back as SetUp had it.
  PackageManager::setActive(&packages);
}

}  // namespace
}  // namespace rr
