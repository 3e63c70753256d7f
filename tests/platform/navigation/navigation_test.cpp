// The navigation mesh baked from a level's static colliders, its queries, and agents
// walking it: around a wall, to a stop, held and let go, thrown off it, and the same way
// on every run.
#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/log.h"
#include "navigation/nav_mesh.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_surface.h"
#include "navigation/static_geometry.h"
#include "physics/box_collider.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "physics/sphere_collider.h"
#include "scene/layers.h"
#include "scene/project.h"

namespace rr {
namespace {

// Seconds per engine frame, so 50 frames make one second: a loop capped at 500 frames gives an
// agent at most 10 s.
constexpr double kFrame = 0.02;

// A 20 x 20 floor; a wall across the middle from x = -6 to x = 10, 1 m thick, that a
// walk from (0, 0, -6) to (0, 0, 6) must go round on its open (-x) side.
class NavigationTest : public ::testing::Test {
 protected:
  // Declared before the world, which takes it by reference: members are built in this order and
  // destroyed in reverse, so the engine outlives the world.
  Engine engine;
  PhysicsWorld world{engine};
  LogCapture log;
  // Copied while the fixture is constructed, so before SetUp replaces the installed project;
  // TearDown puts this copy back.
  Project saved_ = Project::current();

  // The shipped layers, whatever project an earlier test left installed.
  void SetUp() override { Project::setCurrent(Project()); }
  void TearDown() override { Project::setCurrent(saved_); }

