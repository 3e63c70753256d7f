#pragma once
// LevelManager: a holder of per-level scene objects (a level's name object and its
// boundaries), registered in the scene registry when it is created. Nothing reads them yet.
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class LevelManager : public Component {
 public:
  struct Levels {
    Ref<Object> levelName;
    Ref<Object> levelBoundries;
  };

  std::vector<Levels> Level;

 protected:
  void onCreated() override;
};

}  // namespace rr
