#pragma once
// Inside of PhysicsWorld: the Bullet world and what ties each component to it.
// Physics sources only.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/handle.h"
#include "core/math.h"
#include "physics/configurable_joint.h"
#include "physics/physics_world.h"
#include "physics/slerp_drive_constraint.h"
#include "physics/trigger_dispatcher.h"

namespace rr {

class Collider;
class RigidBody;
class Joint;
class Object;
struct BodyState;

inline constexpr uint64_t kNeverSeen = ~uint64_t(0);

// One collision object of ours in the Bullet world: a body (a compound of its colliders),
// a static collider, or a trigger volume.
struct Proxy {
  enum class Kind { Body, Static, Trigger };
  Kind kind = Kind::Static;
  Object* owner = nullptr;          // whose pose the object follows
  BodyState* body = nullptr;        // Body: itself; Trigger: the body it rides on, if any
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
  std::vector<Collider*> children;  // by child index of the compound
  int layer = 0;
  bool inWorld = false;
  Vec3 seenPosition;                // owner's world pose when last synced
  Quat seenRotation;
  uint64_t seenStamp = kNeverSeen;  // the owner's Transform::chainWrittenAt() then

  // The collider of a compound child index reported by Bullet.
  Collider* childAt(int index) const {
    if (children.empty()) return nullptr;
    if (children.size() == 1 || index < 0 || index >= static_cast<int>(children.size())) return children[0];
    return children[static_cast<size_t>(index)];
  }
};

struct BodyState {
  RigidBody* component = nullptr;
  Proxy proxy;
  btRigidBody* rb = nullptr;       // proxy.object
  btTransform principal;           // centre-of-mass frame in the object's frame
  btVector3 unitInertia{0.1f, 0.1f, 0.1f};  // per kilogram, principal axes
  int depth = 0;                   // hierarchy depth of the object, parents write first
  // What was last applied from the component's fields.
  float mass = -1, drag = -1, angularDrag = -1;
  bool kinematic = false, gravity = true;
  int constraints = -1;
  bool hasMoveTarget = false;
  Vec3 movePosition;
  Quat moveRotation;
  // Velocity at the start of the last step (for the closing speed of new contacts).
  btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};
  bool dirty = true;  // compound and mass to be rebuilt
  // Per compound child: the transform versions from its object up to the body's, summed,
  // when its frame was last brought up to date (0: never).
  std::vector<uint64_t> childStamps;
  uint64_t belowSeen = ~uint64_t(0), parentChangesSeen = ~uint64_t(0);  // what childStamps were last checked at
};

// What a shape was built from. Every query compares it with the collider's fields, so the
// short keys of the primitives sit in the state itself; only meshes' long ones go elsewhere.
class ShapeKey {
 public:
  bool operator==(const std::vector<float>& now) const {
    if (now.size() != size_) return false;
    const float* kept = size_ <= kInline ? inline_.data() : long_.data();
    // The same bits are the same value (this is nearly always the case, and cheap); only
    // where bits differ is each value compared, so 0 and -0 still count as one.
    if (std::memcmp(now.data(), kept, size_ * sizeof(float)) == 0) return true;
    return std::equal(now.begin(), now.end(), kept);
  }
  void operator=(const std::vector<float>& now) {
    size_ = now.size();
    if (size_ <= kInline) {
      std::copy(now.begin(), now.end(), inline_.begin());
      long_.clear();
    } else {
      long_ = now;
    }
  }

 private:
  static constexpr size_t kInline = 16;
  size_t size_ = ~size_t(0);  // nothing built yet
  std::array<float, kInline> inline_{};
  std::vector<float> long_;
};

struct ColliderState {
  Collider* component = nullptr;
  ShapeKey key;
  Vec3 scale;                      // world scale, as of scaleSeen
  uint64_t scaleSeen = ~uint64_t(0);
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<Proxy> own;      // static colliders and triggers
  BodyState* body = nullptr;       // compound child of this body
  bool excluded = false;           // concave under a dynamic body: left out
  bool dirty = true;
  uint32_t rank = 0;               // place in creation order, as of the world's rankedAt
};

