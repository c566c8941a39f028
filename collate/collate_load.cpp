// Reading a collate payload from a locale library. Everything is read and checked before the
// category's data is replaced, so a failed load leaves the data it had (built in, usually).
#include <cstring>

#include "collate/collate_category.h"
#include "library/byte_reader.h"
#include "library/extension_module.h"
#include "library/payload_reader.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

namespace fmt = library_format;

constexpr size_t kWeightPageBytes = 2 * kWeightPageEntries;
constexpr size_t kDirectoryBytes = kWeightPageEntries * sizeof(const uint16_t*);
// Group indexes are 15 bits wide.
constexpr size_t kGroupIndexCount = size_t{kContractionIndexMask} + 1;

CollateHeader ReadHeader(ByteReader& in) {
  CollateHeader h{};
  h.reserved = in.U16();
  h.level_count = in.U16();
  for (uint8_t& flags : h.level_flags) flags = in.U8();
  for (uint16_t& fill : h.level_fill) fill = in.U16();
  h.first_char = in.U16();
  h.last_char = in.U16();
  h.max_expansion = in.U8();
  h.max_contraction = in.U8();
  h.contraction_size = in.U32();
  h.record_size = in.U16();
  return h;
}

void ReadWeightPage(ByteReader& in, uint16_t* page) {
  uint8_t raw[kWeightPageBytes];
  in.Bytes(raw, sizeof(raw));
  for (size_t i = 0; i < kWeightPageEntries; ++i) page[i] = static_cast<uint16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
}

// What a load builds; freed unless handed to the category.
struct LoadedTables {
  void* tables = nullptr;
  const void* level_tables[kMaxCollationLevels] = {};
  uint8_t* contraction_table = nullptr;
  char* extension_module = nullptr;
  const void* packed_entries = nullptr;  // in tables

  LoadedTables() = default;
  LoadedTables(const LoadedTables&) = delete;
  LoadedTables& operator=(const LoadedTables&) = delete;
  ~LoadedTables() {
    FreeIfNotNull(tables);
    FreeIfNotNull(contraction_table);
    FreeIfNotNull(extension_module);
  }
};

// Narrow and Wide tables are followed in their block by the packed entries of every character
// (see CollateData::packed_entries).
constexpr size_t kPackedPageBytes = kWeightPageEntries * sizeof(PackedEntry);
template <Variant V>
constexpr bool kPacksEntries = V != Variant::kMulti;

size_t PackedLevelCount(size_t level_count) { return level_count < kPackedLevels ? level_count : kPackedLevels; }

// The packed entries of the 256 characters of a page from the first levels' pages.
void PackPage(const uint16_t* const* levels, size_t level_count, PackedEntry* packed) {
  for (size_t c = 0; c < kWeightPageEntries; ++c) {
    PackedEntry entry = 0;
    for (size_t level = 0; level < PackedLevelCount(level_count); ++level) {
      entry |= PackedEntry{levels[level][c]} << (16 * level);
    }
    packed[c] = entry;
  }
}

// Narrow: one block of level_count flat tables of 256 weights, then the packed entries.
int32_t ReadFlatTables(ByteStream& library, ByteReader& in, size_t level_count, LoadedTables& out) {
  if (!StreamHolds(library, level_count * kWeightPageBytes)) return QXERR_CATEGORY_READ;
  auto* block = static_cast<uint16_t*>(AllocOrNull(level_count * kWeightPageBytes + kPackedPageBytes));
  if (block == nullptr) return QXERR_NO_MEMORY;
  out.tables = block;
  const uint16_t* levels[kMaxCollationLevels] = {};
  for (size_t level = 0; level < level_count; ++level) {
    uint16_t* table = block + level * kWeightPageEntries;
    ReadWeightPage(in, table);
    out.level_tables[level] = table;
    levels[level] = table;
  }
  auto* packed = reinterpret_cast<PackedEntry*>(block + level_count * kWeightPageEntries);
  PackPage(levels, level_count, packed);
  out.packed_entries = packed;
  return in.ok() ? QXERR_OK : QXERR_CATEGORY_READ;
}

