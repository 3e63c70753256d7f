#pragma once
// Turns scenario addresses into what they name in a running engine, and reads and writes
// through the reflection tables. Every call resolves afresh: objects come and go between
// steps. Failures return false with a message saying what was not found.
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenario_address.h"
#include "core/engine.h"
#include "scene/reflection.h"

namespace rr {

class AddressResolver {
 public:
  explicit AddressResolver(Engine& engine) : engine_(engine) {}

  // The value as traces show it (vectors as arrays, enums by name, references as paths).
  // `enumInfo`, when given, is set to the enum the value (or its elements) belong to.
  bool read(const Address& address, nlohmann::json& value, std::string& error,
            const EnumInfo** enumInfo = nullptr) const;
  // Writes a field, a static value, or an object's position, rotation, velocity or
  // active flag. References in `value` are addresses or object paths.
  bool write(const Address& address, const nlohmann::json& value, std::string& error) const;
  // The object an address stands for: an object, a component's object, a reference's target.
  Object* object(const Address& address, std::string& error) const;
  // The component or object an address stands for (a reference is followed).
  Handled* target(const Address& address, std::string& error) const;
  // Every serialized instance field of the component at `address`.
  bool fields(const Address& address, nlohmann::json& out, std::string& error) const;
  // Calls a bindable operation; `arg` is null, a number or a string (an address or object
  // path where the operation takes an object).
  bool call(const Address& address, const std::string& operation, const nlohmann::json& arg,
            std::string& error) const;

  // An object by its path from a root of the active or the run-long scene.
  Object* findObject(const std::string& path) const;

 private:
  // What an address may name beside fields: the object's pose and flags.
  enum class Pseudo { None, Position, Up, Rotation, Velocity, Active, Enabled, Count };
  static Pseudo pseudoOf(const std::string& name);
  struct Cursor;
  bool walk(const Address& address, Cursor& at, std::string& error) const;
  bool head(const Address& address, Cursor& at, std::string& error) const;
  bool step(Cursor& at, const AddressMember& member, std::string& error) const;
  Handled* follow(const Cursor& at) const;
  Handled* resolveId(const std::string& id, std::string& error) const;

  Engine& engine_;
};

}  // namespace rr