struct JointState {
  Joint* component = nullptr;
  ConfigurableJoint* configurable = nullptr;  // the component, when it is one
  // The own object's bodies, looked for again only after components came: a step asks
  // for them of every joint.
  std::vector<Ref<RigidBody>> ownBodies;
  uint64_t ownBodiesSeen = ~uint64_t(0);
  RigidBody* ownBody = nullptr;
  RigidBody* connected = nullptr;  // nullptr: the world
  bool captured = false;
  Ref<RigidBody> capturedConnected;
  btTransform frameOwn;            // joint frame in the own object's frame
  btTransform frameOther;          // ... in the connected object's frame (or the world)
  std::unique_ptr<btGeneric6DofSpring2Constraint> limits;
  std::unique_ptr<SlerpDriveConstraint> drive;
  btJointFeedback feedback;
  btTransform ownPrincipal, otherPrincipal;  // the centre-of-mass frames the constraints were set for
};

// Bumped by every movePosition and moveRotation of any body: with the transforms' count it
// tells a query whether anything has moved since poses were last handed to Bullet.
inline uint64_t gMoveRequests = 0;

struct PairKey {
  uint64_t a, b;  // collider serials, a < b
  auto operator<=>(const PairKey&) const = default;
};

struct PairInfo {
  Ref<Collider> a, b;
  bool trigger = false;
  std::vector<std::pair<btVector3, btVector3>> points;  // world point, normal (towards a)
  std::vector<float> separations;
};

// States by creation serial, kept as a sorted array: every pass walks them all, several
// times a frame (each query re-checks them), and a tree walk costs more than the checks.
// Serials only grow, so adding appends.
template <class T>
class BySerial {
 public:
  using Entry = std::pair<uint64_t, std::unique_ptr<T>>;
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  void emplace(uint64_t serial, std::unique_ptr<T> state) {
    auto at = entries_.end();
    if (!entries_.empty() && entries_.back().first >= serial) at = lowerBound(serial);
    entries_.emplace(at, serial, std::move(state));
    ++changes_;
  }
  void erase(uint64_t serial) {
    auto at = lowerBound(serial);
    if (at != entries_.end() && at->first == serial) entries_.erase(at);
    ++changes_;
  }
  // Moves on with every insert and erase.
  uint64_t changes() const { return changes_; }

 private:
  typename std::vector<Entry>::iterator lowerBound(uint64_t serial) {
    return std::lower_bound(entries_.begin(), entries_.end(), serial,
                            [](const Entry& e, uint64_t s) { return e.first < s; });
  }
  std::vector<Entry> entries_;
  uint64_t changes_ = 0;
};

struct PhysicsWorld::Impl {
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<TriggerDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;
  btVector3 gravity{0, -9.81f, 0};
  uint32_t collides[32] = {};

  uint64_t nextSerial = 1;
  // By creation serial, so every pass runs in the same order in every run.
  BySerial<BodyState> bodies;
  BySerial<ColliderState> colliders;
  uint64_t rankedAt = ~uint64_t(0);  // colliders.changes() when their ranks were last set
  BySerial<JointState> joints;
  bool structureDirty = true;
  // What the poses in Bullet were last synced against; valid only while nothing was rebuilt.
  bool posesSynced = false;
  uint64_t syncedTransformWrites = 0, syncedMoveRequests = 0;
  bool filterDirty = false;
  std::vector<std::pair<PairKey, PairInfo>> pairs;  // touching after the last step, in key order
  std::vector<std::pair<PairKey, PairInfo>> sparePairs;  // the step before's, kept for their buffers
  // The colliders of the tag the last tagged query asked for.
  struct Tagged {
    std::string tag;
    std::vector<ColliderState*> states;
    uint64_t atColliders = ~uint64_t(0), atTags = ~uint64_t(0);
  } tagged;

  // Steps that reach into the components (Impl shares PhysicsWorld's friendship).
  static BodyState* attachedBody(const Collider& c);
  static void syncJoints(Impl& m, double step);
  static void breakJoint(Impl& m, JointState& j);
};

}  // namespace rr
