#pragma once
// The one way a JSON document that comes from outside the program is read: scenes,
// prefabs, scenarios, the project, animation and audio assets, the services profile, the
// remote configuration and cross-promotion data. Everything that handles a value later
// (dump, copy, compare, the scene builder) recurses, so nesting is bounded here, before
// any of it runs; a number too large for a double and a member given twice are refused
// with the JSON path where they stand.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rr {

// Deep enough for any scene we make (an object and its "children" are two levels), far
// too shallow to exhaust a thread's stack in any recursive walk.
inline constexpr size_t kMaxJsonDepth = 128;

struct JsonReadProblem {
  bool syntax = false;  // malformed text: `byte` says where
  size_t byte = 0;
  std::string path;  // where a well-formed document broke a rule ("objects[0].children")
  std::string what;
  // "at byte N: what" or "PATH: what".
  std::string message() const;
  // The same, led by "malformed JSON " when the text itself is malformed.
  std::string report() const;
};

struct JsonReadOptions {
  // Our own files refuse a member given twice (one of them would be lost silently);
  // documents from a server keep the last, as JSON readers commonly do.
  bool refuseDuplicateMembers = true;
};

// Reads one document into `out`; false with `problem` set when it is refused.
bool readJson(std::string_view text, nlohmann::json& out, JsonReadProblem& problem, JsonReadOptions options = {});
bool readJson(std::string_view text, nlohmann::ordered_json& out, JsonReadProblem& problem,
              JsonReadOptions options = {});

// Text quoted in a message, cut to a readable length: a hostile file must not make a
// log line of a hundred megabytes.
inline constexpr size_t kMaxQuotedBytes = 120;
std::string quotedText(std::string_view text);   // "\"text\"", or "\"tex...\" (N bytes)" when cut
std::string clippedText(std::string_view text);  // the same without the quotes

// JSON paths as messages show them: members as ".name" (["quoted"] when not a plain
// name, cut like quotedText()), elements as "[i]".
std::string jsonPathMember(const std::string& path, std::string_view member);
std::string jsonPathIndex(const std::string& path, size_t index);

}  // namespace rr
