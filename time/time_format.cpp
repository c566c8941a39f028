#include "time/time_format.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <iterator>

#include "frame/system.h"
#include "locale/locale.h"
#include "time/alt_digits.h"
#include "time/daylight_time.h"
#include "time/era_lookup.h"
#include "time/time_data.h"
#include "time/time_directives.h"

namespace qxw32 {
namespace {

// The units of a text terminated inside its slot, all of whose units are readable: the slot
// is compared with zero sixteen bytes at a time, or eight bytes at a time where each word marks
// its zero units, and the first marked unit is the length. Little-endian only: the first unit
// must be the word's lowest.
template <size_t kSlotUnits, class Unit>
size_t TerminatedLength(const Unit* slot) {
  constexpr size_t kBytes = kSlotUnits * sizeof(Unit);
#if defined(__SSE2__)
  static_assert(kBytes % 16 == 0 && kBytes <= 64);
  const __m128i zero = _mm_setzero_si128();
  uint64_t marks = 0;  // a bit a byte
  for (size_t at = 0; at < kBytes; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reinterpret_cast<const char*>(slot) + at));
    const __m128i zeros = sizeof(Unit) == 1 ? _mm_cmpeq_epi8(block, zero) : _mm_cmpeq_epi16(block, zero);
    marks |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(zeros))) << at;
  }
  return marks == 0 ? kSlotUnits : static_cast<size_t>(std::countr_zero(marks)) / sizeof(Unit);
#else
  constexpr size_t kWordUnits = 8 / sizeof(Unit);
  constexpr uint64_t kLow = sizeof(Unit) == 1 ? 0x0101010101010101u : 0x0001000100010001u;
  constexpr uint64_t kHigh = kLow << (8 * sizeof(Unit) - 1);
  size_t length = kSlotUnits;
  for (size_t w = 0; w < kBytes / 8; ++w) {
    uint64_t word;
    std::memcpy(&word, slot + w * kWordUnits, sizeof word);
    // The lowest marked unit is exact: the borrows that may mark others run upwards from it.
    const uint64_t zeros = (word - kLow) & ~word & kHigh;
    const size_t at = w * kWordUnits + static_cast<size_t>(std::countr_zero(zeros)) / (8 * sizeof(Unit));
    length = zeros != 0 && at < length ? at : length;
  }
  return length;
#endif
}

// The caller's buffer: the units from the cursor to the end are what is left before the
// terminator's place. It is full once the room is used up or a text had to be cut (the end is
// then moved back to the cursor), after which nothing more is written.
template <Variant V>
class TimeOutput {
 public:
  using Unit = UnitOf<V>;

  // whole_slots: the units past the cursor may be written ahead of the text (the caller's
  // format does not lie in the buffer).
  TimeOutput(const CLocale& locale, Unit* dest, size_t room, bool whole_slots)
      : locale_(locale), dest_(dest), out_(dest), end_(dest + room), whole_slots_(whole_slots) {}

  bool full() const { return out_ == end_; }
  size_t written() const { return static_cast<size_t>(out_ - dest_); }
  size_t room() const { return static_cast<size_t>(end_ - out_); }

  // Where a caller that made sure of room() writes n units itself, then Advance(n).
  Unit* cursor() const { return out_; }
  void Advance(size_t n) { out_ += n; }

  // For a loop that keeps the cursor in a local: where the room ends, whether whole slots may
  // be written, and the cursor handed back.
  Unit* end() const { return end_; }
  bool whole_slots() const { return whole_slots_; }
  void MoveTo(Unit* cursor) { out_ = cursor; }

  // Appends text up to its terminator or its n_units'th unit, as far as it fits; false when
  // some of it did not. Multibyte text is cut only between characters.
  bool Append(const Unit* text, size_t n_units) {
    if constexpr (V == Variant::kMulti) {
      const Unit* end = text + n_units;
      while (text < end && *text != 0) {
        const Unit* next = StringTraits<V>::Next(&locale_, text);
        if (next > end) next = end;
        const auto units = static_cast<size_t>(next - text);
        if (units > room()) {
          end_ = out_;
          return false;
        }
        for (; text < next; ++text) *out_++ = *text;
      }
      return true;
    } else {
      // Names are a few units: copied in line, as far as they fit, without measuring first.
      Unit* const out = out_;
      const size_t limit = n_units < room() ? n_units : room();
      size_t i = 0;
      for (; i < limit && text[i] != 0; ++i) out[i] = text[i];
      out_ = out + i;
      return i < limit || i == n_units || text[i] == 0;
    }
  }

