/*
 * Turns the text of an address into its parts without looking at any live object. parse() first
 * splits at a colon, which marks a component on a named object; with no colon it asks the type
 * registry whether the leading identifier is a type, and otherwise keeps the whole text as an
 * object path. Both typed forms then take an optional ordinal and hand the rest to parseMembers(),
 * which the resolver also uses to split object paths. The type registry must therefore be filled
 * before parse() runs.
 */
#include "app/scenario_address.h"

#include <cctype>
#include <charconv>

#include "net/json_reader.h"
#include "scene/reflection.h"

namespace rr {

namespace {

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

size_t identifierEnd(std::string_view s, size_t from) {
  while (from < s.size() && identifierChar(s[from])) ++from;
  return from;
}

// "#N" at `at`; advances `at` past it.
bool parseOrdinal(std::string_view s, size_t& at, int& ordinal, std::string& error) {
  size_t start = at + 1;
  size_t end = start;
  while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
  auto [p, ec] = std::from_chars(s.data() + start, s.data() + end, ordinal);
  // from_chars reports a number too large for int, so that is refused like a missing one, and `at`
  // stays on the '#'.
  if (end == start || ec != std::errc() || p != s.data() + end) {
    error = "expected a number after '#'";
    return false;
  }
  at = end;
  return true;
}

// Record types cannot head an address, so text starting with a record's name is taken as an object
// path.
bool isAddressableType(const TypeInfo* t) { return t && !t->isRecord; }

}  // namespace

// Appends to `out` as it goes, so a fault leaves the members before it in place; callers discard
// them. ".a[2]" gives the name a, then the index 2.
bool Address::parseMembers(std::string_view tail, std::vector<AddressMember>& out, std::string& error) {
  size_t i = 0;
  while (i < tail.size()) {
    if (tail[i] == '.') {
      size_t end = identifierEnd(tail, i + 1);
      if (end == i + 1) {
        error = "expected a member name after '.' at " + quotedText(tail.substr(i));
        return false;
      }
      out.push_back(AddressMember{std::string(tail.substr(i + 1, end - i - 1)), 0});
      i = end;
    } else if (tail[i] == '[') {
      size_t close = tail.find(']', i);
      size_t index = 0;
      auto first = tail.data() + i + 1;
      // Without a ']' the range is made empty, so from_chars cannot run past the text.
      auto last = close == std::string_view::npos ? first : tail.data() + close;
      auto [p, ec] = std::from_chars(first, last, index);
      if (close == std::string_view::npos || first == last || ec != std::errc() || p != last) {
        error = "expected an index [N] at " + quotedText(tail.substr(i));
        return false;
      }
      out.push_back(AddressMember{{}, index});
      i = close + 1;
    } else {
      error = "unexpected '" + std::string(1, tail[i]) + "' at " + quotedText(tail.substr(i));
      return false;
    }
  }
  return true;
}

std::optional<Address> Address::parse(std::string_view text, std::string& error) {
  Address a;
  a.text = std::string(text);
  if (text.empty()) {
    error = "empty address";
    return std::nullopt;
  }
  // The first colon decides, so an object path can never hold one itself.
  size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    a.head = Head::ObjectComponent;
    a.object = std::string(text.substr(0, colon));
    if (a.object.empty()) {
      error = "expected an object path before ':'";
      return std::nullopt;
    }
    size_t end = identifierEnd(text, colon + 1);
    a.type = std::string(text.substr(colon + 1, end - colon - 1));
    if (a.type.empty()) {
      error = "expected a component type after ':'";
      return std::nullopt;
    }
    const TypeInfo* t = TypeRegistry::get().find(a.type);
    if (!t || !t->isComponent) {
      error = "no component type named " + a.type;
      return std::nullopt;
    }
    if (end < text.size() && text[end] == '#') {
      if (!parseOrdinal(text, end, a.ordinal, error)) return std::nullopt;
      a.hasOrdinal = true;
    }
    if (!parseMembers(text.substr(end), a.members, error)) return std::nullopt;
    return a;
  }

  // With a component type Ball, "Ball#2.speed" gives type Ball, ordinal 2 and member speed, while
  // "Ball (1)" is an object path.
  size_t end = identifierEnd(text, 0);
  const TypeInfo* t = end > 0 ? TypeRegistry::get().find(text.substr(0, end)) : nullptr;
  // What follows a type name is address syntax; anything else ("Button (1)") makes the
  // whole text an object path.
  bool typed = isAddressableType(t) &&
               (end == text.size() || text[end] == '.' || text[end] == '#' || text[end] == '[');
  if (!typed) {
    a.head = Head::ObjectPath;
    a.object = a.text;
    return a;
  }
  a.head = Head::Type;
  a.type = std::string(text.substr(0, end));
  if (end < text.size() && text[end] == '#') {
    if (!t->isComponent) {
      error = a.type + " has no instances to pick with '#'";
      return std::nullopt;
    }
    if (!parseOrdinal(text, end, a.ordinal, error)) return std::nullopt;
    a.hasOrdinal = true;
  }
  if (!parseMembers(text.substr(end), a.members, error)) return std::nullopt;
  return a;
}

}  // namespace rr
