// The ctype payload of a locale library: class names, the class table, auxiliary records and
// up to eight translations with their sequence mappings, built from a sparse description.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ctype/ctype_data.h"
#include "library/writer/char_table.h"
#include "locale/variant.h"

namespace qxw32::writer {

// The class value a loader gives the class at a position of the class list.
using qxw32::ClassValueForPosition;

// The value of the named class in a class list; 0 when the list lacks it.
uint32_t ClassValueOf(const std::vector<std::string>& class_names, const std::string& name);

struct SequencePlan {
  std::vector<uint16_t> source;  // 1..8 characters; Wide and Multibyte 1..4
  std::vector<uint16_t> target;  // 0..8 characters; Wide and Multibyte 0..4
};

struct TranslationPlan {
  std::string name;  // up to 15 characters, e.g. "toupper"
  // character -> mapped character; 0xFFFF defers to the sequences. A sequence's first character
  // without an entry gets 0xFFFF.
  std::map<uint16_t, uint16_t> entries;
  // Grouped by first character (Multibyte: by the character's first byte); within a group,
  // tried in the order given.
  std::vector<SequencePlan> sequences;
};

struct CtypePlan {
  std::vector<std::string> class_names;  // up to 32 non-empty names of up to 15 characters
  std::map<uint16_t, uint32_t> class_values;
  std::vector<std::array<uint8_t, 13>> aux_records;  // carried, never interpreted
  std::vector<TranslationPlan> translations;         // up to 8
};

// Where a built payload keeps its parts.
struct CtypePayloadLayout {
  size_t class_table = 0;        // Narrow: the table; Wide and Multibyte: its page map
  PageOffsets class_pages{};
  size_t aux_count = 0;
  size_t translation_count = 0;
  std::vector<size_t> headers;   // per translation
  std::vector<size_t> tables;    // per translation: Narrow the table, Wide and Multibyte its page map
  std::vector<PageOffsets> table_pages;
  std::vector<size_t> sequences; // per translation: its first mapping
};

// An empty vector when the plan cannot be stored: more than 32 classes or 8 translations, an
// empty or over-long name, more than 62 class pages or 32767 auxiliary records, a Narrow
// character above 0xFF, a sequence whose lengths are out of range, or more than 65535
// sequences in a translation.
std::vector<uint8_t> BuildCtypePayload(Variant variant, const CtypePlan& plan, CtypePayloadLayout* layout = nullptr);

}  // namespace qxw32::writer
