// The time formatter of the three variants: a time record written under a format of the
// library's directive language into a caller's buffer of max_len units (Multibyte: bytes).
#pragma once

#include <cstdint>

#include "ctype/string_ops.h"
#include "qxw32/time.h"

namespace qxw32 {

// Answers the units written, the terminator not counted, when the whole format was used, and
// 0 when the buffer filled first; dest then holds what fitted. dest is terminated whenever
// max_len is at least 1. Fields outside their ranges print what the arithmetic gives for
// numbers and an empty text for names.
template <Variant V>
uint16_t FormatTime(const CLocale& locale, UnitOf<V>* dest, const UnitOf<V>* format, const QXTime& t,
                    uint16_t max_len);

extern template uint16_t FormatTime<Variant::kNarrow>(const CLocale&, char*, const char*, const QXTime&, uint16_t);
extern template uint16_t FormatTime<Variant::kWide>(const CLocale&, char16_t*, const char16_t*, const QXTime&,
                                                    uint16_t);
extern template uint16_t FormatTime<Variant::kMulti>(const CLocale&, char*, const char*, const QXTime&, uint16_t);

}  // namespace qxw32
