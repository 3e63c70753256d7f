#pragma once
// Addresses of the scenario runner, as text:
//   Type, Type#2                 the first (third) live component of that type
//   path/to/object:Type[#N]      the one on that object
//   path/to/object               an object (resolved at run time, longest known prefix)
// followed by members: ".field", ".sub", "[2]", and on objects ".position", ".up",
// ".rotation", ".velocity", ".active"; ".count" on arrays.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

struct AddressMember {
  std::string name;  // empty for an index
  size_t index = 0;
  bool isIndex() const { return name.empty(); }
};

struct Address {
  enum class Head { Type, ObjectComponent, ObjectPath };

  std::string text;
  Head head = Head::Type;
  std::string object;  // ObjectComponent: the object's path; ObjectPath: the whole text
  std::string type;    // Type and ObjectComponent
  int ordinal = 0;     // Type#N
  bool hasOrdinal = false;
  std::vector<AddressMember> members;  // none for ObjectPath: found when it resolves

  // Syntax and type names are checked here; whether the target exists is known only
  // when the address is used. On a fault returns nothing and sets `error`.
  static std::optional<Address> parse(std::string_view text, std::string& error);
  // ".a.b[2]"; false with `error` on a syntax fault.
  static bool parseMembers(std::string_view tail, std::vector<AddressMember>& out, std::string& error);
};

}  // namespace rr
