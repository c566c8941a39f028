// A locale's numeric and monetary conventions as the printer and the scanners read them: the two
// data blocks of the locale's variant, the conventions record of each variant, the first
// character of a separator, and the currency placement patterns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ctype/string_ops.h"
#include "locale/locale.h"
#include "numeric/monetary_data.h"
#include "numeric/numeric_data.h"
#include "qxw32/numeric.h"

namespace qxw32 {

template <Variant V>
struct ConvInfoLayout;
template <>
struct ConvInfoLayout<Variant::kNarrow> {
  using Type = QXNConvInfo;
  static Type& Of(QXConvInfo& info) { return info.narrow; }
};
template <>
struct ConvInfoLayout<Variant::kWide> {
  using Type = QXWConvInfo;
  static Type& Of(QXConvInfo& info) { return info.wide; }
};
template <>
struct ConvInfoLayout<Variant::kMulti> {
  using Type = QXMConvInfo;
  static Type& Of(QXConvInfo& info) { return info.multi; }
};

template <Variant V>
using ConvInfoOf = typename ConvInfoLayout<V>::Type;

// The data blocks of a locale of variant V.
template <Variant V>
struct Conventions {
  const NumericData<V>& numeric;
  const MonetaryData<V>& monetary;
};

template <Variant V>
Conventions<V> ConventionsOf(const CLocale* locale) {
  return {*static_cast<const NumericData<V>*>(locale->category_data[kNumeric]),
          *static_cast<const MonetaryData<V>*>(locale->category_data[kMonetary])};
}

// The code of a separator's first character; 0 when the separator is empty.
template <Variant V>
uint16_t FirstCharCode(const CLocale* locale, const UnitOf<V>* slot) {
  return *slot == 0 ? 0 : StringTraits<V>::Read(locale, slot);
}

// The units of slot's first character, terminated, into out (room for two units and the
// terminator in Multibyte, one unit and the terminator otherwise).
template <Variant V>
void CopyFirstChar(const CLocale* locale, UnitOf<V>* out, const UnitOf<V>* slot) {
  constexpr size_t kMaxUnits = VariantTraits<V>::kMaxCharSize / sizeof(UnitOf<V>);
  size_t units = *slot == 0 ? 0 : static_cast<size_t>(StringTraits<V>::Next(locale, slot) - slot);
  if (units > kMaxUnits) units = kMaxUnits;
  for (size_t i = 0; i < units; ++i) out[i] = slot[i];
  out[units] = 0;
}

// Clears the variant's layout of info (and nothing beyond it) and fills it from the locale.
template <Variant V>
void FillConvInfo(const CLocale* locale, QXConvInfo* info);

// The placement of value ('v'), currency symbol ('$'), sign ('-') and separating space of an
// amount: a sign position outside 0..4 reads as 0, and precedes or separated other than 1 (255
// among them: no value) as 0.
const char* CurrencyPattern(uint8_t sign_position, uint8_t symbol_precedes, uint8_t separated_by_space);

}  // namespace qxw32
