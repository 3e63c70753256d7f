/*
 * Drives a Button by direct calls and records what its bindings, listeners and pointer handlers
 * hear. A binding names a target component and an operation; the operation is looked up by the
 * name registered through reflection and called with the stored argument. ClickReceiver and
 * HoverAnimation append each call to a list, so the tests can compare order as well as content.
 * Later tests cover failing bindings, the conditions for a click, press and release sequences, and
 * bindings read from JSON.
 */
#include "ui/button.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/engine.h"
#include "scene/reflection.h"
#include "ui/pointer_handler.h"

namespace rr {
namespace {

// Stands in for a game handler bound from scene data.
class ClickReceiver : public Component {
 public:
  std::vector<std::string> calls;
  void Plain() { calls.push_back("Plain"); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  // std::to_string prints six decimals, so 0.5 is recorded as "Scale 0.500000".
  void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
  void ButtonClicked(std::string name) { calls.push_back("ButtonClicked " + name); }
  // A null object is recorded as "none", which makes a binding without an argument visible in the
  // list.
  void Show(Object* o) { calls.push_back(std::string("Show ") + (o ? o->name() : "none")); }
  // Throws before recording anything; the message must turn up in the button's log line.
  void Broken() { throw std::runtime_error("boom"); }
};

// Sits on the button's own object and records the pointer events that the button passes on, in
// order of arrival.
class HoverAnimation : public Component, public PointerHandler {
 public:
  std::vector<std::string> seen;
  void onPointerEnter() override { seen.push_back("enter"); }
  void onPointerExit() override { seen.push_back("exit"); }
  void onPointerDown() override { seen.push_back("down"); }
  void onPointerUp() override { seen.push_back("up"); }
  void onPointerClick() override { seen.push_back("click"); }
};

}  // namespace
}  // namespace rr

using rr::ClickReceiver;
// Bindings find methods by these strings, so a method left out here cannot be bound. The macro
// stands outside the namespaces, hence the using declaration above it.
RR_REFLECT(ClickReceiver) {
  t.operation("Plain", &ClickReceiver::Plain);
  t.operation("Count", &ClickReceiver::Count);
  t.operation("Scale", &ClickReceiver::Scale);
  t.operation("ButtonClicked", &ClickReceiver::ButtonClicked);
  t.operation("Show", &ClickReceiver::Show);
  t.operation("Broken", &ClickReceiver::Broken);
}

namespace rr {
namespace {

// Without an argument the binding carries a default BindingArgument.
ButtonBinding bind(Component* target, std::string op, BindingArgument arg = {}) {
  ButtonBinding b;
  b.target = target;
  b.operation = std::move(op);
  b.argument = std::move(arg);
  return b;
}

// Sets the kind alone; the caller fills the value field that belongs to it.
BindingArgument argOf(BindingArgKind kind) {
  BindingArgument a;
  a.kind = kind;
  return a;
}

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::setConsole(false); }
  void TearDown() override { Log::setConsole(true); }

  // Declared first because the initialisers below create objects and components, each using the
  // ones above it.
  Engine engine_;
  LogCapture log_;
  Object* canvas_ = Object::create("Canvas");
  Object* handlerObject_ = Object::create("Handler", canvas_);
  ClickReceiver* receiver_ = handlerObject_->addComponent<ClickReceiver>();
  Object* buttonObject_ = Object::create("PlayBtn", canvas_);
  Button* button_ = buttonObject_->addComponent<Button>();
};

TEST_F(ButtonTest, ClickRunsBindingsInOrderThenListeners) {
  BindingArgument count = argOf(BindingArgKind::Int);
  count.intValue = 3;
  BindingArgument scale = argOf(BindingArgKind::Float);
  scale.floatValue = 0.5f;
  BindingArgument name = argOf(BindingArgKind::String);
  name.stringValue = "HomeBtn";
  BindingArgument object = argOf(BindingArgKind::Object);
  object.objectValue = canvas_;
  // The two Show bindings differ in the argument alone: canvas_ gives "Show Canvas", the default
  // gives "Show none".
  button_->onClick = {bind(receiver_, "Plain"), bind(receiver_, "Count", count), bind(receiver_, "Scale", scale),
                      bind(receiver_, "ButtonClicked", name), bind(receiver_, "Show", object),
                      bind(receiver_, "Show")};
  button_->addListener([&] { receiver_->calls.push_back("listener"); });

  EXPECT_TRUE(button_->click());
  EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"Plain", "Count 3", "Scale 0.500000", "ButtonClicked HomeBtn",
                                                        "Show Canvas", "Show none", "listener"}));
  // The missing object argument of the last binding is not reported as an error.
  EXPECT_TRUE(log_.lines().empty());

  button_->removeAllListeners();
  button_->onClick.clear();
  receiver_->calls.clear();
  button_->click();
  EXPECT_TRUE(receiver_->calls.empty());
}

