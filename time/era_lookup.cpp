/*
 * Finds the era that holds a record's date by turning dates into day numbers, so that each test is
 * an integer comparison. EraLookup walks the locale's era table, compares the date with StartDay
 * and EndDay of a record and, on a match, copies a name and lets EraYear count the year. The order
 * of the table matters: "after" is decided at the first record only and "before" at the last only,
 * so the newest era must come first.
 */
#include "time/era_lookup.h"

#include <algorithm>
#include <iterator>

#include "time/calendar.h"

namespace qxw32 {
namespace {

template <Variant V>
int64_t StartDay(const EraRecord<V>& era) {
  return DayNumber(era.start_year, era.start_month, era.start_day);
}

template <Variant V>
int64_t EndDay(const EraRecord<V>& era) {
  return DayNumber(era.end_year, era.end_month, era.end_day);
}

// The era year of day number julian, which lies within era. The anniversaries (or the
// 1 January) that begin each year are counted from the date's own year rather than walked from
// the era's start, which for an era without end would take tens of thousands of steps.
template <Variant V>
uint16_t EraYear(const EraRecord<V>& era, bool years_from_january, int64_t julian) {
  const int64_t span = int64_t{era.end_year} - era.start_year + 1;
  const int64_t date_year = DateOfDayNumber(julian).year;
  if (years_from_january) {
    if (julian <= DayNumber(era.start_year, 12, 31)) return 1;
    // For an era begun in 1989 and a date in 1991, two 1 Januaries have passed: 2 - 1 = 1 year
    // beyond the second, so the result is 3. A date in 1990 gives 0 and so 2.
    const int64_t begun = std::min(span, date_year - era.start_year) - 1;  // years 3, 4, ... begun
    return static_cast<uint16_t>(2 + std::max<int64_t>(0, begun));
  }
  auto anniversary = [&](int64_t k) { return DayNumber(era.start_year + k, era.start_month, era.start_day); };
  // The difference in years is a first guess, one too high before the anniversary. With a start on
  // 1 May 2019, 1 March 2021 guesses 2, steps back to 1 because 1 May 2021 is still ahead, and
  // returns era year 2.
  int64_t k = std::clamp<int64_t>(date_year - era.start_year, 0, std::max<int64_t>(0, span - 1));
  while (k > 0 && anniversary(k) > julian) --k;
  while (k + 1 <= span - 1 && anniversary(k + 1) <= julian) ++k;
  return static_cast<uint16_t>(1 + k);
}

}  // namespace

template <Variant V>
uint16_t EraLookup(const CLocale& locale, typename VariantTraits<V>::Unit* name, size_t name_units, EraNameMode mode,
                   uint16_t* era_year, const QXTime& t) {
  const TimeData<V>& data = TimeDataOf<V>(locale);
  const size_t count = EraCount(data);
  // Here neither name nor *era_year is written.
  if (count == 0) return kNoEra;
  auto copy = [&](const auto& slot) {
    if (name != nullptr) CopyTimeText(name, name_units, slot, std::size(slot));
  };
  const int64_t julian = DayNumber(t.year, int64_t{t.month} + 1, t.day);
  for (size_t i = 0; i < count; ++i) {
    const EraRecord<V>& era = data.era_table[i];
    const int64_t start = StartDay(era);
    const int64_t end = EndDay(era);
    if (start <= julian && julian <= end) {
      copy(mode == kEraName ? era.name : era.second_name);
      if (era_year != nullptr) *era_year = EraYear(era, data.era_years_from_january == 1, julian);
      return kEraFound;
    }
    // Stands as the answer unless a later record matches, so a date in a gap also leaves with its
    // own calendar year.
    if (era_year != nullptr) *era_year = static_cast<uint16_t>(t.year);
    if (i == 0) {
      if (julian > end) {
        copy(data.after_eras_label);
        return kAfterEras;
      }
    } else if (i == count - 1 && julian < start) {
      // A date still unmatched at the oldest record and earlier than its start precedes them all.
      copy(data.before_eras_label);
      return kBeforeEras;
    }
  }
  return kNoEra;
}

template uint16_t EraLookup<Variant::kNarrow>(const CLocale&, char*, size_t, EraNameMode, uint16_t*, const QXTime&);
template uint16_t EraLookup<Variant::kWide>(const CLocale&, char16_t*, size_t, EraNameMode, uint16_t*, const QXTime&);
template uint16_t EraLookup<Variant::kMulti>(const CLocale&, char*, size_t, EraNameMode, uint16_t*, const QXTime&);

}  // namespace qxw32
