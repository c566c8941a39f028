// Weights as the library stores them: the places in the source's order that a target's
// characters use, renumbered densely within 1..255 (Narrow) or 1..32767, each level's weights
// above those of the levels after it.
#pragma once

#include <cstdint>
#include <vector>

#include "locale/variant.h"
#include "tools/localedef/collate_rules.h"
#include "tools/localedef/diagnostics.h"
#include "tools/localedef/locale_scripts.h"

namespace qxw32::localedef {

// A kept character or element with its weights per level: places in the order, then values.
struct CollateWeighed {
  const CollateEntry* entry = nullptr;
  std::vector<std::vector<int32_t>> ranks;
};

// Where a lower level gives a character several weights, runs of them are folded into one
// weight each, placed among that level's weights in the order of their sequences: the
// sequence (BASE, TREMA) of ä follows (BASE) and precedes (AIGUT), and such a character
// needs no contraction record. A run starts at each weight that starts the letters' sequences
// (<BASE> in the templates), so æ's (BASE, VRNT1, BASE) folds to two weights, (BASE, VRNT1)
// and (BASE), and meets ä's folded (BASE, TREMA) where the unfolded sequences meet: "äe"
// before "æ". Lower levels whose sequences are as long fold at the same places. Returns the
// highest place now used.
int32_t FoldLowerLevelSequences(size_t levels, int32_t highest_rank, std::vector<CollateWeighed>& weighed);

// Replaces the places (at most highest_rank) by dense values. The levels are stacked, every
// weight of a level above every weight of the levels after it (above the marker 2 of a last
// position level), so that a sort key, which has no separator between its levels, orders as
// the compare does: a string whose weights of a level end first orders first either way.
// Where the levels do not fit the variant together, merges come first where a level cannot
// matter (at an earlier level the characters already differ); then, Wide and Multibyte, at
// the first level among characters placed by UNDEFINED (the C library weighs those alike),
// then among scripts the locale does not write, and only then among its own, each merge
// counted in a warning. A Narrow locale whose levels cannot share the 255 weights gives each
// level 1..255 of its own and warns that its keys and its compare may then order differently.
// Returns whether the levels are stacked.
bool RenumberWeights(Variant variant, const std::vector<uint8_t>& level_flags, int32_t highest_rank,
                     std::vector<CollateWeighed>& weighed, const LocaleScripts& scripts, Diagnostics& diagnostics,
                     const SourcePosition& at);

}  // namespace qxw32::localedef
