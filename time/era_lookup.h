// The era of a date in a locale's era table: its name and its year within the era, for the era
// directives of time formatting and scanning.
#pragma once

#include <cstddef>
#include <cstdint>

#include "locale/locale.h"
#include "qxw32/time.h"
#include "time/time_data.h"

namespace qxw32 {

enum EraLookupResult : uint16_t {
  kNoEra = 0,          // no eras, or a date in a gap between two
  kEraFound = 1,
  kBeforeEras = 0xFFFE,  // before the oldest era: the before-eras label
  kAfterEras = 0xFFFF,   // after the newest era: the after-eras label
};

enum EraNameMode : int {
  kEraSecondName = 0,
  kEraName = 1,
};

// The number of records in the locale's era table.
template <Variant V>
size_t EraCount(const CLocale& locale) {
  return EraCount(TimeDataOf<V>(locale));
}

// Looks t's date (year, month 0..11, day) up in the eras, newest first. Found: name, when not
// null, receives the era's name (kEraName) or second name (kEraSecondName), and *era_year the
// year within the era, counted from 1 at the era's start and then from each anniversary of it,
// or, when the locale's era years begin on 1 January, from each 1 January after the first year.
// Before or after all eras: name receives the label and *era_year the record's year. A single
// era has no "before": a date before it is in no era. name holds name_units units, terminator
// included; less is cut.
template <Variant V>
uint16_t EraLookup(const CLocale& locale, typename VariantTraits<V>::Unit* name, size_t name_units, EraNameMode mode,
                   uint16_t* era_year, const QXTime& t);

extern template uint16_t EraLookup<Variant::kNarrow>(const CLocale&, char*, size_t, EraNameMode, uint16_t*,
                                                     const QXTime&);
extern template uint16_t EraLookup<Variant::kWide>(const CLocale&, char16_t*, size_t, EraNameMode, uint16_t*,
                                                   const QXTime&);
extern template uint16_t EraLookup<Variant::kMulti>(const CLocale&, char*, size_t, EraNameMode, uint16_t*,
                                                    const QXTime&);

}  // namespace qxw32
