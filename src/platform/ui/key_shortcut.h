#pragma once
// A keyboard shortcut for on-screen controls: the desktop build has keys where a phone has
// buttons. Scene data names the key ("Q", "Space", "Mouse0") and binds operations to its
// press and its release, the same way a button's bindings are written.
#include <optional>
#include <string>
#include <vector>

#include "core/component.h"
#include "input/key.h"
#include "ui/button_binding.h"

namespace rr {

class KeyShortcut : public Component {
 public:
  std::string key;
  std::vector<ButtonBinding> onKeyDown;
  std::vector<ButtonBinding> onKeyUp;

 protected:
  void onEnabled() override;
  void onFrame() override;

 private:
  void resolve();
  std::optional<Key> resolved_;
  std::string resolvedName_;
};

}  // namespace rr
