#pragma once
// `ragdoll-rumble --validate [PATH]`: checks the asset files. Scenes (scenes/*.json) and
// prefabs (prefabs/*.json, levels/*.json) are built as a dry run, with no callbacks,
// which checks their JSON, types, fields, enums, layers, tags, references and asset
// paths; project.json must have its shape, and every scene its build list names must
// have a file that loads; every other *.json must parse.
#include <ostream>
#include <string>

namespace rr {

// Checks every file under `assetsRoot`, or only the file or folder `path` (absolute,
// relative to the working folder, or relative to `assetsRoot`) when it is not empty.
// Writes one line per bad file ("scenes/Broken.json: objects[1].name: ...") and a count
// at the end. Returns 0 when every checked file is good, 1 otherwise.
int runValidate(const std::string& assetsRoot, const std::string& path, std::ostream& out);

}  // namespace rr
