// A conversion class: what becomes of a character the target set lacks, and the substitution
// pairs tried before that. The class block is a type-1001 resource:
//   0 u16 kind   2 u16 replacement   4 u16 pairCount   6 pairs of NUL-terminated u16 strings
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/memory.h"
#include "platform/resources.h"

namespace qxw32 {

enum ClassKind : uint16_t { kKindDrop = 3, kKindBreak = 4, kKindReplace = 5, kKindEscape = 6 };

constexpr size_t kConversionClassNameSize = 32;
constexpr size_t kClassTextUnits = 32;
constexpr size_t kClassHeaderSize = 6;

class TConversionDefinition : public Allocated {
 public:
  TConversionDefinition() = default;
  ~TConversionDefinition();
  TConversionDefinition(const TConversionDefinition&) = delete;
  TConversionDefinition& operator=(const TConversionDefinition&) = delete;

  // Finds the class resource; false when there is none or its block is too short.
  bool Load(const char* name);

  // Walks the pairs in order: visit(source, source_units, target, target_units) for each.
  // False when a pair runs past the block (nothing is visited then).
  template <class Visit>
  bool ForEachPair(Visit visit) const;

  char name[kConversionClassNameSize] = {};
  host::ResourceBlock resource;
  bool loaded = false;
  uint16_t kind = 0;
  uint16_t replacement = 0;
  uint16_t pair_count = 0;
  char16_t texts[2][kClassTextUnits] = {};

 private:
  // The units of the NUL-terminated string at *offset, moving *offset past its terminator;
  // false when it runs past the block.
  bool String(size_t* offset, size_t* units) const;
};

template <class Visit>
bool TConversionDefinition::ForEachPair(Visit visit) const {
  // The block is checked whole first, so that a malformed one applies no pair at all.
  size_t offset = kClassHeaderSize, units = 0;
  for (uint16_t i = 0; i < pair_count; ++i) {
    if (!String(&offset, &units) || !String(&offset, &units)) return false;
  }
  offset = kClassHeaderSize;
  for (uint16_t i = 0; i < pair_count; ++i) {
    size_t source_at = offset, source_units = 0, target_units = 0;
    String(&offset, &source_units);
    size_t target_at = offset;
    String(&offset, &target_units);
    if (!visit(resource.data + source_at, source_units, resource.data + target_at, target_units)) return false;
  }
  return true;
}

}  // namespace qxw32
