#include <gtest/gtest.h>

#include <vector>

#include "core/engine.h"
#include "ui/canvas.h"
#include "ui/rect_transform.h"

namespace rr {
namespace {

void expectRect(const Rect& r, Rect want, const char* what) {
  EXPECT_NEAR(r.x, want.x, 1e-3) << what;
  EXPECT_NEAR(r.y, want.y, 1e-3) << what;
  EXPECT_NEAR(r.width, want.width, 1e-3) << what;
  EXPECT_NEAR(r.height, want.height, 1e-3) << what;
}

TEST(RectTransform, RectInParentSpace) {
  Engine engine;
  auto* rt = Object::create("W")->addComponent<RectTransform>();
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect want;
  } cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275, 100, 50}},
      {"offset from centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {360, 255, 100, 50}},
      {"bottom-left pivot in top-right corner", {1, 1}, {1, 1}, {0, 0}, {-100, -60}, {80, 40}, {700, 540, 80, 40}},
      {"stretched full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 800, 600}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 780, 560}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 60}, {0, 10, 800, 60}},
      {"right pivot shifts left", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {100, 100}, {300, 250, 100, 100}},
  };
  for (const Case& c : cases) {
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.sizeDelta;
    expectRect(rt->rect({800, 600}), c.want, c.what);
  }
}

TEST(Canvas, ScaleFollowsTheMatchedSide) {
  Engine engine;
  auto* canvas = Object::create("Canvas")->addComponent<Canvas>();
  canvas->referenceResolution = {1000, 500};
  struct Case {
    Vec2 screen;
    float match, factor;
  } cases[] = {
      {{2000, 500}, 0, 2},     {{2000, 500}, 1, 1},     {{2000, 250}, 0.5f, 1},
      {{500, 500}, 0, 0.5f},   {{1000, 2000}, 1, 4},    {{1000, 2000}, 0.5f, 2},
      {{0, 500}, 0, 1},        {{1000, 500}, 7, 1},  // bad sizes and matches do not blow up
  };
  for (const Case& c : cases) {
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactorFor(c.screen), c.factor, 1e-4) << c.screen.x << "x" << c.screen.y << " m=" << c.match;
  }
  canvas->matchWidthOrHeight = 1;
  EXPECT_NEAR(canvas->size({2000, 1000}).x, 1000, 1e-3);  // 2x on the height: 1000 units wide
  canvas->scaleWithScreenSize = false;
  canvas->scaleFactor = 2;
  EXPECT_FLOAT_EQ(canvas->scaleFactorFor({640, 480}), 2);
  EXPECT_EQ(canvas->size({640, 480}), (Vec2{320, 240}));
}

// Health bars stand in the scene: every screen canvas, a pause panel among them, covers
// them whatever its order, and each kind keeps its own order.
TEST(Canvas, WorldSpaceCanvasesAreDrawnUnderEveryScreenCanvas) {
  Engine engine;
  auto canvas = [](const char* name, bool world, int order, Object* parent = nullptr) {
    auto* c = Object::create(name, parent)->addComponent<Canvas>();
    c->worldSpace = world;
    c->sortOrder = order;
    return c;
  };
  Canvas* hud = canvas("Hud", false, 0);
  Canvas* pause = canvas("Pause", false, 5);
  Canvas* barA = canvas("BarA", true, 0);
  Canvas* low = canvas("Low", false, -3);
  Canvas* barB = canvas("BarB", true, -1);
  Canvas* barC = canvas("BarC", true, 0);
  canvas("Nested", false, 9, &hud->object());  // drawn with its root
  canvas("Off", false, 1)->object().setActive(false);
  EXPECT_EQ(Canvas::drawOrder(engine), (std::vector<Canvas*>{barB, barA, barC, low, hud, pause}));
}

TEST(RectTransform, CanvasAndScreenRectsFollowTheChain) {
  Engine engine;
  Object* root = Object::create("Canvas");
  auto* canvas = root->addComponent<Canvas>();
  canvas->referenceResolution = {800, 600};
  root->addComponent<RectTransform>()->sizeDelta = {5, 5};  // the root canvas ignores its own layout

  Object* panel = Object::create("Panel", root);
  auto* p = panel->addComponent<RectTransform>();
  p->anchorMin = {0, 0};
  p->anchorMax = {0.5f, 1};
  p->sizeDelta = {0, 0};

  Object* holder = Object::create("Holder", panel);  // no RectTransform: passes the area on
  Object* button = Object::create("Button", holder);
  auto* b = button->addComponent<RectTransform>();
  b->anchorMin = b->anchorMax = {1, 0};
  b->pivot = {1, 0};
  b->anchoredPosition = {-10, 10};
  b->sizeDelta = {100, 40};

  expectRect(root->getComponent<RectTransform>()->canvasRect({800, 600}), {0, 0, 800, 600}, "root");
  expectRect(p->canvasRect({800, 600}), {0, 0, 400, 600}, "panel");
  expectRect(b->canvasRect({800, 600}), {290, 10, 100, 40}, "button");
  // On a screen twice the reference every canvas unit is two pixels; y counts down from the top.
  expectRect(b->screenRect({1600, 1200}), {580, 1200 - 100, 200, 80}, "button on screen");
  EXPECT_EQ(b->canvas(), canvas);

  // A nested canvas is laid out like any widget; the outer one sets the scale.
  Object* inner = Object::create("Inner", panel);
  auto* innerCanvas = inner->addComponent<Canvas>();
  auto* innerRt = inner->addComponent<RectTransform>();
  innerRt->sizeDelta = {100, 100};
  EXPECT_FALSE(innerCanvas->isRootCanvas());
  EXPECT_EQ(innerCanvas->rootCanvas(), canvas);
  expectRect(innerRt->canvasRect({800, 600}), {150, 250, 100, 100}, "nested canvas");

  // Outside any canvas the screen is the parent area, at one pixel per unit.
  auto* loose = Object::create("Loose")->addComponent<RectTransform>();
  EXPECT_EQ(loose->canvas(), nullptr);
  expectRect(loose->screenRect({200, 100}), {50, 0, 100, 100}, "loose");
}

}  // namespace
}  // namespace rr
