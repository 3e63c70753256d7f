#include "desktop/scene_texture_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rr {
namespace {

// Textures stand in as ids handed out in order; "missing" cannot be loaded.
struct Fixture {
  std::vector<std::string> made;
  std::vector<uint32_t> freed;
  uint32_t next = 1;
  SceneTextureCache cache{[this](const std::string& sprite) {
                            made.push_back(sprite);
                            if (sprite == "missing") return SceneTextureCache::Texture{};
                            return SceneTextureCache::Texture{next++, 4, 2};
                          },
                          [this](uint32_t id) { freed.push_back(id); }};
};

TEST(SceneTextureCache, APictureIsMadeOnceWhileItsSceneLasts) {
  Fixture f;
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(f.cache.get("ui/panel.png").id, 1u);
    if (frame == 0) {
      EXPECT_EQ(f.cache.get("ui/hover.png").id, 2u);  // drawn once, then not
    }
    f.cache.frameDrawn(1);
  }
  EXPECT_EQ(f.cache.get("missing").id, 0u);
  EXPECT_EQ(f.cache.get("missing").id, 0u);
  f.cache.frameDrawn(1);
  EXPECT_EQ(f.made, (std::vector<std::string>{"ui/panel.png", "ui/hover.png", "missing"}));
  EXPECT_TRUE(f.freed.empty()) << "nothing goes while the scene stays";
}

TEST(SceneTextureCache, TheFirstFrameOfANewSceneKeepsOnlyWhatItDraws) {
  Fixture f;
  f.cache.get("ui/background.png");  // 1
  f.cache.get("ui/button.png");      // 2
  f.cache.get("missing");
  f.cache.frameDrawn(1);
  // The next scene's first frame draws the button (a banner of both scenes) and a card.
  f.cache.get("ui/button.png");
  f.cache.get("ui/card.png");  // 3
  f.cache.frameDrawn(2);
  EXPECT_EQ(f.freed, (std::vector<uint32_t>{1}));
  EXPECT_EQ(f.cache.size(), 2u);
  // Back in a scene with the background: it comes again from its file, as a new texture.
  f.cache.frameDrawn(2);
  EXPECT_EQ(f.cache.get("ui/background.png").id, 4u);
  f.cache.frameDrawn(3);
  EXPECT_EQ(f.freed, (std::vector<uint32_t>{1, 2, 3}));
  f.cache.clear();
  EXPECT_EQ(f.freed, (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(f.cache.size(), 0u);
}

}  // namespace
}  // namespace rr
