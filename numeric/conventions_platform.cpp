// The numeric and monetary categories filled from the host's conventions.
#include <algorithm>
#include <iterator>

#include "charset/host_code_page.h"
#include "config/host_locale_info.h"
#include "numeric/monetary_category.h"
#include "numeric/numeric_category.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

// The host writes a grouping as sizes separated by ';' ("3;2;0"), a final 0 meaning that the
// last size repeats. The block holds sizes as bytes, the last repeating; a host grouping that
// does not repeat ends in a size no number reaches.
void GroupingFromHost(uint32_t lcid, uint32_t item, char (&grouping)[kGroupingSize]) {
  char text[64];
  // sizes is copied out only at the end, so a failed query leaves the caller's grouping as it was.
  if (!HostLocaleTextUtf8(lcid, item, text, sizeof(text))) return;
  char sizes[kGroupingSize] = {};
  size_t n = 0;
  bool repeats = false;
  // "3;2;0" gives the bytes 3, 2, 0: the final 0 sets repeats and is not stored as a size. "3"
  // alone gives 3, 255. An empty text clears the grouping to zeros.
  for (const char* p = text; *p != '\0';) {
    unsigned size = 0;
    // The value stops growing once it reaches 1000, so it stays below 10000 and cannot overflow,
    // while the remaining digits are still consumed.
    for (; *p >= '0' && *p <= '9'; ++p) size = size < 1000 ? size * 10 + static_cast<unsigned>(*p - '0') : size;
    if (*p == ';') ++p;
    // A character that is neither a digit nor ';' also reads as size 0 and stops here, so the loop
    // ends on malformed text too.
    if (size == 0) {
      repeats = true;
      break;
    }
    // The last byte is left 0 to end the list. Sizes of 255 and more become 254, because 255 is
    // the mark appended below for a grouping that does not repeat.
    if (n + 1 < kGroupingSize) sizes[n++] = static_cast<char>(size < 255 ? size : 254);
  }
  if (n > 0 && !repeats && n + 1 < kGroupingSize) sizes[n++] = static_cast<char>(255);
  std::copy(std::begin(sizes), std::end(sizes), std::begin(grouping));
}

// Returns keep for an answer outside 0 to 254; 255 is shut out because it equals
// kMonetaryNotAvailable. Callers pass the field's present value, which then stays.
uint8_t DigitsFromHost(uint32_t lcid, uint32_t item, uint8_t keep) {
  int digits = HostLocaleNumber(lcid, item, -1);
  return digits >= 0 && digits < 255 ? static_cast<uint8_t>(digits) : keep;
}

}  // namespace

template <Variant V>
int32_t NumericCategory<V>::LoadPlatform(uint32_t lcid) {
  Data* d = block();
  // std::size counts units, not bytes, so a wide slot is not taken for longer than it is.
  HostLocaleText(lcid, lctype::kListSeparator, d->list_separator, std::size(d->list_separator));
  HostLocaleText(lcid, lctype::kDecimal, d->decimal_point, std::size(d->decimal_point));
  HostLocaleText(lcid, lctype::kThousand, d->thousands_separator, std::size(d->thousands_separator));
  GroupingFromHost(lcid, lctype::kGrouping, d->grouping);
  // Printing and scanning need a decimal point.
  if (d->decimal_point[0] == 0) CopyAsciiToSlot(d->decimal_point, std::size(d->decimal_point), ".");
  SetName(kPlatformCategoryName);
  return QXERR_OK;
}

template <Variant V>
int32_t MonetaryCategory<V>::LoadPlatform(uint32_t lcid) {
  // The fields are written straight into the live block, not staged as in Load.
  Data* d = block();
  HostLocaleText(lcid, lctype::kCurrency, d->currency_symbol, std::size(d->currency_symbol));
  HostLocaleText(lcid, lctype::kInternationalSymbol, d->international_currency_symbol,
                 std::size(d->international_currency_symbol));
  HostLocaleText(lcid, lctype::kPositiveSign, d->positive_sign, std::size(d->positive_sign));
  HostLocaleText(lcid, lctype::kNegativeSign, d->negative_sign, std::size(d->negative_sign));
  HostLocaleText(lcid, lctype::kMonetaryDecimal, d->monetary_decimal_point, std::size(d->monetary_decimal_point));
  HostLocaleText(lcid, lctype::kMonetaryThousand, d->monetary_thousands_separator,
                 std::size(d->monetary_thousands_separator));
  GroupingFromHost(lcid, lctype::kMonetaryGrouping, d->monetary_grouping);
  d->fraction_digits = DigitsFromHost(lcid, lctype::kCurrencyDigits, d->fraction_digits);
  d->international_fraction_digits =
      DigitsFromHost(lcid, lctype::kInternationalCurrencyDigits, d->international_fraction_digits);

  // Positive format -> (symbol precedes, separated by space).
  static constexpr uint8_t kPositive[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
  int positive = HostLocaleNumber(lcid, lctype::kPositiveCurrency, -1);
  // An answer outside the table leaves both fields as they were. Format 2 gives {1, 1}: the symbol
  // first, then a space, then the number.
  if (positive >= 0 && positive < 4) {
    d->positive_symbol_precedes = kPositive[positive][0];
    d->positive_separated_by_space = kPositive[positive][1];
  }
  // Negative format -> (symbol precedes, separated by space, sign position).
  static constexpr uint8_t kNegative[11][3] = {{1, 0, 0}, {1, 0, 1}, {1, 0, 4}, {1, 0, 2}, {0, 0, 0}, {0, 0, 1},
                                               {0, 0, 3}, {0, 0, 4}, {0, 1, 1}, {1, 1, 1}, {0, 1, 2}};
  int negative = HostLocaleNumber(lcid, lctype::kNegativeCurrency, -1);
  // The third column uses the sign positions of monetary_data.h. Format 5 gives {0, 0, 1}: the
  // symbol follows without a space and the sign stands before everything, as in "-1.1$".
  if (negative >= 0 && negative < 11) {
    d->negative_symbol_precedes = kNegative[negative][0];
    d->negative_separated_by_space = kNegative[negative][1];
    d->negative_sign_position = kNegative[negative][2];
  }
  SetName(kPlatformCategoryName);
  return QXERR_OK;
}

template int32_t NumericCategory<Variant::kNarrow>::LoadPlatform(uint32_t);
template int32_t NumericCategory<Variant::kWide>::LoadPlatform(uint32_t);
template int32_t NumericCategory<Variant::kMulti>::LoadPlatform(uint32_t);
// monetary_category.cpp instantiates the class where this body is not visible, so LoadPlatform has
// to be instantiated here.
template int32_t MonetaryCategory<Variant::kNarrow>::LoadPlatform(uint32_t);
template int32_t MonetaryCategory<Variant::kWide>::LoadPlatform(uint32_t);
template int32_t MonetaryCategory<Variant::kMulti>::LoadPlatform(uint32_t);

}  // namespace qxw32
