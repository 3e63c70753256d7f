/*
 * Lets keys and a stick drive buttons that also answer to the pointer. Each frame drops a
 * selection that can no longer be pressed, then turns input into moving, pressing or going back.
 * Candidates come from reachable, which walks this object and those below it and keeps the buttons
 * that a hit test at their centre would find. A selection is shown through the button's own
 * pointerEnter and pointerExit, so changes to selected_ must go through select to keep the two
 * paired.
 */
#include "ui/ui_navigator.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/engine.h"
#include "core/object.h"
#include "input/input.h"
#include "scene/reflection.h"
#include "ui/canvas.h"
#include "ui/input_field.h"
#include "ui/rect_transform.h"
#include "ui/ui_hit_test.h"

using rr::UiNavigator;

RR_REFLECT(UiNavigator) {
  t.field("backButtons", &UiNavigator::backButtons);
  t.field("stickThreshold", &UiNavigator::stickThreshold);
}

namespace rr {

namespace {

// Screen rects are y-down; the navigation works in UI space, y up.
Vec2 centreOf(const Button& b, Vec2 screen) {
  auto* rt = b.object().getComponent<RectTransform>();
  // Not met by buttons from reachable, since canPress refuses those without a RectTransform.
  if (!rt) return {0, 0};
  Rect r = rt->screenRect(screen);
  return {r.x + r.width / 2, screen.y - (r.y + r.height / 2)};
}

bool anyFieldFocused(Engine& engine) {
  for (Component* c : engine.liveComponents())
    if (auto* f = dynamic_cast<InputField*>(c); f && f->isFocused() && f->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

// Answers for the first live navigator only. Null means either no navigator or nothing selected,
// which anyLive tells apart.
Button* UiNavigator::current() {
  for (Component* c : Engine::current().liveComponents())
    if (auto* n = dynamic_cast<UiNavigator*>(c); n && n->isActiveAndEnabled()) return n->selected();
  return nullptr;
}

bool UiNavigator::anyLive() {
  for (Component* c : Engine::current().liveComponents())
    if (auto* n = dynamic_cast<UiNavigator*>(c); n && n->isActiveAndEnabled()) return true;
  return false;
}

Vec2 UiNavigator::screen() const {
  // Any size does: rects and hit tests are measured against the same one.
  if (auto* rt = object().getComponent<RectTransform>())
    if (Canvas* c = rt->canvas()) return c->referenceResolution;
  return {1920, 1080};
}

// Tests the button's centre, so a page covering it makes it unreachable, while a label on a child
// object does not, because pick climbs from the label to the button.
bool UiNavigator::canPress(Button& b) const {
  if (!b.acceptsInput()) return false;
  auto* rt = b.object().getComponent<RectTransform>();
  if (!rt) return false;
  Vec2 size = screen();
  Rect r = rt->screenRect(size);
  return UiHitTest::pick(engine(), {r.x + r.width / 2, r.y + r.height / 2}, size) == &b;
}

std::vector<Button*> UiNavigator::reachable() const {
  Vec2 size = screen();
  std::vector<Button*> out;
  std::function<void(Object&)> walk = [&](Object& o) {
    if (!o.activeInHierarchy()) return;
    if (Button* b = o.getComponent<Button>(); b && canPress(*b)) out.push_back(b);
    for (Object* child : o.children()) walk(*child);
  };
  walk(object());
  std::stable_sort(out.begin(), out.end(), [&](Button* a, Button* b) {
    Vec2 pa = centreOf(*a, size), pb = centreOf(*b, size);
    if (std::fabs(pa.y - pb.y) > 40) return pa.y > pb.y;
    return pa.x < pb.x;
  });
  return out;
}

void UiNavigator::select(Button* button) {
  Button* old = selected_.get();
  if (old == button) return;
  if (old) old->pointerExit();
  selected_ = button;
  if (button) button->pointerEnter();
}

void UiNavigator::move(Vec2 direction) {
  std::vector<Button*> all = reachable();
  if (all.empty()) return;
  Vec2 size = screen();
  Button* from = selected_.get();
  // Without a usable starting point the direction is ignored and the button nearest the middle is
  // taken.
  if (!from || std::find(all.begin(), all.end(), from) == all.end()) {
    Vec2 middle{size.x / 2, size.y / 2};
    Button* best = nullptr;
    float bestDistance = 0;
    for (Button* b : all) {
      float d = (centreOf(*b, size) - middle).length();
      if (!best || d < bestDistance) best = b, bestDistance = d;
    }
    select(best);
    return;
  }
  Vec2 p = centreOf(*from, size);
  Button* best = nullptr;
  float bestScore = 0;
  for (Button* b : all) {
    if (b == from) continue;
    Vec2 d = centreOf(*b, size) - p;
    float along = d.x * direction.x + d.y * direction.y;
    // Drops buttons behind or level with this one. A zero direction makes `along` 0 for each, so
    // nothing moves.
    if (along <= 1) continue;
    float across = std::fabs(d.x * direction.y - d.y * direction.x);
    // Moving right, a button 300 straight ahead scores 300 and beats a nearer one at (150, 100),
    // which scores 150 + 200 = 350.
    float score = along + 2 * across;  // prefer what lies straight ahead
    if (!best || score < bestScore) best = b, bestScore = score;
  }
  if (best) select(best);
}

bool UiNavigator::press() {
  Button* b = selected_.get();
  if (!b || !b->acceptsInput()) return false;
  // The tap may destroy the button or change the selection, so both are checked again through this
  // handle afterwards.
  Ref<Button> keep(b);
  b->tap();
  // The tap ends with the pointer leaving; the selection stays lit if it is still there.
  if (Button* still = keep.get(); still && still->acceptsInput() && selected_.is(still)) still->pointerEnter();
  return true;
}

bool UiNavigator::back() {
  std::vector<Button*> all = reachable();
  // List order decides when several are reachable; one covered by another page is skipped.
  for (const Ref<Button>& ref : backButtons)
    if (Button* b = ref.get(); b && std::find(all.begin(), all.end(), b) != all.end()) {
      b->tap();
      return true;
    }
  return false;
}

void UiNavigator::onFrame() {
  // A page opened over the selection (or closed under it) takes it away.
  if (Button* b = selected_.get(); b && !canPress(*b)) select(nullptr);
  if (anyFieldFocused(engine())) return;
  const Input& input = Input::current();
  Vec2 stick{input.getAxisRaw("Horizontal"), input.getAxisRaw("Vertical")};
  // True only on the frame the lean crosses the threshold: at 0.5, going from 0.2 to 0.7 moves
  // once and holding 0.7 does nothing more.
  auto leans = [&](float v, float was) { return std::fabs(v) >= stickThreshold && std::fabs(was) < stickThreshold; };
  bool keyboardMoved = input.getKeyDown(Key::Up) || input.getKeyDown(Key::Down) || input.getKeyDown(Key::Left) ||
                       input.getKeyDown(Key::Right);
  if (input.getKeyDown(Key::Up)) move({0, 1});
  else if (input.getKeyDown(Key::Down)) move({0, -1});
  else if (input.getKeyDown(Key::Left)) move({-1, 0});
  else if (input.getKeyDown(Key::Right)) move({1, 0});
  else if (input.getKeyDown(Key::Tab)) {
    std::vector<Button*> all = reachable();
    if (!all.empty()) {
      // After the last button, or with none selected, Tab goes to the first.
      auto it = std::find(all.begin(), all.end(), selected_.get());
      select(it == all.end() || it + 1 == all.end() ? all.front() : *(it + 1));
    }
  } else if (!keyboardMoved) {
    // The arrow keys also lean the movement axes; only a stick moves here.
    if (leans(stick.y, lastStick_.y)) move({0, stick.y > 0 ? 1.0f : -1.0f});
    else if (leans(stick.x, lastStick_.x)) move({stick.x > 0 ? 1.0f : -1.0f, 0});
  }
  // Stored after key moves as well, so the lean an arrow key causes does not count as a new one on
  // the next frame.
  lastStick_ = stick;
  if (input.getKeyDown(Key::Return) || input.getKeyDown(Key::Space)) {
    // With nothing lit, the button in the middle of the screen is the obvious one.
    if (!selected_) move({0, 0});
    press();
  } else if (input.getKeyDown(Key::Escape)) {
    back();
  }
}

// Sends pointerExit, so the button does not stay lit once the navigator has stopped.
void UiNavigator::onDisabled() { select(nullptr); }

}  // namespace rr
