#include "player/parent_player.h"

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

}  // namespace

void ParentPlayer::onTriggerEnter(Collider& other) {
  if (!onPlayerLayer(other)) return;
  if (Object* p = player.get()) p->setParent(&object());
}

void ParentPlayer::onTriggerLeave(Collider& other) {
  if (!onPlayerLayer(other)) return;
  if (Object* p = player.get()) p->setParent(nullptr);
}

}  // namespace rr
