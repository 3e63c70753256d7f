/*
 * Checks raycasts and sphere queries against one small scene whose heights are known, so expected
 * distances can be worked out by hand. SetUp stacks a floor, a solid crate and a trigger zone
 * along the y axis, with the floor and crate on layers of their own. Tests then vary mask, trigger
 * rule, tag and radius, or change the scene and ask again. Many of them never step the world,
 * because a query has to see the current state of objects and colliders without one.
 */
#include <algorithm>

#include <nlohmann/json.hpp>

#include "physics_fixture.h"

namespace rr::test {

class QueryTest : public PhysicsTest {
 protected:
  // From the top down: the zone spans y 3.5 to 4.5, the crate 1.5 to 2.5, and the floor ends at 0.
  // The creation order floor, crate, zone matters too, since overlap results are compared in that
  // order. The crate has no rigid body, so it stays at its height when a test steps the world.
  void SetUp() override {
    ground = floor();
    ground->setLayer(12);
    Object* o = Object::create("Crate");
    o->transform().setPosition({0, 2, 0});
    o->addComponent<BoxCollider>();
    o->setLayer(8);
    crate = o;
    Object* v = Object::create("Zone");
    v->transform().setPosition({0, 4, 0});
    v->addComponent<SphereCollider>()->isTrigger = true;
    zone = v;
  }
  Object* ground = nullptr;
  Object* crate = nullptr;
  Object* zone = nullptr;
};

// The ray starts at y 10, so an expected distance is 10 minus the height of the surface it meets:
// 7.5 for the crate, 5.5 for the zone. Masking out layer 8 removes the crate and lets the ray go
// on to the floor at 10.
TEST_F(QueryTest, RaycastsFindTheNearestHitOnTheMaskedLayers) {
  struct Case {
    uint32_t mask;
    QueryTriggers triggers;
    const char* first;  // "" for no hit
    float distance;
  } cases[] = {
      {Physics::kAllLayers, QueryTriggers::Ignore, "Crate", 10 - 2.5f},
      {Physics::kAllLayers, QueryTriggers::Collide, "Zone", 10 - 4.5f},
      {~(1u << 8), QueryTriggers::Ignore, "Floor", 10.0f},
      {1u << 12, QueryTriggers::Collide, "Floor", 10.0f},
      {1u << 3, QueryTriggers::Collide, "", 0},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2 on purpose: the distances expected below are in world units, so
    // they hold only if the query doesn't scale them by the direction's length.
    const bool found = Physics::raycast({0, 10, 0}, {0, -2, 0}, 20, c.mask, hit, c.triggers);
    EXPECT_EQ(found, c.first[0] != 0) << c.first;
    if (!found) continue;
    EXPECT_EQ(hit.object->name(), c.first);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.first;
    EXPECT_NEAR(hit.point.y, 10 - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    EXPECT_EQ(hit.collider->object().name(), c.first);
  }
  // This ray ends at y 3, having passed through the zone at 5.5, so it also shows that triggers
  // are ignored when no rule is given.
  EXPECT_FALSE(Physics::raycast({0, 10, 0}, Vec3::down(), 7.0f)) << "crate top is 7.5 away";
  EXPECT_FALSE(Physics::raycast({0, 10, 0}, Vec3{}, 20)) << "no direction";
}

TEST_F(QueryTest, RaycastAllListsHitsNearestFirst) {
  auto hits = Physics::raycastAll({0, 10, 0}, Vec3::down(), 20, Physics::kAllLayers, QueryTriggers::Collide);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.object->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Crate", "Floor"}));
}

// The first sphere reaches from y 1.8 to 4.2, which touches the crate's top at 2.5 and the zone's
// bottom at 3.5 but not the floor. Unlike the short raycast form, the overlap counts triggers by
// default, so the zone is listed.
TEST_F(QueryTest, OverlapSphereReturnsTouchingCollidersInCreationOrder) {
  // Keeps the order of the result, so the comparisons check the order as well as the contents.
  auto names = [](std::vector<Collider*> found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->object().name());
    return out;
  };
  EXPECT_EQ(names(Physics::overlapSphere({0, 3, 0}, 1.2f)), (std::vector<std::string>{"Crate", "Zone"}));
  EXPECT_EQ(names(Physics::overlapSphere({0, 3, 0}, 1.2f, Physics::kAllLayers, QueryTriggers::Ignore)),
            (std::vector<std::string>{"Crate"}));
  EXPECT_EQ(names(Physics::overlapSphere({0, 1, 0}, 3.0f, 1u << 12)), (std::vector<std::string>{"Floor"}));
  EXPECT_TRUE(Physics::overlapSphere({10, 10, 10}, 1).empty());
  // The centre lies inside the crate, so it is the negative radius alone that empties the result.
  EXPECT_TRUE(Physics::overlapSphere({0, 2, 0}, -1).empty());
  // A sphere wholly inside a box still overlaps it.
  EXPECT_EQ(names(Physics::overlapSphere({0, 2, 0}, 0.1f)), (std::vector<std::string>{"Crate"}));

  // Kept to a tag, with the same layer and trigger rules.
  zone->setTag("Loot");
  // Tagged after the zone, yet expected before it: the order follows creation, not tagging.
  crate->setTag("Loot");
  Object* other = Object::create("Other");
  other->transform().setPosition({1, 3, 0});
  other->addComponent<SphereCollider>()->radius = 0.3f;
  EXPECT_EQ(names(Physics::overlapSphere({0, 3, 0}, 1.2f)), (std::vector<std::string>{"Crate", "Zone", "Other"}));
  EXPECT_EQ(names(Physics::overlapSphereTagged({0, 3, 0}, 1.2f, "Loot")), (std::vector<std::string>{"Crate", "Zone"}));
  EXPECT_EQ(names(Physics::overlapSphereTagged({0, 3, 0}, 1.2f, "Loot", Physics::kAllLayers, QueryTriggers::Ignore)),
            (std::vector<std::string>{"Crate"}));
  EXPECT_EQ(names(Physics::overlapSphereTagged({0, 3, 0}, 1.2f, "Loot", 1u << 12)), (std::vector<std::string>{}));
  EXPECT_TRUE(Physics::overlapSphereTagged({0, 3, 0}, 1.2f, "Nobody").empty());
  // What changed since the last look shows at once: a tagged shape made smaller, a new tag.
  EXPECT_EQ(names(Physics::overlapSphereTagged({0, 3.5f, 0}, 1.2f, "Loot")), (std::vector<std::string>{"Crate", "Zone"}));
  // The sphere at y 3.5 reaches down to 2.3. The crate's top drops from 2.5 to 2.1 here, which
  // puts it out of reach with no step in between.
  crate->getComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
  other->setTag("Loot");
  EXPECT_EQ(names(Physics::overlapSphereTagged({0, 3.5f, 0}, 1.2f, "Loot")), (std::vector<std::string>{"Zone", "Other"}));
}

// The yes-or-no form answers as the list would, whatever rules the list was made by: a
// compound body with one part in the sphere, a tag only one part carries, masks, triggers.
TEST_F(QueryTest, CheckSphereAnswersWhetherOverlapSphereFindsAnything) {
  Object* body = Object::create("Body");
  body->transform().setPosition({3, 2, 0});
  body->addComponent<RigidBody>()->isKinematic = true;
  // The arm ends up at x 4.5 with radius 0.2, while the body's own box covers x 2.75 to 3.25. A
  // sphere of radius 0.5 at x 5 therefore touches just the arm, and one at x 3 just the box.
  Object* arm = Object::create("Arm", body);
  arm->transform().setLocalPosition({1.5f, 0, 0});
  arm->addComponent<SphereCollider>()->radius = 0.2f;
  arm->setTag("Loot");
  body->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  zone->setTag("Loot");
  struct Case {
    Vec3 center;
    float radius;
    const char* tag;  // "" for none
    uint32_t mask;
    QueryTriggers triggers;
  } cases[] = {
      {{0, 3, 0}, 1.2f, "", Physics::kAllLayers, QueryTriggers::Collide},
      {{0, 4, 0}, 0.2f, "", Physics::kAllLayers, QueryTriggers::Ignore},   // only the trigger
      {{0, 4, 0}, 0.2f, "Loot", Physics::kAllLayers, QueryTriggers::Collide},
      {{0, 1, 0}, 3.0f, "", 1u << 12, QueryTriggers::Collide},
      {{0, 1, 0}, 3.0f, "", 1u << 3, QueryTriggers::Collide},
      {{10, 10, 10}, 1.0f, "", Physics::kAllLayers, QueryTriggers::Collide},
      {{0, 2, 0}, -1.0f, "", Physics::kAllLayers, QueryTriggers::Collide},
      {{5, 2, 0}, 0.5f, "", Physics::kAllLayers, QueryTriggers::Collide},    // the arm alone
      {{5, 2, 0}, 0.5f, "Loot", Physics::kAllLayers, QueryTriggers::Collide},
      {{3, 2, 0}, 0.5f, "Loot", Physics::kAllLayers, QueryTriggers::Collide},  // the body's box, untagged
      {{3, 2, 0}, 0.5f, "", Physics::kAllLayers, QueryTriggers::Collide},
      {{3, 2, 0}, 0.5f, "Nobody", Physics::kAllLayers, QueryTriggers::Collide},
  };
  for (const Case& c : cases) {
    const std::string_view tag = c.tag;
    // An empty tag selects the untagged pair of calls. Both sides must get the same arguments, or
    // the comparison means nothing.
    const bool listed = !(tag.empty() ? Physics::overlapSphere(c.center, c.radius, c.mask, c.triggers)
                                      : Physics::overlapSphereTagged(c.center, c.radius, tag, c.mask, c.triggers))
                             .empty();
    const bool checked = tag.empty() ? Physics::checkSphere(c.center, c.radius, c.mask, c.triggers)
                                     : Physics::checkSphereTagged(c.center, c.radius, tag, c.mask, c.triggers);
    EXPECT_EQ(checked, listed) << c.center.x << "," << c.center.y << " r " << c.radius << " tag " << c.tag;
  }
  // Fixed answers for two of the cases, since the loop would also pass if both forms were wrong in
  // the same way.
  EXPECT_TRUE(Physics::checkSphereTagged({5, 2, 0}, 0.5f, "Loot"));
  EXPECT_FALSE(Physics::checkSphereTagged({3, 2, 0}, 0.5f, "Loot"));
}

// There is no step anywhere in this test, so each query has to pick up the move or the new
// collider by itself.
TEST_F(QueryTest, QueriesSeeObjectsMovedAndCollidersAddedThisFrame) {
  crate->transform().setPosition({5, 2, 0});
  // A length of 9 ends at y 1, below the crate's underside at 1.5, so a miss means the crate has
  // left this spot.
  EXPECT_FALSE(Physics::raycast({0, 10, 0}, Vec3::down(), 9.0f, 1u << 8));
  EXPECT_TRUE(Physics::raycast({5, 10, 0}, Vec3::down(), 9.0f, 1u << 8));
  Object* late = Object::create("Late");
  late->transform().setPosition({-5, 0, 0});
  late->addComponent<SphereCollider>();
  RaycastHit hit;
  // The sphere's top is at 0.5, just above the floor, so it is met first, at 9.5 against 10.
  ASSERT_TRUE(Physics::raycast({-5, 10, 0}, Vec3::down(), 20, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.object, late);
}

TEST_F(QueryTest, AColliderOnAChildObjectOfABodyFollowsItsObjectWhenThatMoves) {
  // An arm of a body built from child colliders, swung round by its shoulder.
  Object* root = Object::create("Figure");
  root->transform().setPosition({0, 6, 0});
  RigidBody* body = root->addComponent<RigidBody>();
  body->useGravity = false;
  Object* shoulder = Object::create("Shoulder", root);
  Object* arm = Object::create("Arm", shoulder);
  arm->transform().setLocalPosition({2, 0, 0});
  arm->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  steps(1);
  RaycastHit hit;
  // The mask 1u keeps layer 0 alone, which leaves out the crate and the floor. The ray ends at y
  // 5, below the arm's box around y 6.
  ASSERT_TRUE(Physics::raycast({2, 10, 0}, Vec3::down(), 5, 1u, hit));
  EXPECT_EQ(hit.object, arm);
  // Half a turn about y takes the arm from x 2 to x -2 although its own local position is never
  // written.
  shoulder->transform().setLocalRotation(Quat::euler(0, 180, 0));
  steps(1);
  EXPECT_FALSE(Physics::raycast({2, 10, 0}, Vec3::down(), 5, 1u));
  ASSERT_TRUE(Physics::raycast({-2, 10, 0}, Vec3::down(), 5, 1u, hit));
  EXPECT_EQ(hit.object, arm);
  EXPECT_NEAR(root->transform().position().y, 6, 1e-4f) << "the body itself stays put";
}

TEST_F(QueryTest, MeshCollidersTakeInlineTrianglesAndRefuseBadOnes) {
  Object* ramp = Object::create("Ramp");
  ramp->transform().setPosition({20, 0, 0});
  auto* mesh = ramp->addComponent<MeshCollider>();
  // A flat square at height 1. The triangles are wound so that their normals point up, towards the
  // ray and the falling ball.
  mesh->vertices = {{-2, 1, -2}, {2, 1, -2}, {2, 1, 2}, {-2, 1, 2}};
  mesh->triangles = {0, 2, 1, 0, 3, 2};
  mesh->setEnabled(false);
  mesh->setEnabled(true);  // fields were set after it joined; a rebuild picks them up anyway
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({20, 10, 0}, Vec3::down(), 20, Physics::kAllLayers, hit));
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);
  // A dynamic body falling on it stops there.
  RigidBody* rb = ball({20, 3, 0}, 0.25f);
  // The ball has radius 0.25, so at rest its centre is at 1 + 0.25.
  steps(60);
  EXPECT_NEAR(rb->position().y, 1.25f, 0.03f);

  // Index 7 is out of range, as there are four vertices.
  mesh->triangles = {0, 1, 7};
  // x 21.5 keeps clear of the ball resting at x 20, and the ray ends at y 0.5, beyond where the
  // square was.
  EXPECT_FALSE(Physics::raycast({21.5f, 10, 0}, Vec3::down(), 9.5f)) << "the broken mesh is left out";
  TriangleMesh parsed;
  std::string error;
  // Two indices do not make a triangle; the next call fails on a vertex with two coordinates
  // instead. Both error texts are compared exactly.
  EXPECT_FALSE(TriangleMesh::fromJson(nlohmann::json::parse(R"({"vertices": [[0,0,0]], "triangles": [0, 0]})"),
                                      parsed, error));
  EXPECT_EQ(error, "triangles: expected three indices per triangle");
  EXPECT_FALSE(TriangleMesh::fromJson(nlohmann::json::parse(R"({"vertices": [[0,0]], "triangles": []})"), parsed,
                                      error));
  EXPECT_EQ(error, "vertices[0]: expected [x, y, z]");
}

}  // namespace rr::test
