// The soundex category of each variant: one sound code per character. The built-in data has no
// code table, so every character has code 0.
#pragma once

#include <cstdint>

#include "locale/category.h"

namespace qxw32 {

// Narrow: 256 code bytes. Wide and Multibyte: a directory of 256 page pointers indexed by the
// high byte, pages of 256 code bytes, all in one block that starts with the directory.
template <bool kPaged>
struct SoundexTableType {
  using Table = const uint8_t*;
};

template <>
struct SoundexTableType<true> {
  using Table = const uint8_t* const*;
};

template <Variant V>
struct SoundexData {
  using CodeTable = typename SoundexTableType<VariantTraits<V>::kPaged>::Table;

  QXCategoryRecord record;
  CodeTable code_table;  // null: no codes; otherwise owned
};

template <Variant V>
class SoundexCategory : public Category {
 public:
  using Data = SoundexData<V>;

  // block: zero-filled, sizeof(Data) bytes; the category owns it from here on.
  explicit SoundexCategory(void* block);
  // Unload keeps the code table, so that it lives as long as the category.
  ~SoundexCategory() override;

  // Reads the code table of a library's soundex payload.
  int32_t Load(ByteStream& library, const QXCategoryRecord& record) override;
  // LoadPlatform is the inherited one: the host has no sound codes, so a platform locale keeps
  // whatever codes the category holds and only its name becomes "WIN".

  Data* block() const { return static_cast<Data*>(data()); }
};

extern template class SoundexCategory<Variant::kNarrow>;
extern template class SoundexCategory<Variant::kWide>;
extern template class SoundexCategory<Variant::kMulti>;

using NarrowSoundex = SoundexCategory<Variant::kNarrow>;
using WideSoundex = SoundexCategory<Variant::kWide>;
using MultiSoundex = SoundexCategory<Variant::kMulti>;

}  // namespace qxw32
