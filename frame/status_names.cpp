/*
 * Finds a status name by binary search in an included table, whose entries must stay in ascending
 * code order.
 */
#include "frame/status_names.h"

#include <algorithm>
#include <iterator>

namespace qxw32 {

namespace {

struct StatusEntry {
  int32_t code;
  const char* name;
};

// Sorted by code.
constexpr StatusEntry kStatuses[] = {
#include "resources/status_names.inc"
};

}  // namespace

const char* StatusName(int32_t status) {
  const StatusEntry* end = std::end(kStatuses);
  const StatusEntry* found =
      std::lower_bound(std::begin(kStatuses), end, status, [](const StatusEntry& e, int32_t code) { return e.code < code; });
  // lower_bound stops at the first code not below status, which may be a different code or the
  // end.
  return found != end && found->code == status ? found->name : nullptr;
}

}  // namespace qxw32
