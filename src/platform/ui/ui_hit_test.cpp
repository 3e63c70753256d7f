/*
 * Finds what the pointer meets by walking root canvases in drawing order and keeping the last
 * object that contains the point. pickTarget gives that object; pick then climbs from it to the
 * nearest live widget. Nothing is stored between calls, so each one scans the live components
 * afresh.
 */
#include "ui/ui_hit_test.h"

#include <algorithm>
#include <vector>

#include "core/engine.h"
#include "core/object.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace rr {

namespace {

template <class T>
bool hasLive(const Object& o) {
  for (T* c : o.getComponents<T>())
    if (c->isActiveAndEnabled()) return true;
  return false;
}

bool takesHits(const Object& o) {
  for (Image* i : o.getComponents<Image>())
    if (i->isActiveAndEnabled() && i->raycastTarget) return true;
  for (Text* t : o.getComponents<Text>())
    if (t->isActiveAndEnabled() && t->raycastTarget) return true;
  // These count without any picture, and interactable is not asked, so a greyed-out widget still
  // covers what lies behind it.
  return hasLive<Button>(o) || hasLive<Slider>(o) || hasLive<InputField>(o);
}

// Pre-order, so the last hit is the one drawn last.
void visit(Object& o, Vec2 point, Vec2 screen, Object*& hit) {
  if (!o.activeInHierarchy() || o.destroyPending()) return;
  if (RectTransform* rt = o.getComponent<RectTransform>(); rt && takesHits(o) && rt->screenRect(screen).contains(point))
    hit = &o;
  // Children are tried even when the parent misses the point, as they may reach outside its rect.
  for (Object* child : o.children()) visit(*child, point, screen, hit);
}

}  // namespace

Object* UiHitTest::pickTarget(Engine& engine, Vec2 point, Vec2 screen) {
  std::vector<Canvas*> canvases;
  for (Component* c : engine.liveComponents())
    if (auto* canvas = dynamic_cast<Canvas*>(c);
        canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas() && !canvas->worldSpace)
      canvases.push_back(canvas);
  // Stable, so canvases with equal sortOrder keep the order of liveComponents.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  Object* hit = nullptr;
  for (Canvas* canvas : canvases) visit(canvas->object(), point, screen, hit);
  return hit;
}

Button* UiHitTest::pick(Engine& engine, Vec2 point, Vec2 screen) {
  for (Object* o = pickTarget(engine, point, screen); o; o = o->parent()) {
    // The nearest live button decides, even if it refuses input: no button further up is tried. A
    // disabled one is passed over.
    if (Button* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) return b->acceptsInput() ? b : nullptr;
    if (hasLive<Slider>(*o) || hasLive<InputField>(*o)) return nullptr;
  }
  return nullptr;
}

}  // namespace rr
