#pragma once
// UTF-8 text walked character by character, and the letter test that name entries use.
#include <string_view>
#include <vector>

namespace rr {

struct Utf8Char {
  char32_t code = 0;
  std::string_view bytes;  // the character's bytes inside the walked text
};

// The characters of `text` in order. Malformed sequences (stray continuation bytes,
// overlong forms, surrogates, values past U+10FFFF, cut-off ends) are skipped byte by byte.
std::vector<Utf8Char> utf8Characters(std::string_view text);

// A letter of any alphabet: Unicode's alphabetic characters, including the vowel signs that
// scripts such as Devanagari write words with, but no digits of any script, no signs,
// punctuation, symbols or spaces.
bool isLetter(char32_t code);

// '0' to '9' only: what the age and number entries parse.
inline bool isAsciiDigit(char32_t code) { return code >= U'0' && code <= U'9'; }

}  // namespace rr
