#pragma once
// The input model the game reads: named axes, keys, pointer motion and the cursor flags.
// Sources are polled once at the start of every frame, so every read within a frame sees
// the same state. Register the instance with `engine.addSystem` and `install` it so that
// `Input::current()` finds it; without one, `current()` is an inert instance that reads 0.
#include <bitset>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "input/input_frame.h"
#include "input/input_source.h"
#include "input/key.h"
#include "input/key_map.h"

namespace rr {

// How `getAxis` eases towards the raw value, in units per second.
struct AxisSettings {
  float sensitivity = 3.0f;  // towards a larger deflection
  float gravity = 3.0f;      // back towards 0
  bool snap = true;          // jump to 0 first when the raw value reverses sign
};

class Input : public EngineSystem {
 public:
  Input();
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The installed instance, or an inert one that reads 0 everywhere.
  static Input& current();
  void install();
  // Only undoes this instance's own install.
  void uninstall();

  // Sources are not owned and must outlive their registration.
  void addSource(InputSource& source);
  void removeSource(InputSource& source);

  // Smoothed value of a named axis in -1..1; pointer axes are not smoothed. 0 for an axis
  // no source has ever set.
  float getAxis(std::string_view name) const;
  // The value the sources gave this frame, without smoothing.
  float getAxisRaw(std::string_view name) const;
  void setAxisSettings(std::string_view name, AxisSettings settings);
  // Pointer axes read the motion of the current frame only ("Mouse X", "Mouse Y" and
  // "Mouse ScrollWheel" are pointer axes from the start; a name given as pointer motion
  // becomes one).
  bool isPointerAxis(std::string_view name) const;

  // Keys as the game reads them, after the key map (key_map.h).
  bool getKey(Key key) const;      // held this frame
  bool getKeyDown(Key key) const;  // went down this frame
  bool getKeyUp(Key key) const;    // came up this frame
  bool anyKey() const { return !captured_ && keys_.any(); }
  bool anyKeyDown() const { return !captured_ && (keys_ & ~previousKeys_).any(); }
  // The keys really pressed, before the key map: for choosing a new binding.
  bool getPhysicalKeyDown(Key key) const;
  // The first physical key (in Key order) that went down this frame; Key::None if none.
  Key firstPhysicalKeyDown() const;

  // A page choosing a key for an action takes the keyboard: while captured, the game reads
  // no keys at all (the physical keys still read), so the key chosen does nothing else.
  void setKeysCaptured(bool captured) { captured_ = captured; }
  bool keysCaptured() const { return captured_; }

  // Rebound keys, applied to every source from the next frame on.
  KeyMap& keyMap() { return keyMap_; }
  const KeyMap& keyMap() const { return keyMap_; }

  // Text typed this frame, for focused input fields.
  const std::string& inputString() const { return frame_.text(); }

  // The desktop build applies these to its window; headless runs only keep them.
  bool cursorLocked() const { return cursorLocked_; }
  void setCursorLocked(bool locked) { cursorLocked_ = locked; }
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }

  // Polls the sources and advances the axes; the engine calls it at the start of a frame.
  void frameStart(double realDelta) override;

 private:
  struct Axis {
    float raw = 0;
    float value = 0;
    bool pointer = false;
    AxisSettings settings;
  };
  Axis& axis(std::string_view name);
  const Axis* findAxis(std::string_view name) const;

  std::map<std::string, Axis, std::less<>> axes_;
  std::vector<InputSource*> sources_;
  InputFrame frame_;
  std::bitset<kKeyCount> keys_;
  std::bitset<kKeyCount> previousKeys_;
  std::bitset<kKeyCount> physicalKeys_;
  std::bitset<kKeyCount> previousPhysical_;
  KeyMap keyMap_;
  bool captured_ = false;
  bool cursorLocked_ = false;
  bool cursorVisible_ = true;
};

}  // namespace rr
