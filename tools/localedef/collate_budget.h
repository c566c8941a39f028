// The contraction table of a compiled collation must stay within what the library file can
// hold: 65535 bytes and 32768 records, every record as wide as the longest sequence and the
// longest expansion. Contractions are what a locale's letters are made of and go first;
// characters that merely weigh as several (compatibility forms, ligatures) share what is left.
#pragma once

#include <cstddef>
#include <vector>

#include "library/writer/collate_payload.h"
#include "locale/variant.h"

namespace qxw32::localedef {

struct CollateBudgetResult {
  std::vector<writer::ContractionPlan> kept;  // grouped and ordered as the table stores them
  size_t dropped_contractions = 0;
  size_t dropped_expansions = 0;
};

// contractions: sequences of two or more characters (or elements of one); expansions: single
// characters with more than one weight at some level, in ascending code order; those of lower
// codes are preferred. A dropped expansion keeps its character's first weights from the level
// maps. level_count is the number of levels of the collation.
CollateBudgetResult FitContractionTable(Variant variant, size_t level_count,
                                        std::vector<writer::ContractionPlan> contractions,
                                        std::vector<writer::ContractionPlan> expansions);

}  // namespace qxw32::localedef
