#pragma once
// References to files under the assets folder ("audio/punch.wav", "prefabs/Humanoid.json").
// Each kind of asset registers a loader; a reference loads its asset on first use and
// the loaded asset is shared by every reference to the same path.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace rr {

class Assets {
 public:
  // Folder that asset paths are relative to.
  static void setRoot(std::string root);
  static const std::string& root();
  // Resolves a relative asset path to a file; refuses absolute paths and paths that
  // leave the assets folder. False with `error` set when it is refused or missing.
  static bool resolve(const std::string& path, std::string& file, std::string& error);
  static bool exists(const std::string& path, std::string& error);
  // Reads a whole file; false when it cannot be read.
  static bool readFile(const std::string& file, std::string& text);
  // The asset path of a resolved file ("prefabs/Humanoid.json"), for messages; the file
  // itself when it lies outside the assets folder.
  static std::string pathOf(const std::string& file);

  using Loader = std::function<std::shared_ptr<void>(const std::string& file)>;
  static void registerLoader(std::type_index type, Loader loader);
  // nullptr when the path is refused, missing, has no loader or fails to load (logged).
  static std::shared_ptr<void> load(std::type_index type, const std::string& path);
  static void clearCache();
};

template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty(); }
  explicit operator bool() const { return !path_.empty(); }

  std::shared_ptr<T> get() const {
    if (path_.empty()) return nullptr;
    if (!cached_) cached_ = std::static_pointer_cast<T>(Assets::load(typeid(T), path_));
    return cached_;
  }
  static std::string kindName() { return T::assetKind(); }

 private:
  std::string path_;
  mutable std::shared_ptr<T> cached_;
};

}  // namespace rr
