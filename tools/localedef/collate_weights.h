// Weights as the library stores them: the places in the source's order that a target's
// characters use, renumbered densely per level, 1..255 for Narrow and 1..32767 otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "locale/variant.h"
#include "tools/localedef/collate_rules.h"
#include "tools/localedef/diagnostics.h"

namespace qxw32::localedef {

// A kept character or element with its weights per level: places in the order, then values.
struct CollateWeighed {
  const CollateEntry* entry = nullptr;
  std::vector<std::vector<int32_t>> ranks;
};

// Replaces the places (at most highest_rank) by dense values, level by level. A level with
// more values than the variant holds has neighbours merged where it loses least: first where
// the level cannot matter (at a lower level the characters already differ), then among the
// large ideographic and syllabic repertoires, then among the highest codes; with a warning.
// Where a character has one weight at the first level, several weights of a lower level are
// folded into one, placed among that level's weights in the order of their sequences: the
// sequence (BASE, TREMA) of ä follows (BASE) and precedes (AIGUT). Strings that are equal at
// the first level compare at the lower ones character by character, so the order is that of
// the sequences, and such a character needs no contraction record. Returns the highest place
// now used.
int32_t FoldLowerLevelSequences(size_t levels, int32_t highest_rank, std::vector<CollateWeighed>& weighed);

void RenumberWeights(Variant variant, size_t levels, int32_t highest_rank, std::vector<CollateWeighed>& weighed,
                     Diagnostics& diagnostics, const SourcePosition& at);

}  // namespace qxw32::localedef
