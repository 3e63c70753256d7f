/*
 * Runs runValidate() over temporary assets folders and compares its status and report text. Each
 * test writes its files, names the assets folder and optionally one file or folder within it, and
 * reads the report from a string stream. The status is 0 when nothing is refused and 1 otherwise,
 * and a report ends with a count of files checked and refused. Scenes are really built during a
 * check, so TestMover's counters are used to show that they are thrown away without being woken.
 */
#include "app/validate.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/engine.h"
#include "net/json_reader.h"
#include "net/png_codec.h"
#include "scene/project.h"
#include "scene_test_support.h"
#include "test_components.h"

namespace rr {
namespace {

TEST(ValidateTest, ReportsEachBadFileAndChecksWithoutWakingAnything) {
  TempAssets assets;
  // The project file is itself one of the checked files, which makes it part of the total of 8
  // below.
  assets.write("project.json", R"({"buildList": ["Good"], "layers": {"Default": 0, "Lava": 7}, "tags": ["Untagged"]})");
  // "Lava" exists only in this folder's project: the check must use it.
  assets.write("scenes/Good.json", R"({"objects": [{"id": "a", "layer": "Lava", "components": [
      {"type": "TestMover", "fields": {"buddy": {"ref": "a"}, "spawn": "prefabs/Unit.json"}}]}]})");
  assets.write("scenes/Broken.json", R"({"objects": [{"components": [{"type": "TestMover"}]},
      {"components": [{"type": "TestMover", "fields": {"speed": "fast"}}]}]})");
  assets.write("prefabs/Unit.json", R"({"objects": [{"components": [{"type": "TestMover"}]}]})");
  assets.write("levels/0.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  // The text breaks off after 6 bytes where a value should follow, so the parser reports byte 7.
  assets.write("ui/notes.json", R"({"a": )");
  // Only JSON files are checked, so this one adds neither a line nor a count to the report.
  assets.write("audio/readme.txt", "not JSON, not checked");
  assets.write("audio/hum.json", R"({"voices": [{"wave": "hum"}]})");
  assets.write("audio/music/loop.json", R"({"tempo": 90, "instruments": {"tick": {"recipe": "audio/gone.json"}},
      "patterns": {"p": {"steps": 1, "lines": [{"instrument": "tick", "notes": "x"}]}}, "sequence": ["p"]})");
  const int created = TestMover::createdCount;

  std::ostringstream out;
  EXPECT_EQ(runValidate(assets.root().string(), "", out), 1);
  // Lines come sorted by path, not in the order in which the files were written, so the whole
  // report can be compared exactly. Good files get no line of their own and appear only in the
  // total.
  EXPECT_EQ(out.str(),
            "audio/hum.json: voices[0].wave: expected sine, square, triangle, saw or noise\n"
            "audio/music/loop.json: instruments.tick.recipe: asset \"audio/gone.json\" not found\n"
            "levels/0.json: objects[0].components[0].type: unknown component type \"Nope\"\n"
            "scenes/Broken.json: objects[1].components[0].fields.speed: expected a number, got string\n"
            "ui/notes.json: malformed JSON at byte 7: parse error at line 1, column 7: syntax error while parsing "
            "value - unexpected end of input; expected '[', '{', or a literal\n"
            "8 files checked, 5 refused\n");
  // The scenes and prefabs held movers, so unchanged counters mean that they were destroyed again
  // and that onCreated() did not run.
  EXPECT_EQ(TestMover::createdCount, created);
  EXPECT_EQ(TestMover::alive, 0);

  // One file or one folder, named inside the assets folder or by a path of its own.
  std::ostringstream one;
  EXPECT_EQ(runValidate(assets.root().string(), "scenes/Good.json", one), 0);
  EXPECT_EQ(one.str(), "1 file checked, 0 refused\n");
  std::ostringstream folder;
  EXPECT_EQ(runValidate(assets.root().string(), (assets.root() / "prefabs").string(), folder), 0);
  std::ostringstream outside;
  // A folder outside the assets folder gives status 1. Only the status is compared, not the text.
  EXPECT_EQ(runValidate(assets.root().string(), "/etc", outside), 1);

  // The caller's project is back afterwards.
  EXPECT_EQ(Project::current().layer("Lava"), -1);
}

