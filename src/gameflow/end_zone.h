#pragma once
// EndZone: once the player is in it and has passed its EndTrigger, the screen fades to
// opaque and the start scene (build position 0) is loaded, once.
#include "core/component.h"
#include "core/handle.h"
#include "gameflow/end_trigger.h"
#include "ui/image.h"

namespace rr {

class EndZone : public Component {
 public:
  Ref<EndTrigger> endTrigger;
  Ref<Image> fader;  // full-screen
  float fadeSpeed = 0;  // share of the way to opaque covered per frame
  bool initiatedLoad = false;
  bool startFade = false;

  void onTriggerEnter(Collider& other) override;

 protected:
  void onFrame() override;

 private:
  bool reported_ = false;
};

}  // namespace rr
