#pragma once
// The update button: opens this app's page in the store.
#include "core/component.h"

namespace rr {

class GameUpdate : public Component {
 public:
  void OnUpdateButtonPressed();
};

}  // namespace rr
