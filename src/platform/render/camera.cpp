/*
 * Keeps one process-wide list of handles to enabled cameras, in the order they were switched on,
 * and answers from it which view is the main one and which one is drawn. Enabling appends a camera
 * and disabling takes it out. The lookups still check each handle and its active state before
 * using it.
 */
#include "render/camera.h"

#include <algorithm>

#include "core/object.h"
#include "scene/reflection.h"

using rr::Camera;

RR_REFLECT(Camera) {
  t.field("fieldOfView", &Camera::fieldOfView);
  t.field("nearClipPlane", &Camera::nearClipPlane);
  t.field("farClipPlane", &Camera::farClipPlane);
  t.field("depth", &Camera::depth);
}

namespace rr {

std::vector<Ref<Camera>>& Camera::enabledCameras() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}

void Camera::onEnabled() {
  auto& list = enabledCameras();
  // Handles of destroyed cameras read empty; drop them while we are here.
  std::erase_if(list, [this](const Ref<Camera>& c) { return c.empty() || c.is(this); });
  list.push_back(this);
}

void Camera::onDisabled() {
  std::erase_if(enabledCameras(), [this](const Ref<Camera>& c) { return c.empty() || c.is(this); });
}

Camera* Camera::main() {
  for (const Ref<Camera>& ref : enabledCameras())
    if (Camera* c = ref.get(); c && c->isActiveAndEnabled() && c->object().compareTag("MainCamera")) return c;
  return nullptr;
}

Camera* Camera::drawing() {
  Camera* best = main();
  // The strict comparison keeps the main camera on equal depths: at 0 and 0 it stays, while
  // another at 1 replaces it.
  for (Camera* c : all())
    if (!best || c->depth > best->depth) best = c;
  return best;
}

std::vector<Camera*> Camera::all() {
  std::vector<Camera*> out;
  for (const Ref<Camera>& ref : enabledCameras())
    if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

}  // namespace rr
