#pragma once
// LevelManagerMode2: the manager on each mode-2 level object. It lists what the scene's
// GameControllerMode2 needs of the level: its enemies, where the walk to the finish
// ends, the win star's collider, the win effects and camera, and its warning zone.
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "physics/box_collider.h"

namespace rr {

class LevelManagerMode2 : public Component {
 public:
  // Set by the first manager that starts while it is empty; nothing reads it.
  static inline Registration<LevelManagerMode2> instance;

  std::vector<Ref<Object>> Enemies;  // the win needs as many kills as entries
  Ref<Object> playerEndPos;
  Ref<BoxCollider> WinStarBoxCollider;
  Ref<Object> winParticle;
  Ref<Object> fireWork;
  Ref<Object> winCamera;
  Ref<Object> warningTriger;  // may be empty
  std::vector<Ref<Object>> prop1Positions;
  std::vector<Ref<Object>> prop2Positions;

 protected:
  void onFirstFrame() override;
};

}  // namespace rr
