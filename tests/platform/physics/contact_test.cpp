/*
 * Steps small physics scenes and checks which contact and trigger events arrive, in what order,
 * and which bodies pass through or are stopped. EventLog components on several objects usually
 * write into one shared list through their sink, so the list shows the order between objects as
 * well as the events. Waiting loops step until the first entry appears, which leaves just the
 * events of that one step to compare. Other tests read positions and velocities after a fixed
 * number of steps, to see the effect of layers, switched-off colliders and fast movement.
 */
#include "physics_fixture.h"
#include "scene/project.h"

namespace rr::test {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, BothObjectsHearEnterAndLeaveWithTheClosingSpeed) {
  std::vector<std::string> log;
  Object* f = floor();
  auto* floorLog = f->addComponent<EventLog>();
  floorLog->sink = &log;
  RigidBody* rb = ball({0, 3, 0});
  auto* ballLog = rb->object().addComponent<EventLog>();
  ballLog->sink = &log;
  rb->setVelocity({0, -5, 0});

  // Stepping one at a time stops at the step of the first hit; the cap of 50 ends the loop if
  // nothing ever touches.
  for (int i = 0; i < 50 && log.empty(); ++i) steps(1);
  ASSERT_EQ(log, (std::vector<std::string>{"Floor enter Ball", "Ball enter Floor"}));
  // Closing speed from before the hit: about 5 plus what gravity added on the way down.
  ASSERT_EQ(ballLog->speeds.size(), 1u);
  EXPECT_GT(ballLog->speeds[0], 5.0f);
  EXPECT_LT(ballLog->speeds[0], 9.0f);
  // Both sides are told the same speed for one hit.
  EXPECT_FLOAT_EQ(floorLog->speeds[0], ballLog->speeds[0]);

  log.clear();
  steps(5);
  EXPECT_TRUE(log.empty()) << "a resting contact stays entered";
  // Moving the ball away by hand ends the contact, and the leave events come in the same order as
  // the enter events did.
  rb->transform().setPosition({0, 5, 0});
  steps(2);
  EXPECT_EQ(log, (std::vector<std::string>{"Floor leave Ball", "Ball leave Floor"}));
}

TEST_F(ContactTest, EventsOfOneStepComeInCreationOrderOfThePairs) {
  std::vector<std::string> log;
  Object* f = floor();
  f->addComponent<EventLog>()->sink = &log;
  // Created in the order C, A, B; all land in the same step.
  for (const char* name : {"C", "A", "B"}) {
    // C lies at x = 4, A at -4 and B at 0, so neither the order of names nor that of positions
    // matches the order of creation.
    const float x = name[0] == 'C' ? 4.0f : name[0] == 'A' ? -4.0f : 0.0f;
    // With a radius of 0.5 at height 0.6, each ball starts 0.1 m above the floor, so they all
    // touch down together.
    RigidBody* rb = ball({x, 0.6f, 0}, 0.5f, name);
    rb->object().addComponent<EventLog>()->sink = &log;
  }
  for (int i = 0; i < 20 && log.empty(); ++i) steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Floor enter C", "C enter Floor", "Floor enter A", "A enter Floor",
                                           "Floor enter B", "B enter Floor"}));
}

TEST_F(ContactTest, TriggersReportOverlapsAndPushNothing) {
  std::vector<std::string> log;
  Object* volume = Object::create("Volume");
  volume->transform().setPosition({0, -5, 0});
  auto* shape = volume->addComponent<BoxCollider>();
  // Centred at y = -5 and 2 high, the volume reaches from -6 to -4, and the ball falls in from
  // above.
  shape->size = {4, 2, 4};
  shape->isTrigger = true;
  volume->addComponent<EventLog>()->sink = &log;
  RigidBody* rb = ball({0, 0, 0});
  rb->object().addComponent<EventLog>()->sink = &log;

  for (int i = 0; i < 100 && log.empty(); ++i) steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Volume trigger enter Ball", "Ball trigger enter Volume"}));
  const float speed = rb->velocity().y;
  steps(1);
  // The velocity points down and is negative, so a smaller value means the ball is still gaining
  // speed.
  EXPECT_LT(rb->velocity().y, speed) << "still falling freely inside the volume";
  log.clear();
  for (int i = 0; i < 100 && log.empty(); ++i) steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"Volume trigger leave Ball", "Ball trigger leave Volume"}));
}

