#pragma once
// What the bot may know: what a player sees on the screen. Objects of the scene by path
// and where they are, the widgets that are up and what they say, its own body. Never a
// component's counters or flags: a plan that needs one is watching the wrong thing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace rr {

class Button;
class Engine;
class Object;

// An enemy as it shows on the screen: where it stands and its health bar.
struct SeenEnemy {
  Object* object = nullptr;
  Vec3 position;
  float health = 0;  // the bar's value; 0 once it is beaten
};

class Senses {
 public:
  // The screen the bot looks at; rects and hit tests use the same size.
  static constexpr float kScreenWidth = 1920;
  static constexpr float kScreenHeight = 1080;

  explicit Senses(Engine& engine) : engine_(engine) {}

  Engine& engine() const { return engine_; }
  // The scene on the screen.
  std::string scene() const;
  // Game seconds since the app started.
  double time() const;
  // Time stands still (a win panel, a pause): the picture does not move.
  bool frozen() const;

  // An object by its path from a scene root of the open scenes; nullptr when absent.
  Object* find(std::string_view path) const;
  // The object is there and shown.
  bool shown(std::string_view path) const;
  std::optional<Vec3> position(std::string_view path) const;
  // The world box a shown object's solid box fills (a platform's edges, a block's faces);
  // nothing for an object without one.
  struct Box {
    Vec3 min, max;
    Vec3 centre() const { return (min + max) * 0.5f; }
  };
  std::optional<Box> box(std::string_view path) const;
  // The text of a Text widget at `path` (or on its first child with one).
  std::optional<std::string> text(std::string_view path) const;
  // The whole number a text widget shows ("3"), when it shows one.
  std::optional<int> number(std::string_view path) const;
  // The value of a slider (a health bar, a loading bar).
  std::optional<float> slider(std::string_view path) const;
  // A button a pointer press would reach: shown, accepting input and not covered by
  // another widget at its centre.
  Button* pressable(std::string_view path) const;

  // The body the player steers: the hips of the ragdoll under `playerPath`.
  Object* body(std::string_view playerPath = "Player") const;
  std::optional<Vec3> bodyPosition(std::string_view playerPath = "Player") const;
  std::optional<Vec3> bodyVelocity(std::string_view playerPath = "Player") const;
  // How upright the body stands: 1 straight up, 0 lying flat, below 0 upside down.
  float bodyUpright(std::string_view playerPath = "Player") const;
  // The view: the camera's forward and right directions, flat on the ground.
  Vec3 viewForward() const;
  Vec3 viewRight() const;

  // Shown enemies under `groupPath` with their health bars, nearest to `from` first.
  std::vector<SeenEnemy> enemies(Vec3 from, std::string_view groupPath = "Enemies") const;

 private:
  Engine& engine_;
};

// Counts the times a body went down (lay flat for a moment) or fell 3 m below the ground
// it walked on, from what it looks like frame by frame. A fall and the lying flat after
// it are one fall; being brought back up ends it.
class FallWatch {
 public:
  // `upright` and `height` of the body this frame; true on the frame a fall is counted.
  bool update(float upright, float height, double time);
  int falls() const { return falls_; }
  void reset();

 private:
  int falls_ = 0;
  bool down_ = false;
  bool dropped_ = false;
  double lowSince_ = -1;
  std::optional<float> floor_;
  std::optional<double> lastTime_;
};

// Counts enemies beaten: seen standing, then with an empty health bar, gone from the
// screen, or sunk below where they stood and off the walkable ground (into the water).
// Each one once.
class KillWatch {
 public:
  void update(const std::vector<SeenEnemy>& standing, const Senses& see, std::string_view groupPath = "Enemies");
  int kills() const { return kills_; }
  void reset();

 private:
  struct Seen {
    std::string path;
    float height = 0;
    bool counted = false;
  };
  std::vector<Seen> seen_;
  int kills_ = 0;
};

}  // namespace rr
