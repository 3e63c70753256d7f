/*
 * Builds an unused sibling name from the clock and the disk, without creating or reserving it.
 */
#include "store/corrupt_file.h"

#include <ctime>
#include <filesystem>

namespace rr {

std::string corruptAsideName(const std::string& path) {
  namespace fs = std::filesystem;
  std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string name = base;
  std::error_code ec;
  // A dangling link counts as taken too; the first retry ends in "-2".
  for (int n = 2; fs::exists(fs::symlink_status(name, ec)) || fs::exists(fs::symlink_status(name + "-wal", ec)); ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace rr
