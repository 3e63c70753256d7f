#pragma once
// While a RefHandleMode is alive on a thread, references serialize as the target's own
// handle ({"ref": "#slot.generation"}) instead of its object's path. Cloning uses it to
// copy fields through the type tables without losing which component a field named.
#include <string>

#include "core/handle.h"

namespace rr {

class RefHandleMode {
 public:
  RefHandleMode();
  ~RefHandleMode();
  RefHandleMode(const RefHandleMode&) = delete;
  RefHandleMode& operator=(const RefHandleMode&) = delete;
  static bool on();

 private:
  bool previous_;
};

std::string handleRefId(const Handled& target);
// The live target of an id written by handleRefId, or nullptr.
Handled* lookupHandleRefId(const std::string& id);

}  // namespace rr
