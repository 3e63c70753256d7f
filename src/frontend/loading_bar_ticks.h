#pragma once
// Ticks for a loading bar: a short tick each time the bar it watches fills past another
// of its `ticks` equal steps, and a chime when it is full. It only listens: put it beside
// the bar (an image's fill or a slider) of any loading screen.
#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "scene/asset_ref.h"
#include "ui/image.h"
#include "ui/slider.h"

namespace rr {

class LoadingBarTicks : public Component {
 public:
  Ref<Image> barImage;    // watched through its fill amount, or
  Ref<Slider> barSlider;  // through its value between its ends
  Ref<AudioSource> audioSource;
  AssetRef<AudioClip> tickSound;
  AssetRef<AudioClip> fullSound;  // optional
  int ticks = 10;
  int ticked = 0;  // steps heard since the bar was last empty

 protected:
  void onEnabled() override;
  void onFrame() override;

 private:
  // 0..1, or a negative number when there is no bar to watch.
  float fill() const;
  bool full_ = false;
  bool warned_ = false;
};

}  // namespace rr
