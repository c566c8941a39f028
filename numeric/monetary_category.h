// The monetary category of each variant.
#pragma once

#include "locale/category.h"
#include "numeric/monetary_data.h"

namespace qxw32 {

template <Variant V>
class MonetaryCategory : public Category {
 public:
  using Data = MonetaryData<V>;

  // block: zero-filled, sizeof(Data) bytes; the category owns it from here on.
  explicit MonetaryCategory(void* block);

  int32_t Load(ByteStream& library, const QXCategoryRecord& record) override;
  // Fills the block from the host's conventions for lcid.
  int32_t LoadPlatform(uint32_t lcid) override;

  Data* block() const { return static_cast<Data*>(data()); }
};

extern template class MonetaryCategory<Variant::kNarrow>;
extern template class MonetaryCategory<Variant::kWide>;
extern template class MonetaryCategory<Variant::kMulti>;

using NarrowMonetary = MonetaryCategory<Variant::kNarrow>;
using WideMonetary = MonetaryCategory<Variant::kWide>;
using MultiMonetary = MonetaryCategory<Variant::kMulti>;

}  // namespace qxw32
