/*
 * Checks how asset paths become files, how loaded assets are shared, and how project settings are
 * read and refused. The asset tests write their own files under a temporary root and go through
 * Assets::resolve or AssetRef. The project tests compare a default Project with the shipped JSON,
 * then feed in faulty JSON and expect a message naming the member at fault.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/log.h"
#include "scene/asset_ref.h"
#include "scene/layers.h"
#include "scene/prefab.h"
#include "scene/project.h"
#include "scene_test_support.h"

namespace rr {
namespace {

TEST(AssetsTest, ResolveStaysInsideTheAssetsFolder) {
  TempAssets assets;
  assets.write("audio/punch.wav", "x");
  // This file really exists beside the root, so the cases that aim at it must be refused for their
  // path, not because nothing is there.
  assets.write("../rr-outside-secret.txt", "secret");
  // The link leads out of the folder without any ".." in the path, so it shows only once links are
  // followed.
  std::filesystem::create_directory_symlink(assets.root().parent_path(), assets.root() / "up");

  struct Case {
    const char* path;
    const char* error;  // nullptr: resolves
  } cases[] = {
      {"audio/punch.wav", nullptr},
      {"audio/./punch.wav", nullptr},
      {"audio/kick.wav", "asset \"audio/kick.wav\" not found"},
      {"", "empty asset path"},
      {"/etc/passwd", "asset path \"/etc/passwd\" must be relative to the assets folder"},
      {"../rr-outside-secret.txt", "asset path \"../rr-outside-secret.txt\" must not contain \"..\""},
      {"audio/../../x", "asset path \"audio/../../x\" must not contain \"..\""},
      {"up/rr-outside-secret.txt", "asset path \"up/rr-outside-secret.txt\" leaves the assets folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string file, error;
    bool ok = Assets::resolve(c.path, file, error);
    EXPECT_EQ(ok, c.error == nullptr);
    if (c.error) {
      EXPECT_EQ(error, c.error);
    } else {
      // The expected path is canonical because the temporary root may itself be reached through a
      // link. Both spellings, with and without "./", must give this one file.
      EXPECT_EQ(file, (std::filesystem::canonical(assets.root()) / "audio/punch.wav").string());
    }
  }
  // It lies outside the assets root, so it is removed by hand.
  std::filesystem::remove(assets.root().parent_path() / "rr-outside-secret.txt");
}

TEST(AssetsTest, LoadedAssetsAreSharedAndFailuresLogged) {
  TempAssets assets;
  assets.write("prefabs/A.json", R"({"objects": [{"name": "A"}]})");
  assets.write("prefabs/Bad.json", R"({"objects": [)");
  AssetRef<Prefab> a1("prefabs/A.json"), a2("prefabs/A.json");
  ASSERT_NE(a1.get(), nullptr);
  EXPECT_EQ(a1.get(), a2.get());
  EXPECT_EQ(a1.get()->name(), "prefabs/A.json");

  Log::setConsole(false);
  LogCapture log;
  EXPECT_EQ(AssetRef<Prefab>("prefabs/Bad.json").get(), nullptr);
  EXPECT_EQ(AssetRef<Prefab>("prefabs/None.json").get(), nullptr);
  // Switched back on before the assertion below, which would leave the test on failure with the
  // console still off.
  Log::setConsole(true);
  ASSERT_EQ(log.texts().size(), 2u);
  // The text has 13 characters, so byte 14 is just past its end, where the parser still wanted
  // more. Only the start of the message is compared, which leaves the rest of the wording free.
  EXPECT_EQ(log.texts()[0].rfind("prefabs/Bad.json: malformed JSON at byte 14", 0), 0u) << log.texts()[0];
  EXPECT_EQ(log.texts()[1], "asset \"prefabs/None.json\" not found");
}

// A default Project must equal the file, so a change to project.json needs the same change in the
// built-in values. All 32 by 32 layer pairs are compared, in both orders.
TEST(ProjectTest, TheBuiltInProjectMatchesTheShippedFile) {
  Project shipped;
  std::string error;
  ASSERT_TRUE(Project::load(std::string(RR_ASSETS_DIR) + "/project.json", shipped, error)) << error;
  Project builtIn;
  EXPECT_EQ(shipped.buildList(), builtIn.buildList());
  EXPECT_EQ(shipped.layers(), builtIn.layers());
  EXPECT_EQ(shipped.tags(), builtIn.tags());
  for (int a = 0; a < 32; ++a)
    for (int b = 0; b < 32; ++b) EXPECT_EQ(shipped.layersCollide(a, b), builtIn.layersCollide(a, b)) << a << " " << b;
  EXPECT_FALSE(builtIn.layersCollide(13, 0));  // the arenas' scenery touches nothing
  EXPECT_EQ(Layers::nameToLayer("Ragdoll"), 9);
  EXPECT_EQ(Layers::nameToLayer("Lava"), -1);
  EXPECT_EQ(Layers::layerToName(12), "World");
  EXPECT_EQ(Layers::layerToName(30), "");
  // Player is bit 8 and Ball bit 11, giving 256 + 2048 = 2304. An unknown name such as Lava adds
  // no bit, though nameToLayer answers -1 for it.
  EXPECT_EQ(Layers::mask({"Player", "Ball", "Lava"}), (1u << 8) | (1u << 11));
}

TEST(ProjectTest, BadProjectFilesAreRefusedWithTheirPath) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"buildList": [], "layers": {"Default": 0}, "tags": ["Untagged"], "sorting": []})", "sorting: unknown member"},
      {R"({"buildList": ["A", "A"], "layers": {"Default": 0}, "tags": ["Untagged"]})",
       "buildList[1]: \"A\" is listed twice"},
      {R"({"buildList": [], "layers": {"Default": 0, "Sky": 32}, "tags": ["Untagged"]})",
       "layers.Sky: layer numbers go from 0 to 31"},
      {R"({"buildList": [], "layers": {"Default": 0, "Sky": 0}, "tags": ["Untagged"]})",
       "layers.Sky: layer 0 has two names"},
      {R"({"buildList": [], "layers": {"Default": 0}, "tags": ["Player"]})",
       "tags: must contain \"Untagged\", the tag of new objects"},
      {R"({"buildList": [], "layers": {"Default": 0}})", "missing \"tags\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Project p;
    std::string error;
    EXPECT_FALSE(Project::fromJson(nlohmann::json::parse(c.text), p, error));
    // Messages are compared whole, so they name the exact place: of two equal entries in the build
    // list it is the second, index 1, that is reported.
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(p.buildList(), Project().buildList());  // left as it was
  }
}

}  // namespace
}  // namespace rr
