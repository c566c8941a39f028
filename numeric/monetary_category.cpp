#include "numeric/monetary_category.h"

#include <initializer_list>

namespace qxw32 {

template <Variant V>
MonetaryCategory<V>::MonetaryCategory(void* block) : Category(V, kMonetary, block) {
  FillBuiltinRecord("C/POSIX LC_MONETARY");
  Data* d = this->block();
  // The C/POSIX locale has no monetary conventions: every text is empty and no byte field has a value.
  for (uint8_t* field : {&d->international_fraction_digits, &d->fraction_digits, &d->positive_symbol_precedes,
                         &d->positive_separated_by_space, &d->negative_symbol_precedes,
                         &d->negative_separated_by_space, &d->positive_sign_position, &d->negative_sign_position}) {
    *field = kMonetaryNotAvailable;
  }
}

template class MonetaryCategory<Variant::kNarrow>;
template class MonetaryCategory<Variant::kWide>;
template class MonetaryCategory<Variant::kMulti>;

}  // namespace qxw32
