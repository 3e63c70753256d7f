#include "desktop/scene_texture_cache.h"

namespace rr {

SceneTextureCache::Texture SceneTextureCache::get(const std::string& sprite) {
  auto it = entries_.find(sprite);
  if (it == entries_.end()) it = entries_.emplace(sprite, Entry{make_(sprite), 0}).first;
  it->second.drawnIn = frame_;
  return it->second.texture;
}

void SceneTextureCache::frameDrawn(uint64_t sceneActivations) {
  // Scenes are activated at the end of an engine frame, before it is drawn: this frame was
  // the new scene's first.
  if (sceneActivations != activationsSeen_) {
    activationsSeen_ = sceneActivations;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.drawnIn == frame_) {
        ++it;
        continue;
      }
      if (it->second.texture.id) free_(it->second.texture.id);
      it = entries_.erase(it);
    }
  }
  ++frame_;
}

void SceneTextureCache::clear() {
  for (auto& [sprite, e] : entries_)
    if (e.texture.id) free_(e.texture.id);
  entries_.clear();
}

}  // namespace rr
