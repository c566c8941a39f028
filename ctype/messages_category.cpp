/*
 * Gives a messages block its built-in answer characters and name, and later lets a library payload
 * replace them. The explicit instantiations at the end supply the definitions that the header
 * declares extern.
 */
#include "ctype/messages_category.h"

#include <iterator>

#include "library/payload_reader.h"
#include "qxw32/base.h"

namespace qxw32 {

template <Variant V>
MessagesCategory<V>::MessagesCategory(void* block) : Category(V, kMessages, block) {
  FillBuiltinRecord("C/POSIX LC_MESSAGES");
  Data* d = this->block();
  CopyAsciiToSlot(d->yes_characters, std::size(d->yes_characters), "yY");
  CopyAsciiToSlot(d->no_characters, std::size(d->no_characters), "nN");
  CopyAsciiToSlot(d->message_name, std::size(d->message_name), kBuiltinCategoryName);
}

template <Variant V>
int32_t MessagesCategory<V>::Load(ByteStream& library, const QXCategoryRecord& record) {
  ByteReader in(library);
  // Staged, so that a short read leaves the block as it was.
  Data staged = *block();
  // The reader moves through the payload in sequence, so the slots must be read in this order.
  ReadSlot(in, staged.yes_characters);
  ReadSlot(in, staged.no_characters);
  ReadSlot(in, staged.message_name);
  if (!in.ok()) return QXERR_LIBRARY_READ;
  *block() = staged;
  // The staged copy still carries the old record, so the new one goes in after it.
  CopyLoadedRecord(block()->record, record);
  return QXERR_OK;
}

template class MessagesCategory<Variant::kNarrow>;
template class MessagesCategory<Variant::kWide>;
template class MessagesCategory<Variant::kMulti>;

}  // namespace qxw32
