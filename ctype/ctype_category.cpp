/*
 * Sets a ctype block up on the static built-in tables and gives back the memory it has come to
 * own. The constructor stores two named translations, whose headers live in the block itself.
 * Unload follows the built-in flag: a built-in block returns to the static tables, while a loaded
 * one has its blocks freed and its table pointers cleared.
 */
#include "ctype/ctype_category.h"

#include "ctype/builtin_ctype.h"

namespace qxw32 {
namespace {
void FreeTable(const void* table) { FreeIfNotNull(const_cast<void*>(table)); }
}  // namespace

template <Variant V>
CtypeCategory<V>::CtypeCategory(void* block) : Category(V, kCtype, block) {
  FillBuiltinRecord("C/POSIX LC_CTYPE");
  Data* d = this->block();
  d->class_table = BuiltinClassTable<V>();
  // The order fixes the indexes set below: toupper is 0, tolower is 1.
  const char* const names[] = {kToUpperName, kToLowerName};
  const typename Data::TranslationTable tables[] = {BuiltinToUpperTable<V>(), BuiltinToLowerTable<V>()};
  for (int i = 0; i < 2; ++i) {
    TranslationHeader& header = d->builtin_headers[i];
    CopyAsciiToSlot(header.name, sizeof(header.name), names[i]);
    d->translation_headers[i] = &header;
    d->translation_tables[i] = tables[i];
  }
  d->translation_count = 2;
  d->upper_index = 0;
  d->lower_index = 1;
  d->upper_table = d->translation_tables[d->upper_index];
}

template <Variant V>
void CtypeCategory<V>::Unload() {
  Data* d = block();
  // The current tables may point into this block, so both paths below replace or clear them.
  FreeTable(d->host_tables);
  d->host_tables = nullptr;
  if (d->record.builtinFlag != 0) {
    // The host's tables are gone; the static ones serve again.
    d->class_table = BuiltinClassTable<V>();
    d->translation_tables[0] = BuiltinToUpperTable<V>();
    d->translation_tables[1] = BuiltinToLowerTable<V>();
    d->upper_table = d->translation_tables[d->upper_index];
    return;
  }
  FreeTable(d->table_block);
  d->table_block = nullptr;
  d->class_table = nullptr;
  d->aux_records = nullptr;
  // Walks all eight slots, so unused ones reach FreeTable as null.
  for (int i = 0; i < kMaxTranslations; ++i) {
    FreeTable(d->translation_blocks[i]);
    d->translation_blocks[i] = nullptr;
    d->translation_headers[i] = nullptr;
    d->translation_tables[i] = nullptr;
    d->sequence_mappings[i] = nullptr;
  }
  d->upper_table = nullptr;
}

// The header declares these extern, so the constructor and Unload are instantiated here for the
// other files.
template class CtypeCategory<Variant::kNarrow>;
template class CtypeCategory<Variant::kWide>;
template class CtypeCategory<Variant::kMulti>;

}  // namespace qxw32
