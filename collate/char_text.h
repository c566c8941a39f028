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

}  // namespace qxw32