  // Appends the text terminated inside a slot of kSlotUnits units, all of them readable: with
  // room for the whole slot it is copied whole and the cursor moves past the text alone, so that
  // neither the copy nor the measuring branches on the text's length (day and month names vary
  // from record to record, and a branch on their length would mispredict).
  template <size_t kSlotUnits>
  bool AppendSlot(const Unit* slot) {
    if constexpr (V == Variant::kMulti || (kSlotUnits * sizeof(Unit)) % 8 != 0 ||
                  std::endian::native != std::endian::little) {
      return Append(slot, kSlotUnits);
    } else {
      if (!whole_slots_ || room() < kSlotUnits) return Append(slot, kSlotUnits);
      std::memcpy(out_, slot, kSlotUnits * sizeof(Unit));
      out_ += TerminatedLength<kSlotUnits>(slot);
      return true;
    }
  }

  // Appends length units of Narrow or Wide text, as many as fit.
  bool AppendUnits(const Unit* text, size_t length) {
    const size_t n = length < room() ? length : room();
    // The literals between directives are mostly a unit or two: a call would cost more than
    // the copy. A caller may hand the destination in as the format too: memmove copes with the
    // overlap, and the short copy goes forward as memmove would there.
    Unit* const out = out_;  // read once: a store through a char pointer could change it
    if (n <= 4) {
      for (size_t i = 0; i < n; ++i) out[i] = text[i];
    } else {
      std::memmove(out, text, n * sizeof(Unit));
    }
    out_ = out + n;
    return n == length;
  }

  bool Append(Unit unit) {
    if (full()) return false;
    if constexpr (V == Variant::kMulti) return Append(&unit, 1);
    *out_++ = unit;
    return true;
  }

  void Terminate() { *out_ = 0; }

 private:
  const CLocale& locale_;
  Unit* const dest_;
  Unit* out_;
  Unit* end_;
  bool whole_slots_;
};

