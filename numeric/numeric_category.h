// The numeric category of each variant.
#pragma once

#include "locale/category.h"
#include "numeric/numeric_data.h"

namespace qxw32 {

template <Variant V>
class NumericCategory : public Category {
 public:
  using Data = NumericData<V>;

  // block: zero-filled, sizeof(Data) bytes; the category owns it from here on.
  explicit NumericCategory(void* block);

  int32_t Load(ByteStream& library, const QXCategoryRecord& record) override;
  // Fills the block from the host's conventions for lcid.
  int32_t LoadPlatform(uint32_t lcid) override;

  Data* block() const { return static_cast<Data*>(data()); }
};

extern template class NumericCategory<Variant::kNarrow>;
extern template class NumericCategory<Variant::kWide>;
extern template class NumericCategory<Variant::kMulti>;

using NarrowNumeric = NumericCategory<Variant::kNarrow>;
using WideNumeric = NumericCategory<Variant::kWide>;
using MultiNumeric = NumericCategory<Variant::kMulti>;

}  // namespace qxw32
