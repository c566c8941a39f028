#include "time/time_scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "ctype/builtin_ctype.h"
#include "frame/system.h"
#include "locale/locale.h"
#include "time/calendar.h"
#include "time/daylight_time.h"
#include "time/era_lookup.h"
#include "time/time_data.h"
#include "time/time_directives.h"

namespace qxw32 {
namespace {

constexpr int32_t kNotGiven = -1;

// The system locales hold the built-in C/POSIX classes and cases: their digits are "0".."9"
// and their upper case maps "a".."z" alone.
bool IsDigit(uint16_t code) { return code >= '0' && code <= '9'; }

uint16_t SystemUpper(uint16_t code) { return code < kPageEntries ? kBuiltinToUpperPage.entries[code] : code; }

// What the scanner's loop needs of a number directive named without modifiers, in one word:
// the rows of the shared directive table for the digits (the year is one of them), laid out
// so that reading one costs a single load. digits 0: not such a directive.
struct alignas(8) PlainNumberRead {
  uint8_t digits = 0;
  uint8_t field_offset = 0;   // of the field in QXTime, in bytes
  int8_t offset = 0;          // the text shows field + offset
  NumberRule rule = NumberRule::kPlain;
  bool keeps_unread = false;  // the year keeps its value when no digit comes
};

// Every byte has its entry, so that a Narrow letter needs no test of its range.
constexpr std::array<PlainNumberRead, 256> kPlainNumberReads = [] {
  std::array<PlainNumberRead, 256> reads{};
  // The rows by value: a sanitised build cannot compare their addresses while compiling.
  const time_directives::Table& table = time_directives::kTable;
  for (size_t letter = 0; letter < table.known.size(); ++letter) {
    const TimeDirective d = table.directives[letter];
    if (!table.known[letter] || (d.kind != DirectiveKind::kNumber && d.kind != DirectiveKind::kYear)) continue;
    PlainNumberRead& read = reads[letter];
    read.digits = d.digits;
    read.field_offset = static_cast<uint8_t>(FieldOffset(d.field));
    read.offset = d.offset;
    read.rule = d.rule;
    read.keeps_unread = d.kind == DirectiveKind::kYear;
  }
  return reads;
}();

template <class Unit>
const PlainNumberRead& PlainNumberReadOf(Unit letter) {
  static constexpr PlainNumberRead kNone;
  const auto code = static_cast<std::make_unsigned_t<Unit>>(letter);
  if constexpr (sizeof(Unit) == 1) {
    return kPlainNumberReads[code];
  } else {
    return code < kPlainNumberReads.size() ? kPlainNumberReads[code] : kNone;
  }
}

template <Variant V>
class TimeScanner {
 public:
  using Unit = UnitOf<V>;
  using Data = TimeData<V>;

  TimeScanner(const CLocale& locale, const Unit* input, QXTime& t)
      : locale_(locale),
        data_(TimeDataOf<V>(locale)),
        t_(t),
        start_(input),
        end_(kEndsAtTerminator ? nullptr : input + UnitLength(input)),
        in_(input) {}

  // Scans the format at the input's position; false when scanning must stop: a literal or a
  // name that does not match, or the input ended before the format.
  bool Run(const Unit* format, int depth) {
    if constexpr (V != Variant::kMulti) {
      return RunUnits(format, depth);
    } else {
      const Unit* f = format;
      while (More(in_) && *f != 0) {
        const Unit* next = Next(f);
        const uint16_t code = Read(f);
        if (code != '%') {
          if (Read(in_) != code) return false;
          in_ = Next(in_);
          f = next;
          continue;
        }
        if (!Step(f, next, depth, &f)) return false;
      }
      return *f == 0;
    }
  }

  // The year from a century and a two-digit year, then the day of the year and the weekday of
  // a whole date, then its daylight flag: each step needs only what the ones before it give,
  // so one pass completes all that can be completed.
  void Complete() {
    if (am_pm_ == 1 && t_.hour >= 1 && t_.hour <= 11) t_.hour += 12;
    if (am_pm_ == 0 && t_.hour == 12) t_.hour = 0;
    if (t_.year == kNotGiven && two_digit_year_ != kNotGiven && century_ != kNotGiven) {
      t_.year = century_ + two_digit_year_;
    }
    const bool whole_date = t_.year != kNotGiven && t_.month != kNotGiven && t_.day != kNotGiven;
    if (!whole_date) return;
    const int64_t january_first = JanuaryFirst(t_.year);
    const int64_t day = t_.month >= 0 && t_.month < 12 && t_.year >= kFirstTabledYear
                            ? january_first + DaysBeforeMonth(t_.year, t_.month + 1) + t_.day - 1
                            : DayNumber(t_.year, int64_t{t_.month} + 1, t_.day);
    if (t_.yearDay == kNotGiven) t_.yearDay = static_cast<int32_t>(day - january_first);
    if (t_.weekday == kNotGiven) t_.weekday = WeekdayOfDayNumber(day);
    if (t_.daylight == kNotGiven) t_.daylight = HostDaylightFlag(t_);
  }

