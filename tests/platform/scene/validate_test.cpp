#include "app/validate.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/engine.h"
#include "scene/project.h"
#include "scene_test_support.h"
#include "test_components.h"

namespace rr {
namespace {

TEST(ValidateTest, ReportsEachBadFileAndChecksWithoutWakingAnything) {
  TempAssets assets;
  assets.write("project.json", R"({"buildList": ["Good"], "layers": {"Default": 0, "Lava": 7}, "tags": ["Untagged"]})");
  // "Lava" exists only in this folder's project: the check must use it.
  assets.write("scenes/Good.json", R"({"objects": [{"id": "a", "layer": "Lava", "components": [
      {"type": "TestMover", "fields": {"buddy": {"ref": "a"}, "spawn": "prefabs/Unit.json"}}]}]})");
  assets.write("scenes/Broken.json", R"({"objects": [{"components": [{"type": "TestMover"}]},
      {"components": [{"type": "TestMover", "fields": {"speed": "fast"}}]}]})");
  assets.write("prefabs/Unit.json", R"({"objects": [{"components": [{"type": "TestMover"}]}]})");
  assets.write("levels/0.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  assets.write("ui/notes.json", R"({"a": )");
  assets.write("audio/readme.txt", "not JSON, not checked");
  const int created = TestMover::createdCount;

  std::ostringstream out;
  EXPECT_EQ(runValidate(assets.root().string(), "", out), 1);
  EXPECT_EQ(out.str(),
            "levels/0.json: objects[0].components[0].type: unknown component type \"Nope\"\n"
            "scenes/Broken.json: objects[1].components[0].fields.speed: expected a number, got string\n"
            "ui/notes.json: malformed JSON at byte 7: parse error at line 1, column 7: syntax error while parsing "
            "value - unexpected end of input; expected '[', '{', or a literal\n"
            "6 files checked, 3 refused\n");
  EXPECT_EQ(TestMover::createdCount, created);
  EXPECT_EQ(TestMover::alive, 0);

  // One file or one folder, named inside the assets folder or by a path of its own.
  std::ostringstream one;
  EXPECT_EQ(runValidate(assets.root().string(), "scenes/Good.json", one), 0);
  EXPECT_EQ(one.str(), "1 file checked, 0 refused\n");
  std::ostringstream folder;
  EXPECT_EQ(runValidate(assets.root().string(), (assets.root() / "prefabs").string(), folder), 0);
  std::ostringstream outside;
  EXPECT_EQ(runValidate(assets.root().string(), "/etc", outside), 1);

  // The caller's project is back afterwards.
  EXPECT_EQ(Project::current().layer("Lava"), -1);
}

TEST(ValidateTest, ABadProjectFileIsReported) {
  TempAssets assets;
  assets.write("project.json", R"({"buildList": [], "layers": {}, "tags": ["Untagged"]})");
  std::ostringstream out;
  EXPECT_EQ(runValidate(assets.root().string(), "", out), 1);
  EXPECT_EQ(out.str(), "project.json: layers: must name layer 0 \"Default\"\n1 file checked, 1 refused\n");
}

// The build list may name only scenes that are there and load; each fault names the
// scene and why, and the project counts as one refused file.
TEST(ValidateTest, ABuildListNamingAMissingOrBrokenSceneIsRefused) {
  TempAssets assets;
  assets.write("project.json", R"({"buildList": ["Start", "Gone", "Broken", "../Start", "nested/Deep"],
      "layers": {"Default": 0}, "tags": ["Untagged"]})");
  assets.write("scenes/Start.json", R"({"objects": [{"name": "Title"}]})");
  assets.write("scenes/Broken.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  assets.write("scenes/nested/Deep.json", R"({"objects": []})");
  assets.write("Start.json", R"({"objects": []})");

  std::ostringstream out;
  EXPECT_EQ(runValidate(assets.root().string(), "", out), 1);
  EXPECT_EQ(out.str(),
            "scenes/Broken.json: objects[0].components[0].type: unknown component type \"Nope\"\n"
            "project.json: buildList[1]: the scene \"Gone\" is missing: asset \"scenes/Gone.json\" not found\n"
            "project.json: buildList[2]: the scene \"Broken\" does not load: scenes/Broken.json: objects[0]."
            "components[0].type: unknown component type \"Nope\"\n"
            "project.json: buildList[3]: the scene \"../Start\" is missing: asset path \"scenes/../Start.json\" "
            "must not contain \"..\"\n"
            "5 files checked, 2 refused\n");

  // Checking the project alone loads the scenes it names; a scene alone does not check the list.
  std::ostringstream project;
  EXPECT_EQ(runValidate(assets.root().string(), "project.json", project), 1);
  EXPECT_NE(project.str().find("buildList[2]: the scene \"Broken\" does not load"), std::string::npos) << project.str();
  std::ostringstream scene;
  EXPECT_EQ(runValidate(assets.root().string(), "scenes/Start.json", scene), 0) << scene.str();

  assets.write("project.json", R"({"buildList": ["Start", "nested/Deep"], "layers": {"Default": 0}, "tags": ["Untagged"]})");
  assets.write("scenes/Broken.json", R"({"objects": []})");
  std::ostringstream good;
  EXPECT_EQ(runValidate(assets.root().string(), "", good), 0) << good.str();
}

TEST(ValidateTest, TheShippedAssetsAreValid) {
  std::ostringstream out;
  EXPECT_EQ(runValidate(RR_ASSETS_DIR, "", out), 0) << out.str();
}

}  // namespace
}  // namespace rr
