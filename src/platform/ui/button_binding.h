#pragma once
// A call a widget makes when its event fires, authored in scene data:
//   {"target": {"ref": "Canvas/Handler:GameplayUIHandler"}, "operation": "ButtonClicked",
//    "argument": {"kind": "String", "stringValue": "Restart"}}
// The operation is looked up by name in the target type's table when the event fires.
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "scene/reflection.h"

namespace rr {

enum class BindingArgKind { None, Int, Float, String, Object };

struct BindingArgument {
  BindingArgKind kind = BindingArgKind::None;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  Ref<Object> objectValue;

  Arg toArg() const;
};

struct ButtonBinding {
  Ref<Component> target;
  std::string operation;
  BindingArgument argument;
};

// Runs every binding in order. A binding without a target, with an operation the target
// does not have or an argument it does not take, or whose operation fails, is logged as an
// error naming `owner`'s object path, `event` and the operation; the rest still run.
// `eventValue` is what the widget passes to bindings without an argument of their own
// (a slider's new value); operations that take no argument ignore it.
void invokeBindings(const std::vector<ButtonBinding>& bindings, const Component& owner, std::string_view event,
                    const Arg& eventValue = {});

}  // namespace rr
