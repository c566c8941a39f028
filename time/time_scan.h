// The time scanner of the three variants: a date and time read out of text under a format of
// the library's directive language into a time record.
#pragma once

#include <cstdint>

#include "ctype/string_ops.h"
#include "qxw32/time.h"

namespace qxw32 {

// Sets every field of t to -1, scans, and completes what the scanned fields give (the year
// from century and two-digit year, the day of the year, the weekday, the daylight flag).
// Answers the units of input read (Multibyte: bytes; at most 0xFFFF) when the whole format was
// used, and 0 when a literal or a name did not match or the input ran out first; t holds what
// was read up to there.
template <Variant V>
uint16_t ScanTime(const CLocale& locale, const UnitOf<V>* input, const UnitOf<V>* format, QXTime* t);

extern template uint16_t ScanTime<Variant::kNarrow>(const CLocale&, const char*, const char*, QXTime*);
extern template uint16_t ScanTime<Variant::kWide>(const CLocale&, const char16_t*, const char16_t*, QXTime*);
extern template uint16_t ScanTime<Variant::kMulti>(const CLocale&, const char*, const char*, QXTime*);

}  // namespace qxw32
