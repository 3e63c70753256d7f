/*
 * Holds a line of text to the rules of its content type and reports changes. Setting and typing
 * both pass through filtered, which admits one character at a time, and then through apply, which
 * stores the result and notifies. Backspace only shortens the text, so it goes straight to apply.
 * Positions and limits are counted in UTF-8 characters, not bytes.
 */
#include "ui/input_field.h"

#include "core/object.h"
#include "scene/reflection.h"

using rr::ContentType;
using rr::InputField;

RR_ENUM(ContentType, {{"Standard", ContentType::Standard},
                      {"Autocorrected", ContentType::Autocorrected},
                      {"IntegerNumber", ContentType::IntegerNumber},
                      {"DecimalNumber", ContentType::DecimalNumber},
                      {"Alphanumeric", ContentType::Alphanumeric},
                      {"Name", ContentType::Name},
                      {"EmailAddress", ContentType::EmailAddress},
                      {"Password", ContentType::Password},
                      {"Pin", ContentType::Pin}});

namespace rr {

namespace {

// Splits UTF-8 into characters; malformed bytes are dropped rather than passed on to
// the text renderer.
std::vector<std::string_view> characters(std::string_view s) {
  // The views point into `s` and hold no copy, so they last only as long as its text; backspace
  // relies on this to find a character's byte offset.
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
    // stray continuation byte gets 0 and is skipped.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (ok && len == 2) ok = c >= 0xC2;  // overlong
    if (ok) out.push_back(s.substr(i, len));
    // After a bad byte the scan moves on by one, so a valid character right behind it is still
    // found.
    i += ok ? len : 1;
  }
  return out;
}

bool isDigit(std::string_view ch) { return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9'; }
bool isAsciiLetter(std::string_view ch) {
  return ch.size() == 1 && ((ch[0] >= 'a' && ch[0] <= 'z') || (ch[0] >= 'A' && ch[0] <= 'Z'));
}
// Letters of any alphabet: outside ASCII everything but the Latin-1 signs counts.
bool isLetter(std::string_view ch) {
  if (ch.size() == 1) return isAsciiLetter(ch);
  unsigned char lead = static_cast<unsigned char>(ch[0]);
  if (lead == 0xC2) return false;  // U+0080..U+00BF: controls, signs, punctuation
  if (lead == 0xC3) {
    unsigned char second = static_cast<unsigned char>(ch[1]);
    return second != 0x97 && second != 0xB7;  // multiplication and division signs
  }
  return true;
}

// Whether `ch` may follow `before` (the kept text so far) in a field of this type.
bool accepts(ContentType type, const std::string& before, std::string_view ch) {
  if (ch == "\n" || ch == "\r") return false;  // single line
  auto last = [&]() -> char { return before.empty() ? '\0' : before.back(); };
  switch (type) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
      return !(ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x20 && ch[0] != '\t');
    case ContentType::IntegerNumber:
      // The minus sign is accepted only as the first character, so a lone "-" is a legal state
      // while typing.
      return isDigit(ch) || (ch == "-" && before.empty());
    case ContentType::DecimalNumber:
      // Typing "1.2.3" leaves "1.23": the second point is refused and the digit after it still
      // gets in.
      return isDigit(ch) || (ch == "-" && before.empty()) || (ch == "." && before.find('.') == std::string::npos);
    case ContentType::Alphanumeric:
      return isDigit(ch) || isAsciiLetter(ch);
    case ContentType::Pin:
      return isDigit(ch);
    case ContentType::Name:
      if (isLetter(ch)) return true;
      if (ch == " ") return !before.empty() && last() != ' ';
      if (ch == "'") return !before.empty() && last() != '\'' && last() != ' ';
      return false;
    case ContentType::EmailAddress:
      if (isDigit(ch) || isAsciiLetter(ch)) return true;
      // One @ at most, and not at the start.
      if (ch == "@") return !before.empty() && before.find('@') == std::string::npos;
      if (ch == ".") return !before.empty() && last() != '.' && last() != '@';
      return ch.size() == 1 && std::string_view("!#$%&'*+-/=?^_`{|}~").find(ch[0]) != std::string_view::npos;
  }
  return false;
}

size_t countCharacters(std::string_view s) { return characters(s).size(); }

}  // namespace

void reflectInputField(TypeBuilder<InputField>& t) {
  t.field("text", &InputField::text_);
  t.field("characterLimit", &InputField::characterLimit);
  t.field("contentType", &InputField::contentType);
  t.field("interactable", &InputField::interactable);
  // These keys fill the authored binding lists, which are separate from the run-time events of the
  // same names.
  t.field("onValueChanged", &InputField::valueChangedBindings_);
  t.field("onEndEdit", &InputField::endEditBindings_);
}

std::string InputField::filtered(std::string_view base, std::string_view typed) const {
  // The base is kept as it is and only counted; the setters pass an empty base so that the whole
  // text is checked.
  std::string out(base);
  size_t count = countCharacters(base);
  for (std::string_view ch : characters(typed)) {
    // Refused characters do not use up the limit. With a limit of 3, base "ab" and typed "-cd" in
    // an Alphanumeric field, the dash is skipped, c fills the last place and d is cut off.
    if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
    if (!accepts(contentType, out, ch)) continue;
    out += ch;
    ++count;
  }
  return out;
}

void InputField::apply(std::string text, bool notify) {
  // Unchanged text tells nobody, which also ends the recursion when a listener sets the same text
  // again.
  if (text == text_) return;
  text_ = std::move(text);
  if (!notify) return;
  onValueChanged.invoke("InputField " + object().path(), text_);
  // Runs after the listeners and reads text_ afresh, so if a listener changed the text the
  // bindings receive the later value.
  invokeBindings(valueChangedBindings_, *this, "onValueChanged", text_);
}

void InputField::setText(std::string_view text) { apply(filtered({}, text), true); }

void InputField::setTextWithoutNotify(std::string_view text) { apply(filtered({}, text), false); }

void InputField::typeText(std::string_view typed) {
  if (!interactable) return;
  apply(filtered(text_, typed), true);
}

void InputField::backspace() {
  if (!interactable || text_.empty()) return;
  auto chars = characters(text_);
  // Text without a single valid character is cleared whole, as there is no last character to cut
  // at.
  if (chars.empty()) {
    apply({}, true);
    return;
  }
  std::string_view last = chars.back();
  // Cuts at the byte where the last character starts: "aé" takes three bytes, é starts at offset
  // 1, and "a" remains.
  apply(text_.substr(0, static_cast<size_t>(last.data() - text_.data())), true);
}

void InputField::focus() {
  if (interactable && isActiveAndEnabled()) focused_ = true;
}

void InputField::endEdit() {
  // Focus is dropped before anyone is told, so a listener may focus the field again. The end is
  // reported even if the field had no focus or its text did not change.
  focused_ = false;
  onEndEdit.invoke("InputField " + object().path(), text_);
  invokeBindings(endEditBindings_, *this, "onEndEdit", text_);
}

// Scene data is written straight into the field; hold it to the same rules as typing.
void InputField::onCreated() { text_ = filtered({}, text_); }

}  // namespace rr

RR_REFLECT(InputField) { rr::reflectInputField(t); }
