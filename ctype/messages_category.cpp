#include "ctype/messages_category.h"

#include <iterator>

namespace qxw32 {

template <Variant V>
MessagesCategory<V>::MessagesCategory(void* block) : Category(V, kMessages, block) {
  FillBuiltinRecord("C/POSIX LC_MESSAGES");
  Data* d = this->block();
  CopyAsciiToSlot(d->yes_characters, std::size(d->yes_characters), "yY");
  CopyAsciiToSlot(d->no_characters, std::size(d->no_characters), "nN");
  CopyAsciiToSlot(d->message_name, std::size(d->message_name), kBuiltinCategoryName);
}

template class MessagesCategory<Variant::kNarrow>;
template class MessagesCategory<Variant::kWide>;
template class MessagesCategory<Variant::kMulti>;

}  // namespace qxw32
