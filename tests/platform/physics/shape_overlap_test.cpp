// Our yes-or-no overlap test against Bullet's own narrow phase on the same shapes: random
// compounds of boxes, balls and capsules at random poses, including whole bodies inside a
// big box and a big ball (the shortcuts) and shapes straddling their sides (GJK).
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "physics/shape_overlap.h"

namespace rr::test {

namespace {

struct Oracle : btCollisionWorld::ContactResultCallback {
  explicit Oracle(const btCollisionObject* first) : first(first) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper*, int, int i1) override {
    const auto key = w0->getCollisionObject() == first ? std::pair(i0, i1) : std::pair(i1, i0);
    auto [it, added] = depth.emplace(key, cp.getDistance());
    if (!added) it->second = std::min(it->second, cp.getDistance());
    return 0;
  }
  const btCollisionObject* first;
  std::map<std::pair<int, int>, btScalar> depth;  // deepest point per child pair
};

struct Maker {
  std::mt19937 rng{20240611};
  float in(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  btQuaternion turn() {
    btQuaternion q(in(-1, 1), in(-1, 1), in(-1, 1), in(-1, 1));
    return q.length2() > 1e-4f ? q.normalized() : btQuaternion::getIdentity();
  }
  btCollisionShape* shape(std::vector<std::unique_ptr<btCollisionShape>>& keep, float size) {
    const int kind = static_cast<int>(in(0, 3));
    btCollisionShape* s = kind == 0   ? static_cast<btCollisionShape*>(new btBoxShape(
                                          btVector3(in(0.05f, 1), in(0.05f, 1), in(0.05f, 1)) * size))
                          : kind == 1 ? static_cast<btCollisionShape*>(new btSphereShape(in(0.05f, 0.8f) * size))
                                      : new btCapsuleShape(in(0.05f, 0.4f) * size, in(0.1f, 1.2f) * size);
    keep.emplace_back(s);
    return s;
  }
};

}  // namespace

TEST(ShapeOverlapTest, AgreesWithBulletsContactsAwayFromTheSurface) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  Maker make;
  int checked = 0, overlapping = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::unique_ptr<btCollisionShape>> keep;
    // A: one big box or ball (a trigger, a query) or a small compound; B: a body of parts.
    const int kindA = round % 3;
    btCompoundShape a(true), b(true);
    if (kindA == 0) {
      keep.emplace_back(new btBoxShape(btVector3(make.in(0.5f, 4), make.in(0.5f, 4), make.in(0.5f, 4))));
      a.addChildShape(btTransform(make.turn(), btVector3(0, 0, 0)), keep.back().get());
    } else if (kindA == 1) {
      keep.emplace_back(new btSphereShape(make.in(0.3f, 4)));
      a.addChildShape(btTransform::getIdentity(), keep.back().get());
    } else {
      for (int i = 0, n = 1 + round % 3; i < n; ++i)
        a.addChildShape(btTransform(make.turn(), btVector3(make.in(-1, 1), make.in(-1, 1), make.in(-1, 1))),
                        make.shape(keep, 1));
    }
    for (int i = 0, n = 1 + round % 5; i < n; ++i)
      b.addChildShape(btTransform(make.turn(), btVector3(make.in(-0.8f, 0.8f), make.in(-0.8f, 0.8f), make.in(-0.8f, 0.8f))),
                      make.shape(keep, 0.6f));
    const float spread = kindA == 2 ? 1.5f : 3.5f;
    btCollisionObject oa, ob;
    oa.setCollisionShape(&a);
    ob.setCollisionShape(&b);
    oa.setWorldTransform(btTransform(make.turn(), btVector3(make.in(-1, 1), make.in(-1, 1), make.in(-1, 1))));
    ob.setWorldTransform(btTransform(make.turn(), btVector3(make.in(-spread, spread), make.in(-spread, spread),
                                                            make.in(-spread, spread))));
    Oracle oracle(&oa);
    world.contactPairTest(&oa, &ob, oracle);

    std::map<std::pair<int, int>, bool> ours;
    ASSERT_TRUE(compoundOverlaps(a, oa.getWorldTransform(), b, ob.getWorldTransform(),
                                 [&](int i, int j) { EXPECT_TRUE(ours.emplace(std::pair(i, j), true).second); }));
    for (int i = 0; i < a.getNumChildShapes(); ++i)
      for (int j = 0; j < b.getNumChildShapes(); ++j) {
        auto it = oracle.depth.find({i, j});
        const bool mine = ours.count({i, j}) > 0;
        if (it == oracle.depth.end()) {
          // Bullet reports points a little way apart too: no point at all is clear of it.
          EXPECT_FALSE(mine) << "round " << round << " children " << i << ", " << j;
          ++checked;
          continue;
        }
        // Rounded box corners and EPA's tolerance differ at the surface; judge the rest.
        if (std::fabs(it->second) < 0.02f) continue;
        EXPECT_EQ(mine, it->second < 0) << "round " << round << " children " << i << ", " << j << " depth "
                                        << it->second;
        ++checked;
        overlapping += it->second < 0;
      }
  }
  // The draw must have tried both answers many times, or it proves little.
  EXPECT_GT(checked, 3000);
  EXPECT_GT(overlapping, 1000) << checked;
}

TEST(ShapeOverlapTest, ATriangleMeshIsLeftToBullet) {
  btTriangleMesh mesh;
  mesh.addTriangle(btVector3(-1, 0, -1), btVector3(1, 0, -1), btVector3(0, 0, 1));
  btBvhTriangleMeshShape ground(&mesh, true);
  btSphereShape ball(1);
  bool called = false;
  EXPECT_FALSE(compoundOverlaps(ball, btTransform::getIdentity(), ground, btTransform::getIdentity(),
                                [&](int, int) { called = true; }));
  EXPECT_FALSE(called);
}

}  // namespace rr::test
