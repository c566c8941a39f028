// Reading integers and floating-point numbers out of locale-formatted text, once for the three
// variants.
#pragma once

#include <cstdint>

#include "ctype/string_ops.h"
#include "locale/locale.h"

namespace qxw32 {

// *value is 0 unless the answer is QXERR_OK.
template <Variant V>
int32_t ScanLong(const CLocale* locale, const UnitOf<V>* text, int32_t* value);
template <Variant V>
int32_t ScanDouble(const CLocale* locale, const UnitOf<V>* text, double* value);
template <Variant V>
int32_t ScanLongDouble(const CLocale* locale, const UnitOf<V>* text, long double* value);

}  // namespace qxw32
