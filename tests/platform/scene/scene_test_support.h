#pragma once
// A temporary assets folder for scene-data tests: files written into it, the asset root
// pointed at it while the test runs.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scene/asset_ref.h"

namespace rr {

class TempAssets {
 public:
  TempAssets() : previous_(Assets::root()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "rr-assets-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    Assets::setRoot(root_.string());
  }
  ~TempAssets() {
    Assets::setRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  void write(const std::string& relative, const std::string& text) const {
    std::filesystem::path file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::string previous_;
  std::filesystem::path root_;
};

}  // namespace rr
