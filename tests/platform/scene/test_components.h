#pragma once
// Component and record types the scene-data tests build from files.
#include <string>
#include <vector>

#include "core/component.h"
#include "scene/asset_ref.h"
#include "scene/prefab.h"

namespace rr {

enum class TestMood { Calm, Angry, Sleepy };

struct TestStats {
  int hp = 10;
  float armor = 0;
  std::vector<std::string> notes;
};

class TestMover : public Component {
 public:
  TestMover() { ++alive; }
  ~TestMover() override { --alive; }

  bool flag = false;
  int count = 0;
  float speed = 1;
  double precise = 0;
  std::string label;
  Vec3 dir;
  Quat turn;
  Color tint;
  TestMood mood = TestMood::Calm;
  TestStats stats;
  std::vector<TestStats> history;
  std::vector<int> numbers;
  Ref<Object> target;
  Ref<TestMover> buddy;
  std::vector<Ref<TestMover>> crew;
  AssetRef<Prefab> spawn;

  // What the callbacks saw.
  bool createdCalled = false, enabledCalled = false;
  Object* targetWhenCreated = nullptr;
  TestMover* buddyWhenCreated = nullptr;
  size_t liveCrewWhenCreated = 0;
  std::string calls;

  void Jump() { calls += "Jump;"; }
  void Add(int n) { count += n; }
  void Scale(float f) { speed *= f; }
  void Say(const std::string& s) { calls += "Say:" + s + ";"; }
  void Follow(Object* o) { target = o; }

  static int alive;
  static int createdCount;

 protected:
  void onCreated() override {
    createdCalled = true;
    ++createdCount;
    targetWhenCreated = target.get();
    buddyWhenCreated = buddy.get();
    for (auto& c : crew) liveCrewWhenCreated += c ? 1 : 0;
  }
  void onEnabled() override { enabledCalled = true; }
};

// A derived type: inherits TestMover's table through base<TestMover>().
class TestRunner : public TestMover {
 public:
  float stamina = 5;
};

// Component is not the first base here, so its address is not the object's.
struct TestPadding {
  virtual ~TestPadding() = default;
  long pad[3] = {1, 2, 3};
};
class TestMixed : public TestPadding, public Component {
 public:
  int value = 0;
  Ref<TestMixed> other;
  void Set(int v) { value = v; }
};

}  // namespace rr
