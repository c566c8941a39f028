/*
 * Answers one numeric or monetary item: the locale's conventions are fetched for the variant, a
 * switch picks the slot, and the slot is copied out. The destination is untyped, so it must point
 * to units of the variant asked for.
 */
#include "numeric/conventions_items.h"

#include <iterator>

#include "locale/locale_item.h"
#include "numeric/conventions.h"

namespace qxw32 {

template <Variant V>
int32_t ConventionsItem(const CLocale& locale, uint16_t item, void* destination) {
  Conventions<V> c = ConventionsOf<V>(&locale);
  auto* out = static_cast<UnitOf<V>*>(destination);
  // The slot comes in by reference and so keeps its array type; a pointer parameter would lose the
  // length that std::size reads.
  auto text = [out](const auto& slot) { CopyItemText(out, slot, std::size(slot)); };
  switch (item) {
    case QX_ITEM_DECIMAL_POINT: CopyFirstChar<V>(&locale, out, c.numeric.decimal_point); break;
    case QX_ITEM_THOUSANDS_SEPARATOR: CopyFirstChar<V>(&locale, out, c.numeric.thousands_separator); break;
    case QX_ITEM_EXPONENT_CHARACTER: text(c.numeric.exponent_character); break;
    case QX_ITEM_LIST_SEPARATOR: text(c.numeric.list_separator); break;
    case QX_ITEM_INTERNATIONAL_CURRENCY_SYMBOL: text(c.monetary.international_currency_symbol); break;
    case QX_ITEM_CURRENCY_SYMBOL: text(c.monetary.currency_symbol); break;
    case QX_ITEM_MONETARY_DECIMAL_POINT: CopyFirstChar<V>(&locale, out, c.monetary.monetary_decimal_point); break;
    case QX_ITEM_MONETARY_THOUSANDS_SEPARATOR:
      CopyFirstChar<V>(&locale, out, c.monetary.monetary_thousands_separator);
      break;
    case QX_ITEM_POSITIVE_SIGN: text(c.monetary.positive_sign); break;
    case QX_ITEM_NEGATIVE_SIGN: text(c.monetary.negative_sign); break;
    // An item outside both ranges leaves destination untouched.
    default: return QXERR_INVALID_CATEGORY;
  }
  return QXERR_OK;
}

template int32_t ConventionsItem<Variant::kNarrow>(const CLocale&, uint16_t, void*);
template int32_t ConventionsItem<Variant::kWide>(const CLocale&, uint16_t, void*);
template int32_t ConventionsItem<Variant::kMulti>(const CLocale&, uint16_t, void*);

}  // namespace qxw32
