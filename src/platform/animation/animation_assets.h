#pragma once
// Checks one file under assets/animation/ the way its loader reads it: files named
// NAME.controller.json are animator controllers (with every clip they name), the others
// clips. For the asset validator.
#include <string>
#include <string_view>

namespace rr {

// Empty when the file loads; otherwise the loader's message ("animation/X.json: PATH: ...").
std::string checkAnimationAsset(const std::string& assetPath, std::string_view text);

}  // namespace rr
