// Reading a BCD number out of locale-formatted text, once for the three variants.
#pragma once

#include <cstdint>

#include "ctype/string_ops.h"
#include "locale/locale.h"
#include "qxw32/bcd.h"

namespace qxw32 {

// QXERR_OK; QXERR_CONVERSION_OVERFLOW when digits had to be dropped; QXERR_INVALID_ARGUMENT
// with bcd zero-filled when the text holds no number.
template <Variant V>
int32_t ScanBCD(const CLocale* locale, const UnitOf<V>* text, QXBCD* bcd);

}  // namespace qxw32
