#include "numeric/number_text.h"

#include "numeric/conventions.h"

namespace qxw32 {
namespace {

// One pass over the text finds everything a number's reading depends on, so that the scanners
// read each character once more for the digits and no more.
template <Variant V>
class LayoutPass {
 public:
  using Unit = UnitOf<V>;
  using T = StringTraits<V>;

  explicit LayoutPass(const CLocale* locale) : locale_(locale) {
    const CtypeData<V>* ctype = CtypeOf<V>(locale);
    int index = ctype->upper_index;
    if (index >= 0 && index < ctype->translation_count) upper_ = ctype->translation_tables[index];
  }

  // A text to look for; an empty one is never found.
  struct Pattern {
    const Unit* text;
    uint16_t first;  // its first character, upper-cased for a pattern matched regardless of case
  };
  Pattern Exact(const Unit* text) const { return {text, *text != 0 ? T::Read(locale_, text) : uint16_t{0}}; }
  Pattern IgnoringCase(const Unit* text) const { return {text, *text != 0 ? Upper(T::Read(locale_, text)) : uint16_t{0}}; }

  // The end of pattern where it occurs at p; null where it does not.
  const Unit* MatchAt(const Unit* p, const Unit* pattern, bool ignoring_case) const {
    for (const Unit* q = pattern; *q != 0; q = T::Next(locale_, q)) {
      if (*p == 0) return nullptr;
      uint16_t a = T::Read(locale_, p), b = T::Read(locale_, q);
      if (ignoring_case ? Upper(a) != Upper(b) : a != b) return nullptr;
      p = T::Next(locale_, p);
    }
    return p;
  }

  uint16_t Upper(uint16_t code) const {
    return upper_ != nullptr ? MapChar<V>(upper_, static_cast<CharCode<V>>(code)) : code;
  }

 private:
  const CLocale* locale_;
  typename CtypeData<V>::TranslationTable upper_ = nullptr;
};

// Where a sign first occurs, and whether it occurs at or after the exponent text.
template <class Unit>
struct SignSeen {
  const Unit* first = nullptr;
  bool after_exponent = false;
};

}  // namespace

template <Variant V>
NumberLayout<V> ReadNumberLayout(const CLocale* locale, const UnitOf<V>* text, ExponentSearch search,
                                 const DigitReader<V>& digits) {
  using Unit = UnitOf<V>;
  using T = StringTraits<V>;
  static constexpr Unit kMinus[] = {'-', 0};
  static constexpr Unit kPlus[] = {'+', 0};
  static constexpr Unit kNone[] = {0};
  Conventions<V> c = ConventionsOf<V>(locale);
  LayoutPass<V> pass(locale);
  auto currency = pass.Exact(c.monetary.currency_symbol);
  auto international = pass.Exact(c.monetary.international_currency_symbol);
  auto exponent = pass.IgnoringCase(search == ExponentSearch::kIgnoringCase ? c.numeric.exponent_character : kNone);
  auto minus = pass.Exact(*c.monetary.negative_sign != 0 ? c.monetary.negative_sign : kMinus);
  auto plus = pass.Exact(*c.monetary.positive_sign != 0 ? c.monetary.positive_sign : kPlus);

  const bool has_currency = *currency.text != 0, has_international = *international.text != 0;
  const bool has_exponent = *exponent.text != 0;
  // Digits make up most of a number's text: they are passed over at once, unless some text
  // looked for begins with one.
  auto is_digit = [](uint16_t code) { return code >= '0' && code <= '9'; };
  const bool skip_digits = !(has_currency && is_digit(currency.first)) &&
                           !(has_international && is_digit(international.first)) &&
                           !(has_exponent && is_digit(exponent.first)) && !is_digit(minus.first) &&
                           !is_digit(plus.first);

  bool money = false, open = false, close = false;
  const Unit* first_digit = nullptr;
  const Unit* exponent_start = nullptr;
  const Unit* exponent_end = nullptr;
  SignSeen<Unit> negative, positive;
  auto see_sign = [&](const Unit* p, uint16_t code, const typename LayoutPass<V>::Pattern& sign, SignSeen<Unit>& seen) {
    if (code != sign.first || pass.MatchAt(p, sign.text, false) == nullptr) return;
    if (seen.first == nullptr) seen.first = p;
    if (exponent_start != nullptr) seen.after_exponent = true;
  };
  for (const Unit* p = text; *p != 0; p = T::Next(locale, p)) {
    uint16_t code = T::Read(locale, p);
    if (is_digit(code)) {
      if (first_digit == nullptr && digits.Value(code) >= 0) first_digit = p;
      if (skip_digits && first_digit != nullptr) {
        // To the last digit of the run; the terminator is none.
        for (const Unit* next; is_digit(T::Read(locale, next = T::Next(locale, p)));) p = next;
        continue;
      }
    }
    open |= code == '(';
    close |= code == ')';
    if (!money && ((has_currency && code == currency.first && pass.MatchAt(p, currency.text, false)) ||
                   (has_international && code == international.first &&
                    pass.MatchAt(p, international.text, false)))) {
      money = true;
    }
    if (has_exponent && exponent_start == nullptr && pass.Upper(code) == exponent.first) {
      if (const Unit* end = pass.MatchAt(p, exponent.text, true)) {
        exponent_start = p;
        exponent_end = end;
      }
    }
    see_sign(p, code, minus, negative);
    see_sign(p, code, plus, positive);
  }

  NumberLayout<V> layout;
  if (money) {
    layout.group = FirstCharCode<V>(locale, c.monetary.monetary_thousands_separator);
    layout.decimal = FirstCharCode<V>(locale, c.monetary.monetary_decimal_point);
    exponent_start = exponent_end = nullptr;
    negative.after_exponent = positive.after_exponent = false;
  } else {
    layout.group = FirstCharCode<V>(locale, c.numeric.thousands_separator);
    layout.decimal = FirstCharCode<V>(locale, c.numeric.decimal_point);
  }
  layout.first_digit = first_digit;
  layout.exponent_start = exponent_start;
  layout.exponent_end = exponent_end;
  // A sign before the exponent (or anywhere, without one) gives the number's sign, one at or
  // after it the exponent's; the positive sign comes second, so that a text holding both is
  // positive.
  auto before_exponent = [&](const Unit* at) { return at != nullptr && (exponent_start == nullptr || at < exponent_start); };
  layout.negative = (open && close) || before_exponent(negative.first);
  if (before_exponent(positive.first)) layout.negative = false;
  layout.negative_exponent = negative.after_exponent && !positive.after_exponent;
  return layout;
}

template NumberLayout<Variant::kNarrow> ReadNumberLayout<Variant::kNarrow>(const CLocale*, const char*, ExponentSearch,
                                                                           const DigitReader<Variant::kNarrow>&);
template NumberLayout<Variant::kWide> ReadNumberLayout<Variant::kWide>(const CLocale*, const char16_t*, ExponentSearch,
                                                                           const DigitReader<Variant::kWide>&);
template NumberLayout<Variant::kMulti> ReadNumberLayout<Variant::kMulti>(const CLocale*, const char*, ExponentSearch,
                                                                           const DigitReader<Variant::kMulti>&);

}  // namespace qxw32
