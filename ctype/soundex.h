// Phonetic codes and their similarity, once for the three text variants, over the traits the
// string primitives use: Multibyte reads, steps and writes characters through the locale's
// navigation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ctype/soundex_category.h"
#include "ctype/string_ops.h"

namespace qxw32 {

// Units of a phonetic code with its terminator: four characters, and in Multibyte a first
// letter of two bytes.
constexpr size_t kPhoneticCodeUnits = 5;
constexpr size_t kMultiPhoneticCodeBytes = 6;

template <Variant V>
inline uint8_t SoundCode(const CLocale* locale, CharCode<V> ch) {
  const auto* data = static_cast<const SoundexData<V>*>(locale->category_data[kSoundex]);
  if (data->code_table == nullptr) return 0;
  if constexpr (VariantTraits<V>::kPaged) {
    return data->code_table[ch >> 8][ch & 0xFF];
  } else {
    return data->code_table[ch];
  }
}

// limit: characters of the source to look at; SIZE_MAX for no limit. destination holds
// kPhoneticCodeUnits units (Multibyte: kMultiPhoneticCodeBytes bytes).
template <Variant V>
UnitOf<V>* PhoneticCode(const CLocale* locale, UnitOf<V>* destination, const UnitOf<V>* source, size_t limit);

// 0..4; both codes are built with the same limit.
template <Variant V>
int16_t PhoneticSimilarity(const CLocale* locale, const UnitOf<V>* s1, const UnitOf<V>* s2, size_t limit);

}  // namespace qxw32
