/*
 * Manages the collation record of a locale category for the Narrow, Wide and Multibyte variants.
 * The constructor sets up a built-in record without levels that orders by character, LoadPlatform
 * turns the block into the platform's record, and Unload frees the tables of a loaded one.
 */
#include "collate/collate_category.h"

#include <cstring>

#include "qxw32/base.h"

namespace qxw32 {

template <Variant V>
CollateCategory<V>::CollateCategory(void* block) : Category(V, kCollate, block) {
  FillBuiltinRecord("C/POSIX LC_COLLATE");
  Data* d = this->block();
  d->header.first_char = 0;
  d->header.last_char = V == Variant::kNarrow ? 0xFF : 0xFFFF;
  d->header.level_count = 0;
  // The same settings become the defaults, so both start out equal.
  d->last_set = {1, kCollateLoadedFlags, kMethodCharacter};
  d->defaults = d->last_set;
}

template <Variant V>
int32_t CollateCategory<V>::LoadPlatform(uint32_t) {
  Data* d = block();
  std::memset(d->tail, 0, sizeof(d->tail));
  d->last_set.levels = d->header.level_count;
  d->last_set.flags = kCollateLoadedFlags;
  SetName(kPlatformCategoryName);
  return QXERR_OK;
}

template <Variant V>
void CollateCategory<V>::Unload() {
  Data* d = block();
  // A built-in record is left untouched, its table pointers included.
  if (d->record.builtinFlag != 0) return;
  FreeIfNotNull(d->tables);
  FreeIfNotNull(const_cast<uint8_t*>(d->contraction_table));
  FreeIfNotNull(d->extension_module);
  // The level tables point into the freed block.
  d->tables = nullptr;
  // Clearing every pointer also makes a second Unload harmless.
  for (const void*& table : d->level_tables) table = nullptr;
  d->packed_entries = nullptr;
  d->contraction_table = nullptr;
  d->extension_module = nullptr;
  d->groups_shared = false;
}

template class CollateCategory<Variant::kNarrow>;
template class CollateCategory<Variant::kWide>;
template class CollateCategory<Variant::kMulti>;

}  // namespace qxw32
