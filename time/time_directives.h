// The directive language of time formatting and scanning, once for both directions: the
// modifiers after '%', what each directive letter stands for (a field with its digits and
// offset, a table of names, another format, or a rule of its own), and the locale's names and
// formats it reads. The formatter and the scanner interpret the same rows, so a letter cannot
// mean one thing to one and another to the other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "ctype/string_ops.h"
#include "qxw32/time.h"
#include "time/time_data.h"

namespace qxw32 {

enum class DirectiveKind : uint8_t {
  kCharacter,     // one fixed character: '%', newline, tab
  kNumber,        // a field of the record as a number
  kName,          // a name from a table, indexed by a field
  kFormat,        // another format, expanded (formatting) or scanned in place
  kCentury,       // C: the century, or with E the era name
  kShortYear,     // y: the year within the century, or with E the era year
  kYear,          // Y: the full year, or with E the era year format
  kWeekNumber,    // U, V, W: printed from the formulas, read and dropped when scanning
  kEraSecondName, // q: with E the era's second name
  kZoneName,      // Z
};

enum class TimeField : uint8_t { kNone, kSecond, kMinute, kHour, kDay, kMonth, kYear, kWeekday, kYearDay, kMillisecond };

enum class NameTable : uint8_t { kNone, kAbbreviatedDays, kDays, kAbbreviatedMonths, kMonths, kAmPm };

enum class FormatSlot : uint8_t {
  kNone,
  kDateTime,         // c; with E the era date format, a space, the time format
  kDate,             // x; with E the era date format
  kTime,             // X
  kTwelveHour,       // r
  kShortDate,        // s
  kMonthDayYear,     // D, a fixed format
  kHourMinuteSecond, // T, a fixed format
};

// How a number maps between the field and its text, beyond the offset.
enum class NumberRule : uint8_t {
  kPlain,
  kTwelveHour,   // I: hour mod 12 shown with 0 as 12; scanned, 0 reads as 12
  kSundaySeven,  // u: Sunday shown as 7; scanned, 7 reads as Sunday
  kSpacedDay,    // e: a day below 10 is padded, when it is, with a space
};

enum class WeekRule : uint8_t { kNone, kSundayFirst, kIso, kMondayFirst };  // U, V, W

struct TimeDirective {
  DirectiveKind kind = DirectiveKind::kCharacter;
  TimeField field = TimeField::kNone;
  // Formatting pads to width (2 or 3) unless told not to; 0 pads never. Scanning reads at most
  // digits digits.
  uint8_t width = 0;
  uint8_t digits = 0;
  int8_t offset = 0;       // the text shows field + offset
  bool padded = false;     // the numeric flag: a short value is padded unless '-' is given
  bool alt_digits = false; // O applies
  NumberRule rule = NumberRule::kPlain;
  NameTable names = NameTable::kNone;
  FormatSlot format = FormatSlot::kNone;
  WeekRule week = WeekRule::kNone;
  char character = 0;
};

namespace time_directives {

constexpr TimeDirective Number(TimeField field, uint8_t width, uint8_t digits, int8_t offset, bool padded,
                               NumberRule rule = NumberRule::kPlain) {
  TimeDirective d;
  d.kind = DirectiveKind::kNumber;
  d.field = field;
  d.width = width;
  d.digits = digits;
  d.offset = offset;
  d.padded = padded;
  d.alt_digits = true;
  d.rule = rule;
  return d;
}

constexpr TimeDirective Name(NameTable table, TimeField field) {
  TimeDirective d;
  d.kind = DirectiveKind::kName;
  d.names = table;
  d.field = field;
  return d;
}

constexpr TimeDirective Format(FormatSlot slot) {
  TimeDirective d;
  d.kind = DirectiveKind::kFormat;
  d.format = slot;
  return d;
}

constexpr TimeDirective Character(char c) {
  TimeDirective d;
  d.character = c;
  return d;
}

constexpr TimeDirective Week(WeekRule rule) {
  TimeDirective d;
  d.kind = DirectiveKind::kWeekNumber;
  d.week = rule;
  d.width = 2;
  d.digits = 2;
  d.padded = true;
  d.alt_digits = true;
  return d;
}

constexpr TimeDirective Of(DirectiveKind kind, uint8_t width, uint8_t digits, bool alt_digits) {
  TimeDirective d;
  d.kind = kind;
  d.field = TimeField::kYear;
  d.width = width;
  d.digits = digits;
  d.padded = true;
  d.alt_digits = alt_digits;
  return d;
}

struct Row {
  char letter;
  TimeDirective directive;
};

using enum TimeField;

constexpr Row kRows[] = {
    {'%', Character('%')},
    {'n', Character('\n')},
    {'t', Character('\t')},
    {'a', Name(NameTable::kAbbreviatedDays, kWeekday)},
    {'A', Name(NameTable::kDays, kWeekday)},
    {'b', Name(NameTable::kAbbreviatedMonths, kMonth)},
    {'h', Name(NameTable::kAbbreviatedMonths, kMonth)},
    {'B', Name(NameTable::kMonths, kMonth)},
    {'p', Name(NameTable::kAmPm, kHour)},
    {'c', Format(FormatSlot::kDateTime)},
    {'x', Format(FormatSlot::kDate)},
    {'X', Format(FormatSlot::kTime)},
    {'r', Format(FormatSlot::kTwelveHour)},
    {'s', Format(FormatSlot::kShortDate)},
    {'D', Format(FormatSlot::kMonthDayYear)},
    {'T', Format(FormatSlot::kHourMinuteSecond)},
    {'d', Number(kDay, 2, 2, 0, true)},
    {'e', Number(kDay, 2, 2, 0, false, NumberRule::kSpacedDay)},
    {'H', Number(kHour, 2, 2, 0, true)},
    {'I', Number(kHour, 2, 2, 0, true, NumberRule::kTwelveHour)},
    {'j', Number(kYearDay, 3, 3, 1, true)},
    {'k', Number(kMillisecond, 3, 3, 0, true)},
    {'m', Number(kMonth, 2, 2, 1, true)},
    {'M', Number(kMinute, 2, 2, 0, true)},
    {'S', Number(kSecond, 2, 2, 0, true)},
    {'u', Number(kWeekday, 2, 1, 0, false, NumberRule::kSundaySeven)},
    {'w', Number(kWeekday, 2, 1, 0, false)},
    {'U', Week(WeekRule::kSundayFirst)},
    {'V', Week(WeekRule::kIso)},
    {'W', Week(WeekRule::kMondayFirst)},
    {'C', Of(DirectiveKind::kCentury, 2, 2, false)},
    {'y', Of(DirectiveKind::kShortYear, 2, 2, true)},
    {'Y', Of(DirectiveKind::kYear, 0, 4, false)},
    {'q', Of(DirectiveKind::kEraSecondName, 0, 0, false)},
    {'Z', Of(DirectiveKind::kZoneName, 0, 0, false)},
};

struct Table {
  std::array<TimeDirective, 128> directives{};
  std::array<bool, 128> known{};
};

constexpr Table MakeTable() {
  Table table;
  for (const Row& row : kRows) {
    const auto i = static_cast<unsigned char>(row.letter);
    table.directives[i] = row.directive;
    table.known[i] = true;
  }
  return table;
}

inline constexpr Table kTable = MakeTable();

}  // namespace time_directives

// The directive of a letter; null for a character that names none.
constexpr const TimeDirective* FindTimeDirective(uint16_t letter) {
  if (letter >= time_directives::kTable.known.size() || !time_directives::kTable.known[letter]) return nullptr;
  return &time_directives::kTable.directives[letter];
}

// The modifiers read between '%' and the directive letter; each applies to the one directive.
struct TimeModifiers {
  bool minus = false;
  bool plus = false;
  char pad = '0';             // '+_' makes it a space
  bool system_names = false;  // "$S": names of the variant's system locale
  bool era = false;           // E, on a locale with an era table
  bool alt_digits = false;    // O, on a locale with alternative digits
};

// Reads the modifiers that start at p (just after the '%') and answers the position of the
// directive letter, which is the terminator when the format ends first. '+' takes a following
// '_' or '0' as its pad; '$' takes the next character as the source of names.
template <Variant V>
const UnitOf<V>* ReadTimeModifiers(const CLocale& locale, const TimeData<V>& data, const UnitOf<V>* p,
                                   TimeModifiers* modifiers) {
  *modifiers = TimeModifiers{};
  for (;;) {
    switch (*p) {
      case '-':
        modifiers->minus = true;
        modifiers->plus = false;
        ++p;
        break;
      case '+':
        modifiers->plus = true;
        modifiers->minus = false;
        ++p;
        modifiers->pad = *p == '_' ? ' ' : '0';
        if (*p == '_' || *p == '0') ++p;
        break;
      case '$':
        ++p;
        if (*p == 0) return p;
        modifiers->system_names = *p == 'S';
        p = StringTraits<V>::Next(&locale, p);
        break;
      case 'E':
        modifiers->era = EraCount(data) != 0;
        ++p;
        break;
      case 'O':
        modifiers->alt_digits = data.alt_digits != nullptr;
        ++p;
        break;
      default:
        return p;
    }
  }
}

namespace time_directives {

// The record's member of each field, in the order of TimeField; none for kNone.
inline constexpr int32_t QXTime::*kFieldMembers[] = {
    nullptr,       &QXTime::second,  &QXTime::minute,  &QXTime::hour,    &QXTime::day,
    &QXTime::month, &QXTime::year,   &QXTime::weekday, &QXTime::yearDay, &QXTime::millisecond,
};
static_assert(std::size(kFieldMembers) == static_cast<size_t>(TimeField::kMillisecond) + 1);

}  // namespace time_directives

// Where a field lies in the record, in bytes, for a reader that keeps one small word per
// directive; 0 for kNone.
constexpr size_t FieldOffset(TimeField field) {
  switch (field) {
    case TimeField::kSecond: return offsetof(QXTime, second);
    case TimeField::kMinute: return offsetof(QXTime, minute);
    case TimeField::kHour: return offsetof(QXTime, hour);
    case TimeField::kDay: return offsetof(QXTime, day);
    case TimeField::kMonth: return offsetof(QXTime, month);
    case TimeField::kYear: return offsetof(QXTime, year);
    case TimeField::kWeekday: return offsetof(QXTime, weekday);
    case TimeField::kYearDay: return offsetof(QXTime, yearDay);
    case TimeField::kMillisecond: return offsetof(QXTime, millisecond);
    case TimeField::kNone: break;
  }
  return 0;
}

// The value a number directive's field holds; 0 for a directive without a field.
inline int32_t FieldValue(const QXTime& t, TimeField field) {
  return field == TimeField::kNone ? 0 : t.*time_directives::kFieldMembers[static_cast<size_t>(field)];
}

// The field a directive fills; null for none.
inline int32_t* FieldOf(QXTime& t, TimeField field) {
  return field == TimeField::kNone ? nullptr : &(t.*time_directives::kFieldMembers[static_cast<size_t>(field)]);
}

constexpr size_t NameCount(NameTable table) {
  switch (table) {
    case NameTable::kAbbreviatedDays:
    case NameTable::kDays: return 7;
    case NameTable::kAbbreviatedMonths:
    case NameTable::kMonths: return 12;
    case NameTable::kAmPm: return 2;
    case NameTable::kNone: break;
  }
  return 0;
}

template <Variant V>
struct NameSlot {
  const UnitOf<V>* text;  // terminated inside its slot
  size_t units;           // of the slot
};

// Name index of a table; the empty name for an index outside it, so that no field of a
// caller's record reaches outside the names.
template <Variant V>
NameSlot<V> NameOf(const TimeData<V>& data, NameTable table, int64_t index) {
  static constexpr UnitOf<V> kEmpty[1] = {0};
  if (index < 0 || static_cast<uint64_t>(index) >= NameCount(table)) return {kEmpty, 1};
  const auto i = static_cast<size_t>(index);
  switch (table) {
    case NameTable::kAbbreviatedDays: return {data.abbreviated_day_names[i], TimeData<V>::kShort};
    case NameTable::kDays: return {data.day_names[i], TimeData<V>::kLong};
    case NameTable::kAbbreviatedMonths: return {data.abbreviated_month_names[i], TimeData<V>::kShort};
    case NameTable::kMonths: return {data.month_names[i], TimeData<V>::kLong};
    case NameTable::kAmPm: return {i == 0 ? data.am_string : data.pm_string, TimeData<V>::kShort};
    case NameTable::kNone: break;
  }
  return {kEmpty, 1};
}

// The fixed formats of D and T, in the variant's units: under '-' unpadded, else padded with
// the directive's pad character.
template <class Unit>
struct FixedTimeFormat {
  Unit text[16];
};

template <class Unit>
constexpr FixedTimeFormat<Unit> Widen(const char* ascii) {
  FixedTimeFormat<Unit> out{};
  for (size_t i = 0; ascii[i] != '\0' && i + 1 < std::size(out.text); ++i) out.text[i] = static_cast<Unit>(ascii[i]);
  return out;
}

template <class Unit>
struct FixedTimeFormats {
  static constexpr FixedTimeFormat<Unit> kMonthDayYear[3] = {Widen<Unit>("%-m/%-d/%-y"), Widen<Unit>("%+0m/%+0d/%+0y"),
                                                              Widen<Unit>("%+_m/%+_d/%+_y")};
  static constexpr FixedTimeFormat<Unit> kHourMinuteSecond[3] = {
      Widen<Unit>("%-H:%-M:%-S"), Widen<Unit>("%+0H:%+0M:%+0S"), Widen<Unit>("%+_H:%+_M:%+_S")};
};

// The format a directive stands for. c with E stands for two (the era date format, then the
// time format); second receives the time format then, else null.
template <Variant V>
const UnitOf<V>* FormatOf(const TimeData<V>& data, FormatSlot slot, const TimeModifiers& modifiers,
                          const UnitOf<V>** second) {
  using Fixed = FixedTimeFormats<UnitOf<V>>;
  static constexpr UnitOf<V> kEmpty[1] = {0};
  *second = nullptr;
  const int fixed = modifiers.minus ? 0 : modifiers.pad == ' ' ? 2 : 1;
  switch (slot) {
    case FormatSlot::kDateTime:
      if (!modifiers.era) return data.date_time_format;
      *second = data.time_format;
      return data.era_date_format;
    case FormatSlot::kDate: return modifiers.era ? data.era_date_format : data.date_format;
    case FormatSlot::kTime: return data.time_format;
    case FormatSlot::kTwelveHour: return data.twelve_hour_time_format;
    case FormatSlot::kShortDate: return data.short_date_format;
    case FormatSlot::kMonthDayYear: return Fixed::kMonthDayYear[fixed].text;
    case FormatSlot::kHourMinuteSecond: return Fixed::kHourMinuteSecond[fixed].text;
    case FormatSlot::kNone: break;
  }
  return kEmpty;
}

// Formats nest two levels in the library's own data (c → X); a locale's formats could name
// themselves, so expansions deeper than this produce and read nothing.
constexpr int kMaxTimeFormatNesting = 4;

}  // namespace qxw32
