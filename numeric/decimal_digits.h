// A decimal number as the printer writes it: its significant digits and the place of the
// decimal point, taken from a BCD record and rounded to a number of fraction or significant
// digits.
#pragma once

#include <cstdint>

#include "numeric/bcd_record.h"

namespace qxw32 {

// The value is (-1)^negative * 0.d1 d2 ... d(count) * 10^point. digits holds no leading zero;
// count 0 is the value 0.
struct DecimalDigits {
  bool negative = false;
  int count = 0;
  int point = 0;
  char digits[kBCDMaxDigits];  // "0".."9"
};

// The status of UnpackBCD; out describes the unpacked digits (zero on QXERR_INVALID_ARGUMENT).
int32_t DigitsFromBCD(const QXBCD& bcd, DecimalDigits* out);

// Keeps fraction_digits digits after the decimal point, or significant_digits (at least 1)
// digits in all. The first dropped digit rounds half up; a carry into a new leading digit
// moves the point one place: 9.99 to one fraction digit is 10.0 (three digits), 999.9 to two
// significant digits 1.0e3 (two digits). The count never exceeds what it was, and nothing
// changes when no digit is dropped.
void RoundToFractionDigits(DecimalDigits& number, int fraction_digits);
void RoundToSignificantDigits(DecimalDigits& number, int significant_digits);

}  // namespace qxw32
