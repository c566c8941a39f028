// The time category of each variant.
#pragma once

#include "locale/category.h"
#include "time/time_data.h"

namespace qxw32 {

class ByteReader;

template <Variant V>
class TimeCategory : public Category {
 public:
  using Data = TimeData<V>;
  using Unit = typename VariantTraits<V>::Unit;

  // block: zero-filled, sizeof(Data) bytes; the category owns it from here on.
  explicit TimeCategory(void* block);

  // The fixed part, then the era table and the alternative digits in one buffer.
  int32_t Load(ByteStream& library, const QXCategoryRecord& record) override;
  // Names and formats from the host's locale settings for lcid (time_platform.cpp).
  int32_t LoadPlatform(uint32_t lcid) override;
  // Frees the era and alternative-digit buffer of loaded data.
  void Unload() override;

  Data* block() const { return static_cast<Data*>(data()); }

 private:
  int32_t LoadErasAndDigits(ByteStream& library, ByteReader& in);
};

extern template class TimeCategory<Variant::kNarrow>;
extern template class TimeCategory<Variant::kWide>;
extern template class TimeCategory<Variant::kMulti>;

using NarrowTime = TimeCategory<Variant::kNarrow>;
using WideTime = TimeCategory<Variant::kWide>;
using MultiTime = TimeCategory<Variant::kMulti>;

}  // namespace qxw32
