// The rules of an LC_COLLATE source once read: every collating symbol, character and element,
// its place in the one order, the section whose line placed it and, for the characters and
// elements the target holds, the weights of each level as the entries whose places give them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/localedef/collate_order.h"
#include "tools/localedef/diagnostics.h"
#include "tools/localedef/source_model.h"
#include "tools/localedef/target_charset.h"

namespace qxw32::localedef {

constexpr size_t kMaxCollateLevels = 8;
// Per-level direction bits, the values the compiled level flags use.
constexpr uint8_t kCollateBackward = 0x02;
constexpr uint8_t kCollatePosition = 0x10;
// In the weights of UNDEFINED and of an ellipsis: the place of each character they stand for.
constexpr int32_t kWeightOfItself = -1;

struct CollateSection {
  std::string name;
  std::vector<uint8_t> directions;  // per level
};

struct CollateEntry {
  enum class Kind : uint8_t { kSymbol, kCharacter, kElement, kUndefined };
  Kind kind = Kind::kSymbol;
  // A character or element whose characters the target holds all; only these are compiled.
  bool kept = false;
  std::vector<uint16_t> codes;  // kept: the target codes, one for a character
  char32_t character = 0;       // kCharacter
  std::u32string sequence;      // kElement: its characters
  std::string name;             // symbols and elements
  int32_t section = -1;         // the section of the line that placed it
  bool undefined = false;       // placed by UNDEFINED, or after everything for want of it
  // Per level the entries whose places weigh it (empty: IGNORE); kept entries and UNDEFINED.
  std::vector<std::vector<int32_t>> weights;

  // The character, or an element's first: what says which script the entry belongs to.
  char32_t first_character() const {
    if (kind == Kind::kElement) return sequence.empty() ? 0 : sequence[0];
    return character;
  }
};

struct CollateRules {
  std::vector<CollateEntry> entries;
  CollateOrder order;
  std::vector<CollateSection> sections;
  size_t levels = 0;
  int32_t undefined = -1;  // the UNDEFINED entry, when the source places one
  bool codepoint_order = false;
  std::unordered_map<char32_t, int32_t> character_ids;
  SourcePosition at;  // the category, for messages about the whole
};

// False, with the reasons in diagnostics, when the statements do not make an order.
bool ReadCollateRules(const CategorySource& source, const TargetCharset& target, Diagnostics& diagnostics,
                      CollateRules* out);

}  // namespace qxw32::localedef
