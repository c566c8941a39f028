// What the conversions of one print call share: the locale, the sink, and the conventions read
// once for the whole format.
#pragma once

#include <cstdint>
#include <cstring>

#include "numeric/conventions.h"
#include "numeric/print_arguments.h"
#include "numeric/print_digits.h"
#include "numeric/print_field.h"
#include "numeric/print_sink.h"
#include "numeric/print_directive.h"

namespace qxw32 {

// The separators and groupings are read when a conversion first needs them: most formats
// need none.
template <Variant V>
class PrintContext {
 public:
  PrintContext(const CLocale* l, PrintSink<V>& s) : locale(l), sink(s), conventions(ConventionsOf<V>(l)) {}

  uint16_t DecimalPoint() {
    if (decimal_point_ == 0) {
      decimal_point_ = FirstCharCode<V>(locale, conventions.numeric.decimal_point);
      if (decimal_point_ == 0) decimal_point_ = '.';
    }
    return decimal_point_;
  }
  const Grouping* NumericGrouping() {
    if (!numeric_grouping_ready_) {
      numeric_grouping_ = {conventions.numeric.grouping, strnlen(conventions.numeric.grouping, kGroupingSize),
                           FirstCharCode<V>(locale, conventions.numeric.thousands_separator)};
      numeric_grouping_ready_ = true;
    }
    return &numeric_grouping_;
  }
  const Grouping* MonetaryGrouping() {
    if (!monetary_grouping_ready_) {
      monetary_grouping_ = {conventions.monetary.monetary_grouping,
                            strnlen(conventions.monetary.monetary_grouping, kGroupingSize),
                            FirstCharCode<V>(locale, conventions.monetary.monetary_thousands_separator)};
      monetary_grouping_ready_ = true;
    }
    return &monetary_grouping_;
  }

  const CLocale* const locale;
  PrintSink<V>& sink;
  const Conventions<V> conventions;

 private:
  uint16_t decimal_point_ = 0;
  bool numeric_grouping_ready_ = false;
  bool monetary_grouping_ready_ = false;
  Grouping numeric_grouping_;
  Grouping monetary_grouping_;
};

// The characters of a terminated locale text.
template <Variant V>
size_t CharCount(const CLocale* locale, const UnitOf<V>* text, size_t limit = SIZE_MAX) {
  if constexpr (V == Variant::kMulti) {
    size_t n = 0;
    for (; n < limit && *text != 0; ++n) text = StringTraits<V>::Next(locale, text);
    return n;
  } else {
    size_t n = 0;
    while (n < limit && text[n] != 0) ++n;
    return n;
  }
}

// The digits of a double, long double or BCD argument; false for a BCD record that is no number.
inline bool DecimalOf(const PrintArgument& value, Notation notation, int precision, bool trim_zeros,
                      DecimalNumber* out) {
  switch (value.kind) {
    case ArgumentKind::kLongDouble: DecimalFromLongDouble(value.extended, notation, precision, trim_zeros, out); return true;
    case ArgumentKind::kBCD:
      return DecimalFromBCD(static_cast<const QXBCD*>(value.address), notation, precision, trim_zeros, out);
    default: DecimalFromDouble(value.real, notation, precision, trim_zeros, out); return true;
  }
}

// The fixed texts of the values that have no digits.
inline const char* SpecialText(const DecimalNumber& number) {
  if (number.special == Special::kInfinity) return number.negative ? "-INF" : "+INF";
  return number.negative ? "-NAN" : "+NAN";
}

// Integer conversions, "%c" among them.
template <Variant V>
void PrintInteger(PrintContext<V>& c, const PrintDirective& directive, int32_t value);
// "e", "E", "f", "g", "G"; false for a BCD argument that is no BCD number.
template <Variant V>
bool PrintFloating(PrintContext<V>& c, const PrintDirective& directive, const PrintArgument& value);
// "M" and "I"; false as for PrintFloating.
template <Variant V>
bool PrintMoney(PrintContext<V>& c, const PrintDirective& directive, const PrintArgument& value);

}  // namespace qxw32
