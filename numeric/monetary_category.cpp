#include "numeric/monetary_category.h"

#include <array>

#include "library/payload_reader.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

// The eight byte fields in block order, which is also their order in a payload.
template <Variant V>
std::array<uint8_t*, 8> ByteFields(MonetaryData<V>& d) {
  return {&d.international_fraction_digits, &d.fraction_digits, &d.positive_symbol_precedes,
          &d.positive_separated_by_space, &d.negative_symbol_precedes, &d.negative_separated_by_space,
          &d.positive_sign_position, &d.negative_sign_position};
}

}  // namespace

template <Variant V>
MonetaryCategory<V>::MonetaryCategory(void* block) : Category(V, kMonetary, block) {
  FillBuiltinRecord("C/POSIX LC_MONETARY");
  // The C/POSIX locale has no monetary conventions: every text is empty and no byte field has a value.
  for (uint8_t* field : ByteFields(*this->block())) *field = kMonetaryNotAvailable;
}

template <Variant V>
int32_t MonetaryCategory<V>::Load(ByteStream& library, const QXCategoryRecord& record) {
  ByteReader in(library);
  // Staged, so that a short read leaves the block as it was.
  Data staged = *block();
  ReadSlot(in, staged.international_currency_symbol);
  ReadSlot(in, staged.currency_symbol);
  ReadSlot(in, staged.monetary_decimal_point);
  ReadSlot(in, staged.monetary_thousands_separator);
  in.Text(staged.monetary_grouping, sizeof(staged.monetary_grouping));
  ReadSlot(in, staged.positive_sign);
  ReadSlot(in, staged.negative_sign);
  for (uint8_t* field : ByteFields(staged)) *field = in.U8();
  if (!in.ok()) return QXERR_LIBRARY_READ;
  *block() = staged;
  CopyLoadedRecord(block()->record, record);
  return QXERR_OK;
}

template class MonetaryCategory<Variant::kNarrow>;
template class MonetaryCategory<Variant::kWide>;
template class MonetaryCategory<Variant::kMulti>;

}  // namespace qxw32
