// Comparing two strings by their character codes, once for the three variants: exactly, through
// a translation into the halves of the thread's scratch buffer, or quickly through the upper-case
// table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ctype/narrow_text.h"
#include "ctype/string_ops.h"

namespace qxw32 {

// Up to and including the terminator of s2. Narrow and Multibyte answer the difference of the
// first unequal bytes, Wide -1, 0 or 1. Needs no locale.
template <Variant V>
int32_t MatchExact(const UnitOf<V>* s1, const UnitOf<V>* s2);

template <Variant V>
int16_t MatchCounted(const CLocale* locale, const UnitOf<V>* s1, const UnitOf<V>* s2, size_t n);

enum class MatchMapping { kUpper, kUpperCounted, kTranslation };

// Both strings mapped into the scratch halves and compared exactly; 0 without a scratch buffer.
// count serves kUpperCounted, index kTranslation.
template <Variant V>
int32_t MatchMapped(const CLocale* locale, const UnitOf<V>* s1, const UnitOf<V>* s2, MatchMapping mapping,
                    size_t count, int index);

// limit: characters to look at; SIZE_MAX for no limit.
template <Variant V>
int16_t MatchQuick(const CLocale* locale, const UnitOf<V>* s1, const UnitOf<V>* s2, size_t limit);

}  // namespace qxw32
