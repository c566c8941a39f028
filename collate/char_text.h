// How the character compares read each variant's text: one code per character, and where the
// next character starts.
#pragma once

#include <cstdint>

#include "charset/navigation.h"
#include "locale/locale.h"

namespace qxw32 {

template <Variant V>
struct CharText;

template <>
struct CharText<Variant::kNarrow> {
  using Unit = char;
  static constexpr bool kBlankRule = true;
  static uint16_t Read(const CLocale*, const Unit* p) { return static_cast<uint8_t>(*p); }
  static const Unit* Next(const CLocale*, const Unit* p) { return p + 1; }
};

template <>
struct CharText<Variant::kWide> {
  using Unit = char16_t;
  static constexpr bool kBlankRule = true;
  static uint16_t Read(const CLocale*, const Unit* p) { return static_cast<uint16_t>(*p); }
  static const Unit* Next(const CLocale*, const Unit* p) { return p + 1; }
};

// Multibyte characters are compared whole: a lead byte with its trail byte is one code. The
// Multibyte compares have no trailing-blank rule.
template <>
struct CharText<Variant::kMulti> {
  using Unit = char;
  static constexpr bool kBlankRule = false;
  static uint16_t Read(const CLocale* locale, const Unit* p) {
    auto b = reinterpret_cast<const uint8_t*>(p);
    return (IsLeadByte(locale, b[0]) && b[1] != 0) ? static_cast<uint16_t>(b[0] << 8 | b[1]) : b[0];
  }
  static const Unit* Next(const CLocale* locale, const Unit* p) {
    auto b = reinterpret_cast<const uint8_t*>(p);
    return (IsLeadByte(locale, b[0]) && b[1] != 0) ? p + 2 : p + 1;
  }
};

// Characters of a buffer of size bytes before its terminator or its end, as the buffer compares
// count them. A double-byte character that the end cuts does not count, so that no reader of the
// counted characters reaches past the buffer.
template <Variant V>
uint16_t BufferCharacters(const CLocale* locale, const typename VariantTraits<V>::Unit* b, uint16_t size) {
  if constexpr (V == Variant::kNarrow) {
    uint16_t n = 0;
    while (n < size && b[n] != 0) ++n;
    return n;
  } else if constexpr (V == Variant::kWide) {
    uint16_t units = size / 2, n = 0;
    while (n < units && b[n] != 0) ++n;
    return n;
  } else {
    auto p = reinterpret_cast<const uint8_t*>(b);
    uint16_t n = 0;
    for (uint32_t i = 0; i < size && p[i] != 0; ++n) {
      if (IsLeadByte(locale, p[i])) {
        if (i + 1 == size) break;
        i += p[i + 1] != 0 ? 2 : 1;
      } else {
        i += 1;
      }
    }
    return n;
  }
}

}  // namespace qxw32
