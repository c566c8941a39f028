// The C library's decimal-to-extended conversion, for the one type the C++ library reads
// poorly: libstdc++'s from_chars for long double reports subnormal results as out of range and
// allocates for long texts, where the C library's strtold rounds every input correctly.
#pragma once

namespace qxw32::host {

// The 80-bit extended value nearest to text, an integer in decimal digits with an optional
// exponent ("123e-45"): HUGE_VALL beyond the range, a subnormal or 0 below it. Such a text has
// no decimal point, so its reading does not depend on the process's locale.
long double DecimalToExtended(const char* text);

}  // namespace qxw32::host
