// The character compare family that collation method 1 uses: order by character code.
#pragma once

#include <cstdint>

#include "locale/locale.h"

namespace qxw32 {

template <Variant V>
struct CharCompare {
  using Unit = typename VariantTraits<V>::Unit;
  static int16_t Compare(const CLocale* locale, const Unit* s1, const Unit* s2);
  // Counts are in characters. If both strings end together inside the shorter count, they are
  // equal even when n1 and n2 differ.
  static int16_t CompareCounted(const CLocale* locale, const Unit* s1, uint16_t n1, const Unit* s2, uint16_t n2);
  static int16_t CompareBuffers(const CLocale* locale, const Unit* b1, uint16_t size1, const Unit* b2, uint16_t size2);
  // Answers the characters copied. Narrow and Wide fill up to count with zeros but add no
  // terminator beyond it; Multibyte adds one after the copied characters.
  static uint16_t Transform(const CLocale* locale, Unit* destination, const Unit* source, uint16_t count);
  static int16_t NorixEngine(const CLocale* locale, const Unit* s1, uint16_t n1, const Unit* s2, uint16_t n2,
                             uint8_t exact);
};

extern template struct CharCompare<Variant::kNarrow>;
extern template struct CharCompare<Variant::kWide>;
extern template struct CharCompare<Variant::kMulti>;

}  // namespace qxw32
