// The collate category's data block: the record, the collate header as a library stores it,
// the last-set and default collation settings, and the weight tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "locale/variant.h"
#include "qxw32/locale.h"

namespace qxw32 {

constexpr int kMaxCollationLevels = 8;

// Level option bits.
constexpr uint8_t kLevelBackward = 0x02;
constexpr uint8_t kLevelPosition = 0x10;

// Collation flag bits.
constexpr uint16_t kCollateIgnoreTrailingBlanks = 0x02;
constexpr uint16_t kCollateTieBreak = 0x04;
// The flags a loaded collation starts with.
constexpr uint16_t kCollateLoadedFlags = 5;

constexpr uint16_t kMethodCharacter = 1;
constexpr uint16_t kMethodCollating = 2;

// A table entry with this bit set indexes the first contraction record of the character's group.
constexpr uint16_t kContractionGroup = 0x8000;
constexpr uint16_t kContractionIndexMask = 0x7FFF;
constexpr uint32_t kMaxContractionSize = 0xFFFF;

constexpr size_t kCollateHeaderSize = 40;
constexpr size_t kWeightPageEntries = 256;

// A character's entries of levels 0 to kPackedLevels - 1 in one value, level l in bits 16l to
// 16l + 15, 0 past the last level.
using PackedEntry = uint64_t;
constexpr size_t kPackedLevels = 4;
// Wide collations pack the pages of the alphabetic scripts only, which keeps a full Unicode
// collation's packed entries near a sixth of its tables. The packed entry of a character on any
// other page has its group bit set without indexing a group: its level entries are to be read.
constexpr int kPackedPageLimit = 0x20;
constexpr PackedEntry kUnpackedEntry = 0x8000;

struct CollateHeader {
  uint16_t reserved;
  uint16_t level_count;                      // 0: no tables, the character compare is used
  uint8_t level_flags[kMaxCollationLevels];
  uint16_t level_fill[kMaxCollationLevels];  // stored, not interpreted
  uint16_t first_char;
  uint16_t last_char;
  uint8_t max_expansion;                     // weight slots per level in a contraction record
  uint8_t max_contraction;                   // character slots in a contraction record
  uint32_t contraction_size;
  uint16_t record_size;
};

// levels, flags, method.
struct CollationSettings {
  uint16_t levels;
  uint16_t flags;
  uint16_t method;
};

struct CollateData {
  QXCategoryRecord record;
  CollateHeader header;
  CollationSettings last_set;
  uint16_t unused[2];
  CollationSettings defaults;
  // One block holds every level's table. Narrow: level_tables[L] points at 256 weights;
  // Wide and Multibyte: at a directory of 256 page pointers (uint16_t* const*).
  void* tables;
  const void* level_tables[kMaxCollationLevels];
  const uint8_t* contraction_table;
  char* extension_module;  // owned: the module that collates in place of tables, or null
  uint8_t tail[16];
  // Set by Load when every character whose entry indexes a contraction group indexes the same
  // group at every level: a character's level-0 entry then says what it is at all levels, which
  // the engine's one-pass compare relies on.
  bool groups_shared;
  // Every character's entries of the first levels, so that the key writer and the one-pass
  // compare, where the groups are shared, load once per character instead of once per level.
  // Laid out in the tables block as level_tables are, with PackedEntry values: Narrow 256 of
  // them, Wide a directory of 256 pages (see kPackedPageLimit). Null for Multibyte, whose text
  // only the readers collate.
  const void* packed_entries;
};

// Contraction records count characters and weights in units: a byte for Narrow, a
// little-endian 16-bit value for Wide and Multibyte.
template <Variant V>
constexpr size_t kContractionUnit = V == Variant::kNarrow ? 1 : 2;

// One record of a loaded contraction table. Load has checked that every group a table entry
// indexes lies inside the table and ends with a record whose char_count is 0, that char_count
// never exceeds max_contraction, that weight_count is 1..max_expansion, and that the record
// holds max_contraction characters and max_expansion weights per level.
template <Variant V>
class ContractionRecord {
 public:
  ContractionRecord(const CollateHeader& header, const uint8_t* bytes) : header_(&header), bytes_(bytes) {}

  uint8_t char_count() const { return bytes_[0]; }
  uint8_t weight_count() const { return bytes_[1]; }
  // i < max_contraction.
  uint16_t Char(size_t i) const { return Unit(2 + i * kContractionUnit<V>); }
  // slot < max_expansion.
  uint16_t Weight(size_t level, size_t slot) const {
    return Unit(2 + (header_->max_contraction + level * header_->max_expansion + slot) * kContractionUnit<V>);
  }
  const uint8_t* bytes() const { return bytes_; }
  // The record after this one in the table.
  ContractionRecord Next() const { return ContractionRecord(*header_, bytes_ + header_->record_size); }

 private:
  uint16_t Unit(size_t offset) const {
    if constexpr (kContractionUnit<V> == 1) {
      return bytes_[offset];
    } else {
      return static_cast<uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }
  }

  const CollateHeader* header_;
  const uint8_t* bytes_;
};

// The first record of the group a table entry (bit 15 set) indexes.
template <Variant V>
ContractionRecord<V> ContractionGroup(const CollateData& data, uint16_t entry) {
  return ContractionRecord<V>(data.header, data.contraction_table +
                                               size_t{static_cast<uint16_t>(entry & kContractionIndexMask)} *
                                                   data.header.record_size);
}

// The table entry of ch at level: Narrow tables are flat, Wide and Multibyte tables paged.
template <Variant V>
uint16_t WeightEntry(const CollateData& data, size_t level, uint16_t ch) {
  if constexpr (V == Variant::kNarrow) {
    return static_cast<const uint16_t*>(data.level_tables[level])[ch & 0xFF];
  } else {
    return static_cast<const uint16_t* const*>(data.level_tables[level])[ch >> 8][ch & 0xFF];
  }
}

}  // namespace qxw32
