// The collate category's data block: the record, the collate header as a library stores it,
// the last-set and default collation settings, and the weight tables.
#pragma once

#include <cstdint>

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
  uint8_t tail[16];
};

}  // namespace qxw32
