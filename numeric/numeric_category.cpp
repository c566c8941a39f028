/*
 * Starts the block with the C/POSIX conventions and lets a library payload replace them. A load
 * works on a copy and stores it only after the reads have succeeded, so a failed load keeps the
 * previous conventions. An empty decimal point or exponent character in the payload falls back to
 * the constructor's value.
 */
#include "numeric/numeric_category.h"

#include <iterator>

#include "library/payload_reader.h"
#include "qxw32/base.h"

namespace qxw32 {

template <Variant V>
NumericCategory<V>::NumericCategory(void* block) : Category(V, kNumeric, block) {
  FillBuiltinRecord("C/POSIX LC_NUMERIC");
  Data* d = this->block();
  CopyAsciiToSlot(d->decimal_point, std::size(d->decimal_point), ".");
  CopyAsciiToSlot(d->exponent_character, std::size(d->exponent_character), "E");
}

template <Variant V>
int32_t NumericCategory<V>::Load(ByteStream& library, const QXCategoryRecord& record) {
  ByteReader in(library);
  // Staged, so that a short read leaves the block as it was.
  Data staged = *block();
  ReadSlot(in, staged.decimal_point);
  ReadSlot(in, staged.thousands_separator);
  in.Text(staged.grouping, sizeof(staged.grouping));
  ReadSlot(in, staged.exponent_character);
  ReadSlot(in, staged.list_separator);
  if (!in.ok()) return QXERR_LIBRARY_READ;
  // Printing and scanning need a decimal point and an exponent character.
  if (staged.decimal_point[0] == 0) CopyAsciiToSlot(staged.decimal_point, std::size(staged.decimal_point), ".");
  if (staged.exponent_character[0] == 0) {
    CopyAsciiToSlot(staged.exponent_character, std::size(staged.exponent_character), "E");
  }
  *block() = staged;
  // Must follow the assignment above: staged still carries the old record and would overwrite the
  // new one.
  CopyLoadedRecord(block()->record, record);
  return QXERR_OK;
}

template class NumericCategory<Variant::kNarrow>;
template class NumericCategory<Variant::kWide>;
template class NumericCategory<Variant::kMulti>;

}  // namespace qxw32
