// The monetary conversions: the amount in fixed notation with the locale's monetary separators,
// laid out around the currency symbol and the sign by the locale's placement pattern.
#include "numeric/print_context.h"

namespace qxw32 {
namespace {

// A locale without fraction digits (the C/POSIX one has none) prints cents, as strfmon does.
constexpr int kDefaultFractionDigits = 2;

int FractionDigits(uint8_t locale_value) {
  if (locale_value == kMonetaryNotAvailable) return kDefaultFractionDigits;
  return locale_value > kMaxPrintPrecision ? kMaxPrintPrecision : locale_value;
}

// The layout of an amount. A positive amount without a sign position of its own (a host
// locale's never has one) gets its sign text in front, which is mostly empty, rather than
// parentheses, which say that an amount is negative.
const char* PatternOf(const QXMonetaryBytes& m, bool negative, bool parentheses) {
  if (negative) {
    return CurrencyPattern(parentheses ? kSignParentheses : m.negativeSignPosition, m.negativeSymbolPrecedes,
                           m.negativeSeparatedBySpace);
  }
  uint8_t position = m.positiveSignPosition <= kSignAfterSymbol ? m.positiveSignPosition : kSignBeforeAll;
  return CurrencyPattern(position, m.positiveSymbolPrecedes, m.positiveSeparatedBySpace);
}

}  // namespace

template <Variant V>
bool PrintMoney(PrintContext<V>& c, const PrintDirective& directive, const PrintArgument& value) {
  using Unit = UnitOf<V>;
  static constexpr Unit kEmpty[] = {0};
  static constexpr Unit kMinus[] = {'-', 0};
  const auto& monetary = c.conventions.monetary;
  const bool international = directive.conversion == 'I';
  const QXMonetaryBytes bytes = {monetary.international_fraction_digits, monetary.fraction_digits,
                                 monetary.positive_symbol_precedes,      monetary.positive_separated_by_space,
                                 monetary.negative_symbol_precedes,      monetary.negative_separated_by_space,
                                 monetary.positive_sign_position,        monetary.negative_sign_position};

  int precision = directive.precision >= 0 ? (directive.precision > kMaxPrintPrecision ? kMaxPrintPrecision : directive.precision)
                                      : FractionDigits(international ? bytes.internationalFractionDigits
                                                                     : bytes.fractionDigits);
  DecimalNumber number;
  if (!DecimalOf(value, Notation::kFixed, precision, false, &number)) return false;
  if (number.special != Special::kNone) {
    EmitField<V>(c.locale, c.sink, directive.width, directive.left, false,
                 [&](auto& field) { field.Ascii(SpecialText(number), 4); });
    return true;
  }

  const Unit* currency = directive.no_symbol ? kEmpty
                         : international ? monetary.international_currency_symbol
                                         : monetary.currency_symbol;
  size_t currency_chars = CharCount<V>(c.locale, currency);
  // The fourth character of an international symbol ("USD ") separates it from the amount, which
  // the pattern does too.
  if (international && currency_chars > 1) {
    const Unit* last = currency;
    for (size_t i = 1; i < currency_chars; ++i) last = StringTraits<V>::Next(c.locale, last);
    if (StringTraits<V>::Read(c.locale, last) == ' ') --currency_chars;
  }
  // The negative sign is "-" when the locale has none, as the number scanners read it.
  const Unit* sign = number.negative ? (*monetary.negative_sign != 0 ? monetary.negative_sign : kMinus)
                                     : monetary.positive_sign;
  uint16_t point = FirstCharCode<V>(c.locale, monetary.monetary_decimal_point);
  if (point == 0) point = c.DecimalPoint();
  const Grouping* grouping = directive.group ? c.MonetaryGrouping() : nullptr;

  const char* pattern = international ? "$ -v" : PatternOf(bytes, number.negative, directive.parentheses);
  EmitField<V>(c.locale, c.sink, directive.width, directive.left, false, [&](auto& field) {
    for (const char* p = pattern; *p != 0; ++p) {
      switch (*p) {
        case '$': field.Text(currency, currency_chars); break;
        case '-': field.Text(sign, CharCount<V>(c.locale, sign)); break;
        case 'v': {
          size_t first_group;
          size_t integer_chars = number.integer_count + Separators(grouping, number.integer_count, &first_group);
          if (directive.left_precision > 0 && static_cast<size_t>(directive.left_precision) > integer_chars) {
            field.Fill(directive.zero && directive.width >= 0 ? '0' : directive.fill, directive.left_precision - integer_chars);
          }
          field.Digits(number.integer, number.integer_count, grouping);
          if (number.fraction_count != 0 || directive.alternate) field.Code(point);
          field.Digits(number.fraction, number.fraction_count, nullptr);
          break;
        }
        case ' ':
          // The blank separates the symbol; without one there is nothing to separate.
          if (currency_chars != 0) field.Ascii(" ", 1);
          break;
        default: field.Ascii(p, 1); break;
      }
    }
  });
  return true;
}

template bool PrintMoney<Variant::kNarrow>(PrintContext<Variant::kNarrow>&, const PrintDirective&, const PrintArgument&);
template bool PrintMoney<Variant::kWide>(PrintContext<Variant::kWide>&, const PrintDirective&, const PrintArgument&);
template bool PrintMoney<Variant::kMulti>(PrintContext<Variant::kMulti>&, const PrintDirective&, const PrintArgument&);

}  // namespace qxw32
