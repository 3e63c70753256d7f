#include "app/validate.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "animation/animation_assets.h"
#include "core/engine.h"
#include "scene/asset_ref.h"
#include "scene/prefab.h"
#include "scene/project.h"
#include "scene/scene_builder.h"
#include "scene/scene_file_source.h"

namespace rr {

namespace fs = std::filesystem;

namespace {

bool isWithin(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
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
  engine.abortBuild();
  return error;
}

std::string checkPrefab(const std::string& name, const std::string& text) {
  std::string error;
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

std::string checkProject(const std::string& name, const std::string& text, Project& project) {
  json doc;
  std::string error;
  if (!parseDocument(text, name, doc, error)) return error;
  if (!Project::fromJson(doc, project, error)) return name + ": " + error;
  return {};
}

std::string checkFile(const std::string& name, const fs::path& file) {
  std::string text;
  if (!Assets::readFile(file.string(), text)) return name + ": cannot be read";
  const fs::path relative(name);
  const std::string folder = relative.begin()->string();
  const bool nested = std::distance(relative.begin(), relative.end()) > 1;
  if (nested && folder == "scenes") return checkScene(name, text);
  if (nested && (folder == "prefabs" || folder == "levels")) return checkPrefab(name, text);
  if (nested && folder == "animation") return checkAnimationAsset(name, text);
  json doc;
  std::string error;
  if (!parseDocument(text, name, doc, error)) return error;
  return {};
}

void collect(const fs::path& dir, std::vector<fs::path>& files) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
}

}  // namespace

int runValidate(const std::string& assetsRoot, const std::string& path, std::ostream& out) {
  std::error_code ec;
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
  const bool checkingProject = std::find(files.begin(), files.end(), projectFile) != files.end();
  std::string text;
  if (fs::exists(projectFile, ec) && Assets::readFile(projectFile.string(), text)) {
    Project project;
    std::string error = checkProject("project.json", text, project);
    if (error.empty()) {
      Project::setCurrent(project);
    } else {
      Project::setCurrent(Project());
      if (checkingProject) {
        out << error << "\n";
        ++bad;
      }
    }
  } else {
    Project::setCurrent(Project());
  }

  for (const fs::path& file : files) {
    if (file == projectFile) continue;
    const std::string name = file.lexically_relative(root).generic_string();
    std::string error = checkFile(name, file);
    if (!error.empty()) {
      out << error << "\n";
      ++bad;
    }
  }
  out << files.size() << (files.size() == 1 ? " file" : " files") << " checked, " << bad << " refused\n";

  Project::setCurrent(previousProject);
  Assets::setRoot(previousRoot);
  return bad ? 1 : 0;
}

}  // namespace rr
