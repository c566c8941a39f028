// The per-variant character navigation that a locale installs, and the reading and writing of
// one character built on it.
#pragma once

#include "locale/locale.h"
#include "locale/variant.h"

namespace qxw32 {

NavigationFns NavigationFnsFor(Variant variant);

// The terminator never starts a two-byte character, whatever a library's map says: a lead
// byte 0 would read and step past the end of the string.
inline bool IsLeadByte(const CLocale* locale, uint8_t byte) {
  return byte != 0 && locale->lead_byte_map != nullptr && (locale->lead_byte_map[byte >> 3] >> (byte & 7)) & 1;
}

// A lead byte directly before the terminator is a character of its own.
inline uint16_t ReadChar(const CLocale* locale, const uint8_t* p) {
  if (locale->navigation_fns.is_first_byte(locale, p) != 0 && p[1] != 0) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
  }
  return p[0];
}

// Answers the position after the last byte written.
inline uint8_t* WriteChar(const CLocale* locale, uint8_t* destination, uint16_t code) {
  if (locale->navigation_fns.is_code_first_byte(locale, code) != 0) *destination++ = static_cast<uint8_t>(code >> 8);
  *destination++ = static_cast<uint8_t>(code);
  return destination;
}

// The Narrow map has one bit per byte value only; the others cover every 16-bit code.
inline bool IsCodeDefined(const CLocale* locale, uint16_t code) {
  Variant variant = locale->variant();
  uint32_t codes = variant == Variant::kWide || variant == Variant::kMulti ? 65536u : 256u;
  return locale->defined_char_map != nullptr && code < codes &&
         (locale->defined_char_map[code >> 3] >> (code & 7)) & 1;
}

}  // namespace qxw32
