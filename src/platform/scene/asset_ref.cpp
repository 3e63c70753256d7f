/*
 * Turns asset paths into files below one root folder and shares what the loaders make of them. A
 * load goes through resolve first, then looks in a cache keyed by type and resolved file, and runs
 * the registered loader only on a miss. Root, loaders and cache sit in one state object; setRoot,
 * registerLoader, load and clearCache take its mutex.
 */
#include "scene/asset_ref.h"

#include <sstream>

#include <fstream>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/log.h"
#include "net/json_reader.h"

namespace rr {

namespace fs = std::filesystem;

namespace {

struct AssetState {
  std::recursive_mutex mutex;  // a loader may load other assets
  std::string root = "assets";
  std::map<std::type_index, Assets::Loader> loaders;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};

// Built on first call, so loaders registered by initialisers of other source files, as in
// prefab.cpp, find it ready whatever the initialisation order.
AssetState& assetState() {
  static AssetState s;
  return s;
}

// True when `inner` is `outer` or lies below it; both are canonical.
bool isWithin(const fs::path& inner, const fs::path& outer) {
  // Compares whole path components, not characters: /data/assets2 is not inside /data/assets,
  // since "assets2" differs from "assets".
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

void Assets::setRoot(std::string root) {
  AssetState& s = assetState();
  std::lock_guard lock(s.mutex);
  s.root = std::move(root);
  // The cached entries are keyed by files of the old root.
  s.cache.clear();
}

const std::string& Assets::root() { return assetState().root; }

bool Assets::resolve(const std::string& path, std::string& file, std::string& error) {
  if (path.empty()) {
    error = "empty asset path";
    return false;
  }
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) {
    error = "asset path " + quotedText(path) + " has characters asset paths cannot have";
    return false;
  }
  fs::path relative(path);
  if (relative.is_absolute() || relative.has_root_path() || path.front() == '/') {
    error = "asset path " + quotedText(path) + " must be relative to the assets folder";
    return false;
  }
  for (const fs::path& part : relative)
    if (part == "..") {
      error = "asset path " + quotedText(path) + " must not contain \"..\"";
      return false;
    }
  std::error_code ec;
  fs::path root = fs::weakly_canonical(fs::path(Assets::root()), ec);
  if (ec) {
    error = "assets folder \"" + Assets::root() + "\" cannot be read: " + ec.message();
    return false;
  }
  // Canonical form follows symbolic links, so a link out of the folder is caught too.
  fs::path full = fs::weakly_canonical(root / relative, ec);
  if (ec || !isWithin(full, root)) {
    error = "asset path " + quotedText(path) + " leaves the assets folder";
    return false;
  }
  // A folder is refused here as well, with the same message.
  if (!fs::is_regular_file(full, ec)) {
    error = "asset " + quotedText(path) + " not found";
    return false;
  }
  file = full.string();
  return true;
}

bool Assets::exists(const std::string& path, std::string& error) {
  std::string file;
  return resolve(path, file, error);
}

void Assets::registerLoader(std::type_index type, Loader loader) {
  AssetState& s = assetState();
  std::lock_guard lock(s.mutex);
  s.loaders[type] = std::move(loader);
}

std::shared_ptr<void> Assets::load(std::type_index type, const std::string& path) {
  AssetState& s = assetState();
  std::lock_guard lock(s.mutex);
  std::string file, error;
  if (!resolve(path, file, error)) {
    Log::error(error);
    return nullptr;
  }
  // The resolved file is the key, so "a/b.json" and "a/./b.json" share one entry, while one file
  // loaded as two types has two.
  auto key = std::make_pair(type, file);
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  auto loader = s.loaders.find(type);
  if (loader == s.loaders.end()) {
    Log::error("asset " + quotedText(path) + ": no loader for this kind of asset");
    return nullptr;
  }
  std::shared_ptr<void> loaded;
  try {
    // Runs with the mutex held; a loader that loads another asset takes it again on the same
    // thread. Failures are not cached, so the next load tries again.
    loaded = loader->second(file);
  } catch (const std::exception& e) {
    Log::error(e.what());
    return nullptr;
  }
  if (!loaded) {
    Log::error("asset " + quotedText(path) + " could not be loaded");
    return nullptr;
  }
  s.cache.emplace(key, loaded);
  return loaded;
}

void Assets::clearCache() {
  AssetState& s = assetState();
  std::lock_guard lock(s.mutex);
  s.cache.clear();
}

bool Assets::readFile(const std::string& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  // An empty file sets the fail bit on `buffer`, not on `in`, so it reads as empty text and
  // returns true.
  text = buffer.str();
  return !in.bad();
}

std::string Assets::pathOf(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path root = fs::weakly_canonical(fs::path(Assets::root()), ec);
  fs::path rel = fs::path(file).lexically_relative(root);
  return rel.empty() ? file : rel.generic_string();
}

}  // namespace rr
