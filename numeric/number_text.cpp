#include "numeric/number_text.h"

#include "numeric/conventions.h"

namespace qxw32 {
namespace {

template <Variant V>
const UnitOf<V>* SignOrDefault(const UnitOf<V>* sign, const UnitOf<V>* fallback) {
  return *sign != 0 ? sign : fallback;
}

template <Variant V>
bool Holds(const CLocale* locale, const UnitOf<V>* text, const UnitOf<V>* symbol) {
  return *symbol != 0 && FindSubstring<V>(locale, text, symbol) != nullptr;
}

// The first occurrence of sub in s, each character compared through the locale's upper-case
// mapping; *end receives the position after it. Unlike StrStri it copies nothing, so that the
// scanners allocate nothing.
template <Variant V>
const UnitOf<V>* FindIgnoringCase(const CLocale* locale, const UnitOf<V>* s, const UnitOf<V>* sub,
                                  const UnitOf<V>** end) {
  using T = StringTraits<V>;
  auto upper = [locale](uint16_t code) {
    return ToCase<V>(locale, static_cast<CharCode<V>>(code), CaseMapping::kUpper);
  };
  for (const UnitOf<V>* start = s; *start != 0; start = T::Next(locale, start)) {
    const UnitOf<V>* p = start;
    const UnitOf<V>* q = sub;
    while (*q != 0 && *p != 0 && upper(T::Read(locale, p)) == upper(T::Read(locale, q))) {
      p = T::Next(locale, p);
      q = T::Next(locale, q);
    }
    if (*q == 0) {
      *end = p;
      return start;
    }
    if (*p == 0) return nullptr;
  }
  return nullptr;
}

// A sign before the exponent (or anywhere, without one) gives the number's sign; one at or
// after the exponent, searched from there, the exponent's.
template <Variant V>
void ApplySign(const CLocale* locale, const UnitOf<V>* text, const UnitOf<V>* sign, bool negative,
               NumberLayout<V>* layout) {
  const UnitOf<V>* found = FindSubstring<V>(locale, text, sign);
  if (layout->exponent_start == nullptr) {
    if (found != nullptr) layout->negative = negative;
    return;
  }
  if (found != nullptr && found < layout->exponent_start) layout->negative = negative;
  if (FindSubstring<V>(locale, layout->exponent_start, sign) != nullptr) layout->negative_exponent = negative;
}

}  // namespace

template <Variant V>
NumberLayout<V> ReadNumberLayout(const CLocale* locale, const UnitOf<V>* text, ExponentSearch search) {
  static constexpr UnitOf<V> kMinus[] = {'-', 0};
  static constexpr UnitOf<V> kPlus[] = {'+', 0};
  Conventions<V> c = ConventionsOf<V>(locale);
  NumberLayout<V> layout;
  bool money = Holds<V>(locale, text, c.monetary.currency_symbol) ||
               Holds<V>(locale, text, c.monetary.international_currency_symbol);
  if (money) {
    layout.group = FirstCharCode<V>(locale, c.monetary.monetary_thousands_separator);
    layout.decimal = FirstCharCode<V>(locale, c.monetary.monetary_decimal_point);
  } else {
    layout.group = FirstCharCode<V>(locale, c.numeric.thousands_separator);
    layout.decimal = FirstCharCode<V>(locale, c.numeric.decimal_point);
    if (search == ExponentSearch::kIgnoringCase && c.numeric.exponent_character[0] != 0) {
      layout.exponent_start = FindIgnoringCase<V>(locale, text, c.numeric.exponent_character, &layout.exponent_end);
    }
  }
  if (FindChar<V>(locale, text, '(') != nullptr && FindChar<V>(locale, text, ')') != nullptr) layout.negative = true;
  // The positive sign comes second, so that a text holding both is positive.
  ApplySign<V>(locale, text, SignOrDefault<V>(c.monetary.negative_sign, kMinus), true, &layout);
  ApplySign<V>(locale, text, SignOrDefault<V>(c.monetary.positive_sign, kPlus), false, &layout);
  return layout;
}

template NumberLayout<Variant::kNarrow> ReadNumberLayout<Variant::kNarrow>(const CLocale*, const char*,
                                                                           ExponentSearch);
template NumberLayout<Variant::kWide> ReadNumberLayout<Variant::kWide>(const CLocale*, const char16_t*,
                                                                       ExponentSearch);
template NumberLayout<Variant::kMulti> ReadNumberLayout<Variant::kMulti>(const CLocale*, const char*,
                                                                         ExponentSearch);

}  // namespace qxw32