TEST_F(ButtonTest, BadBindingsAreLoggedAndTheRestStillRun) {
  BindingArgument text = argOf(BindingArgKind::String);
  text.stringValue = "not a number";
  Object* gone = Object::create("Gone");
  auto* goneReceiver = gone->addComponent<ClickReceiver>();
  // One failure of each sort comes before the one good binding, so "Plain" is recorded only if the
  // click carries on past all five.
  button_->onClick = {bind(receiver_, "NoSuchOperation"), bind(receiver_, "Count", text),
                      bind(receiver_, "Broken"),          bind(goneReceiver, "Plain"),
                      bind(nullptr, "Plain"),             bind(receiver_, "Plain")};
  button_->addListener([] { throw std::runtime_error("listener boom"); });
  Object::destroy(gone);
  // A frame passes between destroy and click, so the fourth binding's target is gone by the time
  // it is used.
  engine_.frame(0.02);

  EXPECT_NO_THROW(button_->click());
  EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"Plain"}));
  auto errors = log_.texts();
  // Five bad bindings and the throwing listener give one line each. The lines come in binding
  // order with the listener last, which the indices below rely on.
  ASSERT_EQ(errors.size(), 6u);
  // Each line has to name the button by its path, so that the faulty scene entry can be found.
  for (const std::string& line : errors) EXPECT_NE(line.find("Canvas/PlayBtn"), std::string::npos) << line;
  EXPECT_NE(errors[0].find("NoSuchOperation"), std::string::npos);
  EXPECT_NE(errors[1].find("Count"), std::string::npos);
  EXPECT_NE(errors[2].find("boom"), std::string::npos);
  EXPECT_NE(errors[3].find("no target for operation Plain"), std::string::npos);
  EXPECT_NE(errors[5].find("listener boom"), std::string::npos);
}

TEST_F(ButtonTest, IgnoresClicksUnlessInteractableEnabledAndActive) {
  button_->onClick = {bind(receiver_, "Plain")};
  int heard = 0;
  button_->addListener([&] { ++heard; });
  // Each row after the first switches off one condition, so a refused click has a single cause.
  struct Case {
    const char* what;
    bool interactable, enabled, parentActive, clicks;
  } cases[] = {
      {"ready", true, true, true, true},
      {"not interactable", false, true, true, false},
      {"disabled", true, false, true, false},
      {"parent switched off", true, true, false, false},
  };
  for (const Case& c : cases) {
    // All three states are written for every row, so nothing carries over from the row before.
    button_->interactable = c.interactable;
    button_->setEnabled(c.enabled);
    canvas_->setActive(c.parentActive);
    receiver_->calls.clear();
    heard = 0;
    EXPECT_EQ(button_->click(), c.clicks) << c.what;
    button_->tap();
    // click and tap are each heard once when allowed, hence 2; a refused row stays at 0.
    EXPECT_EQ(heard, c.clicks ? 2 : 0) << c.what;
  }
}

