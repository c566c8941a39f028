// The decimal digits a floating conversion prints: a double or long double correctly rounded by
// std::to_chars, or a BCD record rounded half up by the BCD digits, laid out in fixed or
// exponent notation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qxw32/bcd.h"

namespace qxw32 {

// Floating conversions print at most this many digits after the decimal point.
constexpr int kMaxPrintPrecision = 40;

enum class Notation : uint8_t {
  kFixed,     // "f": precision digits after the point
  kExponent,  // "e": one digit, the point, precision digits, the exponent
  kGeneral,   // "g": precision significant digits, fixed or exponent by the exponent's size
};

enum class Special : uint8_t { kNone, kInfinity, kNaN };

// The integer part of a long double in fixed notation has up to 4933 digits.
constexpr size_t kMaxDecimalText = 4933 + kMaxPrintPrecision + 40;

struct DecimalNumber {
  Special special = Special::kNone;
  bool negative = false;  // the sign bit: -0.0 is negative
  // Fixed notation: the integer digits (at least one) and the fraction digits. Exponent
  // notation: the first digit as the integer digit, the others as the fraction.
  const char* integer = nullptr;
  size_t integer_count = 0;
  const char* fraction = nullptr;
  size_t fraction_count = 0;
  bool exponent_form = false;
  int exponent = 0;
  char storage[kMaxDecimalText];
};

// precision: 0..kMaxPrintPrecision. A general notation without trim_zeros keeps the trailing
// zeros of its fraction; the others always keep them.
void DecimalFromDouble(double value, Notation notation, int precision, bool trim_zeros, DecimalNumber* out);
void DecimalFromLongDouble(long double value, Notation notation, int precision, bool trim_zeros, DecimalNumber* out);
// False, with out untouched, for a null record or one that is not a BCD number.
bool DecimalFromBCD(const QXBCD* bcd, Notation notation, int precision, bool trim_zeros, DecimalNumber* out);

}  // namespace qxw32
