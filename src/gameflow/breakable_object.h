#pragma once
// BreakableObject: a prop that the player's right hand breaks. 0.3 s after the hit the
// broken version appears in its place, an item may pop out of it, and the prop may go.
#include "core/component.h"
#include "scene/asset_ref.h"
#include "scene/prefab.h"

namespace rr {

class BreakableObject : public Component {
 public:
  AssetRef<Prefab> destroyedGO;
  bool orientToImpactDir = false;
  AssetRef<Prefab> spawnItem;
  float spawnChance = 100;  // percent
  bool destroyOnHit = false;

  void onContactEnter(const Contact& contact) override;
  void Delay();
  void CustomHit();

  static constexpr double kBreakDelay = 0.3;
  static constexpr float kItemPopSpeed = 8;  // m/s, straight up
};

}  // namespace rr
