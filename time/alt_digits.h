// The alternative digits of a locale: the text that stands for a number 0..99 under the
// 'O' modifier of time formatting and scanning.
#pragma once

#include <cstddef>
#include <cstdint>

#include "locale/locale.h"

namespace qxw32 {

constexpr int32_t kMaxAltDigitNumber = 99;

// 1 when the locale has a non-empty text for number, copied into destination (capacity units,
// terminator included; a longer text is cut); 0 when the caller must print ordinary digits:
// a number beyond 0..99, a locale without alternative digits, or a list that ends before it.
template <Variant V>
int AltDigitLookup(const CLocale& locale, int32_t number, typename VariantTraits<V>::Unit* destination,
                   size_t capacity);

extern template int AltDigitLookup<Variant::kNarrow>(const CLocale&, int32_t, char*, size_t);
extern template int AltDigitLookup<Variant::kWide>(const CLocale&, int32_t, char16_t*, size_t);
extern template int AltDigitLookup<Variant::kMulti>(const CLocale&, int32_t, char*, size_t);

}  // namespace qxw32