// What would crash a reader that trusts its files: each is one line naming the file and
// the JSON path, of a bounded length, and the check goes on to the next file.
TEST(ValidateTest, HostileFilesAreRefusedLikeAnyOtherBadFile) {
  // Builds the text with loops, as nesting this deep cannot be written by hand. A depth of 2 gives
  // one object in "objects", with one child whose own "children" list is empty.
  auto children = [](int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
  };
  // The message must not repeat a million letters: it quotes the first kMaxQuotedBytes of them and
  // then states the full length.
  const std::string longType(1'000'000, 'T');
  TempAssets assets;
  assets.write("project.json", R"({"buildList": [], "layers": {"Default": 0}, "tags": ["Untagged"]})");
  assets.write("scenes/Deep.json", children(100'000));
  assets.write("prefabs/Deep.json", children(50'000));
  // The number is valid JSON, but a double ends near 1.8e308, so it has to be refused as out of
  // range and not stored as infinity.
  assets.write("prefabs/Huge.json", R"({"objects": [{"position": [0, 1e999, 0]}]})");
  assets.write("scenes/Twice.json", R"({"objects": [{"name": "a", "tag": "Untagged", "name": "b"}]})");
  assets.write("scenes/LongType.json", R"({"objects": [{"components": [{"type": ")" + longType + R"("}]}]})");
  std::ostringstream out;
  EXPECT_EQ(runValidate(assets.root().string(), "", out), 1);
  // The path stops at the first value beyond the limit. The file's outer object is level 1,
  // "objects" is level 2 and objects[0] is level 3; every ".children[0]" adds two more, one for
  // the list and one for the object. After 63 of them the level is 3 + 2 * 63 = 129, the first
  // above 128.
  const std::string deep = "objects[0]" + [] {
    std::string s;
    for (int i = 0; i < 63; ++i) s += ".children[0]";
    return s;
  }() + ": nested deeper than 128 levels\n";
  EXPECT_EQ(out.str(),
            "prefabs/Deep.json: " + deep +
            "prefabs/Huge.json: objects[0].position[1]: number 1e999 is out of range\n"
            "scenes/Deep.json: " + deep +
            "scenes/LongType.json: objects[0].components[0].type: unknown component type \"" +
            std::string(kMaxQuotedBytes, 'T') + "\"... (1000000 bytes)\n"
            "scenes/Twice.json: objects[0].name: given twice\n"
            "6 files checked, 5 refused\n");
}

// The list of pictures drawn in slices names pictures that load and whose caps leave
// columns to stretch; one bad entry refuses the file, naming the entry.
TEST(ValidateTest, PictureSlicesNamePicturesTheirCapsFit) {
  // The picture is 10 columns wide with 4 bytes for each pixel. Caps of 4 and 5 take 9 columns and
  // leave one to stretch, while 5 and 5 take all 10 and are refused, so the first two cases sit on
  // either side of the limit.
  RgbaImage picture{10, 4, std::vector<uint8_t>(10 * 4 * 4, 200)};
  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(PngCodec::encode(picture, png, error)) << error;
  struct Case {
    const char* slices;
    const char* refusal;  // "" when the file is good
  } cases[] = {
      {R"({"ui/a.png": {"caps": [4, 5]}})", ""},
      {R"({"ui/a.png": {"caps": [5, 5]}})", "ui/a.png: caps of 5 and 5 pixels leave nothing of its 10 columns to stretch"},
      {R"({"ui/gone.png": {"caps": [1, 1]}})", "ui/gone.png: asset \"ui/gone.png\" not found"},
      {R"({"ui/notes.json": {"caps": [1, 1]}})", "ui/notes.json: not a picture that loads"},
      {R"({"ui/a.png": {"caps": [-1, 2]}})", "ui/a.png: \"caps\" must be two whole numbers of pixels, left and right, from 0"},
      {R"({"ui/a.png": {"caps": 3}})", "ui/a.png: \"caps\" must be two whole numbers of pixels, left and right, from 0"},
      {R"(["ui/a.png"])", "not a JSON object of pictures"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps the files of one case from reaching the next; its
    // destructor also puts the asset root back.
    TempAssets assets;
    assets.write("ui/a.png", std::string(png.begin(), png.end()));
    assets.write("ui/notes.json", "{}");
    assets.write("ui/slices.json", c.slices);
    std::ostringstream out;
    const int status = runValidate(assets.root().string(), "ui/slices.json", out);
    if (c.refusal[0] == 0) {
      EXPECT_EQ(status, 0) << out.str();
      continue;
    }
    EXPECT_EQ(status, 1);
    // The picture that is not one is refused with the decoder's own words after these.
    const std::string first = "ui/slices.json: " + std::string(c.refusal);
    // Only the start of the report is compared, because decoder text may follow it. The summary is
    // then looked for separately, with line breaks around it so that it must be a line of its own.
    EXPECT_EQ(out.str().substr(0, first.size()), first) << c.slices;
    EXPECT_NE(out.str().find("\n1 file checked, 1 refused\n"), std::string::npos) << out.str()
        << c.slices;
  }
}

TEST(ValidateTest, ABadProjectFileIsReported) {
  TempAssets assets;
  // The layer table is there but lacks the required entry for layer 0, so the file parses as JSON
  // and is refused for its content.
  assets.write("project.json", R"({"buildList": [], "layers": {}, "tags": ["Untagged"]})");
  std::ostringstream out;
  EXPECT_EQ(runValidate(assets.root().string(), "", out), 1);
  EXPECT_EQ(out.str(), "project.json: layers: must name layer 0 \"Default\"\n1 file checked, 1 refused\n");
}

// The build list may name only scenes that are there and load; each fault names the
// scene and why, and the project counts as one refused file.
TEST(ValidateTest, ABuildListNamingAMissingOrBrokenSceneIsRefused) {
  TempAssets assets;
  // Entries 0 and 4 are good, and the second of them shows that a scene may lie in a subfolder.
  // The three between them fail in different ways: no file, a file that does not load, and a path
  // with "..".
  assets.write("project.json", R"({"buildList": ["Start", "Gone", "Broken", "../Start", "nested/Deep"],
      "layers": {"Default": 0}, "tags": ["Untagged"]})");
  assets.write("scenes/Start.json", R"({"objects": [{"name": "Title"}]})");
  assets.write("scenes/Broken.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  assets.write("scenes/nested/Deep.json", R"({"objects": []})");
  // This file lies exactly where "../Start" would lead from the scenes folder. The entry is
  // therefore refused for the form of its path and not because nothing is found there.
  assets.write("Start.json", R"({"objects": []})");

  std::ostringstream out;
  EXPECT_EQ(runValidate(assets.root().string(), "", out), 1);
  // The broken scene is reported twice, once for itself and once through the build list, and the
  // project's lines come after those of the scenes. The count is by file, so three faults in the
  // list and one in the scene make 2 refused.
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

  // Both files are overwritten: the list now names only scenes that load, and the broken scene
  // becomes an empty but valid one. The second change is needed too, since a check of the whole
  // folder reads scenes that no list names.
  assets.write("project.json", R"({"buildList": ["Start", "nested/Deep"], "layers": {"Default": 0}, "tags": ["Untagged"]})");
  assets.write("scenes/Broken.json", R"({"objects": []})");
  std::ostringstream good;
  EXPECT_EQ(runValidate(assets.root().string(), "", good), 0) << good.str();
}

TEST(ValidateTest, TheShippedAssetsAreValid) {
  // RR_ASSETS_DIR has to be defined by the build. On failure the report is printed, so the test
  // output names the refused asset and the reason.
  std::ostringstream out;
  EXPECT_EQ(runValidate(RR_ASSETS_DIR, "", out), 0) << out.str();
}

}  // namespace
}  // namespace rr
