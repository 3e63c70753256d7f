/*
 * Claims the shared instance on its first frame and exposes its level references by name, so that
 * scene data can fill them.
 */
#include "gameflow/level_manager_mode2.h"

#include "scene/reflection.h"

namespace rr {

// A manager that starts while another holds the slot leaves it unchanged, but its own fields work
// the same.
void LevelManagerMode2::onFirstFrame() { instance.claimIfFree(this); }

RR_REFLECT(LevelManagerMode2) {
  t.staticField("instance", &LevelManagerMode2::instance);
  t.field("Enemies", &LevelManagerMode2::Enemies);
  t.field("playerEndPos", &LevelManagerMode2::playerEndPos);
  t.field("WinStarBoxCollider", &LevelManagerMode2::WinStarBoxCollider);
  t.field("winParticle", &LevelManagerMode2::winParticle);
  t.field("fireWork", &LevelManagerMode2::fireWork);
  t.field("winCamera", &LevelManagerMode2::winCamera);
  t.field("warningTriger", &LevelManagerMode2::warningTriger);
  t.field("prop1Positions", &LevelManagerMode2::prop1Positions);
  t.field("prop2Positions", &LevelManagerMode2::prop2Positions);
}

}  // namespace rr
