// What the number scanners (integer, floating and BCD) read from a text before its digits: the
// separators that apply, the signs, parentheses and currency symbols found anywhere in the text,
// and where an exponent would start; and how they read a digit.
#pragma once

#include <cstdint>

#include "ctype/string_ops.h"
#include "locale/locale.h"

namespace qxw32 {

// Which characters are digits: those of the locale's digit class, or "0".."9" alone. Either
// way only "0".."9" have values, so a class that lists other characters gains nothing.
enum class DigitSet { kLocaleClass, kAscii };

template <Variant V>
class DigitReader {
 public:
  DigitReader(const CLocale* locale, DigitSet set) : locale_(locale) {
    if (set == DigitSet::kAscii) return;
    auto classes = CtypeOf<V>(locale)->class_table;
    digits_ = 0;
    for (uint16_t d = 0; d < 10; ++d) {
      if ((LookupClass(classes, static_cast<CharCode<V>>('0' + d)) & ~kClassReserved & kClassDigit) != 0) {
        digits_ |= static_cast<uint16_t>(1u << d);
      }
    }
  }

  // The digit's value, or -1 for a character that is no digit (the terminator among them).
  int Value(uint16_t code) const {
    unsigned value = static_cast<uint16_t>(code - '0');
    return value <= 9 && ((digits_ >> value) & 1) != 0 ? static_cast<int>(value) : -1;
  }
  uint16_t Read(const UnitOf<V>* p) const { return StringTraits<V>::Read(locale_, p); }
  const UnitOf<V>* Next(const UnitOf<V>* p) const { return StringTraits<V>::Next(locale_, p); }
  // The first digit at or after p; null when the text has none.
  const UnitOf<V>* FirstDigit(const UnitOf<V>* p) const {
    for (; *p != 0; p = Next(p)) {
      if (Value(Read(p)) >= 0) return p;
    }
    return nullptr;
  }

 private:
  const CLocale* locale_;
  uint16_t digits_ = 0x3FF;  // bit d: "0" + d is a digit
};

enum class ExponentSearch { kNone, kIgnoringCase };

template <Variant V>
struct NumberLayout {
  uint16_t group = 0;    // 0: no group separator
  uint16_t decimal = 0;  // 0: no decimal point
  // The locale's exponent text where it first occurs; both null when it does not or was not
  // looked for (integers, amounts of money).
  const UnitOf<V>* exponent_start = nullptr;
  const UnitOf<V>* exponent_end = nullptr;
  const UnitOf<V>* first_digit = nullptr;  // null: the text holds no digit
  bool negative = false;
  bool negative_exponent = false;
};

template <Variant V>
NumberLayout<V> ReadNumberLayout(const CLocale* locale, const UnitOf<V>* text, ExponentSearch search,
                                 const DigitReader<V>& digits);

// Walks the number that starts at the digit first: integer digits, group separators skipped
// between them, then at the decimal point the fraction digits, handing each digit to
// sink.Integer or sink.Fraction. Answers the position after the number; null when the decimal
// point has no digit after it. The decimal point is looked for before the group separator.
template <Variant V, class Sink>
const UnitOf<V>* WalkDigits(const DigitReader<V>& digits, const NumberLayout<V>& layout, const UnitOf<V>* first,
                            Sink& sink) {
  const UnitOf<V>* p = first;
  for (;; p = digits.Next(p)) {
    uint16_t code = digits.Read(p);
    for (int d; (d = digits.Value(code)) >= 0; code = digits.Read(p)) {
      sink.Integer(d);
      p = digits.Next(p);
    }
    if (code == 0) return p;
    if (code == layout.decimal) break;
    if (code != layout.group) return p;
  }
  p = digits.Next(p);
  int d = digits.Value(digits.Read(p));
  if (d < 0) return nullptr;
  for (; d >= 0; d = digits.Value(digits.Read(p))) {
    sink.Fraction(d);
    p = digits.Next(p);
  }
  return p;
}

// Exponent digits accumulate up to this; any number that far out of range is out of every
// type's range, and the sum stays far from overflowing.
constexpr int32_t kExponentLimit = 1000000;

// The exponent written after the exponent text: from the first digit after exponent_end while
// digits last. False when no digit follows.
template <Variant V>
bool ReadExponent(const DigitReader<V>& digits, const NumberLayout<V>& layout, int32_t* exponent) {
  const UnitOf<V>* p = digits.FirstDigit(layout.exponent_end);
  if (p == nullptr) return false;
  int32_t value = 0;
  for (int d; (d = digits.Value(digits.Read(p))) >= 0; p = digits.Next(p)) {
    if (value < kExponentLimit) value = value * 10 + d;
  }
  *exponent = layout.negative_exponent ? -value : value;
  return true;
}

}  // namespace qxw32