// "00" to "99", for the two digits of a number at a time.
constexpr std::array<char, 200> kTwoDigits = [] {
  std::array<char, 200> digits{};
  for (int i = 0; i < 100; ++i) {
    digits[2 * i] = static_cast<char>('0' + i / 10);
    digits[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return digits;
}();

// The decimal digits of v at out (room for five); answers how many.
template <class Unit>
size_t WriteDigits(uint32_t v, Unit* out) {
  auto two = [](uint32_t pair, Unit* at) {
    at[0] = static_cast<Unit>(kTwoDigits[2 * pair]);
    at[1] = static_cast<Unit>(kTwoDigits[2 * pair + 1]);
  };
  if (v < 10) {
    out[0] = static_cast<Unit>('0' + v);
    return 1;
  }
  if (v < 100) {
    two(v, out);
    return 2;
  }
  if (v < 1000) {
    out[0] = static_cast<Unit>('0' + v / 100);
    two(v % 100, out + 1);
    return 3;
  }
  if (v < 10000) {
    two(v / 100, out);
    two(v % 100, out + 2);
    return 4;
  }
  out[0] = static_cast<Unit>('0' + v / 10000);
  two(v / 100 % 100, out + 1);
  two(v % 100, out + 3);
  return 5;
}

uint16_t LowBits(int64_t value) { return static_cast<uint16_t>(value); }

int64_t Magnitude(int32_t value) { return std::llabs(int64_t{value}); }

template <Variant V>
class TimeFormatter {
 public:
  using Unit = UnitOf<V>;
  using Data = TimeData<V>;

  TimeFormatter(const CLocale& locale, const QXTime& t, Unit* dest, size_t room, bool whole_slots)
      : locale_(locale), data_(TimeDataOf<V>(locale)), t_(t), out_(locale, dest, room, whole_slots) {}

  TimeOutput<V>& output() { return out_; }

  // Formats until the format ends or the output is full; answers where the format stopped.
  const Unit* Run(const Unit* format, int depth) {
    if constexpr (V != Variant::kMulti) {
      return RunUnits(format, depth);
    } else {
      const Unit* f = format;
      while (!out_.full() && *f != 0) {
        const Unit* next = StringTraits<V>::Next(&locale_, f);
        if (StringTraits<V>::Read(&locale_, f) != '%') {
          if (!out_.Append(f, static_cast<size_t>(next - f))) break;  // a double-byte literal that did not fit
          f = next;
          continue;
        }
        f = Step(f, next, depth);
      }
      return f;
    }
  }

 private:
  // Narrow and Wide text, one unit a character: literals, numbers and names without modifiers
  // (most of a format) are written here with the cursor and the end in locals, which a store
  // through a character pointer would otherwise make the compiler read back after every unit;
  // the rest goes through Step.
  const Unit* RunUnits(const Unit* f, int depth) {
    Unit* out = out_.cursor();
    Unit* const end = out_.end();
    const bool whole_slots = out_.whole_slots();
    // The record's and the names' places in locals too: members are read back after each
    // store of a unit, the fields themselves only where they are used.
    const QXTime& t = t_;
    const Data& data = data_;
    while (out != end && *f != 0) {
      if (*f != '%') {
        if (f[1] == '%') {  // the single separator between two directives, the common literal
          *out++ = *f++;
          continue;
        }
        const Unit* literal = f;
        while (*f != 0 && *f != '%') ++f;
        const auto length = static_cast<size_t>(f - literal);
        const auto room = static_cast<size_t>(end - out);
        const size_t n = length < room ? length : room;
        // The literals between directives are mostly a unit or two: a call would cost more
        // than the copy. A caller may hand the destination in as the format too: memmove
        // copes with the overlap, and the short copy goes forward as memmove would there.
        if (n <= 4) {
          for (size_t i = 0; i < n; ++i) out[i] = literal[i];
        } else {
          std::memmove(out, literal, n * sizeof(Unit));
        }
        out += n;
        f = literal + n;
        continue;
      }
      const TimeDirective* d = FindTimeDirective(static_cast<uint16_t>(f[1]));
      if (d != nullptr && d->kind == DirectiveKind::kNumber && d->rule == NumberRule::kPlain && d->padded &&
          d->width == 2 && end - out >= 2) {
        // Most fields are two digits, zero-padded (d, H, m, M, S): two units from the table.
        const uint32_t v = LowBits(int64_t{FieldValue(t, d->field)} + d->offset);
        if (v < 100) {
          out[0] = static_cast<Unit>(kTwoDigits[2 * v]);
          out[1] = static_cast<Unit>(kTwoDigits[2 * v + 1]);
          out += 2;
          f += 2;
          continue;
        }
      } else if (d != nullptr && d->kind == DirectiveKind::kYear && end - out >= 5) {
        out += WriteDigits(LowBits(Magnitude(t.year)), out);
        f += 2;
        continue;
      } else if (d != nullptr && d->kind == DirectiveKind::kName && whole_slots) {
        const int64_t index = d->names == NameTable::kAmPm ? int64_t{t.hour} / 12 : FieldValue(t, d->field);
        const NameSlot<V> name = NameOf(data, d->names, index);
        if (CopySlot<Data::kLong>(name, end, &out) || CopySlot<Data::kShort>(name, end, &out)) {
          f += 2;
          continue;
        }
      }
      out_.MoveTo(out);
      f = Step(f, f + 1, depth);
      out = out_.cursor();
    }
    out_.MoveTo(out);
    return f;
  }

  // A name in a slot of kSlotUnits units, copied whole in one fixed-size move when the slot
  // fits; the cursor moves past the text alone, so that neither the copy nor the measuring
  // branches on the name's length. False when the name is of another slot size or the room
  // is short.
  template <size_t kSlotUnits>
  static bool CopySlot(const NameSlot<V>& name, Unit* end, Unit** out) {
    if constexpr ((kSlotUnits * sizeof(Unit)) % 8 != 0 || std::endian::native != std::endian::little) {
      return false;
    } else {
      if (name.units != kSlotUnits || static_cast<size_t>(end - *out) < kSlotUnits) return false;
      std::memcpy(*out, name.text, kSlotUnits * sizeof(Unit));
      *out += TerminatedLength<kSlotUnits>(name.text);
      return true;
    }
  }

  // The directive at percent ('%', followed by next) with its modifiers; answers where the
  // format goes on.
  const Unit* Step(const Unit* percent, const Unit* next, int depth) {
    TimeModifiers modifiers;
    const Unit* letter = ReadTimeModifiers<V>(locale_, data_, next, &modifiers);
    if (*letter == 0) return letter;  // a format that ends inside a directive ends there
    const Unit* after = StringTraits<V>::Next(&locale_, letter);
    const TimeDirective* directive = FindTimeDirective(StringTraits<V>::Read(&locale_, letter));
    if (directive != nullptr) {
      Directive(*directive, modifiers, depth);
    } else {
      out_.Append(percent, static_cast<size_t>(after - percent));  // not a directive: shown as written
    }
    return after;
  }

  static const Data& SystemData(const CLocale& locale) {
    const TLocale* system = SystemLocale(V);
    return system != nullptr ? TimeDataOf<V>(*system) : TimeDataOf<V>(locale);
  }

  void Name(const TimeDirective& d, const TimeModifiers& m) {
    const int64_t index = d.names == NameTable::kAmPm ? int64_t{t_.hour} / 12 : FieldValue(t_, d.field);
    const NameSlot<V> name = NameOf(m.system_names ? SystemData(locale_) : data_, d.names, index);
    if (name.units == Data::kLong) {
      out_.template AppendSlot<Data::kLong>(name.text);
    } else if (name.units == Data::kShort) {
      out_.template AppendSlot<Data::kShort>(name.text);
    } else {
      out_.Append(name.text, name.units);
    }
  }

  void Directive(const TimeDirective& d, const TimeModifiers& m, int depth) {
    switch (d.kind) {
      case DirectiveKind::kCharacter:
        out_.Append(static_cast<Unit>(d.character));
        break;
      case DirectiveKind::kName:
        Name(d, m);
        break;
      case DirectiveKind::kFormat: {
        const Unit* second = nullptr;
        Expand(FormatOf(data_, d.format, m, &second), depth);
        if (second != nullptr) {
          out_.Append(static_cast<Unit>(' '));
          Expand(second, depth);
        }
        break;
      }
      case DirectiveKind::kNumber:
        NumberField(d, m);
        break;
      case DirectiveKind::kCentury:
        if (!m.era || !EraName(kEraName)) Century(m);
        break;
      case DirectiveKind::kShortYear: {
        uint16_t era_year = 0;
        if (m.era && EraLookup<V>(locale_, nullptr, 0, kEraSecondName, &era_year, t_) != kNoEra) {
          Number(era_year, d, m, m.pad);
        } else {
          Number(LowBits(Magnitude(t_.year) % 100), d, m, m.pad);
        }
        break;
      }
      case DirectiveKind::kYear:
        if (m.era) {
          Expand(data_.era_year_format, depth);
        } else {
          Number(LowBits(Magnitude(t_.year)), d, m, m.pad);
        }
        break;
      case DirectiveKind::kWeekNumber:
        Number(LowBits(WeekNumber(d.week)), d, m, m.pad);
        break;
      case DirectiveKind::kEraSecondName:
        if (m.era) EraName(kEraSecondName);
        break;
      case DirectiveKind::kZoneName:
        ZoneName();
        break;
    }
  }

  void Expand(const Unit* format, int depth) {
    if (depth + 1 < kMaxTimeFormatNesting) Run(format, depth + 1);
  }

  void NumberField(const TimeDirective& d, const TimeModifiers& m) {
    int64_t value = int64_t{FieldValue(t_, d.field)} + d.offset;
    char pad = m.pad;
    switch (d.rule) {
      case NumberRule::kTwelveHour:
        value %= 12;
        if (value == 0) value = 12;
        break;
      case NumberRule::kSundaySeven:
        if (value == 0) value = 7;
        break;
      case NumberRule::kSpacedDay:
        if (LowBits(value) < 10) pad = ' ';
        break;
      case NumberRule::kPlain:
        break;
    }
    Number(LowBits(value), d, m, pad);
  }

  // The week-number formulas, with f the weekday of 1 January as the record's weekday and
  // yearDay give it. They are not the common week-of-year definitions.
  int64_t WeekNumber(WeekRule rule) const {
    const int64_t year_day = t_.yearDay;
    const int64_t first_weekday = ((int64_t{t_.weekday} - year_day % 7) % 7 + 7) % 7;
    switch (rule) {
      case WeekRule::kSundayFirst:
        return (year_day + first_weekday) / 7;
      case WeekRule::kMondayFirst:
        return (year_day + first_weekday - 1) / 7;
      case WeekRule::kIso: {
        int64_t week = (year_day + first_weekday - 1) / 7;
        const int32_t monday_first = t_.weekday == 0 ? 7 : t_.weekday;
        if (monday_first < 1 || monday_first > 4) --week;
        return week < 1 ? 53 : week;
      }
      case WeekRule::kNone:
        break;
    }
    return 0;
  }

  // The era name or second name of the record's date, or the label before or after all eras;
  // false when the date is in no era.
  bool EraName(EraNameMode mode) {
    Unit name[Data::kLong];
    if (EraLookup<V>(locale_, name, std::size(name), mode, nullptr, t_) == kNoEra) return false;
    out_.Append(name, std::size(name));
    return true;
  }

  // The century is padded to two places even under '-'.
  void Century(const TimeModifiers& m) {
    const uint16_t century = LowBits(Magnitude(t_.year) / 100);
    Unit field[6];
    size_t n = 0;
    if (century < 10) field[n++] = static_cast<Unit>(m.pad);
    n += WriteDigits(century, field + n);
    out_.AppendUnits(field, n);
  }

  // v under the padding rule of the directive's width, or as the locale's alternative digit.
  void Number(uint16_t v, const TimeDirective& d, const TimeModifiers& m, char pad) {
    if (m.alt_digits && d.alt_digits) {
      Unit alt[Data::kLong];
      if (AltDigitLookup<V>(locale_, v, alt, std::size(alt)) != 0) {
        if (m.plus && v < 10) out_.Append(static_cast<Unit>(pad));
        out_.Append(alt, std::size(alt));
        return;
      }
    }
    constexpr size_t kMaxField = 7;  // two pad units and five digits
    Unit field[kMaxField];
    Unit* const start = out_.room() >= kMaxField ? out_.cursor() : field;
    Unit* p = start;
    if ((d.padded || m.plus) && !m.minus) {
      if (d.width == 3) {
        if (v < 100) *p++ = static_cast<Unit>(pad);
        if (v < 10) *p++ = '0';
      } else if (d.width == 2 && v < 10) {
        *p++ = static_cast<Unit>(pad);
      }
    }
    p += WriteDigits(v, p);
    const auto n = static_cast<size_t>(p - start);
    if (start == field) {
      out_.AppendUnits(field, n);
    } else {
      out_.Advance(n);
    }
  }

  void ZoneName() {
    ZoneResult zone{};
    HostZone(t_, &zone);
    const char* name = zone.in_daylight != 0 ? zone.daylight_name : zone.standard_name;
    Unit field[kZoneNameSize];
    size_t n = 0;
    for (; n + 1 < kZoneNameSize && name[n] != '\0'; ++n) field[n] = static_cast<Unit>(static_cast<uint8_t>(name[n]));
    out_.Append(field, n);
  }

  const CLocale& locale_;
  const Data& data_;
  const QXTime& t_;
  TimeOutput<V> out_;
};

}  // namespace

template <Variant V>
uint16_t FormatTime(const CLocale& locale, UnitOf<V>* dest, const UnitOf<V>* format, const QXTime& t,
                    uint16_t max_len) {
  if (max_len == 0) return 0;  // not even the terminator fits
  using Unit = UnitOf<V>;
  const std::less<const Unit*> before;
  const bool format_apart = before(format + std::char_traits<Unit>::length(format), dest) || !before(format, dest + max_len);
  TimeFormatter<V> formatter(locale, t, dest, max_len - 1u, format_apart);
  const UnitOf<V>* rest = formatter.Run(format, 0);
  formatter.output().Terminate();
  return *rest == 0 ? static_cast<uint16_t>(formatter.output().written()) : 0;
}

template uint16_t FormatTime<Variant::kNarrow>(const CLocale&, char*, const char*, const QXTime&, uint16_t);
template uint16_t FormatTime<Variant::kWide>(const CLocale&, char16_t*, const char16_t*, const QXTime&, uint16_t);
template uint16_t FormatTime<Variant::kMulti>(const CLocale&, char*, const char*, const QXTime&, uint16_t);

}  // namespace qxw32
