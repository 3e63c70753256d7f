#pragma once
// A character chooser the menu scene carries for later; it does nothing yet.
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class CharacterSelection : public Component {
 public:
  std::vector<Ref<Object>> Characters;
  int previous = 0;

  void CharacterSelections(int index);
};

}  // namespace rr
