#pragma once
// A full-screen flash that clears itself: each time its object is switched on, the Image on
// the object starts at `startAlpha` and fades to clear over `duration` seconds of game
// time, and then the object switches itself off, ready to be shown again.
#include "core/component.h"

namespace rr {

class FadeOut : public Component {
 public:
  float duration = 0.5f;
  float startAlpha = 1;

 protected:
  void onEnabled() override;
  void onFrame() override;

 private:
  void setAlpha(float alpha);
  float elapsed_ = 0;
};

}  // namespace rr