// Wide and Multibyte: all page maps first, then per level a directory followed by its present
// pages, in one block that ends with the zero page every absent page shares. Wide tables have
// the packed entries before that zero page: a directory, the pages below kPackedPageLimit that
// some packed level has, and a page of kUnpackedEntry that every other page shares.
template <Variant V>
int32_t ReadPagedTables(ByteStream& library, ByteReader& in, size_t level_count, LoadedTables& out) {
  fmt::PageMap maps[kMaxCollationLevels] = {};
  for (size_t level = 0; level < level_count; ++level) maps[level] = in.PageMap();
  if (!in.ok()) return QXERR_CATEGORY_READ;
  const auto packs_page = [&](int page) {
    if (page >= kPackedPageLimit) return false;
    for (size_t level = 0; level < PackedLevelCount(level_count); ++level) {
      if (maps[level].HasPage(page)) return true;
    }
    return false;
  };
  size_t size = kWeightPageBytes;
  size_t page_count = 0;
  for (size_t level = 0; level < level_count; ++level) page_count += maps[level].page_count;
  if (!StreamHolds(library, page_count * kWeightPageBytes)) return QXERR_CATEGORY_READ;
  size += level_count * kDirectoryBytes + page_count * kWeightPageBytes;
  size_t packed_page_count = 0;
  if constexpr (kPacksEntries<V>) {
    for (int page = 0; page < static_cast<int>(kWeightPageEntries); ++page) packed_page_count += packs_page(page);
    size += kDirectoryBytes + (packed_page_count + 1) * kPackedPageBytes;
  }
  auto* block = static_cast<uint8_t*>(AllocOrNull(size));
  if (block == nullptr) return QXERR_NO_MEMORY;
  out.tables = block;
  const auto* zero_page = reinterpret_cast<const uint16_t*>(block + size - kWeightPageBytes);
  uint8_t* next = block;
  for (size_t level = 0; level < level_count; ++level) {
    auto** directory = reinterpret_cast<const uint16_t**>(next);
    next += kDirectoryBytes;
    for (int page = 0; page < static_cast<int>(kWeightPageEntries); ++page) {
      if (!maps[level].HasPage(page)) {
        directory[page] = zero_page;
        continue;
      }
      auto* weights = reinterpret_cast<uint16_t*>(next);
      next += kWeightPageBytes;
      ReadWeightPage(in, weights);
      directory[page] = weights;
    }
    out.level_tables[level] = directory;
  }
  if constexpr (kPacksEntries<V>) {
    auto** directory = reinterpret_cast<const PackedEntry**>(next);
    auto* pages = reinterpret_cast<PackedEntry*>(next + kDirectoryBytes);
    PackedEntry* const unpacked_page = pages + packed_page_count * kWeightPageEntries;
    for (size_t c = 0; c < kWeightPageEntries; ++c) unpacked_page[c] = kUnpackedEntry;
    for (int page = 0; page < static_cast<int>(kWeightPageEntries); ++page) {
      if (!packs_page(page)) {
        directory[page] = unpacked_page;
        continue;
      }
      const uint16_t* levels[kMaxCollationLevels] = {};
      for (size_t level = 0; level < level_count; ++level) {
        levels[level] = static_cast<const uint16_t* const*>(out.level_tables[level])[page];
      }
      PackPage(levels, level_count, pages);
      directory[page] = pages;
      pages += kWeightPageEntries;
    }
    out.packed_entries = directory;
  }
  return in.ok() ? QXERR_OK : QXERR_CATEGORY_READ;
}

// A record must hold its characters and every level's weights, and a group's last record needs
// at least one weight slot per level for the character's own weights.
template <Variant V>
bool RecordGeometryFits(const CollateHeader& h) {
  if (h.record_size < 2 || h.max_expansion == 0) return false;
  size_t needed = 2 + (size_t{h.max_contraction} + size_t{h.level_count} * h.max_expansion) * kContractionUnit<V>;
  return needed <= h.record_size;
}

// Marks every index at which a whole group starts: each of its records lies inside the table,
// has at most max_contraction characters and 1..max_expansion weights, and a record with no
// characters ends it before the table does. One backward pass, so that a table whose every
// entry points at one long group cannot make the check quadratic.
void MarkGroupStarts(const CollateHeader& h, const uint8_t* table, uint8_t (&starts)[kGroupIndexCount / 8]) {
  size_t record_count = h.contraction_size / h.record_size;
  bool rest_is_group = false;
  for (size_t i = record_count; i-- > 0;) {
    const uint8_t* record = table + i * h.record_size;
    uint8_t char_count = record[0];
    uint8_t weight_count = record[1];
    bool starts_group = char_count == 0 || (char_count <= h.max_contraction && weight_count >= 1 &&
                                            weight_count <= h.max_expansion && rest_is_group);
    if (starts_group && i < kGroupIndexCount) starts[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
    rest_is_group = starts_group;
  }
}

bool EntriesAreSound(const uint16_t* entries, const uint8_t (&starts)[kGroupIndexCount / 8]) {
  for (size_t c = 0; c < kWeightPageEntries; ++c) {
    uint16_t entry = entries[c];
    if ((entry & kContractionGroup) == 0) continue;
    size_t index = entry & kContractionIndexMask;
    if (((starts[index >> 3] >> (index & 7)) & 1) == 0) return false;
  }
  return true;
}

template <Variant V>
bool TablesAreSound(const LoadedTables& loaded, size_t level_count, const uint8_t (&starts)[kGroupIndexCount / 8]) {
  for (size_t level = 0; level < level_count; ++level) {
    if constexpr (V == Variant::kNarrow) {
      if (!EntriesAreSound(static_cast<const uint16_t*>(loaded.level_tables[level]), starts)) return false;
    } else {
      const auto* directory = static_cast<const uint16_t* const*>(loaded.level_tables[level]);
      for (size_t page = 0; page < kWeightPageEntries; ++page) {
        if (!EntriesAreSound(directory[page], starts)) return false;
      }
    }
  }
  return true;
}

// Whether every character's entries either index one and the same group at every level or no
// group at any.
bool EntriesShareGroups(const uint16_t* const* levels, size_t level_count) {
  for (size_t c = 0; c < kWeightPageEntries; ++c) {
    uint16_t first = levels[0][c];
    for (size_t level = 1; level < level_count; ++level) {
      uint16_t entry = levels[level][c];
      if (((entry | first) & kContractionGroup) != 0 && entry != first) return false;
    }
  }
  return true;
}

template <Variant V>
bool GroupsShared(const LoadedTables& loaded, size_t level_count) {
  const uint16_t* pages[kMaxCollationLevels];
  if constexpr (V == Variant::kNarrow) {
    for (size_t level = 0; level < level_count; ++level) pages[level] = static_cast<const uint16_t*>(loaded.level_tables[level]);
    return EntriesShareGroups(pages, level_count);
  } else {
    for (size_t page = 0; page < kWeightPageEntries; ++page) {
      for (size_t level = 0; level < level_count; ++level) {
        pages[level] = static_cast<const uint16_t* const*>(loaded.level_tables[level])[page];
      }
      if (!EntriesShareGroups(pages, level_count)) return false;
    }
    return true;
  }
}

}  // namespace

