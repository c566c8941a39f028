// The user-defined category of each variant: an opaque payload that a library attaches to a
// locale for the application. Its block is the public QXUserDefData.
#pragma once

#include "locale/category.h"

namespace qxw32 {

template <Variant V>
class UserdefCategory : public Category {
 public:
  using Data = QXUserDefData;

  // block: zero-filled, sizeof(Data) bytes; the category owns it from here on.
  explicit UserdefCategory(void* block);

  // The whole payload of the record, as it is; the record's size gives its length.
  int32_t Load(ByteStream& library, const QXCategoryRecord& record) override;
  // LoadPlatform is the inherited one: the host has nothing for this category, so a platform
  // locale keeps what the category holds and only its name becomes "WIN".

  // Frees a loaded payload.
  void Unload() override;

  Data* block() const { return static_cast<Data*>(data()); }
};

extern template class UserdefCategory<Variant::kNarrow>;
extern template class UserdefCategory<Variant::kWide>;
extern template class UserdefCategory<Variant::kMulti>;

using NarrowUserdef = UserdefCategory<Variant::kNarrow>;
using WideUserdef = UserdefCategory<Variant::kWide>;
using MultiUserdef = UserdefCategory<Variant::kMulti>;

}  // namespace qxw32
