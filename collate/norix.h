// The norix compare wrapper: the counts decide the trivial cases, and the engine runs with
// temporary collation flags (2 for an exact compare, 1 otherwise) that are put back exactly
// afterwards.
#pragma once

#include "collate/collate_data.h"
#include "locale/locale.h"

namespace qxw32 {

template <class Unit, class Engine>
int16_t NorixCompare(HLOCALE h, const Unit* s1, uint16_t n1, const Unit* s2, uint16_t n2, uint8_t exact,
                     Engine engine) {
  if (n1 == 0 && n2 == 0) return 0;
  if (n2 == 0 && static_cast<int16_t>(n1) > 0) return exact != 0 ? 1 : 0;
  if (n1 == 0 && static_cast<int16_t>(n2) > 0) return -1;
  CLocale* locale = ToLocale(h);
  auto* data = static_cast<CollateData*>(locale->category_data[kCollate]);
  uint16_t saved_current[kCollationInfoWords];
  for (int i = 0; i < kCollationInfoWords; ++i) saved_current[i] = locale->collation_info[i];
  CollationSettings saved_last_set = data != nullptr ? data->last_set : CollationSettings{};
  CollationInfo temporary{};
  QX_CollationInfo(h, QX_COLLATION_GET, &temporary);
  temporary.flags = exact == 1 ? 2 : 1;
  // From a thread other than the opener's the set is refused and the compare runs with the
  // handle's own flags.
  QX_CollationInfo(h, QX_COLLATION_SET, &temporary);
  int16_t result = engine(locale, s1, n1, s2, n2, exact);
  // Restored without the set's validation: a loaded collation's flags 5 is no value a set takes.
  for (int i = 0; i < kCollationInfoWords; ++i) locale->collation_info[i] = saved_current[i];
  if (data != nullptr) data->last_set = saved_last_set;
  locale->SetCompareFunctions(locale->collation_info);
  return result;
}

}  // namespace qxw32