  // The center is the middle of the box, so a floor at y = -0.5 with height 1 has its top at y =
  // 0. Without a RigidBody the box counts as static geometry for the bake.
  static Object* block(const std::string& name, Vec3 center, Vec3 size) {
    Object* o = Object::create(name);
    o->transform().setPosition(center);
    o->addComponent<BoxCollider>()->size = size;
    return o;
  }
  void arena() {
    block("Floor", {0, -0.5f, 0}, {20, 1, 20});
    // Centred at x = 2 and 16 wide, it reaches from -6 to the floor's edge at 10, which leaves
    // only x from -10 to -6 open. Its top lies at y = 2.
    block("Wall", {2, 1, 0}, {16, 2, 1});
  }
  // The surface, set up before it wakes (it bakes when created).
  NavMeshSurface& surface(float radius = 0.4f) {
    // The bake happens inside this call, when the object is switched on, so every collider the
    // mesh should contain has to exist before it.
    Object* o = Object::create("Navigation");
    o->setActive(false);
    auto* s = o->addComponent<NavMeshSurface>();
    s->agentRadius = radius;
    s->agentHeight = 1.8f;
    o->setActive(true);
    return *s;
  }
  // Takes the point on the floor in `at` and raises the object by the same offset it gives to
  // baseOffset, so both describe one standing height. The object stays inactive until all fields
  // are set, because the agent joins the mesh when it wakes.
  NavMeshAgent& agent(const std::string& name, Vec3 at, float offset = 0) {
    Object* o = Object::create(name);
    o->setActive(false);
    o->transform().setPosition(at + Vec3{0, offset, 0});
    auto* a = o->addComponent<NavMeshAgent>();
    a->radius = 0.4f;
    a->baseOffset = offset;
    o->setActive(true);
    return *a;
  }
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: a quotient such as 0.1 / 0.02 that came out just
    // under 5 would otherwise be cut to 4.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) engine.frame(kFrame);
  }
  // Distance in the floor plane. Height is left out, so baseOffset and the small height error of
  // the mesh do not count; called with a velocity and {}, it gives the horizontal speed.
  static float flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(NavigationTest, APathGoesRoundTheWallOnItsOpenSide) {
  arena();
  surface();
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::calculatePath({0, 0, -6}, {0, 0, 6}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u) << "a straight line would cross the wall";
  EXPECT_NEAR(flat(path.corners.front(), {0, 0, -6}), 0, 0.05f);
  EXPECT_NEAR(flat(path.corners.back(), {0, 0, 6}), 0, 0.05f);
  // Round the wall's end at x = -6, kept an agent's radius clear of it.
  bool rounded = false;
  // The corner should lie near x = -6 - 0.4 = -6.4 and |z| = 0.5 + 0.4 = 0.9; the limits of -6.2
  // and 1.2 leave room for the rounding to cells.
  for (const Vec3& c : path.corners) rounded |= c.x < -6.2f && std::fabs(c.z) < 1.2f;
  EXPECT_TRUE(rounded) << "no corner past the wall's open end";
  for (const Vec3& c : path.corners) EXPECT_NEAR(c.y, 0, 0.1f) << "corners lie on the floor";
  // The straight line is 12 m. Going by (-6.4, 0, -0.9) and (-6.4, 0, 0.9) takes about 8.2 + 1.8 +
  // 8.2 = 18.2 m, so 14 m separates the two clearly.
  EXPECT_GT(path.length(), 12.0f + 2.0f);
}

TEST_F(NavigationTest, AWalledInPointGivesAPartialPathThatEndsAsCloseAsItGets) {
  block("Floor", {0, -0.5f, 0}, {20, 1, 20});
  // A closed pen round (6, 0, 6).
  block("PenN", {6, 1, 8}, {5, 2, 0.5f});
  // The north and south walls span x = 3.5 to 8.5 and the side walls z = 3.75 to 8.25, so they
  // overlap at the corners and leave no gap to slip through.
  block("PenS", {6, 1, 4}, {5, 2, 0.5f});
  block("PenE", {8.25f, 1, 6}, {0.5f, 2, 4.5f});
  block("PenW", {3.75f, 1, 6}, {0.5f, 2, 4.5f});
  surface();
  NavMeshPath path;
  // A goal that can't be reached still gives true and a usable path; only the status tells it from
  // a complete one.
  ASSERT_TRUE(NavMesh::calculatePath({-6, 0, -6}, {6, 0, 6}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
  // The nearest outer faces are 2.25 m from the pen's centre (6 - 3.75), and the agent's radius
  // comes on top, so an end outside is more than 2 m away.
  EXPECT_GT(flat(path.corners.back(), {6, 0, 6}), 2.0f) << "the end stays outside the pen";
}

// A level built again (a scene loaded again) gets its kept mesh: byte for byte the tile a
// bake gives, and a level that lies elsewhere gets a bake of its own.
TEST_F(NavigationTest, AMeshBuiltAgainFromTheSameLevelIsTheMeshABakeGives) {
  arena();
  // The mask ~0u has every bit set, so no layer is left out. The geometry goes straight to
  // NavMeshData::build, without a surface in between.
  const NavMeshGeometry level = collectStaticGeometry(*engine.scenes().activeScene(), ~0u);
  NavMeshBuildSettings settings;
  settings.agentRadius = 0.4f;
  settings.agentHeight = 1.8f;
  // Copies the bytes of the tile out, because the mesh that owns them is destroyed when `build`
  // returns.
  auto tile = [](const NavMeshData& mesh) {
    const dtMeshTile* t = static_cast<const dtNavMesh*>(mesh.detourMesh())->getTile(0);
    return std::vector<unsigned char>(t->data, t->data + t->dataSize);
  };
  // A failed build is reported here and gives an empty vector, which can't equal the non-empty
  // first bake, so the comparisons below fail instead of reading through a null mesh.
  auto build = [&](const NavMeshGeometry& g) {
    std::string error;
    std::unique_ptr<NavMeshData> mesh = NavMeshData::build(g, settings, error);
    EXPECT_TRUE(mesh) << error;
    return mesh ? tile(*mesh) : std::vector<unsigned char>{};
  };
  // The kept meshes are static state that an earlier test may have filled with this same level, so
  // they are dropped to make the first build a real bake.
  NavMeshData::forgetBaked();
  const std::vector<unsigned char> baked = build(level);
  ASSERT_FALSE(baked.empty());
  EXPECT_EQ(build(level), baked) << "the kept mesh";
  // Works on a copy and moves the vertices along x alone; the triangles and the shape stay as they
  // were, so only the place differs.
  auto shifted = [&](float x) {
    NavMeshGeometry g = level;
    for (Vec3& v : g.vertices) v.x += x;
    return g;
  };
  // A level of the same shape 3 m further on must not be handed the mesh kept for the first one.
  EXPECT_NE(build(shifted(3)), baked);
  // Others pushed out the first level's mesh: it is baked again, to the same tile.
  for (float x : {1.0f, 2.0f, 4.0f, 5.0f}) build(shifted(x));
  EXPECT_EQ(build(level), baked) << "baked again";
  NavMeshData::forgetBaked();
  EXPECT_EQ(build(level), baked) << "baked after the kept ones were dropped";
  // Leaves no mesh of this test behind for the tests that follow.
  NavMeshData::forgetBaked();
}

TEST_F(NavigationTest, TheNearestPointIsFoundWithinTheDistanceAndNotBeyondIt) {
  arena();
  surface();
  struct Case {
    const char* what;
    Vec3 source;
    float maxDistance;
    bool found;
    // On a miss the query is expected to hand back the source itself, so these cases repeat it
    // here.
    Vec3 expected;
  };
  // The walkable floor ends an agent's radius (0.4) inside its edge at x = 10.
  for (const Case& c : {Case{"above the floor", {-3, 1.5f, -5}, 2, true, {-3, 0, -5}},
                        Case{"beside the floor's edge", {11, 0, -5}, 2, true, {9.6f, 0, -5}},
                        Case{"too far beside it", {11, 0, -5}, 1, false, {11, 0, -5}},
                        Case{"inside the wall, nearer its top than the floor", {2, 1, 0}, 2, true, {2, 2, 0}},
                        Case{"at the floor inside the wall: a solid, not a room", {2, 0.1f, 0}, 0.5f, false, {2, 0.1f, 0}},
                        Case{"high above", {0, 9, -5}, 3, false, {0, 9, -5}}}) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::samplePosition(c.source, hit, c.maxDistance), c.found);
    EXPECT_EQ(hit.hit, c.found);
    EXPECT_NEAR(hit.position.x, c.expected.x, 0.12f);
    EXPECT_NEAR(hit.position.y, c.expected.y, 0.06f);
    EXPECT_NEAR(hit.position.z, c.expected.z, 0.12f);
    if (c.found) {
      EXPECT_LE(hit.distance, c.maxDistance);
      // The reported distance is the full one in three dimensions, height included.
      EXPECT_NEAR(hit.distance, distance(c.source, hit.position), 1e-4f);
    }
  }
}

TEST_F(NavigationTest, OnlySolidCollidersWithoutABodyAndOnKeptLayersAreBaked) {
  block("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Object* crate = block("Crate", {0, 1, 0}, {4, 2, 4});
  crate->addComponent<RigidBody>()->isKinematic = true;  // moves, so no obstacle of the mesh
  Object* zone = block("Zone", {0, 1, 4}, {20, 2, 1});
  // Like the blocks \"Off\" and \"Water\", it spans the full 20 m of the floor, so baking it by
  // mistake would cut the path in two.
  zone->getComponent<BoxCollider>()->isTrigger = true;
  Object* off = block("Off", {0, 1, -4}, {20, 2, 1});
  off->setActive(false);
  Object* water = block("Water", {0, 1, 7}, {20, 2, 1});
  water->setLayer(Layers::nameToLayer("Water"));
  // The list holds three vertex indices a triangle and a box has 12 triangles, so two boxes give
  // 72. They are the floor and the water, as the full mask drops no layer; only the surface below
  // ignores Water.
  EXPECT_EQ(collectStaticGeometry(*engine.scenes().activeScene(), ~0u).triangles.size(), 2u * 12 * 3);

  Object* o = Object::create("Navigation");
  o->setActive(false);
  o->addComponent<NavMeshSurface>()->ignoreLayers = {"Water"};
  o->setActive(true);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::calculatePath({0, 0, -8}, {0, 0, 9}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  // Two corners are just the start and the end, so the path is one straight line through all four
  // blocks.
  EXPECT_EQ(path.corners.size(), 2u) << "nothing of these stands in the way";
}

TEST_F(NavigationTest, ASurfaceLoadedBeforeTheLevelItStandsOnStillBakesIt) {
  // As a scene file loads: everything is built first and wakes in file order.
  engine.beginBuild();
  // Created active and ahead of the floor. Nothing wakes before endBuild, so the bake, which runs
  // on waking, still finds the floor.
  Object* nav = Object::create("Navigation");
  nav->addComponent<NavMeshSurface>();
  block("Floor", {0, -0.5f, 0}, {20, 1, 20});
  engine.endBuild();
  ASSERT_NE(NavMeshSurface::active->data(), nullptr) << ::testing::PrintToString(log.texts());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::samplePosition({0, 0.5f, 0}, hit, 1));
}

TEST_F(NavigationTest, SpheresAndCapsulesBakeAsObstacles) {
  block("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Object* boulder = Object::create("Boulder");
  boulder->transform().setPosition({0, 0.5f, 0});
  // The scale of 3 turns the radius of 0.5 into 1.5 m, so a bake that ignored the scale would let
  // corners come closer than the test allows.
  boulder->transform().setLocalScale({3, 3, 3});
  boulder->addComponent<SphereCollider>()->radius = 0.5f;  // 3 m across
  surface();
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::calculatePath({0, 0, -6}, {0, 0, 6}, path));
  ASSERT_GE(path.corners.size(), 3u);
  for (const Vec3& c : path.corners) EXPECT_GT(flat(c, {0, 0, 0}), 1.5f);
}

TEST_F(NavigationTest, BadSettingsOrNothingToWalkOnLogAnErrorAndGiveNoMesh) {
  struct Case {
    const char* what;
    float radius, slope, cell;
    bool floor;
    const char* message;
  };
  for (const Case& c : {Case{"no radius", 0, 45, 0.1f, true, "agentRadius must be above 0"},
                        Case{"a wall for a slope", 0.4f, 90, 0.1f, true, "agentSlope must be from 0 to below 90"},
                        Case{"cells too small for the level", 0.4f, 45, 0.001f, true,
                             "the level is 20000 x 20000 cells, more than 4096 a side: use bigger cells"},
                        Case{"no floor", 0.4f, 45, 0.1f, false, "no static colliders to walk on"}}) {
    SCOPED_TRACE(c.what);
    // Each case has its own engine and log, so that a floor or a message from one can't reach the
    // next; the last case depends on a level without colliders.
    Engine fresh;
    LogCapture lines;
    if (c.floor) block("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Object* o = Object::create("Navigation");
    o->setActive(false);
    auto* s = o->addComponent<NavMeshSurface>();
    s->agentRadius = c.radius;
    s->agentSlope = c.slope;
    // A 20 m floor has 200 cells a side at 0.1 m, but 20 / 0.001 = 20000 at the third case's size,
    // far over the limit of 4096.
    s->cellSize = c.cell;
    o->setActive(true);
    EXPECT_EQ(s->data(), nullptr);
    EXPECT_TRUE(lines.contains(std::string("NavMeshSurface Navigation: no navigation mesh: ") + c.message))
        << ::testing::PrintToString(lines.texts());
    // An agent has to cope with a level that has no mesh: it refuses a destination and reports
    // itself off the mesh.
    NavMeshAgent& a = agent("Walker", {0, 0, 0});
    EXPECT_FALSE(a.setDestination({3, 0, 3}));
    EXPECT_FALSE(a.isOnNavMesh());
    run(0.1);
  }
}

TEST_F(NavigationTest, AnAgentWalksRoundTheWallToItsDestinationAndStopsThere) {
  arena();
  surface();
  NavMeshAgent& a = agent("Walker", {0, 0, -6}, 0.9f);
  a.stoppingDistance = 0;
  a.speed = 3;
  ASSERT_TRUE(a.isOnNavMesh());
  // The goal is given 1 m above the floor, yet the walk must end on the floor below it.
  ASSERT_TRUE(a.setDestination({0, 1, 6}));
  float fastest = 0, furthestWest = 0;
  bool throughWall = false;
  // The first frame runs whether or not a path is there yet. The way round is about 18 m, some 6 s
  // at 3 m/s, so 10 s are enough.
  for (int i = 0; i < 500 && (a.hasPath() || i == 0); ++i) {
    engine.frame(kFrame);
    const Vec3 p = a.transform().position();
    fastest = std::max(fastest, flat(a.velocity(), {}));
    furthestWest = std::min(furthestWest, p.x);
    // The wall fills x > -6 and |z| < 0.5; the agent's centre must not be seen in there on any
    // frame.
    throughWall |= p.x > -6 && std::fabs(p.z) < 0.5f;
    EXPECT_NEAR(p.y, 0.9f, 0.06f) << "the object rides baseOffset above the floor";
  }
  EXPECT_FALSE(a.hasPath());
  EXPECT_FALSE(throughWall);
  EXPECT_LT(furthestWest, -6.2f);
  EXPECT_LE(fastest, 3.0f + 1e-3f);
  EXPECT_GT(fastest, 2.5f);
  const Vec3 stop = a.transform().position();
  EXPECT_LT(flat(stop, {0, 0, 6}), 0.06f);
  // At rest the velocity and the remaining distance are exactly zero, not merely small.
  EXPECT_EQ(a.velocity(), Vec3{});
  EXPECT_EQ(a.remainingDistance(), 0);
  run(1);
  EXPECT_EQ(a.transform().position(), stop) << "stopped for good";
  // The same destination again changes nothing; a new one walks on.
  EXPECT_TRUE(a.setDestination({0, 1, 6}));
  EXPECT_FALSE(a.hasPath());
  EXPECT_TRUE(a.setDestination({4, 0, 6}));
  EXPECT_TRUE(a.hasPath());
  run(3);
  EXPECT_LT(flat(a.transform().position(), {4, 0, 6}), 0.06f);
}

TEST_F(NavigationTest, StoppingDistanceEndsTheWalkShortAndIsStoppedHoldsTheAgentOnItsPath) {
  block("Floor", {0, -0.5f, 0}, {20, 1, 20});
  surface();
  NavMeshAgent& a = agent("Walker", {-8, 0, 0});
  a.stoppingDistance = 2;
  ASSERT_TRUE(a.setDestination({8, 0, 0}));
  run(1);
  const float walked = a.transform().position().x + 8;
  EXPECT_GT(walked, 1.5f);
  a.isStopped = true;
  run(1);
  // Read one second after the stop, when any braking is over, so the next second can be compared
  // exactly.
  const Vec3 held = a.transform().position();
  EXPECT_TRUE(a.hasPath()) << "the path is kept";
  run(1);
  EXPECT_EQ(a.transform().position(), held);
  a.Resume();
  run(8);
  EXPECT_FALSE(a.hasPath());
  // The goal at x = 8 less the stopping distance of 2 gives 6.
  EXPECT_NEAR(a.transform().position().x, 6, 0.1f);
}

TEST_F(NavigationTest, AnObjectPushedAsideIsFollowedAndOneInTheAirIsLeftUntilItLands) {
  block("Floor", {0, -0.5f, 0}, {20, 1, 20});
  surface();
  NavMeshAgent& a = agent("Walker", {-8, 0, 0}, 0.5f);
  auto* body = a.object().addComponent<RigidBody>();
  // Keeps the sphere from rolling as it is moved over the floor. Its radius equals baseOffset, so
  // it just touches the ground while the agent walks.
  body->constraints = BodyConstraints::FreezeRotation;
  a.object().addComponent<SphereCollider>()->radius = 0.5f;
  a.speed = 1;
  ASSERT_TRUE(a.setDestination({8, 0, 0}));
  run(1);
  EXPECT_GT(a.transform().position().x, -7.6f);
  EXPECT_NEAR(a.transform().position().y, 0.5f, 0.05f);

  // A shove sideways: the agent goes on from where it was pushed to.
  a.transform().setPosition(a.transform().position() + Vec3{0, 0, 3});
  run(0.1);
  // In 0.1 s at 1 m/s the agent can walk back 0.1 m at most, so z stays near 3 unless it was
  // pulled back to its old place.
  EXPECT_NEAR(a.transform().position().z, 3, 0.2f);
  EXPECT_TRUE(a.isOnNavMesh());

  // Thrown up: off the mesh, the body flies and falls on its own.
  a.transform().setPosition(a.transform().position() + Vec3{0, 3, 0});
  body->setVelocity({0, 2, 0});
  engine.frame(kFrame);
  engine.frame(kFrame);
  EXPECT_FALSE(a.isOnNavMesh());
  // The object was lifted to about 3.5 and still rises; an agent that held on to the floor would
  // have put it back at 0.5.
  EXPECT_GT(a.transform().position().y, 3.4f);
  run(2);
  EXPECT_TRUE(a.isOnNavMesh()) << "landed";
  // About 15 m along x and 3 m across remain, so some 15 s at 1 m/s.
  run(20);
  EXPECT_FALSE(a.hasPath());
  EXPECT_LT(flat(a.transform().position(), {8, 0, 0}), 0.1f) << "the destination was kept";
}

// A chaser asks for where its target is every frame: the end of its path follows the
// target along the floor, and round the wall once the target has gone behind it. A shove
// of a few centimetres leaves it walking at its pace.
TEST_F(NavigationTest, AChaserFollowsATargetThatCreepsBehindTheWallAndASmallShoveKeepsItsPace) {
  arena();
  surface();
  NavMeshAgent& a = agent("Chaser", {4, 0, -6}, 0.9f);
  a.speed = 3;
  a.acceleration = 8;
  const Vec3 route[] = {{-3, 0, -3}, {-8, 0, -3}, {-8, 0, 3}, {4, 0, 4}};
  Vec3 target = route[0];
  bool throughWall = false;
  for (size_t leg = 1; leg < std::size(route); ++leg)
    while (flat(target, route[leg]) > 1e-3f) {
      const Vec3 to = route[leg] - target;
      // At 0.04 m a frame the target moves at 2 m/s, slower than the chaser's 3. Capping the step
      // at what is left of the leg makes it land on the route point, which ends the loop.
      const float step = std::min(0.04f, flat(route[leg], target));
      target = target + Vec3{to.x, 0, to.z} * (step / std::hypot(to.x, to.z));
      ASSERT_TRUE(a.setDestination(target));
      engine.frame(kFrame);
      const Vec3 p = a.transform().position();
      throughWall |= p.x > -6 && std::fabs(p.z) < 0.5f;
    }
  for (int i = 0; i < 200 && a.hasPath(); ++i) engine.frame(kFrame);
  EXPECT_FALSE(throughWall);
  EXPECT_LT(flat(a.transform().position(), target), 0.1f) << "caught up behind the wall";

  ASSERT_TRUE(a.setDestination({4, 0, 8}));
  // Two requests without a frame between them: the later one counts, and it leads away from the
  // first.
  ASSERT_TRUE(a.setDestination({-8, 0, 8}));
  run(1.5);
  ASSERT_GT(flat(a.velocity(), {}), 2.9f) << "walking at its pace";
  a.transform().setPosition(a.transform().position() + Vec3{0, 0, 0.05f});
  engine.frame(kFrame);
  // One frame from rest adds only 8 * 0.02 = 0.16 m/s, so a speed above 2.5 shows that the pace
  // was kept.
  EXPECT_GT(flat(a.velocity(), {}), 2.5f) << "a shove of 5 cm is no reason to start again from rest";
  EXPECT_TRUE(a.hasPath());
}

TEST_F(NavigationTest, AnAgentSwitchedOffLeavesTheCrowdAndOneSwitchedOnJoinsIt) {
  block("Floor", {0, -0.5f, 0}, {20, 1, 20});
  NavMeshAgent& early = agent("Early", {-4, 0, 0});  // before the surface wakes
  // The agent that was there first is taken in when the surface wakes, without a call of its own.
  NavMeshSurface& s = surface();
  EXPECT_EQ(s.agentCount(), 1);
  EXPECT_TRUE(early.isOnNavMesh());
  NavMeshAgent& late = agent("Late", {4, 0, 0});
  EXPECT_EQ(s.agentCount(), 2);
  ASSERT_TRUE(late.setDestination({4, 0, 8}));
  late.setEnabled(false);
  EXPECT_EQ(s.agentCount(), 1);
  EXPECT_FALSE(late.isOnNavMesh());
  run(1);
  EXPECT_EQ(late.transform().position(), (Vec3{4, 0, 0}));
  late.setEnabled(true);
  run(4);
  EXPECT_LT(flat(late.transform().position(), {4, 0, 8}), 0.1f) << "it keeps its destination";
  Object::destroy(&early.object());
  // The count is read after a whole frame, so a destruction put off within the frame is done by
  // then.
  engine.frame(kFrame);
  EXPECT_EQ(s.agentCount(), 1);
}

// Six walkers crossing each other's way through the gap beside the wall.
std::vector<Vec3> crossing() {
  // Each call has its own engine and world, so the second run starts with nothing left over from
  // the first.
  Engine engine;
  PhysicsWorld world(engine);
  auto block = [](Vec3 c, Vec3 size) {
    Object* o = Object::create("Block");
    o->transform().setPosition(c);
    o->addComponent<BoxCollider>()->size = size;
  };
  block({0, -0.5f, 0}, {20, 1, 20});
  block({2, 1, 0}, {16, 2, 1});
  Object* nav = Object::create("Navigation");
  nav->addComponent<NavMeshSurface>();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 6; ++i) {
    Object* o = Object::create("Walker" + std::to_string(i));
    // Even walkers start at z = 6 and odd ones at z = -6, each heading for the other side. Start
    // and goal x are mirrored too: walker 0 goes from x = -2 to 3, walker 5 from 3 to -2.
    const float side = i % 2 ? 1.0f : -1.0f;
    o->transform().setPosition({-2.0f + static_cast<float>(i), 0, -6 * side});
    agents.push_back(o->addComponent<NavMeshAgent>());
    agents.back()->setDestination({-2.0f + static_cast<float>(5 - i), 0, 6 * side});
  }
  std::vector<Vec3> trace;
  // 300 frames are 6 s; sampling every tenth gives 30 rounds of six positions, 180 in all.
  for (int f = 0; f < 300; ++f) {
    engine.frame(kFrame);
    if (f % 10 == 0)
      for (NavMeshAgent* a : agents) trace.push_back(a->transform().position());
  }
  return trace;
}

TEST(NavigationRuns, TheSameLevelAndRequestsGiveTheSamePositionsOnEveryRun) {
  const std::vector<Vec3> first = crossing();
  const std::vector<Vec3> second = crossing();
  ASSERT_EQ(first.size(), second.size());
  // Compared without a tolerance: the runs have to agree exactly, not just closely.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "sample " << i;
  // Samples come in rounds of six, so the sixth from the end is walker 0 again, in the last round.
  EXPECT_NE(first.front(), first[first.size() - 6]) << "they walked";
}

}  // namespace
}  // namespace rr
