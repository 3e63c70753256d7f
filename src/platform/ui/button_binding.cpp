/*
 * Carries out the operation calls that scene data attaches to widget events. For each binding
 * invokeBindings resolves the target, picks the argument and has the type registry call the
 * operation by name. Whatever goes wrong is logged with the widget, event and operation, and the
 * loop moves on to the next binding.
 */
#include "ui/button_binding.h"

#include <exception>

#include "core/log.h"
#include "core/object.h"

using rr::BindingArgKind;
using rr::BindingArgument;
using rr::ButtonBinding;

RR_ENUM(BindingArgKind, {{"None", BindingArgKind::None},
                         {"Int", BindingArgKind::Int},
                         {"Float", BindingArgKind::Float},
                         {"String", BindingArgKind::String},
                         {"Object", BindingArgKind::Object}});

// The strings are the keys scene data uses. Every value field can be filled in, but toArg reads
// only the one that kind selects.
RR_RECORD(BindingArgument) {
  t.field("kind", &BindingArgument::kind);
  t.field("intValue", &BindingArgument::intValue);
  t.field("floatValue", &BindingArgument::floatValue);
  t.field("stringValue", &BindingArgument::stringValue);
  t.field("objectValue", &BindingArgument::objectValue);
}

RR_RECORD(ButtonBinding) {
  t.field("target", &ButtonBinding::target);
  t.field("operation", &ButtonBinding::operation);
  t.field("argument", &ButtonBinding::argument);
}

namespace rr {

namespace {
std::string describe(const Arg& arg) {
  // The case numbers are positions in Arg's list of alternatives, so reordering that list means
  // changing them here too.
  switch (arg.index()) {
    case 1: return "the int " + std::to_string(std::get<int>(arg));
    case 2: return "the float " + std::to_string(std::get<float>(arg));
    case 3: return "the string \"" + std::get<std::string>(arg) + "\"";
    case 4: return "an object";
    default: return "no argument";
  }
}
}  // namespace

Arg BindingArgument::toArg() const {
  switch (kind) {
    case BindingArgKind::None: return {};
    case BindingArgKind::Int: return intValue;
    case BindingArgKind::Float: return floatValue;
    case BindingArgKind::String: return stringValue;
    case BindingArgKind::Object: return objectValue;
  }
  return {};
}

void invokeBindings(const std::vector<ButtonBinding>& bindings, const Component& owner, std::string_view event,
                    const Arg& eventValue) {
  // Copied: an operation may change the widget's own bindings.
  const std::vector<ButtonBinding> calls = bindings;
  for (const ButtonBinding& b : calls) {
    // Built before the call, so the error messages do not need the owner after an operation has
    // run.
    std::string where = owner.typeName() + " " + owner.object().path() + " " + std::string(event) + ": ";
    Component* target = b.target.get();
    if (!target) {
      Log::error(where + "no target for operation " + b.operation);
      continue;
    }
    // A binding of kind Int with intValue 3 passes 3 whatever the event carries; one of kind None
    // passes the event's own value, such as a field's new text.
    const Arg arg = b.argument.kind == BindingArgKind::None ? eventValue : b.argument.toArg();
    try {
      if (!TypeRegistry::call(*target, b.operation, arg)) {
        const TypeInfo* type = target->typeInfo();
        // A refused call has two causes, told apart here: the name is not in the target's table,
        // or it is there but does not accept this argument.
        if (!type || !type->operation(b.operation))
          Log::error(where + target->typeName() + " has no operation " + b.operation);
        else
          Log::error(where + "operation " + b.operation + " of " + target->typeName() + " does not take " +
                     describe(arg));
      }
    } catch (const std::exception& e) {
      Log::error(where + "operation " + b.operation + " failed: " + e.what());
    } catch (...) {
      Log::error(where + "operation " + b.operation + " failed");
    }
  }
}

}  // namespace rr
