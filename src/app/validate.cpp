/*
 * Checks asset files by running the loaders on them and collecting their error texts, where an
 * empty string means the file is good. The run first gathers the files, then points the
 * process-wide asset root and project at the folder under check, since the checks read both. The
 * project file is read ahead of the rest, and its build list is compared last, when the results of
 * the scene files are known. The earlier root and project are put back at the end.
 */
#include "app/validate.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "animation/animation_assets.h"
#include "audio/audio_clip.h"
#include "audio/audio_mixer.h"
#include "core/engine.h"
#include "net/png_codec.h"
#include "scene/asset_ref.h"
#include "scene/prefab.h"
#include "scene/project.h"
#include "scene/scene_builder.h"
#include "scene/scene_file_source.h"
#include "ui/picture_slices.h"

namespace rr {

namespace fs = std::filesystem;

namespace {

// Compares whole path components, so /data/assets2 is not within /data/assets although the text
// begins alike. A path is within itself. Both paths must be canonical already, because ".." is not
// resolved here.
bool isWithin(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    // A trailing slash on `outer` shows up as an empty last component, which must not count as a
    // mismatch.
    if (o->empty()) continue;
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// Builds into an engine of its own and throws it all away: nothing wakes, nothing stays.
std::string checkScene(const std::string& name, const std::string& text) {
  Engine engine;
  Scene scene(fs::path(name).stem().string(), -1);
  std::string error;
  engine.beginBuild();
  try {
    SceneFileSource::buildText(engine, scene, text, name);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Reached after a failed build too, because the exception was turned into text above; each
  // beginBuild is paired with this call.
  engine.abortBuild();
  return error;
}

std::string checkPrefab(const std::string& name, const std::string& text) {
  std::string error;
  // Text that does not parse is refused here, before an engine is made for it.
  std::shared_ptr<Prefab> prefab = Prefab::fromText(text, name, error);
  if (!prefab) return error;
  Engine engine;
  engine.beginBuild();
  SceneBuilder builder(engine, nullptr);
  try {
    builder.buildPrefab(*prefab);
  } catch (const DataError& e) {
    error = dataErrorText(name, e);
  } catch (const std::exception& e) {
    error = name + ": " + e.what();
  }
  engine.abortBuild();
  return error;
}

// Fills `project` for the caller, who may use it only when the returned text is empty.
std::string checkProject(const std::string& name, const std::string& text, Project& project) {
  json doc;
  std::string error;
  if (!parseDocument(text, name, doc, error)) return error;
  if (!Project::fromJson(doc, project, error)) return name + ": " + error;
  return {};
}

// Every picture drawn in slices must be there, and its caps must leave it middle columns.
std::string checkSlices(const std::string& name, const std::string& text) {
  std::map<std::string, PictureCaps> caps;
  std::string error;
  if (!parsePictureSlices(text, caps, error)) return name + ": " + error;
  for (const auto& [sprite, c] : caps) {
    std::string file, bytes;
    RgbaImage image;
    // The sprite is looked up under the current asset root, so runValidate must have set that
    // first.
    if (!Assets::resolve(sprite, file, error)) return name + ": " + sprite + ": " + error;
    if (!Assets::readFile(file, bytes) || !PngCodec::decode(bytes, image, error))
      return name + ": " + sprite + ": not a picture that loads" + (error.empty() ? "" : ": " + error);
    // At least one column must remain: caps of 10 and 10 are refused for a picture 20 wide and
    // pass for one 21 wide.
    if (c.left + c.right >= image.width)
      return name + ": " + sprite + ": caps of " + std::to_string(c.left) + " and " + std::to_string(c.right) +
             " pixels leave nothing of its " + std::to_string(image.width) + " columns to stretch";
  }
  return {};
}

// Picks the check from the first folder of `name`, which is relative to the assets root and uses
// forward slashes. What no branch claims only has to parse as JSON.
std::string checkFile(const std::string& name, const fs::path& file) {
  std::string text;
  if (!Assets::readFile(file.string(), text)) return name + ": cannot be read";
  const fs::path relative(name);
  const std::string folder = relative.begin()->string();
  // "scenes/A.json" has two components and is nested; a file lying directly in the root has one,
  // so its own name is never taken for a folder.
  const bool nested = std::distance(relative.begin(), relative.end()) > 1;
  if (nested && folder == "scenes") return checkScene(name, text);
  if (nested && (folder == "prefabs" || folder == "levels")) return checkPrefab(name, text);
  if (nested && folder == "animation") return checkAnimationAsset(name, text);
  if (name == "ui/slices.json") return checkSlices(name, text);
  json doc;
  std::string error;
  if (!parseDocument(text, name, doc, error)) return error;
  // Sounds and music are rendered, so a recipe or a track that cannot be is found here.
  if (nested && folder == "audio") {
    // Within the audio folder, a "groups" member marks a mixer; any other document must load as a
    // clip.
    if (doc.is_object() && doc.contains("groups")) {
      if (!AudioMixer::fromText(text, name, error)) return error;
    } else if (!AudioClip::loadFile(file.string(), name, error)) {
      return error;
    }
  }
  return {};
}

// Every scene of the build list must have its file, and the file must load: a list that
// names a scene that is not there only shows up when the game tries to enter it.
// `checked` holds what the file pass already found, by asset path ("" when it loaded).
std::vector<std::string> checkBuildList(const Project& project, const std::map<std::string, std::string>& checked) {
  std::vector<std::string> faults;
  const std::vector<std::string>& list = project.buildList();
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& name = list[i];
    const std::string asset = SceneFileSource::assetPath(name);
    const std::string at = "project.json: buildList[" + std::to_string(i) + "]: the scene \"" + name + "\" ";
    std::string file, why, text;
    if (!Assets::resolve(asset, file, why)) {
      faults.push_back(at + "is missing: " + why);
      continue;
    }
    // A scene the file pass has already built is not built again. When project.json alone is being
    // checked, the map is empty and each listed scene is built here.
    auto done = checked.find(asset);
    std::string error;
    if (done != checked.end())
      error = done->second;
    else if (!Assets::readFile(file, text))
      error = asset + ": cannot be read";
    else
      error = checkScene(asset, text);
    if (!error.empty()) faults.push_back(at + "does not load: " + error);
  }
  return faults;
}

void collect(const fs::path& dir, std::vector<fs::path>& files) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the report come out in the same order on each
  // run.
  std::sort(files.begin(), files.end());
}

}  // namespace

int runValidate(const std::string& assetsRoot, const std::string& path, std::ostream& out) {
  std::error_code ec;
  // Made canonical so that the containment test and the search for project.json compare like with
  // like.
  const fs::path root = fs::weakly_canonical(fs::path(assetsRoot), ec);
  if (ec || !fs::is_directory(root)) {
    out << assetsRoot << ": not an assets folder\n";
    return 1;
  }

  std::vector<fs::path> files;
  if (path.empty()) {
    collect(root, files);
  } else {
    fs::path target(path);
    // The working folder has precedence: the path is tried under the assets root only when it does
    // not exist as given.
    if (target.is_relative() && !fs::exists(target, ec)) target = root / target;
    target = fs::weakly_canonical(target, ec);
    if (ec || !fs::exists(target, ec)) {
      out << path << ": not found\n";
      return 1;
    }
    if (!isWithin(target, root)) {
      out << path << ": not inside the assets folder " << root.string() << "\n";
      return 1;
    }
    if (fs::is_directory(target, ec))
      collect(target, files);
    else
      files.push_back(target);
  }

  // Global state the checks use; put back afterwards so a caller's setup survives.
  const std::string previousRoot = Assets::root();
  const Project previousProject = Project::current();
  Assets::setRoot(root.string());

  int bad = 0;
  // The project comes first: scenes and prefabs are checked against its layers and tags.
  const fs::path projectFile = root / "project.json";
  // The project is loaded even when a single scene is checked, as its layers and tags are needed,
  // but its own errors are reported only if it is among the files asked for.
  const bool checkingProject = std::find(files.begin(), files.end(), projectFile) != files.end();
  bool projectGood = false;
  std::string text;
  if (fs::exists(projectFile, ec) && Assets::readFile(projectFile.string(), text)) {
    Project project;
    std::string error = checkProject("project.json", text, project);
    if (error.empty()) {
      Project::setCurrent(project);
      projectGood = true;
    } else {
      // With no usable project the checks run against a default one, not against whatever the
      // caller had set.
      Project::setCurrent(Project());
      if (checkingProject) {
        out << error << "\n";
        ++bad;
      }
    }
  } else {
    Project::setCurrent(Project());
  }

  std::map<std::string, std::string> checked;
  for (const fs::path& file : files) {
    if (file == projectFile) continue;
    // Forward slashes on every platform, as the folder tests and the build list's asset paths
    // expect.
    const std::string name = file.lexically_relative(root).generic_string();
    std::string error;
    try {
      error = checkFile(name, file);
    } catch (const std::exception& e) {
      // Whatever a check did not foresee is still one refused file, not the end of the run.
      error = name + ": " + e.what();
    }
    // Good files are stored too, with an empty text, so that checkBuildList can tell them from
    // files not checked.
    checked[name] = error;
    if (!error.empty()) {
      out << error << "\n";
      ++bad;
    }
  }
  if (checkingProject && projectGood) {
    std::vector<std::string> faults = checkBuildList(Project::current(), checked);
    for (const std::string& f : faults) out << f << "\n";
    // Counts project.json once however many scenes are at fault: three missing scenes print three
    // lines but add one refusal. A listed scene that is broken also counts under its own file.
    if (!faults.empty()) ++bad;
  }
  out << files.size() << (files.size() == 1 ? " file" : " files") << " checked, " << bad << " refused\n";

  Project::setCurrent(previousProject);
  Assets::setRoot(previousRoot);
  return bad ? 1 : 0;
}

}  // namespace rr
