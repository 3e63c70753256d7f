#pragma once
// The collision dispatcher of our world. A limb or a body part that lies wholly inside a box
// or ball trigger (an arena-sized detector, say) overlaps it for certain, yet Bullet works
// out penetration depths (EPA) for it on every step, which is most of a crowded arena frame.
// Here such a child pair is answered from bounding boxes alone while the step runs; every
// other child pair of a trigger goes through Bullet's own algorithm, as before. Each child
// pair still gets its contact manifold at the moment Bullet would create it and loses it
// when Bullet would, so the solver meets every other manifold in the same order and the
// simulation stays the same step for step. Physics sources only.
#include <btBulletCollisionCommon.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace rr {

class WholeInside;

class TriggerDispatcher : public btCollisionDispatcher {
 public:
  // A compound child of each object, by child index.
  struct ChildPair {
    const btCollisionObject* object0;
    int child0;
    const btCollisionObject* object1;
    int child1;
  };

  // `isTrigger` tells a trigger's collision object from the others.
  TriggerDispatcher(btCollisionConfiguration* config, bool (*isTrigger)(const btCollisionObject*));

  // Only while on (the world's step) are child pairs answered from their bounding boxes;
  // queries such as contact pair tests always get Bullet's own algorithms.
  void setStepping(bool on) { stepping_ = on; }

  // Child pairs found inside a trigger since the last take, in the order they were met.
  std::vector<ChildPair>& insideTriggers() { return inside_; }

  // The largest algorithm this dispatcher makes: the collision configuration's pool must
  // hold it.
  static int largestAlgorithm();

  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                                      btPersistentManifold* sharedManifold,
                                      ebtDispatcherQueryType queryType) override;

 private:
  void* room(size_t size);

  btCollisionConfiguration* config_;
  bool (*isTrigger_)(const btCollisionObject*);
  bool stepping_ = false;
  std::vector<ChildPair> inside_;
  WholeInside* adopting_ = nullptr;  // the trigger pair whose pass makes child pairs now
};

}  // namespace rr