template <Variant V>
int32_t CollateCategory<V>::Load(ByteStream& library, const QXCategoryRecord& record) {
  ByteReader in(library);
  CollateHeader header = ReadHeader(in);
  if (!in.ok()) return QXERR_LIBRARY_READ;
  if (header.level_count > kMaxCollationLevels) return QXERR_CATEGORY_READ;
  LoadedTables loaded;
  CollationSettings settings = {header.level_count, kCollateLoadedFlags, kMethodCollating};
  if (header.level_count == 0) {
    // The module record that follows may name an extension module; the locale attaches it.
    int32_t status = ReadModuleRecord(library, &loaded.extension_module);
    if (status != QXERR_OK) return status;
    header.first_char = 0;
    header.last_char = V == Variant::kNarrow ? 0xFF : 0xFFFF;
    settings = {1, kCollateLoadedFlags, kMethodCharacter};
  } else {
    int32_t status = VariantTraits<V>::kPaged ? ReadPagedTables<V>(library, in, header.level_count, loaded)
                                              : ReadFlatTables(library, in, header.level_count, loaded);
    if (status != QXERR_OK) return status;
    if (header.contraction_size > kMaxContractionSize) return QXERR_NO_MEMORY;
    uint8_t group_starts[kGroupIndexCount / 8] = {};
    if (header.contraction_size != 0) {
      if (!RecordGeometryFits<V>(header) || !StreamHolds(library, header.contraction_size)) return QXERR_CATEGORY_READ;
      loaded.contraction_table = static_cast<uint8_t*>(AllocOrNull(header.contraction_size));
      if (loaded.contraction_table == nullptr) return QXERR_NO_MEMORY;
      in.Bytes(loaded.contraction_table, header.contraction_size);
      if (!in.ok()) return QXERR_CATEGORY_READ;
      MarkGroupStarts(header, loaded.contraction_table, group_starts);
    }
    // Without a table no entry may index a group.
    if (!TablesAreSound<V>(loaded, header.level_count, group_starts)) return QXERR_CATEGORY_READ;
  }

  const bool groups_shared = header.level_count != 0 && GroupsShared<V>(loaded, header.level_count);
  Unload();  // whatever an earlier load left
  Data* d = block();
  CopyLoadedRecord(d->record, record);
  // The buffers are ours whatever the file's flag byte says, so that Unload frees them.
  d->record.builtinFlag = 0;
  d->header = header;
  d->last_set = settings;
  d->defaults = settings;
  d->tables = loaded.tables;
  std::memcpy(d->level_tables, loaded.level_tables, sizeof(d->level_tables));
  d->contraction_table = loaded.contraction_table;
  d->extension_module = loaded.extension_module;
  d->groups_shared = groups_shared;
  d->packed_entries = loaded.packed_entries;
  loaded.tables = nullptr;
  loaded.contraction_table = nullptr;
  loaded.extension_module = nullptr;
  return QXERR_OK;
}

template int32_t CollateCategory<Variant::kNarrow>::Load(ByteStream&, const QXCategoryRecord&);
template int32_t CollateCategory<Variant::kWide>::Load(ByteStream&, const QXCategoryRecord&);
template int32_t CollateCategory<Variant::kMulti>::Load(ByteStream&, const QXCategoryRecord&);

}  // namespace qxw32
