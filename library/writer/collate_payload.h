// The collate payload of a locale library: the 40-byte collate header, the weight tables of
// every level and the contraction table, built from a sparse description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "library/writer/char_table.h"
#include "locale/variant.h"

namespace qxw32::writer {

// Field offsets in the collate header, for tools that patch or inspect a payload.
constexpr size_t kCollateLevelCountAt = 2;
constexpr size_t kCollateLevelFlagsAt = 4;
constexpr size_t kCollateLevelFillAt = 12;
constexpr size_t kCollateFirstCharAt = 28;
constexpr size_t kCollateLastCharAt = 30;
constexpr size_t kCollateMaxExpansionAt = 32;
constexpr size_t kCollateMaxContractionAt = 33;
constexpr size_t kCollateContractionSizeAt = 34;
constexpr size_t kCollateRecordSizeAt = 38;
constexpr size_t kCollateTablesAt = 40;

struct CollateLevelPlan {
  uint8_t flags = 0;                     // 0x02 backward, 0x10 position
  uint16_t fill = 0;                     // stored, not interpreted
  std::map<uint16_t, uint16_t> weights;  // character -> weight below 0x8000; others weigh 0
};

// A sequence of characters with weights of its own: several characters that weigh as one
// (contraction), one character that weighs as several (expansion), or both.
struct ContractionPlan {
  std::vector<uint16_t> chars;                 // at least one; chars[0] leads to the group
  std::vector<std::vector<uint16_t>> weights;  // per level; missing levels and slots weigh 0
};

// The longest extension module name a module record takes, in bytes.
constexpr size_t kMaxExtensionModuleName = 4095;

struct CollatePlan {
  uint16_t reserved = 0;
  // Up to 8 levels; none makes a payload that keeps the character compare (the header and an
  // empty module record), or hands the collation to the extension module below.
  std::vector<CollateLevelPlan> levels;
  // The file of the extension module that collates instead of tables; only without levels.
  std::string extension_module;
  // Grouped by first character; within a group, tried in the order given. Each group ends with
  // a record carrying the first character's own weights from the levels' maps.
  std::vector<ContractionPlan> contractions;
  uint16_t first_char = 0;
  int32_t last_char = -1;  // -1: the variant's last character (0xFF, or 0xFFFF)
};

// Where a built payload keeps its parts.
struct CollatePayloadLayout {
  std::vector<PageOffsets> pages;  // per level; Narrow: page 0 only
  size_t contraction_table = 0;
  size_t contraction_size = 0;
  size_t record_size = 0;

  // The offset of ch's entry at level; kAbsentPage when its page is not stored.
  size_t EntryOffset(size_t level, uint16_t ch) const;
};

// An empty vector when the plan cannot be stored: more than 8 levels, contractions without
// levels, an extension module with levels or with a name that is empty, holds a zero byte or is
// longer than kMaxExtensionModuleName, a weight of 0x8000 or more, Narrow characters or weights above 0xFF, a sequence
// without characters or with more than 255 characters or weights, or a contraction table
// beyond 65535 bytes or 32768 records.
std::vector<uint8_t> BuildCollatePayload(Variant variant, const CollatePlan& plan,
                                         CollatePayloadLayout* layout = nullptr);

}  // namespace qxw32::writer
