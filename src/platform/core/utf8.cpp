#include "core/utf8.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>

namespace rr {

std::vector<Utf8Char> utf8Characters(std::string_view text) {
  std::vector<Utf8Char> out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      len = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      len = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      len = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      len = 4;
      code = lead & 0x07;
    }
    bool ok = len > 0 && i + len <= text.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      ok = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok) ok = code >= kSmallest[len] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    if (ok) {
      out.push_back({code, text.substr(i, len)});
      i += len;
    } else {
      ++i;
    }
  }
  return out;
}

namespace {

// The C library's Unicode tables, through a locale object of our own: the process's
// locale stays as it is. glibc counts the digits of other scripts as alphabetic (they
// may not be "digit" in C), so those are taken out below.
locale_t unicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// The zero of every run of ten decimal digits outside ASCII (Unicode 14).
constexpr std::array<char32_t, 65> kDigitZeros = {
    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,   0xC66,   0xCE6,
    0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,  0x19D0,
    0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,  0xA9F0,
    0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450,
    0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60, 0x16AC0,
    0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0};

bool isOtherScriptDigit(char32_t code) {
  auto after = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), code);
  return after != kDigitZeros.begin() && code - *(after - 1) < 10;
}

}  // namespace

bool isLetter(char32_t code) {
  if (code < 0x80) return (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z');
  locale_t locale = unicodeLocale();
  // Without the Unicode tables only ASCII letters can be told apart with certainty.
  if (locale == static_cast<locale_t>(nullptr)) return false;
  return iswalpha_l(static_cast<wint_t>(code), locale) && !isOtherScriptDigit(code);
}

}  // namespace rr
