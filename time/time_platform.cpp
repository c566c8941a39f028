// The time category filled from the host's locale settings.
#include <iterator>

#include "charset/character_set.h"
#include "charset/host_code_page.h"
#include "config/host_identifiers.h"
#include "config/host_locale_info.h"
#include "qxw32/base.h"
#include "time/time_category.h"
#include "time/time_pictures.h"

namespace qxw32 {
namespace {

constexpr size_t kPictureUnits = 128;

// Multibyte pictures keep their double-byte characters whole.
template <Variant V>
const TMultiByte* LeadBytesOf(uint32_t lcid) {
  if constexpr (V != Variant::kMulti) {
    return nullptr;
  } else {
    // The cast to TMultiByte holds only for a set whose Kind is kMultiByteSet. With no set, or one
    // of another kind, null is answered and ConvertPicture goes unit by unit.
    TCharacterSet* set = CodePageSet(AnsiCodePageOf(ResolveLcid(lcid)));
    return set != nullptr && set->Kind() == kMultiByteSet ? static_cast<const TMultiByte*>(set) : nullptr;
  }
}

// "%+H:%+M:%+S", the pad flag from the leading-zero flag, H or I from the 24-hour flag, and
// " %p" behind a 12-hour time.
template <class Unit, size_t kUnits>
void BuildTimeFormat(uint32_t lcid, Unit (&format)[kUnits]) {
  const Unit pad = HostLocaleNumber(lcid, lctype::kTimeLeadingZero, 1) != 0 ? '+' : '-';
  const bool twenty_four = HostLocaleNumber(lcid, lctype::kTime, 1) != 0;
  Unit separator[8];
  HostLocaleText(lcid, lctype::kTimeSeparator, separator, std::size(separator));
  size_t n = 0;
  // Keeps n below kUnits, so the terminator stored at the end stays inside the array; units that
  // no longer fit are dropped one by one.
  auto put = [&](Unit c) {
    if (n + 1 < kUnits) format[n++] = c;
  };
  auto put_separator = [&] {
    for (const Unit* s = separator; *s != 0; ++s) put(*s);
  };
  // With both flags 0 and ":" as separator the result is "%-I:%-M:%-S %p".
  put('%'), put(pad), put(twenty_four ? 'H' : 'I');
  put_separator();
  put('%'), put(pad), put('M');
  put_separator();
  put('%'), put(pad), put('S');
  if (!twenty_four) put(' '), put('%'), put('p');
  format[n] = 0;
}

}  // namespace

// Overwrites the block in place: names first, then the two date formats made from host pictures,
// then the time format. The combined date and time format, the 12-hour format and the era table
// are not written here.
template <Variant V>
int32_t TimeCategory<V>::LoadPlatform(uint32_t lcid) {
  Data* d = block();
  // The host numbers its days from Monday; the block's from Sunday.
  for (int day = 0; day < 7; ++day) {
    // Monday, day 0, goes to slot 1, and Sunday, day 6, wraps to slot 0. Adding day to the first
    // identifier relies on the host numbering its day names consecutively, as the month loop does
    // for months.
    const int slot = (day + 1) % 7;
    HostLocaleText(lcid, lctype::kAbbreviatedDayName1 + day, d->abbreviated_day_names[slot], Data::kShort);
    HostLocaleText(lcid, lctype::kDayName1 + day, d->day_names[slot], Data::kLong);
  }
  for (int month = 0; month < 12; ++month) {
    HostLocaleText(lcid, lctype::kAbbreviatedMonthName1 + month, d->abbreviated_month_names[month], Data::kShort);
    HostLocaleText(lcid, lctype::kMonthName1 + month, d->month_names[month], Data::kLong);
  }
  HostLocaleText(lcid, lctype::kAm, d->am_string, Data::kShort);
  HostLocaleText(lcid, lctype::kPm, d->pm_string, Data::kShort);

  // The name must be read before SetName below replaces it: the choice rests on the name the
  // category has on entry.
  const bool system_names = WantsSystemNames(GetName());
  const TMultiByte* lead_bytes = LeadBytesOf<V>(lcid);
  const PictureTarget<Unit> date{d->date_format, Data::kLong, d->era_year_format, Data::kLong};
  // Both targets share era_year_format. The short date is converted second, so when both pictures
  // set that format, the short date's version remains.
  const PictureTarget<Unit> short_date{d->short_date_format, Data::kLong, d->era_year_format, Data::kLong};
  Unit picture[kPictureUnits];
  // picture has no initial value, so it is converted only when the host call reports success;
  // otherwise the date format keeps what the block held. The short date reuses the buffer under
  // the same rule.
  if (HostLocaleText(lcid, lctype::kLongDate, picture, kPictureUnits)) {
    ConvertPicture(picture, date, system_names, lead_bytes);
  }
  if (HostLocaleText(lcid, lctype::kShortDate, picture, kPictureUnits)) {
    ConvertPicture(picture, short_date, system_names, lead_bytes);
  }
  BuildTimeFormat(lcid, d->time_format);
  SetName(kPlatformCategoryName);
  return QXERR_OK;
}

template int32_t TimeCategory<Variant::kNarrow>::LoadPlatform(uint32_t);
template int32_t TimeCategory<Variant::kWide>::LoadPlatform(uint32_t);
template int32_t TimeCategory<Variant::kMulti>::LoadPlatform(uint32_t);

}  // namespace qxw32
