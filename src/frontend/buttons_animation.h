#pragma once
// Hover and click feedback on a menu button: the hover picture while the pointer is over
// it, a hover animation and sound on entering, the idle animation on leaving, and a pop
// sound on a click. A state still playing is not cut off.
#include <string>

#include "animation/animator.h"
#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "core/handle.h"
#include "scene/asset_ref.h"
#include "ui/image.h"
#include "ui/pointer_handler.h"

namespace rr {

class Buttons_animation : public Component, public PointerHandler {
 public:
  std::string normal;  // pictures
  std::string hover;
  Ref<Image> sourceImg;
  Ref<Animator> thisAnimator;
  std::string idleAnimation;
  std::string hoverAnimation;
  int animLayer = 0;
  Ref<AudioSource> audioSource;
  AssetRef<AudioClip> hoverSound;
  AssetRef<AudioClip> popSound;

  void onPointerEnter() override;
  void onPointerExit() override;
  void onPointerClick() override;

 private:
  // The animator's current state on `animLayer` is `state` and has not reached its end.
  bool playing(const std::string& state) const;
  void show(const std::string& sprite);
  void play(const std::string& state);
  void sound(const AssetRef<AudioClip>& clip);
};

}  // namespace rr
