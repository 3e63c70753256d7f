#pragma once
// The operating system's package manager, as far as the game needs it: whether another
// app is installed (the system has a launch intent for it). On a phone this goes through
// the bridge to the OS; the desktop build and tests use a fixed list.
//
// The game reaches the installed manager through PackageManager::active(); without one,
// no package counts as installed.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

class PackageManager {
 public:
  virtual ~PackageManager() = default;

  // True when the system could launch `packageName`. The bridge may fail, in which case
  // this throws; callers decide what a failure means.
  virtual bool hasLaunchIntent(const std::string& packageName) const = 0;

  // Letters, digits, '.', '_' and '-' only, not empty, not made of dots alone ("." and
  // ".." would step out of a folder). Names from outside are checked with this before
  // they reach a path, a store address or the system.
  static bool isPlainName(std::string_view name);

  // Never null; see the file comment.
  static PackageManager& active();
  // The caller keeps `manager` alive while installed; nullptr restores the fallback.
  static void setActive(PackageManager* manager);
};

// A fixed set of installed packages: the desktop build (from the services file) and tests.
class ListPackageManager : public PackageManager {
 public:
  ListPackageManager() = default;
  explicit ListPackageManager(const std::vector<std::string>& installed);

  bool hasLaunchIntent(const std::string& packageName) const override;
  void install(const std::string& packageName) { installed_.insert(packageName); }
  void uninstall(const std::string& packageName) { installed_.erase(packageName); }
  const std::set<std::string>& installed() const { return installed_; }

  // Adds the array of package names under `member` of a JSON document (the services
  // file). A missing member adds nothing; anything else that is not an array of strings
  // is refused with `error` set and the list left as it was.
  bool loadJson(const std::string& jsonText, const std::string& member, std::string& error);

 private:
  std::set<std::string> installed_;
};

}  // namespace rr
