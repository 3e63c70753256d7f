#include "player/parent_player.h"

#include "player/player_controller_new_mode.h"

#include "scene/layers.h"
#include "scene/reflection.h"

using rr::ParentPlayer;

RR_REFLECT(ParentPlayer) { t.field("player", &ParentPlayer::player); }

namespace rr {

namespace {

bool onPlayerLayer(const Collider& c) {
  const int layer = Layers::nameToLayer("Player");
  return layer >= 0 && c.object().layer() == layer;
}

// A course level is a template that cannot name the scene's player: a volume left without
// one carries the course's player.
Object* rider(const Ref<Object>& player) {
  if (Object* p = player.get()) return p;
  PlayerControllerNewMode* course = PlayerControllerNewMode::instance.get();
  return course ? &course->object() : nullptr;
}

}  // namespace

void ParentPlayer::onTriggerEnter(Collider& other) {
  if (!onPlayerLayer(other)) return;
  if (Object* p = rider(player)) p->setParent(&object());
}

void ParentPlayer::onTriggerLeave(Collider& other) {
  if (!onPlayerLayer(other)) return;
  if (Object* p = rider(player)) p->setParent(nullptr);
}

}  // namespace rr
