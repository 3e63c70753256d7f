#pragma once
// The player level with helpers for the hands: small boxes made where a hand is, so that
// the hand touches them at the next physics step, and the hold each hand makes.
#include <gtest/gtest.h>

#include <string>

#include "core/log.h"

#include "core/object.h"
#include "physics/box_collider.h"
#include "physics/fixed_joint.h"
#include "physics/rigid_body.h"
#include "player/hand_controller.h"
#include "player_test_support.h"
#include "scene/layers.h"

namespace rr::testing {

class HandsLevel : public PlayerLevel {
 protected:
  HandController& left() const { return *player_->HandControllerLeft; }
  HandController& right() const { return *player_->HandControllerRight; }
  static Vec3 at(const HandController& hand) { return hand.transform().position(); }

  // A 10 cm box (kinematic: a fixed hold) centred on `where`.
  static RigidBody* box(const std::string& name, Vec3 where, bool kinematic, const std::string& tag = "CanBeGrabbed",
                        const std::string& layer = "World") {
    Object* o = Object::create(name);
    o->setTag(tag);
    o->setLayer(Layers::nameToLayer(layer));
    o->transform().setPosition(where);
    auto* body = o->addComponent<RigidBody>();
    body->isKinematic = kinematic;
    body->mass = 2;
    o->addComponent<BoxCollider>()->size = Vec3{0.1f, 0.1f, 0.1f};
    return body;
  }

  // Error lines so far, and the first one that contains `part` (empty when none does).
  size_t errors() const {
    size_t n = 0;
    for (const LogLine& l : log_.lines()) n += l.level == LogLevel::Error;
    return n;
  }
  std::string errorWith(const std::string& part) const {
    for (const LogLine& l : log_.lines())
      if (l.level == LogLevel::Error && l.text.find(part) != std::string::npos) return l.text;
    return {};
  }

  // The hold on the hand's object, or null.
  static FixedJoint* hold(const HandController& hand) { return hand.object().getComponent<FixedJoint>(); }
};

}  // namespace rr::testing
