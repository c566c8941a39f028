// The numeric and monetary items of QX_GetLocaleItem: their ranges and the reader of each
// variant, for the item table.
#pragma once

#include <cstdint>

#include "locale/locale.h"
#include "qxw32/numeric.h"

namespace qxw32 {

constexpr uint16_t kFirstNumericItem = QX_ITEM_DECIMAL_POINT;
constexpr uint16_t kLastNumericItem = QX_ITEM_LIST_SEPARATOR;
constexpr uint16_t kFirstMonetaryItem = QX_ITEM_INTERNATIONAL_CURRENCY_SYMBOL;
constexpr uint16_t kLastMonetaryItem = QX_ITEM_NEGATIVE_SIGN;

// Answers an item of either range: the separators as one character and a terminator, the other
// items as the slot's text.
template <Variant V>
int32_t ConventionsItem(const CLocale& locale, uint16_t item, void* destination);

extern template int32_t ConventionsItem<Variant::kNarrow>(const CLocale&, uint16_t, void*);
extern template int32_t ConventionsItem<Variant::kWide>(const CLocale&, uint16_t, void*);
extern template int32_t ConventionsItem<Variant::kMulti>(const CLocale&, uint16_t, void*);

}  // namespace qxw32