TEST_F(ContactTest, StaticThingsDoNotTriggerEachOther) {
  std::vector<std::string> log;
  floor();
  Object* volume = Object::create("Volume");
  auto* shape = volume->addComponent<BoxCollider>();
  // The volume gets no RigidBody, so it and the floor are both static.
  shape->isTrigger = true;
  volume->addComponent<EventLog>()->sink = &log;
  steps(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(ContactTest, ATriggerOnAKinematicPlatformSeesABodyComeIn) {
  std::vector<std::string> log;
  Object* platform = Object::create("Platform");
  platform->addComponent<RigidBody>()->isKinematic = true;
  auto* zone = platform->addComponent<BoxCollider>();
  zone->isTrigger = true;
  zone->size = {2, 2, 2};
  platform->addComponent<EventLog>()->sink = &log;
  RigidBody* rb = ball({0, 0, 0});
  // Without gravity the ball stays where it began, inside the zone. Overlapping from the start
  // counts as coming in, and the second step must not report it again.
  rb->useGravity = false;
  steps(2);
  EXPECT_EQ(log, (std::vector<std::string>{"Platform trigger enter Ball"}));
}

TEST_F(ContactTest, TheLayerMatrixKeepsPairsApart) {
  const int ragdoll = 9, hands = 10;
  Object* f = floor();
  f->setLayer(ragdoll);
  RigidBody* rb = box({0, 0.6f, 0});
  rb->object().setLayer(hands);
  world.ignoreLayerCollision(ragdoll, hands);
  // Asked with the layers the other way round from how they were set: a pair has no order.
  EXPECT_FALSE(world.layersCollide(hands, ragdoll));
  steps(20);
  EXPECT_LT(rb->position().y, 0.0f) << "fell through the floor";
  // Switching layer at run time is seen at the next step.
  world.ignoreLayerCollision(ragdoll, hands, false);
  rb->transform().setPosition({0, 0.6f, 0});
  // Clears the speed gathered in the fall, which would otherwise carry over to the new position.
  rb->setVelocity({});
  steps(20);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);
  rb->object().setLayer(ragdoll);
  // A layer can also be set to ignore itself; the box now shares the floor's layer and falls
  // through again.
  world.ignoreLayerCollision(ragdoll, ragdoll);
  steps(20);
  EXPECT_LT(rb->position().y, 0.2f);
}

TEST_F(ContactTest, TheProjectFileSaysWhichLayersCollide) {
  Project p;
  std::string error;
  ASSERT_TRUE(Project::fromJson(nlohmann::json::parse(R"({"buildList": [], "tags": ["Untagged"],
      "layers": {"Default": 0, "Ragdoll": 9, "RagdollHands": 10},
      "layerCollisions": [{"layers": ["Ragdoll", "RagdollHands"], "collide": false}]})"),
                                p, error))
      << error;
  EXPECT_FALSE(p.layersCollide(10, 9));
  EXPECT_TRUE(p.layersCollide(9, 9));
  const Project saved = Project::current();
  // Installed before the world is built, since the new world is expected to start with this
  // project's layer pairs. The project is global state, so the saved one is put back afterwards.
  Project::setCurrent(p);
  Engine e;
  PhysicsWorld w(e);
  EXPECT_FALSE(w.layersCollide(9, 10));
  EXPECT_TRUE(w.layersCollide(0, 10));
  Project::setCurrent(saved);

  struct Case {
    const char* collisions;
    const char* error;
  } cases[] = {
      {R"([{"layers": ["Ragdoll", "Lava"], "collide": false}])", "layerCollisions[0].layers[1]: no layer \"Lava\""},
      {R"([{"layers": ["Ragdoll"], "collide": false}])", "layerCollisions[0].layers: expected two layer names"},
      {R"([{"layers": ["Ragdoll", "Ragdoll"], "collide": 0}])", "layerCollisions[0].collide: expected true or false"},
      {R"({"Ragdoll": "Ragdoll"})", "layerCollisions: expected an array of layer pairs"},
      {R"([{"layers": ["Ragdoll", "Ragdoll"], "collide": true, "x": 1}])", "layerCollisions[0].x: unknown member"},
  };
  // Each message begins with the path to the faulty member, down to its index in the array, and
  // the comparison is exact.
  for (const Case& c : cases) {
    Project out;
    std::string err;
    auto doc = nlohmann::json::parse(std::string(R"({"buildList": [], "tags": ["Untagged"],
        "layers": {"Default": 0, "Ragdoll": 9}, "layerCollisions": )") + c.collisions + "}");
    EXPECT_FALSE(Project::fromJson(doc, out, err));
    EXPECT_EQ(err, c.error);
  }
}

TEST_F(ContactTest, SwitchedOffCollidersLetThingsThrough) {
  Object* f = floor();
  RigidBody* rb = box({0, 0.5f, 0});
  steps(10);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);
  f->getComponent<BoxCollider>()->setEnabled(false);
  steps(10);
  EXPECT_LT(rb->position().y, 0.3f);
  f->getComponent<BoxCollider>()->setEnabled(true);
  f->setActive(false);
  // The collider itself is enabled again, but an inactive object keeps it out of the world.
  EXPECT_FALSE(f->getComponent<BoxCollider>()->inWorld());
}

