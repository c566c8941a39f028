/*
 * Fills the caller's conventions record from a locale's numeric and monetary data, and picks the
 * layout pattern for a currency amount. Separators are cut to their first character, while
 * grouping, sign and symbol texts are copied as whole slots. The placement numbers go out
 * unchanged; the pattern lookup is what brings unusual values into range.
 */
#include "numeric/conventions.h"

#include <cstring>

namespace qxw32 {
namespace {

// Slots of the record and of the data block have the same size in every variant.
template <class Unit, size_t N>
void CopySlot(Unit (&out)[N], const Unit (&slot)[N]) {
  // Stopping at N - 1 leaves room for the terminator even when the slot has none.
  size_t i = 0;
  for (; i + 1 < N && slot[i] != 0; ++i) out[i] = slot[i];
  out[i] = 0;
}

// Rows by sign position, columns by precedes * 2 + separated.
constexpr const char* kCurrencyPatterns[5][4] = {
    {"(v$)", "(v $)", "($v)", "($ v)"},
    {"-v$", "-v $", "-$v", "-$ v"},
    {"v$-", "v $-", "$v-", "$ v-"},
    {"v-$", "v -$", "-$v", "-$ v"},
    {"v$-", "v $-", "$-v", "$ -v"},
};

}  // namespace

template <Variant V>
void FillConvInfo(const CLocale* locale, QXConvInfo* info) {
  ConvInfoOf<V>& out = ConvInfoLayout<V>::Of(*info);
  std::memset(&out, 0, sizeof(out));
  Conventions<V> c = ConventionsOf<V>(locale);
  CopyFirstChar<V>(locale, out.decimalPoint, c.numeric.decimal_point);
  CopyFirstChar<V>(locale, out.thousandsSeparator, c.numeric.thousands_separator);
  CopySlot(out.grouping, c.numeric.grouping);
  CopySlot(out.internationalCurrencySymbol, c.monetary.international_currency_symbol);
  CopySlot(out.currencySymbol, c.monetary.currency_symbol);
  CopyFirstChar<V>(locale, out.monetaryDecimalPoint, c.monetary.monetary_decimal_point);
  CopyFirstChar<V>(locale, out.monetaryThousandsSeparator, c.monetary.monetary_thousands_separator);
  CopySlot(out.monetaryGrouping, c.monetary.monetary_grouping);
  CopySlot(out.positiveSign, c.monetary.positive_sign);
  CopySlot(out.negativeSign, c.monetary.negative_sign);
  // These values are matched by position, so their order must follow the record's fields.
  out.monetary = {c.monetary.international_fraction_digits, c.monetary.fraction_digits,
                  c.monetary.positive_symbol_precedes,      c.monetary.positive_separated_by_space,
                  c.monetary.negative_symbol_precedes,      c.monetary.negative_separated_by_space,
                  c.monetary.positive_sign_position,        c.monetary.negative_sign_position};
  CopySlot(out.exponentCharacter, c.numeric.exponent_character);
  CopySlot(out.listSeparator, c.numeric.list_separator);
}

const char* CurrencyPattern(uint8_t sign_position, uint8_t symbol_precedes, uint8_t separated_by_space) {
  // Position 1 with precedes 1 and separated 0 selects row 1, column 2: "-$v".
  int row = sign_position <= kSignAfterSymbol ? sign_position : kSignParentheses;
  // Testing for exactly 1 keeps the column within 0 to 3; 255 in both arguments gives column 0.
  int column = (symbol_precedes == 1 ? 2 : 0) + (separated_by_space == 1 ? 1 : 0);
  return kCurrencyPatterns[row][column];
}

// The template's body is visible only here, so each variant used from other files must be
// instantiated here to link.
template void FillConvInfo<Variant::kNarrow>(const CLocale*, QXConvInfo*);
template void FillConvInfo<Variant::kWide>(const CLocale*, QXConvInfo*);
template void FillConvInfo<Variant::kMulti>(const CLocale*, QXConvInfo*);

}  // namespace qxw32