  size_t consumed() const { return static_cast<size_t>(in_ - start_); }

 private:
  static const Data& SystemData(const CLocale& locale) {
    const TLocale* system = SystemLocale(V);
    return system != nullptr ? TimeDataOf<V>(*system) : TimeDataOf<V>(locale);
  }

  static size_t UnitLength(const Unit* s) {
    if constexpr (sizeof(Unit) == 1) {
      return std::strlen(s);
    } else {
      size_t n = 0;
      while (s[n] != 0) ++n;
      return n;
    }
  }

  // Narrow and Wide text steps one unit at a time and so meets its terminator; a multibyte
  // step may pass it, and that text is bounded by its length.
  static constexpr bool kEndsAtTerminator = V != Variant::kMulti;
  bool More(const Unit* p) const {
    if constexpr (kEndsAtTerminator) {
      return *p != 0;
    } else {
      return p < end_;
    }
  }

  uint16_t Read(const Unit* p) const { return StringTraits<V>::Read(&locale_, p); }
  const Unit* Next(const Unit* p) const { return StringTraits<V>::Next(&locale_, p); }

  // Narrow and Wide text, one unit a character: literals and the number directives without
  // modifiers (most of a numeric date) are read here with the positions in registers, which a
  // store into the record through a member would force back to memory; the rest goes through
  // Step.
  bool RunUnits(const Unit* f, int depth) {
    const Unit* in = in_;
    for (;;) {
      const Unit code = *f;
      if (*in == 0 || code == 0) break;
      if (code != '%') {
        if (*in != code) {
          in_ = in;
          return false;
        }
        ++in;
        ++f;
        continue;
      }
      if (const PlainNumberRead& read = PlainNumberReadOf(f[1]); read.digits != 0) {
        in = ReadPlainNumber(read, in);
        f += 2;
        continue;
      }
      in_ = in;
      if (!Step(f, f + 1, depth, &f)) return false;
      in = in_;
    }
    in_ = in;
    return *f == 0;
  }

  // The directive at percent ('%', followed by next) with its modifiers; *after is where the
  // format goes on. False when scanning must stop.
  bool Step(const Unit* percent, const Unit* next, int depth, const Unit** after) {
    TimeModifiers modifiers;
    const Unit* letter = ReadTimeModifiers<V>(locale_, data_, next, &modifiers);
    if (*letter == 0) {  // a format that ends inside a directive ends there
      *after = letter;
      return true;
    }
    *after = Next(letter);
    const TimeDirective* directive = FindTimeDirective(Read(letter));
    // What is no directive stands for itself, as the formatter shows it.
    return directive != nullptr ? Directive(*directive, modifiers, depth) : MatchLiterally(percent, *after);
  }

  static uint32_t DigitOf(Unit unit) { return static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit)) - '0'; }