TEST_F(ButtonTest, PressAndReleaseOverTheButtonClicks) {
  auto* anim = buttonObject_->addComponent<HoverAnimation>();
  // The lambda is called on the spot, since the Int argument needs its value set before it goes
  // into the list.
  button_->onPointerDown = {bind(receiver_, "Count", [] {
    BindingArgument a = argOf(BindingArgKind::Int);
    a.intValue = 1;
    return a;
  }())};
  button_->onPointerUp = {bind(receiver_, "Plain")};
  int clicks = 0;
  button_->addListener([&] { ++clicks; });

  button_->pointerEnter();
  EXPECT_TRUE(button_->hovered());
  EXPECT_EQ(button_->tint(), button_->highlightedColor);
  button_->pointerDown();
  EXPECT_TRUE(button_->pressed());
  EXPECT_EQ(button_->tint(), button_->pressedColor);
  button_->pointerUp();
  EXPECT_FALSE(button_->pressed());
  EXPECT_EQ(clicks, 1);
  button_->pointerExit();
  EXPECT_EQ(button_->tint(), button_->normalColor);
  // The click comes between up and exit: it is part of the release, while the pointer is still
  // over the button.
  EXPECT_EQ(anim->seen, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
  EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"Count 1", "Plain"}));

  // Dragged off before release: no click, but the release still reaches the up binding.
  button_->pointerDown();
  // Leaving before the release is what cancels the click.
  button_->pointerExit();
  button_->pointerUp();
  EXPECT_EQ(clicks, 1);
  // The press has just added "Count 1", so "Plain" at the end can only come from this release.
  EXPECT_EQ(receiver_->calls.back(), "Plain");

  // Not interactable: shown disabled, no press, but hover feedback handlers still hear it.
  button_->interactable = false;
  anim->seen.clear();
  // tap goes through enter, down, up and exit by itself; the handlers hear all four, and the click
  // is missing.
  button_->tap();
  EXPECT_FALSE(button_->pressed());
  EXPECT_EQ(button_->tint(), button_->disabledColor);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(anim->seen, (std::vector<std::string>{"enter", "down", "up", "exit"}));
}

TEST_F(ButtonTest, DisablingDropsPressState) {
  button_->pointerDown();
  ASSERT_TRUE(button_->pressed());
  // No pointerUp follows, so the button has to clear its press when its object goes inactive.
  buttonObject_->setActive(false);
  EXPECT_FALSE(button_->pressed());
  EXPECT_FALSE(button_->hovered());
}

TEST_F(ButtonTest, BindingsLoadFromSceneData) {
  const TypeInfo* type = TypeRegistry::get().find("Button");
  ASSERT_NE(type, nullptr);
  // Stands in for the scene's id lookup. wantComponent tells whether the field needs a component
  // or an object, so an id of the wrong sort fails like an unknown one: error is set and null
  // returned.
  ReadContext ctx([&](const std::string& id, bool wantComponent, std::string& error) -> Handled* {
    if (id == "handler" && wantComponent) return receiver_;
    if (id == "canvas" && !wantComponent) return canvas_;
    error = "unknown id " + id;
    return nullptr;
  });
  json onClick = json::parse(R"([
    {"target": {"ref": "handler"}, "operation": "ButtonClicked",
     "argument": {"kind": "String", "stringValue": "Restart"}},
    {"target": {"ref": "handler"}, "operation": "Show", "argument": {"kind": "Object", "objectValue": {"ref": "canvas"}}},
    {"target": {"ref": "handler"}, "operation": "Plain"}
  ])");
  // Writing through the reflected field turns the JSON into bindings and resolves each "ref" by
  // the lookup above.
  type->field("onClick")->write(button_, onClick, ctx);
  type->field("interactable")->write(button_, json(true), ctx);
  button_->click();
  EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"ButtonClicked Restart", "Show Canvas", "Plain"}));

  json bad = json::parse(R"([{"operation": "Plain", "argument": {"kind": "Sometimes"}}])");
  // An unknown argument kind makes the write throw instead of falling back to a default.
  EXPECT_THROW(type->field("onClick")->write(button_, bad, ctx), DataError);
}

}  // namespace
}  // namespace rr
