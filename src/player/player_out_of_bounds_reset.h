#pragma once
// What the out-of-bounds volumes share: which colliders belong to the player's body, how
// a hand lets go of a hold, and the player reset of both modes (the two volumes have the
// same fields, so one template serves them).
#include "core/math.h"
#include "core/object.h"
#include "physics/collider.h"
#include "physics/fixed_joint.h"
#include "physics/rigid_body.h"
#include "render/camera.h"
#include "scene/layers.h"
#include "scene/reflection.h"

namespace rr {

namespace out_of_bounds {

// The volumes' fields, in their order, for either type's table.
template <class Volume>
void reflectFields(TypeBuilder<Volume>& t) {
  t.field("playerController", &Volume::playerController);
  t.field("ragdollPlayer", &Volume::ragdollPlayer);
  t.field("ragdollRoot", &Volume::ragdollRoot);
  t.field("rightHandController", &Volume::rightHandController);
  t.field("leftHandController", &Volume::leftHandController);
  t.field("resetPoint", &Volume::resetPoint);
  t.field("instantCameraUpdate", &Volume::instantCameraUpdate);
  t.field("cam", &Volume::cam);
  t.field("checkedTrigger", &Volume::checkedTrigger);
  t.field("ragdollParts", &Volume::ragdollParts);
  t.field("storedVelocity", &Volume::storedVelocity);
}

// On one of the layers the player's body is made of ("Player", "Ragdoll").
inline bool isPlayerBody(const Object& o) {
  const int layer = o.layer();
  return layer >= 0 && (layer == Layers::nameToLayer("Player") || layer == Layers::nameToLayer("Ragdoll"));
}

// Lets go of what `hand` holds through a fixed joint on its object (only a joint to
// `onlyBody`, when given): the hand's object is switched off, the joint breaks at the next
// physics step, and the hand forgets the hold. False when the hand holds nothing so.
template <class Hand>
bool releaseHand(Hand* hand, const RigidBody* onlyBody = nullptr) {
  if (!hand) return false;
  Object& handObject = hand->object();
  FixedJoint* joint = nullptr;
  for (FixedJoint* j : handObject.template getComponents<FixedJoint>())
    if (!onlyBody || j->connectedBody.get() == onlyBody) {
      joint = j;
      break;
    }
  if (!joint) return false;
  handObject.setActive(false);
  joint->breakForce = 0;
  hand->GrabbedObject = nullptr;
  hand->hasJoint = false;
  return true;
}

// The player reset both volumes share; `carryCamera` (mode 2 with instantCameraUpdate)
// moves the camera by the same jump as ragdollRoot.
template <class Volume>
void resetPlayer(Volume& v, Collider& other, bool carryCamera) {
  if (v.checkedTrigger || !isPlayerBody(other.object())) return;
  v.checkedTrigger = true;
  auto* player = v.playerController.get();
  if (player) player->useControls = false;

  auto* right = v.rightHandController.get();
  auto* left = v.leftHandController.get();
  releaseHand(right);
  releaseHand(left);

  if (Object* body = v.ragdollPlayer.get()) {
    v.ragdollParts.clear();
    for (RigidBody* rb : body->getComponentsInChildren<RigidBody>()) {
      v.ragdollParts.push_back(rb);
      v.storedVelocity = rb->velocity();
      rb->isKinematic = true;
    }
    Object* root = v.ragdollRoot.get();
    Camera* cam = carryCamera ? v.cam.get() : nullptr;
    const Vec3 cameraOffset =
        cam && root ? cam->transform().position() - root->transform().position() : Vec3{};
    if (root) root->transform().setLocalPosition(Vec3{});
    if (Object* point = v.resetPoint.get()) body->transform().setPosition(point->transform().position());
    for (const Ref<RigidBody>& part : v.ragdollParts)
      if (RigidBody* rb = part.get()) {
        rb->isKinematic = false;
        rb->setVelocity(v.storedVelocity);
      }
    if (cam && root) cam->transform().setPosition(root->transform().position() + cameraOffset);
  }

  v.checkedTrigger = false;
  if (player) player->useControls = true;
  // Both hands come back on, also one switched off by an object reset earlier.
  if (right) right->object().setActive(true);
  if (left) left->object().setActive(true);
}

}  // namespace out_of_bounds

}  // namespace rr