  // ReadNumber and NumberField of a plain number directive, from in; answers where the input
  // goes on. The end reads as the terminator, which is no digit.
  const Unit* ReadPlainNumber(const PlainNumberRead& read, const Unit* in) {
    int32_t* const field = reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&t_) + read.field_offset);
    uint32_t digit;
    while ((digit = DigitOf(*in)) > 9) {
      if (*in == 0) {
        if (!read.keeps_unread) *field = kNotGiven;
        return in;
      }
      ++in;
    }
    int32_t value = static_cast<int32_t>(digit);
    ++in;
    for (int n = 1; n < read.digits && (digit = DigitOf(*in)) <= 9; ++n, ++in) {
      value = value * 10 + static_cast<int32_t>(digit);
    }
    if (read.rule == NumberRule::kTwelveHour && value == 0) value = 12;
    if (read.rule == NumberRule::kSundaySeven && value == 7) value = 0;
    *field = value - read.offset;
    return in;
  }

  bool Directive(const TimeDirective& d, const TimeModifiers& m, int depth) {
    switch (d.kind) {
      case DirectiveKind::kCharacter:
        if (More(in_)) in_ = Next(in_);
        return true;
      case DirectiveKind::kName:
        return Name(d, m);
      case DirectiveKind::kFormat: {
        const Unit* second = nullptr;
        if (!Nested(FormatOf(data_, d.format, m, &second), depth)) return false;
        if (second == nullptr) return true;
        if (Read(in_) == ' ') in_ = Next(in_);  // the space the formatter writes between the two
        return Nested(second, depth);
      }
      case DirectiveKind::kNumber:
        NumberField(d, m);
        return true;
      case DirectiveKind::kWeekNumber:
        Value(d, m, d.digits);
        return true;
      case DirectiveKind::kCentury:
        if (m.era) {
          era_index_ = ReadEra(kEraName);
          CombineEra();
        } else if (const int32_t century = ReadNumber(d.digits); century != kNotGiven) {
          century_ = century * 100;
        }
        return true;
      case DirectiveKind::kShortYear:
        if (m.era) {
          int32_t era_year = m.alt_digits ? ReadAltDigit() : kNotGiven;
          if (era_year == kNotGiven) era_year = ReadNumber(4);
          era_year_ = era_year;
          CombineEra();
        } else {
          two_digit_year_ = Value(d, m, d.digits);
        }
        return true;
      case DirectiveKind::kYear:
        if (m.era) return Nested(data_.era_year_format, depth);
        if (const int32_t year = ReadNumber(d.digits); year != kNotGiven) t_.year = year;
        return true;
      case DirectiveKind::kEraSecondName:
        if (m.era) {
          era_index_ = ReadEra(kEraSecondName);
          CombineEra();
        }
        return true;
      case DirectiveKind::kZoneName:
        ZoneName();
        return true;
    }
    return true;
  }

  bool Nested(const Unit* format, int depth) { return depth + 1 >= kMaxTimeFormatNesting || Run(format, depth + 1); }

  void NumberField(const TimeDirective& d, const TimeModifiers& m) {
    int32_t value = Value(d, m, d.digits);
    int32_t* field = FieldOf(t_, d.field);
    if (value == kNotGiven) {
      *field = kNotGiven;
      return;
    }
    if (d.rule == NumberRule::kTwelveHour && value == 0) value = 12;
    if (d.rule == NumberRule::kSundaySeven && value == 7) value = 0;
    *field = value - d.offset;
  }

  // A number, or under O an alternative digit; kNotGiven when neither is there.
  int32_t Value(const TimeDirective& d, const TimeModifiers& m, int max_digits) {
    return m.alt_digits && d.alt_digits ? ReadAltDigit() : ReadNumber(max_digits);
  }

  // Skips to the next digit and reads at most max_digits of them.
  // A digit is a single unit in every variant, and the end reads as the terminator, which is no
  // digit: the digits need no test of the end.
  int32_t ReadNumber(int max_digits) {
    const Unit* in = in_;
    while (More(in) && !IsDigit(Read(in))) in = Next(in);
    if (!More(in)) {
      in_ = in;
      return kNotGiven;
    }
    int32_t value = 0;
    for (int n = 0; n < max_digits; ++n, ++in) {
      const auto digit = static_cast<uint32_t>(static_cast<uint16_t>(Read(in)) - '0');
      if (digit > 9) break;
      value = value * 10 + static_cast<int32_t>(digit);
    }
    in_ = in;
    return value;
  }

  // The units of input that text (up to its terminator or units'th unit) matches regardless of
  // case, as the system locale maps case; 0 when the input does not begin with the whole text.
  size_t MatchLength(const Unit* text, size_t units) const {
    const Unit* end = text + units;
    const Unit* in = in_;
    while (text < end && *text != 0) {
      const uint16_t a = Read(in);
      if (a == 0 || SystemUpper(a) != SystemUpper(Read(text))) return 0;
      in = Next(in);
      text = Next(text);
    }
    return static_cast<size_t>(in - in_);
  }

  // Of several texts that match, the longest is taken: a month name that begins with another
  // (Czech "červenec", July, with "červen", June) must not be read as the other.
  struct Match {
    int32_t index = kNotGiven;
    size_t units = 0;
    bool empty_entry = false;  // the table holds an empty text, which matches without reading
    void Offer(int32_t i, size_t matched) {
      if (matched > units) {
        index = i;
        units = matched;
      }
    }
  };

  bool Name(const TimeDirective& d, const TimeModifiers& m) {
    const Data& names = m.system_names ? SystemData(locale_) : data_;
    Match match;
    for (size_t i = 0; i < NameCount(d.names); ++i) {
      const NameSlot<V> name = NameOf(names, d.names, static_cast<int64_t>(i));
      if (*name.text == 0) {
        match.empty_entry = true;
      } else {
        match.Offer(static_cast<int32_t>(i), MatchLength(name.text, name.units));
      }
    }
    // A locale without AM/PM strings prints nothing for them, and nothing is read back.
    if (match.index == kNotGiven) return match.empty_entry;
    in_ += match.units;
    if (d.names == NameTable::kAmPm) {
      am_pm_ = match.index;
    } else {
      *FieldOf(t_, d.field) = match.index;
    }
    return true;
  }

  int32_t ReadAltDigit() {
    Match match;
    const Unit* entry = data_.alt_digits;
    if (entry == nullptr) return kNotGiven;
    // The loader ends the list with an empty entry inside the buffer.
    for (int32_t n = 0; n <= 99 && *entry != 0; ++n) {
      const size_t length = UnitLength(entry);
      match.Offer(n, MatchLength(entry, length));
      entry += length + 1;
    }
    in_ += match.units;
    return match.index;
  }

  int32_t ReadEra(EraNameMode mode) {
    Match match;
    const size_t count = EraCount(data_);
    for (size_t i = 0; i < count; ++i) {
      const EraRecord<V>& era = data_.era_table[i];
      const Unit* name = mode == kEraName ? era.name : era.second_name;
      match.Offer(static_cast<int32_t>(i), MatchLength(name, std::size(era.name)));
    }
    in_ += match.units;
    return match.index;
  }

  void CombineEra() {
    if (era_index_ == kNotGiven || era_year_ == kNotGiven) return;
    t_.year = data_.era_table[era_index_].start_year + era_year_ - 1;
    era_index_ = kNotGiven;
    era_year_ = kNotGiven;
  }

  // Three characters are taken whatever they are; they set daylight when they are the
  // daylight zone's name.
  void ZoneName() {
    ZoneResult zone;
    HostZone(t_, &zone);
    Unit name[kZoneNameSize] = {};
    for (size_t i = 0; i + 1 < kZoneNameSize && zone.daylight_name[i] != '\0'; ++i) {
      name[i] = static_cast<Unit>(static_cast<uint8_t>(zone.daylight_name[i]));
    }
    t_.daylight = name[0] != 0 && MatchLength(name, kZoneNameSize) != 0 ? 1 : 0;
    for (int n = 0; n < 3 && More(in_); ++n) in_ = Next(in_);
  }

  bool MatchLiterally(const Unit* text, const Unit* end) {
    const Unit* in = in_;
    for (const Unit* p = text; p < end; ++p, ++in) {
      if (*in != *p) return false;
    }
    in_ = in;
    return true;
  }

  const CLocale& locale_;
  const Data& data_;
  QXTime& t_;
  const Unit* start_;
  const Unit* end_;  // Multi only
  const Unit* in_;
  int32_t two_digit_year_ = kNotGiven;
  int32_t century_ = kNotGiven;  // already times 100
  int32_t era_index_ = kNotGiven;
  int32_t era_year_ = kNotGiven;
  int32_t am_pm_ = kNotGiven;  // 0 AM, 1 PM once %p has matched
};

}  // namespace

template <Variant V>
uint16_t ScanTime(const CLocale& locale, const UnitOf<V>* input, const UnitOf<V>* format, QXTime* t) {
  *t = QXTime{kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven,
              kNotGiven, kNotGiven, kNotGiven, kNotGiven, kNotGiven};
  TimeScanner<V> scanner(locale, input, *t);
  const bool used_up = scanner.Run(format, 0);
  scanner.Complete();
  return used_up ? static_cast<uint16_t>(std::min<size_t>(scanner.consumed(), 0xFFFF)) : 0;
}

template uint16_t ScanTime<Variant::kNarrow>(const CLocale&, const char*, const char*, QXTime*);
template uint16_t ScanTime<Variant::kWide>(const CLocale&, const char16_t*, const char16_t*, QXTime*);
template uint16_t ScanTime<Variant::kMulti>(const CLocale&, const char*, const char*, QXTime*);

}  // namespace qxw32
