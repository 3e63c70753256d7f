/*
 * Picks the loader by file suffix, runs the text through it and drops the loaded result, so that
 * just the success or the error text comes back.
 */
#include "animation/animation_assets.h"

#include "animation/animation_clip.h"
#include "animation/animator_controller.h"

namespace rr {

std::string checkAnimationAsset(const std::string& assetPath, std::string_view text) {
  std::string error;
  const bool ok = assetPath.ends_with(".controller.json") ? AnimatorController::fromText(text, assetPath, error) != nullptr
                                                          : AnimationClip::fromText(text, assetPath, error) != nullptr;
  return ok ? std::string() : error;
}

}  // namespace rr
