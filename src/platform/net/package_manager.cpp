/*
 * Answers which packages count as installed, from a list that can be extended from JSON. Callers
 * reach the current manager through a process-wide pointer guarded by a mutex; while none is set
 * they get an empty list.
 */
#include "net/package_manager.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "net/json_reader.h"

namespace rr {

namespace {

struct PackageRegistry {
  std::mutex mutex;
  PackageManager* active = nullptr;
};

PackageRegistry& packageRegistry() {
  static PackageRegistry r;
  return r;
}

}  // namespace

// Letters are compared as ASCII ranges, so the locale plays no part and bytes of multi-byte
// characters fail. Names made only of dots, such as "." and "..", are refused, while "a.b" passes.
bool PackageManager::isPlainName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  bool onlyDots = true;
  for (char ch : name) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' ||
                    ch == '_' || ch == '-';
    if (!ok) return false;
    if (ch != '.') onlyDots = false;
  }
  return !onlyDots;
}

PackageManager& PackageManager::active() {
  static ListPackageManager nothingInstalled;
  std::lock_guard lock(packageRegistry().mutex);
  // The lock covers the pointer, not the manager's use: a registered manager is not owned and must
  // outlive the references handed out here.
  return packageRegistry().active ? *packageRegistry().active : nothingInstalled;
}

void PackageManager::setActive(PackageManager* manager) {
  std::lock_guard lock(packageRegistry().mutex);
  packageRegistry().active = manager;
}

ListPackageManager::ListPackageManager(const std::vector<std::string>& installed)
    : installed_(installed.begin(), installed.end()) {}

bool ListPackageManager::hasLaunchIntent(const std::string& packageName) const {
  return installed_.count(packageName) > 0;
}

bool ListPackageManager::loadJson(const std::string& jsonText, const std::string& member, std::string& error) {
  nlohmann::json doc;
  JsonReadProblem problem;
  if (!readJson(jsonText, doc, problem) || !doc.is_object()) {
    error = "the services file is not a JSON object";
    return false;
  }
  auto it = doc.find(member);
  if (it == doc.end()) return true;
  if (!it->is_array()) {
    error = "\"" + member + "\" is not an array of package names";
    return false;
  }
  // Names are gathered here first, so an error halfway leaves installed_ as it was: ["a.b", 3]
  // fails at index 1 and adds nothing. On success they join the names already there.
  std::set<std::string> names;
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& v = (*it)[i];
    if (!v.is_string()) {
      error = "\"" + member + "\"[" + std::to_string(i) + "] is not a string";
      return false;
    }
    names.insert(v.get<std::string>());
  }
  installed_.insert(names.begin(), names.end());
  return true;
}

}  // namespace rr
