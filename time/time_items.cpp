/*
 * Maps a time item's number onto a field of the locale's time block and writes that field to the
 * caller's destination. TimeItem first tests the runs of day names, month names and eras, where
 * the distance from the run's first number is the table index, and then looks up the single items
 * in a switch. Era numbers go on to EraItem, which splits them into a run and an era index. Texts
 * leave through CopyItemText together with the size of their slot, era dates through
 * WriteDayNumber.
 */
#include "time/time_items.h"

#include <iterator>

#include "locale/locale_item.h"
#include "qxw32/base.h"
#include "time/calendar.h"
#include "time/time_data.h"

namespace qxw32 {
namespace {

// The first item of each run; a run of names or eras counts on from it.
constexpr uint16_t kAbbreviatedDayItem = 1;
constexpr uint16_t kDayItem = 8;
constexpr uint16_t kAbbreviatedMonthItem = 15;
constexpr uint16_t kMonthItem = 28;
constexpr uint16_t kAmItem = 41;
constexpr uint16_t kPmItem = 42;
constexpr uint16_t kDateTimeFormatItem = 43;
constexpr uint16_t kDateFormatItem = 44;
constexpr uint16_t kTimeFormatItem = 45;
constexpr uint16_t kTwelveHourFormatItem = 46;
constexpr uint16_t kEraDateFormatItem = 47;
constexpr uint16_t kEraYearFormatItem = 48;
// The four era runs lie back to back, 16 items each: 49..64, 65..80, 81..96 and 97..112. EraItem
// finds the run by division, so they must stay adjacent and in this order.
constexpr uint16_t kEraNameItem = 49;
constexpr uint16_t kEraSecondNameItem = 65;
constexpr uint16_t kEraStartItem = 81;
constexpr uint16_t kEraEndItem = 97;
constexpr uint16_t kBeforeErasItem = 113;
constexpr uint16_t kAfterErasItem = 114;
constexpr uint16_t kShortDateFormatItem = 115;
constexpr uint16_t kEraItems = 16;

// The lower bound has to be tested too: below first the difference is a negative int, which would
// pass as less than count.
bool InRun(uint16_t item, uint16_t first, uint16_t count) { return item >= first && item - first < count; }

// Written byte by byte, so the result does not depend on the host's byte order and destination
// needs no alignment. The low 32 bits are kept; day -1 gives four bytes of FF.
void WriteDayNumber(void* destination, int64_t day) {
  const auto value = static_cast<uint32_t>(day);
  auto* out = static_cast<uint8_t*>(destination);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

template <Variant V>
int32_t EraItem(const TimeData<V>& d, uint16_t item, void* destination) {
  using Unit = typename VariantTraits<V>::Unit;
  // Item 83 lies 34 past the first era item: 34 / 16 is run 2, a start date, and 34 % 16 is index
  // 2, the third era.
  const uint16_t run = (item - kEraNameItem) / kEraItems;  // name, second name, start, end
  const size_t index = (item - kEraNameItem) % kEraItems;
  const bool dated = run >= 2;
  // This test must come before era_table is indexed, because a locale may have fewer than 16 eras.
  // The run decides whether four bytes or a single terminator is written.
  if (index >= EraCount(d)) {
    if (dated) {
      WriteDayNumber(destination, 0);
    } else {
      *static_cast<Unit*>(destination) = 0;
    }
    return QXERR_OK;
  }
  const EraRecord<V>& era = d.era_table[index];
  switch (run) {
    case 0:
      CopyItemText(destination, era.name, std::size(era.name));
      break;
    case 1:
      CopyItemText(destination, era.second_name, std::size(era.second_name));
      break;
    case 2:
      WriteDayNumber(destination, DayNumber(era.start_year, era.start_month, era.start_day));
      break;
    default:
      WriteDayNumber(destination, DayNumber(era.end_year, era.end_month, era.end_day));
      break;
  }
  return QXERR_OK;
}

}  // namespace

template <Variant V>
int32_t TimeItem(const CLocale& locale, uint16_t item, void* destination) {
  const TimeData<V>& d = TimeDataOf<V>(locale);
  // slot is taken by reference so that an array field keeps its size and std::size gives its own
  // capacity.
  auto text = [destination](const auto& slot) {
    CopyItemText(destination, slot, std::size(slot));
    return QXERR_OK;
  };
  if (InRun(item, kAbbreviatedDayItem, 7)) return text(d.abbreviated_day_names[item - kAbbreviatedDayItem]);
  if (InRun(item, kDayItem, 7)) return text(d.day_names[item - kDayItem]);
  if (InRun(item, kAbbreviatedMonthItem, 12)) return text(d.abbreviated_month_names[item - kAbbreviatedMonthItem]);
  if (InRun(item, kMonthItem, 12)) return text(d.month_names[item - kMonthItem]);
  // Takes 49..112 in one test. What reaches the switch is a single item or a number that has no
  // item, which ends in the default.
  if (InRun(item, kEraNameItem, 4 * kEraItems)) return EraItem(d, item, destination);
  switch (item) {
    case kAmItem: return text(d.am_string);
    case kPmItem: return text(d.pm_string);
    case kDateTimeFormatItem: return text(d.date_time_format);
    case kDateFormatItem: return text(d.date_format);
    case kTimeFormatItem: return text(d.time_format);
    case kTwelveHourFormatItem: return text(d.twelve_hour_time_format);
    case kEraDateFormatItem: return text(d.era_date_format);
    case kEraYearFormatItem: return text(d.era_year_format);
    case kBeforeErasItem: return text(d.before_eras_label);
    case kAfterErasItem: return text(d.after_eras_label);
    case kShortDateFormatItem: return text(d.short_date_format);
    default: return QXERR_INVALID_CATEGORY;  // 27 and 40, between the month names
  }
}

template int32_t TimeItem<Variant::kNarrow>(const CLocale&, uint16_t, void*);
template int32_t TimeItem<Variant::kWide>(const CLocale&, uint16_t, void*);
template int32_t TimeItem<Variant::kMulti>(const CLocale&, uint16_t, void*);

}  // namespace qxw32
