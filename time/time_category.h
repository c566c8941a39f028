// The time category of each variant.
#pragma once

#include "locale/category.h"
#include "time/time_data.h"

namespace qxw32 {

template <Variant V>
class TimeCategory : public Category {
 public:
  using Data = TimeData<V>;

  // block: zero-filled, sizeof(Data) bytes; the category owns it from here on.
  explicit TimeCategory(void* block);

  // Frees the era and alternative-digit buffer of loaded data.
  void Unload() override;

  Data* block() const { return static_cast<Data*>(data()); }
};

extern template class TimeCategory<Variant::kNarrow>;
extern template class TimeCategory<Variant::kWide>;
extern template class TimeCategory<Variant::kMulti>;

using NarrowTime = TimeCategory<Variant::kNarrow>;
using WideTime = TimeCategory<Variant::kWide>;
using MultiTime = TimeCategory<Variant::kMulti>;

}  // namespace qxw32
