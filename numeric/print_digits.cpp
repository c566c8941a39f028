#include "numeric/print_digits.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "numeric/decimal_digits.h"
#include "numeric/print_integer.h"
#include "qxw32/status.h"

namespace qxw32 {
namespace {

// Significant digits and the decimal exponent of the first: d1.d2d3... * 10^exponent.
struct Scientific {
  const char* digits;
  int count;
  int exponent;
};

void SetFixed(DecimalNumber* out, const char* integer, size_t integer_count, const char* fraction, size_t fraction_count) {
  out->exponent_form = false;
  out->integer = integer;
  out->integer_count = integer_count;
  out->fraction = fraction;
  out->fraction_count = fraction_count;
}

size_t TrimmedCount(const char* digits, size_t count) {
  while (count != 0 && digits[count - 1] == '0') --count;
  return count;
}

void LayOutExponent(const Scientific& s, bool trim_zeros, DecimalNumber* out) {
  out->exponent_form = true;
  out->exponent = s.exponent;
  out->integer = s.digits;
  out->integer_count = 1;
  out->fraction = s.digits + 1;
  out->fraction_count = static_cast<size_t>(s.count - 1);
  if (trim_zeros) out->fraction_count = TrimmedCount(out->fraction, out->fraction_count);
}

// "g": fixed notation when the exponent lies in -4..significant-1, with significant - 1 -
// exponent digits after the point, else exponent notation. The digits are already rounded to
// the significant count, which is what fixed notation keeps too. s.digits must not lie in
// out->storage.
void LayOutGeneral(const Scientific& s, bool trim_zeros, DecimalNumber* out) {
  if (s.exponent < -4 || s.exponent >= s.count) {
    LayOutExponent(s, trim_zeros, out);
    return;
  }
  char* text = out->storage;
  if (s.exponent >= 0) {
    size_t integer = static_cast<size_t>(s.exponent) + 1;
    std::memcpy(text, s.digits, static_cast<size_t>(s.count));
    SetFixed(out, text, integer, text + integer, static_cast<size_t>(s.count) - integer);
  } else {
    // 0.000ddd: the zeros of the fraction come before the digits.
    size_t zeros = static_cast<size_t>(-s.exponent - 1);
    text[0] = '0';
    std::memset(text + 1, '0', zeros);
    std::memcpy(text + 1 + zeros, s.digits, static_cast<size_t>(s.count));
    SetFixed(out, text, 1, text + 1, zeros + static_cast<size_t>(s.count));
  }
  if (trim_zeros) out->fraction_count = TrimmedCount(out->fraction, out->fraction_count);
}

// to_chars's scientific text "[-]d[.ddd]e[+-]xx" as its digits (copied to digits) and exponent.
Scientific ReadScientific(const char* text, const char* end, char* digits) {
  const char* p = text;
  if (*p == '-') ++p;
  int count = 0;
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  int exponent = 0;
  bool negative = p + 1 < end && p[1] == '-';
  for (p += 2; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  return {digits, count, negative ? -exponent : exponent};
}

// A double in fixed notation with at most kMaxExactPrecision digits after the point, when the
// rounded value times 10^precision fits in 64 bits: the digits are those of the integer nearest
// to m * 5^precision * 2^(e + precision), ties to even, for the double m * 2^e, which 128-bit
// integers hold exactly. The same correctly rounded digits std::to_chars gives, in a fraction of
// its time for the amounts most formats print; false for the other values.
constexpr int kMaxExactPrecision = 8;

bool ExactFixed(double value, int precision, DecimalNumber* out) {
  if (precision > kMaxExactPrecision) return false;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const auto biased = static_cast<int>(bits >> 52 & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t m = biased == 0 ? fraction : fraction | uint64_t{1} << 52;
  const int shift = (biased == 0 ? -1074 : biased - 1075) + precision;
  static constexpr uint32_t kFives[kMaxExactPrecision + 1] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
  const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kFives[precision];  // below 2^72
  unsigned __int128 rounded;
  if (shift >= 0) {
    if (shift > 63) return false;
    rounded = scaled << shift;
  } else if (shift <= -80) {
    rounded = 0;  // below a quarter
  } else {
    const int k = -shift;
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (k - 1);
    const unsigned __int128 rest = scaled & ((half << 1) - 1);
    rounded = scaled >> k;
    if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
  }
  if (rounded >> 64 != 0) return false;
  // Backwards from the middle of the storage: at least one integer digit and precision others.
  char* end = out->storage + 32;
  char* first = IntegerDigits(static_cast<uint64_t>(rounded), 10, false, end);
  while (end - first < precision + 1) *--first = '0';
  const auto integer_count = static_cast<size_t>(end - first - precision);
  SetFixed(out, first, integer_count, first + integer_count, static_cast<size_t>(precision));
  return true;
}

template <class Float>
void DecimalFromFloat(Float value, Notation notation, int precision, bool trim_zeros, DecimalNumber* out) {
  out->negative = std::signbit(value);
  out->special = std::isnan(value) ? Special::kNaN : std::isinf(value) ? Special::kInfinity : Special::kNone;
  if (out->special != Special::kNone) return;
  char* text = out->storage;
  char* limit = out->storage + sizeof(out->storage);
  if (notation == Notation::kFixed) {
    if constexpr (std::is_same_v<Float, double>) {
      if (ExactFixed(value, precision, out)) return;
    }
    std::to_chars_result r = std::to_chars(text, limit, value, std::chars_format::fixed, precision);
    const char* digits = out->negative ? text + 1 : text;
    // Exactly precision digits follow the point, which is missing without them.
    const char* point = precision == 0 ? r.ptr : r.ptr - precision - 1;
    SetFixed(out, digits, static_cast<size_t>(point - digits), r.ptr - precision, static_cast<size_t>(precision));
    return;
  }
  // At most kMaxPrintPrecision + 1 digits, beside the storage that LayOutGeneral writes.
  char scientific[kMaxPrintPrecision + 16];
  int digits_after_first = notation == Notation::kExponent ? precision : (precision < 1 ? 1 : precision) - 1;
  std::to_chars_result r = std::to_chars(scientific, scientific + sizeof scientific, value,
                                         std::chars_format::scientific, digits_after_first);
  char* digits = text + sizeof(out->storage) / 2;
  Scientific s = ReadScientific(scientific, r.ptr, digits);
  if (notation == Notation::kExponent) {
    LayOutExponent(s, false, out);
  } else {
    LayOutGeneral(s, trim_zeros, out);
  }
}

}  // namespace

void DecimalFromDouble(double value, Notation notation, int precision, bool trim_zeros, DecimalNumber* out) {
  DecimalFromFloat(value, notation, precision, trim_zeros, out);
}

void DecimalFromLongDouble(long double value, Notation notation, int precision, bool trim_zeros, DecimalNumber* out) {
  DecimalFromFloat(value, notation, precision, trim_zeros, out);
}

bool DecimalFromBCD(const QXBCD* bcd, Notation notation, int precision, bool trim_zeros, DecimalNumber* out) {
  DecimalDigits number;
  if (bcd == nullptr || DigitsFromBCD(*bcd, &number) != QXERR_OK) return false;
  out->special = Special::kNone;
  out->negative = number.negative;
  char* text = out->storage;
  if (notation == Notation::kFixed) {
    RoundToFractionDigits(number, precision);
    // The digit at place i after the point (negative: before it), 0 outside the digits.
    auto digit_at = [&](int place) {
      int index = number.point + place;
      return index >= 0 && index < number.count ? number.digits[index] : '0';
    };
    size_t integer = number.point > 0 ? static_cast<size_t>(number.point) : 1;
    for (size_t i = 0; i < integer; ++i) text[i] = digit_at(static_cast<int>(i) - static_cast<int>(integer));
    for (int i = 0; i < precision; ++i) text[integer + static_cast<size_t>(i)] = digit_at(i);
    SetFixed(out, text, integer, text + integer, static_cast<size_t>(precision));
    return true;
  }
  int significant = notation == Notation::kExponent ? precision + 1 : (precision < 1 ? 1 : precision);
  RoundToSignificantDigits(number, significant);
  char* digits = text + sizeof(out->storage) / 2;
  std::memcpy(digits, number.digits, static_cast<size_t>(number.count));
  std::memset(digits + number.count, '0', static_cast<size_t>(significant - number.count));
  Scientific s = {digits, significant, number.count == 0 ? 0 : number.point - 1};
  if (notation == Notation::kExponent) {
    LayOutExponent(s, false, out);
  } else {
    LayOutGeneral(s, trim_zeros, out);
  }
  return true;
}

}  // namespace qxw32
