#include "time/time_category.h"

namespace qxw32 {
namespace {

constexpr const char* kAbbreviatedDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kAbbreviatedMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};

template <class Unit, size_t kRows, size_t kUnits>
void CopyNames(Unit (&slots)[kRows][kUnits], const char* const (&names)[kRows]) {
  for (size_t i = 0; i < kRows; ++i) CopyAsciiToSlot(slots[i], kUnits, names[i]);
}

template <class Unit, size_t kUnits>
void CopyText(Unit (&slot)[kUnits], const char* text) {
  CopyAsciiToSlot(slot, kUnits, text);
}

}  // namespace

template <Variant V>
TimeCategory<V>::TimeCategory(void* block) : Category(V, kTime, block) {
  FillBuiltinRecord("C/POSIX LC_TIME");
  Data* d = this->block();
  CopyNames(d->abbreviated_day_names, kAbbreviatedDayNames);
  CopyNames(d->day_names, kDayNames);
  CopyNames(d->abbreviated_month_names, kAbbreviatedMonthNames);
  CopyNames(d->month_names, kMonthNames);
  CopyText(d->am_string, "AM");
  CopyText(d->pm_string, "PM");
  CopyText(d->date_time_format, "%a %b %d %X %Z %Y");
  CopyText(d->date_format, "%a %b %d");
  CopyText(d->time_format, "%I:%M:%S");
  CopyText(d->twelve_hour_time_format, "%I:%M:%S %p");
}

template <Variant V>
void TimeCategory<V>::Unload() {
  Data* d = block();
  if (d->record.builtinFlag != 0) return;
  // The era table starts the buffer when there is one; otherwise the digits do.
  FreeIfNotNull(d->era_table != nullptr ? static_cast<void*>(d->era_table) : static_cast<void*>(d->alt_digits));
  d->era_table = nullptr;
  d->alt_digits = nullptr;
}

template class TimeCategory<Variant::kNarrow>;
template class TimeCategory<Variant::kWide>;
template class TimeCategory<Variant::kMulti>;

}  // namespace qxw32
