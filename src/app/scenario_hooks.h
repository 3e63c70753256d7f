#pragma once
// Where subsystems meet the scenario runner without the runner knowing them. Analytics,
// remote configuration, ads and physics register here at start-up; the runner asks here
// and records what they report. Everything is process-wide and thread-safe: services
// report from their own threads.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/math.h"

namespace rr {

class Engine;
class Object;

// A scenario member a subsystem owns ("remoteConfig", "ads").
struct ScenarioMemberHandler {
  // Further checks of the member's value after the runner's own shape check. Throw
  // ScenarioError with a path under `path` to refuse the file.
  std::function<void(const nlohmann::json& value, const std::string& path)> validate;
  // Called once per run, before the start scene loads. `value` is nullptr when the file
  // does not give the member (the subsystem's default applies).
  std::function<void(Engine& engine, const nlohmann::json* value)> apply;
};

// Gets what the subsystems report during a run (the scenario runner implements it).
class ScenarioRecorder {
 public:
  virtual ~ScenarioRecorder() = default;
  virtual void eventSent(const std::string& name, const nlohmann::json& params) = 0;
  virtual void adAction(const std::string& format, const std::string& network, const std::string& action,
                        bool fullScreen) = 0;
};

class ScenarioHooks {
 public:
  ScenarioHooks() = delete;

  static void setMemberHandler(const std::string& member, ScenarioMemberHandler handler);
  static void clearMemberHandler(const std::string& member);
  // A copy, so a handler replaced meanwhile stays callable.
  static std::optional<ScenarioMemberHandler> memberHandler(std::string_view member);

  // The analytics service calls this for every event that reaches it.
  static void eventSent(const std::string& name, const nlohmann::json& params = nlohmann::json::object());
  // The ads layer calls this when an ad is shown or closed ("shown", "closed", ...).
  // Full-screen formats (interstitial, rewarded) count for `expect.ads.shown`.
  static void adAction(const std::string& format, const std::string& network, const std::string& action,
                       bool fullScreen);

  // The physics layer: a rigid body's velocity, read and written by object; empty while
  // there is no physics layer or the object has no body.
  using VelocityRead = std::function<std::optional<Vec3>(Object& object)>;
  using VelocityWrite = std::function<bool(Object& object, Vec3 velocity)>;
  static void setVelocityAccess(VelocityRead read, VelocityWrite write);
  static std::optional<Vec3> velocity(Object& object);
  static bool setVelocity(Object& object, Vec3 velocity);
  // Told after the runner moved or turned an object, so its bodies can follow at once.
  static void setMovedListener(std::function<void(Object& object)> listener);
  static void objectMoved(Object& object);

  // The runner installs itself for the length of a run; nullptr ends it.
  static void setRecorder(ScenarioRecorder* recorder);
};

}  // namespace rr
