// The time items of QX_GetLocaleItem: names, AM/PM, formats, eras and labels, 1..115.
#pragma once

#include <cstdint>

#include "locale/locale.h"

namespace qxw32 {

constexpr uint16_t kFirstTimeItem = 1;
constexpr uint16_t kLastTimeItem = 115;

// Answers one time item into destination: text of the variant's units, or for the era start
// and end dates a day number as four little-endian bytes. An era beyond the locale's count
// answers an empty text or four zero bytes; items 27 and 40 answer QXERR_INVALID_CATEGORY.
template <Variant V>
int32_t TimeItem(const CLocale& locale, uint16_t item, void* destination);

extern template int32_t TimeItem<Variant::kNarrow>(const CLocale&, uint16_t, void*);
extern template int32_t TimeItem<Variant::kWide>(const CLocale&, uint16_t, void*);
extern template int32_t TimeItem<Variant::kMulti>(const CLocale&, uint16_t, void*);

}  // namespace qxw32
