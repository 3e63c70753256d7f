/*
 * Breaks a prop in two steps: a contact with the right hand schedules Delay, which calls CustomHit
 * to place the broken copy, roll for an item and perhaps remove the prop. CustomHit is also
 * registered as an operation, and called that way it needs neither hand nor wait.
 */
#include "gameflow/breakable_object.h"

#include "core/log.h"
#include "core/object.h"
#include "core/random.h"
#include "physics/contact.h"
#include "physics/rigid_body.h"
#include "scene/instantiate.h"
#include "scene/layers.h"
#include "scene/reflection.h"

namespace rr {

void BreakableObject::onContactEnter(const Contact& contact) {
  const Object* other = contact.otherObject;
  // Layer and object name must both match, so renaming the hand object would stop props from
  // breaking.
  if (!other || other->layer() != Layers::nameToLayer("RagdollHands") || other->name() != "HandR") return;
  // The string has to match the operation name registered below.
  invoke("Delay", kBreakDelay);
}

void BreakableObject::Delay() { CustomHit(); }

void BreakableObject::CustomHit() {
  const Vec3 at = transform().position();
  if (std::shared_ptr<Prefab> broken = destroyedGO.get()) {
    if (Object* copy = instantiate(*broken, nullptr)) {
      // Facing along the world's forward axis; otherwise the template's own rotation.
      Quat rotation = orientToImpactDir ? Quat::lookRotation(Vec3::forward(), Vec3::up()) : copy->transform().rotation();
      copy->transform().setPositionAndRotation(at, rotation);
    }
  }
  if (std::shared_ptr<Prefab> item = spawnItem.get()) {
    const int r = Random::shared().range(0, 100);
    // With a chance of 30, a roll of 29 spawns the item and a roll of 30 does not; 0 never spawns
    // one.
    if (spawnChance > static_cast<float>(r)) {
      if (Object* copy = instantiate(*item, nullptr)) {
        copy->transform().setPosition(at);
        if (RigidBody* rb = copy->getComponent<RigidBody>())
          rb->setVelocity({0, kItemPopSpeed, 0});
        else
          Log::warning("BreakableObject " + object().path() + ": the spawned item has no rigid body to pop up");
      }
    }
  }
  // Comes last because the steps above still use this object.
  if (destroyOnHit) Object::destroy(&object());
}

RR_REFLECT(BreakableObject) {
  t.field("destroyedGO", &BreakableObject::destroyedGO);
  t.field("orientToImpactDir", &BreakableObject::orientToImpactDir);
  t.field("spawnItem", &BreakableObject::spawnItem);
  t.field("spawnChance", &BreakableObject::spawnChance);
  t.field("destroyOnHit", &BreakableObject::destroyOnHit);
  t.operation("Delay", &BreakableObject::Delay);
  t.operation("CustomHit", &BreakableObject::CustomHit);
}

}  // namespace rr
