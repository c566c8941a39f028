#include "numeric/numeric_category.h"

#include <iterator>

namespace qxw32 {

template <Variant V>
NumericCategory<V>::NumericCategory(void* block) : Category(V, kNumeric, block) {
  FillBuiltinRecord("C/POSIX LC_NUMERIC");
  Data* d = this->block();
  CopyAsciiToSlot(d->decimal_point, std::size(d->decimal_point), ".");
  CopyAsciiToSlot(d->exponent_character, std::size(d->exponent_character), "E");
}

template class NumericCategory<Variant::kNarrow>;
template class NumericCategory<Variant::kWide>;
template class NumericCategory<Variant::kMulti>;

}  // namespace qxw32
