#pragma once
// A component the runner tests drive: fields of every kind the addresses reach, operations
// that log, report events and ads, and a frame step that reads input and the random
// generator, so a trace shows whether a run is reproducible.
#include <string>
#include <vector>

#include "core/component.h"
#include "core/math.h"

namespace rr {

enum class ProbeMood { Calm, Angry };

struct ProbeRecord {
  int hp = 0;
  Ref<Object> holder;
};

class ScenarioProbe : public Component {
 public:
  float speed = 1;
  int counter = 0;
  std::string label;
  ProbeMood mood = ProbeMood::Calm;
  std::vector<int> numbers;
  std::vector<ProbeRecord> records;
  Ref<Object> buddy;
  Ref<ScenarioProbe> peer;
  float rolled = 0;
  static inline int launches = 0;

  void Bump();
  void Add(int n);
  void Say(std::string text);
  void Track(Object* object);
  void Report(std::string event);
  void ShowAd(std::string format);
  void Travel(std::string scene);
  void Explode();

 protected:
  void onCreated() override;
  void onFrame() override;
  void onFocus(bool focused) override;
};

}  // namespace rr
