/*
 * Defines the lookup tables from included data and derives each count from its array, so the two
 * cannot disagree.
 */
#include "resources/host_tables.h"

namespace qxw32::resources {

const LcidEntry kLcids[] = {
#include "resources/lcid_table.inc"
};
const size_t kLcidCount = sizeof(kLcids) / sizeof(kLcids[0]);

// The same include serves two tables; undefining each macro afterwards keeps its section out of
// the other.
const CodeRange kNonspacingMarks[] = {
#define QXW32_MARK_RANGES
#include "resources/mark_folding.inc"
#undef QXW32_MARK_RANGES
};
const size_t kNonspacingMarkCount = sizeof(kNonspacingMarks) / sizeof(kNonspacingMarks[0]);

const MarkFold kMarkFolds[] = {
#define QXW32_MARK_FOLDS
#include "resources/mark_folding.inc"
#undef QXW32_MARK_FOLDS
};
const size_t kMarkFoldCount = sizeof(kMarkFolds) / sizeof(kMarkFolds[0]);

}  // namespace qxw32::resources