TEST_F(ContactTest, CallbacksMayDestroyAndSwitchOffWhatTheyTouch) {
  // A component that switches off the other object as soon as it is hit.
  struct Switcher : Component {
    void onContactEnter(const Contact& c) override {
      ++hits;
      // Runs in the middle of event delivery, so the world has to cope with a body that leaves it
      // while contacts are still being reported.
      c.otherObject->setActive(false);
    }
    int hits = 0;
  };
  auto* sw = floor()->addComponent<Switcher>();
  RigidBody* a = ball({-2, 0.55f, 0}, 0.5f, "A");
  RigidBody* b = ball({2, 0.55f, 0}, 0.5f, "B");
  steps(20);
  // One hit for each ball: a ball is switched off at its first contact and can't cause a second.
  EXPECT_EQ(sw->hits, 2);
  EXPECT_FALSE(a->object().activeSelf());
  EXPECT_FALSE(b->object().activeSelf());
  EXPECT_FALSE(a->inWorld());
  steps(5);  // nothing left dangling
}

// Bodies are compounds of their colliders; each one that would cross its own thickness in
// a step stops where it first meets something and hits it at the next step.
TEST_F(ContactTest, AFastBodyHitsWhatItWouldCrossInOneStep) {
  struct Case {
    const char* what;
    bool wallMoves, wallIsTrigger;
  };
  const Case cases[] = {{"a thin static wall", false, false}, {"a thin free plank", true, false}, {"a trigger", false, true}};
  // A list for each shot, so that the three lanes can be judged separately.
  std::vector<std::string> logs[3];
  RigidBody* shots[3];
  RigidBody* planks[3] = {};
  for (int k = 0; k < 3; ++k) {
    const Case& c = cases[k];
    const float x = 3.0f * k;  // side by side, apart
    Object* wall = Object::create(std::string("Wall") + c.what);
    wall->transform().setPosition({x, 0, 3});
    auto* shape = wall->addComponent<BoxCollider>();
    // At 1.2 m a step the shot would stand at z = 1.2, 2.4 and 3.6, stepping over the whole wall
    // from 2.98 to 3.02 without ever overlapping it.
    shape->size = {1, 1, 0.04f};
    shape->isTrigger = c.wallIsTrigger;
    if (c.wallMoves) {
      planks[k] = wall->addComponent<RigidBody>();
      planks[k]->useGravity = false;
    }
    shots[k] = box({x, 0, 0}, 1, {0.1f, 0.1f, 0.1f}, "Shot");
    shots[k]->object().addComponent<EventLog>()->sink = &logs[k];
    shots[k]->useGravity = false;
    shots[k]->setVelocity({0, 0, 60});  // 1.2 m a step
  }
  steps(10);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(cases[k].what);
    if (cases[k].wallIsTrigger) {
      // Unhindered, ten steps of 1.2 m bring the shot to z = 12.
      EXPECT_GT(shots[k]->position().z, 5) << "a trigger stops nothing";
      continue;
    }
    ASSERT_FALSE(logs[k].empty());
    EXPECT_EQ(logs[k][0], std::string("Shot enter Wall") + cases[k].what);
    // Set only for the free plank; the static wall leaves a null here and is judged by where the
    // shot stopped.
    if (planks[k])
      EXPECT_GT(planks[k]->velocity().z, 20) << "the plank took the hit";
    else
      EXPECT_LT(shots[k]->position().z, 3) << "stopped in front of the wall";
  }
}

TEST_F(ContactTest, BodiesFlyingTogetherDoNotStopEachOther) {
  // Both boxes are 0.1 m long with centres 0.3 m apart, a gap of 0.2 m. They move 0.6 m a step, so
  // a follower checked against the place the lead is just leaving would be stopped for nothing.
  RigidBody* lead = box({0, 0, 0.3f}, 1, {0.1f, 0.1f, 0.1f}, "Lead");
  RigidBody* follower = box({0, 0, 0}, 1, {0.1f, 0.1f, 0.1f}, "Follower");
  for (RigidBody* b : {lead, follower}) {
    b->useGravity = false;
    b->setVelocity({0, 0, 30});
  }
  steps(5);
  // Five steps of 30 * 0.02 = 0.6 m make 3.0 m, and the lead keeps its 0.3 m ahead.
  EXPECT_NEAR(follower->position().z, 3.0f, 0.01f);
  EXPECT_NEAR(lead->position().z, 3.3f, 0.01f);
}

}  // namespace rr::test
