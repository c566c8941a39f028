/*
 * Turns locale-formatted text into a 32-bit integer, a double or a long double. ReadNumberLayout
 * first finds the sign, first digit, separators and exponent; WalkDigits then feeds the digits to
 * a sink, either LongSink or DecimalText. The floating scanners convert the collected decimal
 * digits once, in Convert, and the sign is applied last. Each scanner sets its result to 0 before
 * any check, so a failure leaves 0 behind.
 */
#include "numeric/number_scan.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "numeric/decimal_text.h"
#include "numeric/number_text.h"
#include "platform/host_numbers.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

// Wraps around in 32 bits, as the integer form does by definition.
struct LongSink {
  uint32_t value = 0;
  // Unsigned arithmetic makes the wrap well defined: 4294967297 ends as 1.
  void Integer(int digit) { value = value * 10u + static_cast<uint32_t>(digit); }
  void Fraction(int) {}
};

// double straight from the decimal text rather than through the extended type: rounding twice
// can miss the nearest double.
double Convert(DecimalText<kDoubleDigits>& digits, int32_t exponent) {
  const char* end = nullptr;
  const char* text = digits.Finish(exponent, &end);
  double value = 0;
  // from_chars reports overflow and underflow with the same code, so the magnitude tells them
  // apart: 1e400 has magnitude 401 and gives HUGE_VAL, 1e-400 has -399 and gives 0.
  if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range) {
    value = digits.magnitude() > 0 ? HUGE_VAL : 0.0;
  }
  return value;
}

// Up to 10^27 the powers of ten are exact in the extended type (5^27 < 2^64), as is an integer
// of up to 19 digits: one multiplication or division of the two then rounds correctly.
constexpr int kExactPowers = 28;
constexpr long double kPowersOfTen[kExactPowers] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

long double Convert(DecimalText<kExtendedDigits>& digits, int32_t exponent) {
  uint64_t integer = 0;
  int64_t power = 0;
  // The power bounds, -27 to 27, also keep the index inside kPowersOfTen. "12.5" arrives as 125
  // and power -1, and becomes 125 / 10.
  if (digits.AsSmallInteger(exponent, &integer, &power) && power > -kExactPowers && power < kExactPowers) {
    long double value = static_cast<long double>(integer);
    // Negative powers of ten have no exact binary form, so the code divides by the exact positive
    // power.
    return power >= 0 ? value * kPowersOfTen[power] : value / kPowersOfTen[-power];
  }
  const char* end = nullptr;
  return host::DecimalToExtended(digits.Finish(exponent, &end));
}

template <Variant V, class Float, size_t kDigits>
int32_t ScanFloating(const CLocale* locale, const UnitOf<V>* text, Float* value) {
  *value = 0;
  DigitReader<V> digits(locale, DigitSet::kLocaleClass);
  NumberLayout<V> layout = ReadNumberLayout<V>(locale, text, ExponentSearch::kIgnoringCase, digits);
  if (layout.first_digit == nullptr) return QXERR_INVALID_ARGUMENT;
  DecimalText<kDigits> number;
  const UnitOf<V>* end = WalkDigits(digits, layout, layout.first_digit, number);
  if (end == nullptr) return QXERR_INVALID_ARGUMENT;
  int32_t exponent = 0;
  // The exponent counts only if the digit walk stopped right at it; if the walk ended earlier, the
  // exponent stays 0.
  if (layout.exponent_start != nullptr && end == layout.exponent_start &&
      !ReadExponent(digits, layout, &exponent)) {
    return QXERR_INVALID_ARGUMENT;
  }
  // With no significant digit, Finish would produce a text such as "e-2", which is no number, so
  // zero bypasses Convert.
  Float result = number.zero() ? Float(0) : Convert(number, exponent);
  *value = layout.negative ? -result : result;
  return QXERR_OK;
}

}  // namespace

template <Variant V>
int32_t ScanLong(const CLocale* locale, const UnitOf<V>* text, int32_t* value) {
  *value = 0;
  DigitReader<V> digits(locale, DigitSet::kLocaleClass);
  NumberLayout<V> layout = ReadNumberLayout<V>(locale, text, ExponentSearch::kNone, digits);
  if (layout.first_digit == nullptr) return QXERR_INVALID_ARGUMENT;
  // A decimal point ends an integer like any other character.
  layout.decimal = 0;
  LongSink number;
  // The end of the walk is ignored, so whatever follows the digits does not make the scan fail.
  WalkDigits(digits, layout, layout.first_digit, number);
  // Negating as unsigned avoids signed overflow: 2147483648 with a minus sign gives the bits of
  // the smallest int32_t.
  uint32_t magnitude = layout.negative ? 0u - number.value : number.value;
  *value = static_cast<int32_t>(magnitude);
  return QXERR_OK;
}

template <Variant V>
int32_t ScanDouble(const CLocale* locale, const UnitOf<V>* text, double* value) {
  return ScanFloating<V, double, kDoubleDigits>(locale, text, value);
}

template <Variant V>
int32_t ScanLongDouble(const CLocale* locale, const UnitOf<V>* text, long double* value) {
  return ScanFloating<V, long double, kExtendedDigits>(locale, text, value);
}

#define QXW32_INSTANTIATE_NUMBER_SCAN(V)                                          \
  template int32_t ScanLong<V>(const CLocale*, const UnitOf<V>*, int32_t*);       \
  template int32_t ScanDouble<V>(const CLocale*, const UnitOf<V>*, double*);      \
  template int32_t ScanLongDouble<V>(const CLocale*, const UnitOf<V>*, long double*);

// The templates are defined in this file only, so each variant the exports use must be
// instantiated here.
QXW32_INSTANTIATE_NUMBER_SCAN(Variant::kNarrow)
QXW32_INSTANTIATE_NUMBER_SCAN(Variant::kWide)
QXW32_INSTANTIATE_NUMBER_SCAN(Variant::kMulti)

#undef QXW32_INSTANTIATE_NUMBER_SCAN

}  // namespace qxw32
