#include "player/player_animation_rules.h"

namespace rr::player_animation {

bool isPlaying(Animator* anim, int layer, std::string_view state) {
  if (!anim) return false;
  return anim->getCurrentStateName(layer) == state && anim->getCurrentNormalizedTime(layer) < 1;
}

void reachArm(Animator& anim, bool on, int layer, std::string_view state, std::string_view blend, float reach) {
  if (on) {
    // Only a fresh reach starts the arm's motion over; a held arm keeps its place in it.
    if (anim.getLayerWeight(layer) != 1) {
      anim.setLayerWeight(layer, 1);
      anim.play(state, -1, 0);
    }
    anim.setFloat(blend, reach);
  } else if (anim.getLayerWeight(layer) > 0) {
    anim.setLayerWeight(layer, 0);
    anim.setFloat(blend, 0.5f);
  }
}

}  // namespace rr::player_animation
