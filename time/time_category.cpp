#include "time/time_category.h"

#include <initializer_list>

#include "library/payload_reader.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

constexpr const char* kAbbreviatedDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kAbbreviatedMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};

// Zero units kept behind loaded digits: one ends a last string the file left open, the other
// makes the empty entry that ends the list.
constexpr size_t kDigitEndUnits = 2;

template <class Unit, size_t kRows, size_t kUnits>
void CopyNames(Unit (&slots)[kRows][kUnits], const char* const (&names)[kRows]) {
  for (size_t i = 0; i < kRows; ++i) CopyAsciiToSlot(slots[i], kUnits, names[i]);
}

template <class Unit, size_t kUnits>
void CopyText(Unit (&slot)[kUnits], const char* text) {
  CopyAsciiToSlot(slot, kUnits, text);
}

// The payload's fixed part is the block from the names up to the two pointers, in block order.
template <Variant V>
void ReadFixedPart(ByteReader& in, TimeData<V>& d) {
  for (auto& slot : d.abbreviated_day_names) ReadSlot(in, slot);
  for (auto& slot : d.day_names) ReadSlot(in, slot);
  for (auto& slot : d.abbreviated_month_names) ReadSlot(in, slot);
  for (auto& slot : d.month_names) ReadSlot(in, slot);
  ReadSlot(in, d.am_string);
  ReadSlot(in, d.pm_string);
  for (auto* slot : {&d.date_time_format, &d.date_format, &d.time_format, &d.twelve_hour_time_format,
                     &d.era_date_format, &d.era_year_format, &d.short_date_format, &d.before_eras_label,
                     &d.after_eras_label}) {
    ReadSlot(in, *slot);
  }
  d.era_years_from_january = in.U8();
  d.era_table_size = in.U16();
  d.alt_digits_size = in.U16();
}

template <Variant V>
void ReadEra(ByteReader& in, EraRecord<V>& era) {
  era.start_year = in.U16();
  era.start_month = in.U8();
  era.start_day = in.U8();
  era.end_year = in.U16();
  era.end_month = in.U8();
  era.end_day = in.U8();
  ReadSlot(in, era.name);
  ReadSlot(in, era.second_name);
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
int32_t TimeCategory<V>::Load(ByteStream& library, const QXCategoryRecord& record) {
  Unload();
  ByteReader in(library);
  // Staged, so that a short fixed part leaves the block as it was.
  Data staged = *block();
  ReadFixedPart(in, staged);
  if (!in.ok()) return QXERR_LIBRARY_READ;
  *block() = staged;
  CopyLoadedRecord(block()->record, record);
  return LoadErasAndDigits(library, in);
}

// The sizes come from the file, so each is checked against what the file holds before the
// buffer is sized by them; both are 16-bit, which bounds the buffer in any case. From here on
// the block's sizes describe only what is attached.
template <Variant V>
int32_t TimeCategory<V>::LoadErasAndDigits(ByteStream& library, ByteReader& in) {
  Data* d = block();
  const size_t era_bytes = d->era_table_size;
  const size_t digit_bytes = d->alt_digits_size;
  d->era_table_size = 0;
  d->alt_digits_size = 0;
  if (era_bytes + digit_bytes == 0) return QXERR_OK;
  // Wide digits are 16-bit strings; an odd size would end in half a unit.
  if (digit_bytes % sizeof(Unit) != 0) return QXERR_CATEGORY_READ;
  if (!StreamHolds(library, era_bytes + digit_bytes)) return QXERR_CATEGORY_READ;

  // A tail shorter than a record is no era; it is read only to reach the digits behind it, and
  // keeping whole records only also keeps 16-bit digits aligned in the buffer.
  const size_t era_count = era_bytes / sizeof(EraRecord<V>);
  const size_t era_kept = era_count * sizeof(EraRecord<V>);
  const size_t digit_units = digit_bytes / sizeof(Unit);
  const size_t buffer_bytes = era_kept + (digit_units != 0 ? (digit_units + kDigitEndUnits) * sizeof(Unit) : 0);
  if (buffer_bytes != 0) {
    auto* buffer = static_cast<uint8_t*>(AllocOrNull(buffer_bytes));
    if (buffer == nullptr) return QXERR_NO_MEMORY;
    if (era_count != 0) d->era_table = reinterpret_cast<EraRecord<V>*>(buffer);
    if (digit_units != 0) d->alt_digits = reinterpret_cast<Unit*>(buffer + era_kept);
    d->era_table_size = static_cast<uint16_t>(era_kept);
    d->alt_digits_size = static_cast<uint16_t>(digit_bytes);
  }
  for (size_t i = 0; i < era_count; ++i) ReadEra(in, d->era_table[i]);
  uint8_t tail[sizeof(EraRecord<V>)];
  in.Bytes(tail, era_bytes - era_kept);
  if (digit_units != 0) ReadUnits(in, d->alt_digits, digit_units);
  // A short read leaves the buffer attached; Unload frees it.
  return in.ok() ? QXERR_OK : QXERR_CATEGORY_READ;
}

template <Variant V>
void TimeCategory<V>::Unload() {
  Data* d = block();
  // Only a load attaches the buffer, so the pointers say what to free, whatever flag byte the
  // file's record carried. The era table starts the buffer when there is one; otherwise the
  // digits do.
  FreeIfNotNull(d->era_table != nullptr ? static_cast<void*>(d->era_table) : static_cast<void*>(d->alt_digits));
  d->era_table = nullptr;
  d->alt_digits = nullptr;
  d->era_table_size = 0;
  d->alt_digits_size = 0;
}

template class TimeCategory<Variant::kNarrow>;
template class TimeCategory<Variant::kWide>;
template class TimeCategory<Variant::kMulti>;

}  // namespace qxw32
