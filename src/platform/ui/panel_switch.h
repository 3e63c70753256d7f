#pragma once
// Switches another object on and off from a button or a key: pages of a menu that no game
// component opens (a settings page, an about page).
#include "core/component.h"
#include "core/handle.h"

namespace rr {

class PanelSwitch : public Component {
 public:
  Ref<Object> target;

  void Show();
  void Hide();
  void Toggle();

 private:
  void set(bool on, const char* operation);
};

}  // namespace rr
