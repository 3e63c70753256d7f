#pragma once
// Copies of object templates and of live objects. A copy wakes at once, like any object
// made during play: created and enabled before instantiate returns, its first frame
// before its next step. (Inside a loader's build it wakes when that build ends.) The
// copy's root is named "NAME(Clone)"; the objects below it keep their names.
#include "core/math.h"

namespace rr {

class Object;
class Prefab;

// A copy of the prefab's root object and its tree under `parent` (nullptr: a root of the
// active scene) with the prefab's own local pose. nullptr, with an error logged, when the
// prefab does not build; nothing of it stays behind then.
Object* instantiate(const Prefab& prefab, Object* parent = nullptr);
// The same, placed at a world position and rotation.
Object* instantiate(const Prefab& prefab, Object* parent, Vec3 position, Quat rotation);

// A copy of a live object tree through the type tables: serialized fields only.
// References to objects and components inside the copied tree point to their copies;
// references outside it stay as they were. Without a parent the copy keeps the
// original's world pose; with one, its local pose. Components of unregistered types are
// left out (warning logged).
Object* instantiate(const Object& original, Object* parent = nullptr);

}  // namespace rr
