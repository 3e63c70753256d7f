#pragma once
// enable: shows its ad panel each time its object is switched on while an interstitial is ready.
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class enable : public Component {
 public:
  Ref<Object> adspanel;

 protected:
  void onEnabled() override;
};

}  // namespace rr
