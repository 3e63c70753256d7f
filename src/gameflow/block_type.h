#pragma once
// blockType: the number of a block that opens a door when it sits on its plate (BlockTrigger).
#include "core/component.h"

namespace rr {

class blockType : public Component {
 public:
  int blockNumber = 0;
};

}  // namespace rr
