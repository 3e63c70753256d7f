/*
 * Registers the names by which scene files reach the test components, tying each string to a
 * member or method. Fields are set from a file's "fields" object, and a name without an entry is
 * refused as unknown.
 */
#include "test_components.h"

#include "scene/reflection.h"

namespace rr {

int TestMover::alive = 0;
int TestMover::createdCount = 0;

// Files must spell these names exactly, and the error for an unknown one lists them in this order.
RR_ENUM(TestMood, {{"Calm", TestMood::Calm}, {"Angry", TestMood::Angry}, {"Sleepy", TestMood::Sleepy}});

RR_RECORD(TestStats) {
  t.field("hp", &TestStats::hp);
  t.field("armor", &TestStats::armor);
  t.field("notes", &TestStats::notes);
}

// The members that record what callbacks saw have no entry, so a file cannot set them and falsify
// a test.
RR_REFLECT(TestMover) {
  t.field("flag", &TestMover::flag);
  t.field("count", &TestMover::count);
  t.field("speed", &TestMover::speed);
  t.field("precise", &TestMover::precise);
  t.field("label", &TestMover::label);
  t.field("dir", &TestMover::dir);
  t.field("turn", &TestMover::turn);
  t.field("tint", &TestMover::tint);
  t.field("mood", &TestMover::mood);
  t.field("stats", &TestMover::stats);
  t.field("history", &TestMover::history);
  t.field("numbers", &TestMover::numbers);
  t.field("target", &TestMover::target);
  t.field("buddy", &TestMover::buddy);
  t.field("crew", &TestMover::crew);
  t.field("spawn", &TestMover::spawn);
  t.operation("Jump", &TestMover::Jump);
  t.operation("Add", &TestMover::Add);
  t.operation("Scale", &TestMover::Scale);
  t.operation("Say", &TestMover::Say);
  t.operation("Follow", &TestMover::Follow);
}

RR_REFLECT(TestRunner) {
  t.base<TestMover>();
  t.field("stamina", &TestRunner::stamina);
}

RR_REFLECT(TestMixed) {
  t.field("value", &TestMixed::value);
  t.field("other", &TestMixed::other);
  t.operation("Set", &TestMixed::Set);
}

}  // namespace rr
