#pragma once
// Position, rotation and scale of an object, local to its parent.
#include <cstdint>

#include "core/math.h"

namespace rr {

class Object;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}

  Object& object() const { return *owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
  void setPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 right() const { return rotation() * Vec3::right(); }

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
  void rotate(Quat worldDelta) { setRotation(worldDelta * rotation()); }

  // Bumped by every write to this transform; followers (bodies, cameras) compare it.
  uint64_t version() const { return version_; }
  // Bumped by every write to any transform and every change of parent: a follower that saw
  // the same count last time knows no world pose has moved since.
  static uint64_t writesEverywhere() { return writesEverywhere_; }
  // The latest of those counts at which this transform or one above it was written or
  // given another parent: unchanged means the world pose is unchanged.
  uint64_t chainWrittenAt() const;
  uint64_t writtenAt() const { return writtenAt_; }  // this transform's own
  // The latest of those counts at which a transform anywhere below this one was written.
  uint64_t writtenBelowAt() const { return writtenBelowAt_; }
  // Bumped whenever an object is given another parent or loses one.
  static uint64_t parentChangesEverywhere() { return poseEpoch_; }
  // The same for scales and changes of parent alone.
  static uint64_t scaleWritesEverywhere() { return scaleWritesEverywhere_; }
  // Forgets every remembered world pose: called when an object is linked to another parent
  // or unlinked from one outside setParent.
  static void posesMoved() { ++poseEpoch_; }

 private:
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    uint64_t chainWrittenAt;  // kept with the pose: both change only with a write above
  };
  const WorldPose& world() const;
  bool worldKnown() const { return !worldDirty_ && worldAt_ == poseEpoch_; }
  // A written transform's world pose and those of everything below it are worked out again
  // when next asked for; what lies elsewhere keeps its own.
  void forgetWorldBelow();
  void written();

  Object* owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
  uint64_t version_ = 0;
  uint64_t writtenAt_ = 0;
  uint64_t writtenBelowAt_ = 0;
  static inline uint64_t writesEverywhere_ = 0;
  static inline uint64_t scaleWritesEverywhere_ = 0;
  // World poses are asked for far more often than anything is written (every query syncs
  // every limb): each transform keeps its last one until it or one above it is written, or
  // until any object changes parent. A transform that does not know its pose has none
  // known below it either, so forgetting stops where the poses are already forgotten.
  mutable WorldPose world_{};
  mutable bool worldDirty_ = true;
  mutable uint64_t worldAt_ = ~uint64_t(0);
  static inline uint64_t poseEpoch_ = 0;
  friend class Object;
};

}  // namespace rr
