// The ctype category of each variant. The built-in data points at the static tables of
// builtin_ctype.h.
#pragma once

#include "ctype/ctype_data.h"
#include "locale/category.h"

namespace qxw32 {

template <Variant V>
class CtypeCategory : public Category {
 public:
  using Data = CtypeData<V>;

  // block: zero-filled, sizeof(Data) bytes; the category owns it from here on.
  explicit CtypeCategory(void* block);

  // Reads the classes, auxiliary records and translations of a library's ctype payload.
  int32_t Load(ByteStream& library, const QXCategoryRecord& record) override;
  // Gives the category private class and case tables filled from the host's locale for lcid:
  // every character of the variant (Narrow and Multibyte through the code page of lcid).
  int32_t LoadPlatform(uint32_t lcid) override;
  void Unload() override;

  Data* block() const { return static_cast<Data*>(data()); }
};

extern template class CtypeCategory<Variant::kNarrow>;
extern template class CtypeCategory<Variant::kWide>;
extern template class CtypeCategory<Variant::kMulti>;

using NarrowCtype = CtypeCategory<Variant::kNarrow>;
using WideCtype = CtypeCategory<Variant::kWide>;
using MultiCtype = CtypeCategory<Variant::kMulti>;

}  // namespace qxw32
