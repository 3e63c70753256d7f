#pragma once
// A two-page switcher between a menu page and an about page, with the way into the
// first scene after the start scene and out of the app.
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class Navigation : public Component {
 public:
  Ref<Object> menu;
  Ref<Object> about;

  void showMenu();
  void showAbout();
  void LoadDemoGame();
  void ExitGame();

 protected:
  // Frees and shows the pointer, which a play scene may have locked.
  void onFirstFrame() override;
};

}  // namespace rr
