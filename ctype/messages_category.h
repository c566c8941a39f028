// The messages category of each variant: the answer characters and a message name.
#pragma once

#include "locale/category.h"

namespace qxw32 {

// Wide holds 16-bit text; Multibyte holds byte text in slots twice the Narrow size.
template <Variant V>
struct MessagesData {
  using Unit = typename VariantTraits<V>::Unit;

  QXCategoryRecord record;
  Unit yes_characters[SlotUnits<V>(5)];
  Unit no_characters[SlotUnits<V>(5)];
  Unit message_name[SlotUnits<V>(32)];
};

// No padding: every slot lies at the offset a library's payload gives it.
static_assert(sizeof(MessagesData<Variant::kNarrow>) == 112, "Narrow messages layout");
static_assert(sizeof(MessagesData<Variant::kWide>) == 154, "Wide messages layout");
static_assert(sizeof(MessagesData<Variant::kMulti>) == 154, "Multibyte messages layout");

template <Variant V>
class MessagesCategory : public Category {
 public:
  using Data = MessagesData<V>;

  // block: zero-filled, sizeof(Data) bytes; the category owns it from here on.
  explicit MessagesCategory(void* block);

  int32_t Load(ByteStream& library, const QXCategoryRecord& record) override;
  // LoadPlatform is the inherited one: the host has nothing for this category, so a platform
  // locale keeps what the category holds and only its name becomes "WIN".

  Data* block() const { return static_cast<Data*>(data()); }
};

extern template class MessagesCategory<Variant::kNarrow>;
extern template class MessagesCategory<Variant::kWide>;
extern template class MessagesCategory<Variant::kMulti>;

using NarrowMessages = MessagesCategory<Variant::kNarrow>;
using WideMessages = MessagesCategory<Variant::kWide>;
using MultiMessages = MessagesCategory<Variant::kMulti>;

}  // namespace qxw32
