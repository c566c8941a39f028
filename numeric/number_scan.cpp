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
  void Integer(int digit) { value = value * 10u + static_cast<uint32_t>(digit); }
  void Fraction(int) {}
};

// double straight from the decimal text rather than through the extended type: rounding twice
// can miss the nearest double.
double Convert(DecimalText<kDoubleDigits>& digits, int32_t exponent) {
  const char* end = nullptr;
  const char* text = digits.Finish(exponent, &end);
  double value = 0;
  if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range) {
    value = digits.magnitude() > 0 ? HUGE_VAL : 0.0;
  }
  return value;
}

long double Convert(DecimalText<kExtendedDigits>& digits, int32_t exponent) {
  const char* end = nullptr;
  return host::DecimalToExtended(digits.Finish(exponent, &end));
}

template <Variant V, class Float, size_t kDigits>
int32_t ScanFloating(const CLocale* locale, const UnitOf<V>* text, Float* value) {
  *value = 0;
  DigitReader<V> digits(locale, DigitSet::kLocaleClass);
  const UnitOf<V>* first = digits.FirstDigit(text);
  if (first == nullptr) return QXERR_INVALID_ARGUMENT;
  NumberLayout<V> layout = ReadNumberLayout<V>(locale, text, ExponentSearch::kIgnoringCase);
  DecimalText<kDigits> number;
  const UnitOf<V>* end = WalkDigits(digits, layout, first, number);
  if (end == nullptr) return QXERR_INVALID_ARGUMENT;
  int32_t exponent = 0;
  if (layout.exponent_start != nullptr && end == layout.exponent_start &&
      !ReadExponent(digits, layout, &exponent)) {
    return QXERR_INVALID_ARGUMENT;
  }
  Float result = number.zero() ? Float(0) : Convert(number, exponent);
  *value = layout.negative ? -result : result;
  return QXERR_OK;
}

}  // namespace

template <Variant V>
int32_t ScanLong(const CLocale* locale, const UnitOf<V>* text, int32_t* value) {
  *value = 0;
  DigitReader<V> digits(locale, DigitSet::kLocaleClass);
  const UnitOf<V>* first = digits.FirstDigit(text);
  if (first == nullptr) return QXERR_INVALID_ARGUMENT;
  NumberLayout<V> layout = ReadNumberLayout<V>(locale, text, ExponentSearch::kNone);
  // A decimal point ends an integer like any other character.
  layout.decimal = 0;
  LongSink number;
  WalkDigits(digits, layout, first, number);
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

QXW32_INSTANTIATE_NUMBER_SCAN(Variant::kNarrow)
QXW32_INSTANTIATE_NUMBER_SCAN(Variant::kWide)
QXW32_INSTANTIATE_NUMBER_SCAN(Variant::kMulti)

#undef QXW32_INSTANTIATE_NUMBER_SCAN

}  // namespace qxw32
