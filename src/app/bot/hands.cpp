#include "app/bot/hands.h"

#include <algorithm>
#include <cmath>

#include "app/bot/senses.h"
#include "core/object.h"
#include "input/scripted_input.h"
#include "ui/button.h"
#include "ui/input_field.h"
#include "ui/rect_transform.h"
#include "ui/ui_hit_test.h"

namespace rr {

void Hands::stick(float horizontal, float vertical) {
  horizontal = std::clamp(horizontal, -1.f, 1.f);
  vertical = std::clamp(vertical, -1.f, 1.f);
  if (horizontal != h_) input_.setAxis("Horizontal", horizontal);
  if (vertical != v_) input_.setAxis("Vertical", vertical);
  h_ = horizontal;
  v_ = vertical;
}

void Hands::walk(Vec3 direction, float amount) {
  direction.y = 0;
  float l = direction.length();
  if (l < 1e-4f || amount <= 0) {
    stop();
    return;
  }
  direction = direction / l;
  // The game turns the stick by the view: d = h * right + v * forward, on the ground.
  // Solved for h and v, then scaled so the larger one is `amount`.
  const Vec3 r = senses_.viewRight(), f = senses_.viewForward();
  const float det = r.x * f.z - r.z * f.x;
  float h = 0, v = 0;
  if (std::fabs(det) > 1e-4f) {
    h = (direction.x * f.z - direction.z * f.x) / det;
    v = (r.x * direction.z - r.z * direction.x) / det;
  } else {
    v = 1;
  }
  float m = std::max(std::fabs(h), std::fabs(v));
  if (m > 1e-4f) {
    h = h / m * amount;
    v = v / m * amount;
  }
  stick(h, v);
}

void Hands::press(Key key) { input_.pressKey(key); }
namespace {
// A held mouse button is also its fire axis and Space the jump axis, as the desktop's mouse
// and keyboard give them.
const char* keyAxis(Key key) {
  if (key == Key::Mouse0) return "Fire1";
  if (key == Key::Mouse1) return "Fire2";
  if (key == Key::Space) return "Jump";
  return nullptr;
}
}  // namespace

void Hands::hold(Key key) {
  input_.holdKey(key);
  if (const char* axis = keyAxis(key)) input_.setAxis(axis, 1);
}

void Hands::release(Key key) {
  input_.releaseKey(key);
  if (const char* axis = keyAxis(key)) input_.setAxis(axis, 0);
}

void Hands::drag(float dx, float dy) {
  if (dx != 0) input_.movePointer("Mouse X", dx);
  if (dy != 0) input_.movePointer("Mouse Y", dy);
}

bool Hands::tap(std::string_view path) {
  Button* b = senses_.pressable(path);
  if (!b) return false;
  b->tap();
  return true;
}

bool Hands::type(std::string_view path, std::string_view text) {
  Object* o = senses_.find(path);
  if (!o || !o->activeInHierarchy()) return false;
  auto* field = o->getComponent<InputField>();
  auto* rt = o->getComponent<RectTransform>();
  if (!field || !rt || !field->interactable || !field->isActiveAndEnabled()) return false;
  // The press lands on the field only where nothing covers it.
  const Vec2 screen{Senses::kScreenWidth, Senses::kScreenHeight};
  Rect r = rt->screenRect(screen);
  Object* hit = UiHitTest::pickTarget(senses_.engine(), {r.x + r.width / 2, r.y + r.height / 2}, screen);
  bool onField = false;
  for (Object* at = hit; at && !onField; at = at->parent()) onField = at == o;
  if (!onField) return false;
  field->focus();
  while (!field->text().empty()) field->backspace();
  field->typeText(text);
  field->endEdit();
  return true;
}

void Hands::letGo() {
  stop();
  for (Key k : {Key::C, Key::Q, Key::E, Key::F, Key::X, Key::R}) input_.releaseKey(k);
  for (Key k : {Key::Space, Key::Mouse0, Key::Mouse1}) release(k);
}

}  // namespace rr
