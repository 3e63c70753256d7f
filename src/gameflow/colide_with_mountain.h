#pragma once
// ColideWithMountain: a mountain obstacle of the course. The player running into it fails
// the level; the obstacle and the body part that hit it disappear.
#include "core/component.h"

namespace rr {

class ColideWithMountain : public Component {
 public:
  void onContactEnter(const Contact& contact) override;
};

}  // namespace rr
