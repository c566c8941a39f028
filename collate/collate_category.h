// The collate category of each variant. The built-in data has no weight tables, so the built-in
// locales collate by character code.
#pragma once

#include "collate/collate_data.h"
#include "locale/category.h"

namespace qxw32 {

template <Variant V>
class CollateCategory : public Category {
 public:
  using Data = CollateData;

  // block: zero-filled, sizeof(Data) bytes; the category owns it from here on.
  explicit CollateCategory(void* block);

  // Reads the tables and contraction table of a library's collate payload. A payload without
  // levels keeps the character compare, or names the extension module that collates instead.
  int32_t Load(ByteStream& library, const QXCategoryRecord& record) override;
  int32_t LoadPlatform(uint32_t lcid) override;
  void Unload() override;
  const char* ExtensionModuleName() const override { return block()->extension_module; }

  Data* block() const { return static_cast<Data*>(data()); }
};

extern template class CollateCategory<Variant::kNarrow>;
extern template class CollateCategory<Variant::kWide>;
extern template class CollateCategory<Variant::kMulti>;

using NarrowCollate = CollateCategory<Variant::kNarrow>;
using WideCollate = CollateCategory<Variant::kWide>;
using MultiCollate = CollateCategory<Variant::kMulti>;

}  // namespace qxw32
