// The two BCD records: packing the unpacked string record into the caller's packed record and
// back, with every count, scale and digit checked before it is used, so that no record read from
// a caller leads outside either record.
#pragma once

#include <cstdint>

#include "qxw32/bcd.h"

namespace qxw32 {

constexpr int kBCDMaxDigits = QX_BCD_MAX_DIGITS;
constexpr int kBCDMaxScale = QX_BCD_MAX_SCALE;

// QXERR_OK; QXERR_CONVERSION_OVERFLOW with the first 64 digits packed; QXERR_INVALID_ARGUMENT
// with bcd zero-filled.
int32_t PackBCD(const QXBCDStr& str, QXBCD* bcd);
// QXERR_OK; QXERR_CONVERSION_OVERFLOW with the first 64 digits unpacked; QXERR_INVALID_ARGUMENT
// with str zero-filled.
int32_t UnpackBCD(const QXBCD& bcd, QXBCDStr* str);

}  // namespace qxw32
