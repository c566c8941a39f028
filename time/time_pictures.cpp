/*
 * Translates a host date picture into a format of % conversions in one pass from left to right.
 * ConvertPicture measures each run of a picture letter, picks the conversion for its length and
 * appends it through a FormatWriter, which keeps the output terminated and inside its buffer. An
 * era picture can also replace a second text, the era year format, through SetText. The answer of
 * WantsSystemNames is meant for the system_names argument.
 */
#include "time/time_pictures.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "charset/character_set.h"

namespace qxw32 {
namespace {

// Appends to a fixed buffer. Unless units_ is 0, length_ stays below units_, so the terminator has
// room; with units_ 0 nothing is written.
template <class Unit>
class FormatWriter {
 public:
  FormatWriter(Unit* out, size_t units) : out_(out), units_(units) {
    if (units_ > 0) out_[0] = 0;
  }
  void Put(Unit c) {
    if (length_ + 1 < units_) {
      out_[length_++] = c;
      out_[length_] = 0;
    }
  }
  // A conversion goes in whole or not at all.
  void Put(const char* text) {
    size_t n = std::strlen(text);
    // Moving length_ to the last unit closes the writer, so nothing shorter slips in behind a
    // conversion that was dropped. With 6 of 8 units used, "%b" is refused (6 + 2 >= 8) and a
    // comma after it as well. The text still ends at the earlier terminator.
    if (length_ + n >= units_) {
      length_ = units_ > 0 ? units_ - 1 : 0;
      return;
    }
    for (; *text != '\0'; ++text) Put(static_cast<Unit>(*text));
  }

 private:
  Unit* out_;
  size_t units_;
  size_t length_ = 0;
};

// A new writer starts at the slot's first unit, so the text replaces what was there; one that does
// not fit leaves the slot empty.
template <class Unit>
void SetText(Unit* slot, size_t units, const char* text) {
  FormatWriter<Unit> out(slot, units);
  out.Put(text);
}

// A run longer than limit is split by the caller's next round: seven 'd' count as five and then
// two, a day name followed by a day number.
template <class Unit>
size_t RunLength(const Unit* p, Unit letter, size_t limit) {
  size_t n = 0;
  while (n < limit && p[n] == letter) ++n;
  return n;
}

const char* MonthConversion(size_t run, bool system_names) {
  switch (run) {
    case 1: return "%-m";
    case 2: return "%+0m";
    case 3: return system_names ? "%$Sb" : "%b";
    default: return system_names ? "%$SB" : "%B";
  }
}

const char* DayConversion(size_t run, bool system_names) {
  switch (run) {
    case 1: return "%-d";
    case 2: return "%+0d";
    case 3: return system_names ? "%$Sa" : "%a";
    default: return system_names ? "%$SA" : "%A";
  }
}

}  // namespace

// Five characters are compared, so whatever follows the prefix does not matter; a shorter name
// differs at its terminator.
bool WantsSystemNames(const char* category_name) {
  for (const char* prefix : {"ja_JP", "zh_TW", "zh_CN", "ko_KR"}) {
    if (std::strncmp(category_name, prefix, 5) == 0) return true;
  }
  return false;
}

template <class Unit>
void ConvertPicture(const Unit* picture, const PictureTarget<Unit>& target, bool system_names,
                    const TMultiByte* lead_bytes) {
  FormatWriter<Unit> out(target.format, target.format_units);
  bool quoted = false;
  for (const Unit* p = picture; *p != 0;) {
    const Unit c = *p;
    // The pair is passed over before the other tests, since a trail byte can have the value of a
    // picture letter. The check of p[1] keeps a lone lead byte at the end from carrying p past the
    // terminator.
    if (lead_bytes != nullptr && !lead_bytes->IsOneByte(static_cast<uint8_t>(c)) && p[1] != 0) {
      out.Put(p[0]);
      out.Put(p[1]);
      p += 2;
      continue;
    }
    if (c == '\'') {
      // A doubled quote is a quote, inside quotes or out.
      if (p[1] == '\'') {
        out.Put(c);
        p += 2;
      } else {
        // A quote that is never closed leaves the rest of the picture literal.
        quoted = !quoted;
        ++p;
      }
      continue;
    }
    // Tested before quoted, so that a '%' inside quotes is doubled too.
    if (c == '%') {
      out.Put("%%");
      ++p;
      continue;
    }
    if (quoted) {
      out.Put(c);
      ++p;
      continue;
    }
    // Each case must leave run at 1 or more, or the loop would stand still.
    size_t run = 0;
    switch (c) {
      case 'M':
        run = RunLength(p, c, 5);
        out.Put(MonthConversion(run, system_names));
        break;
      case 'd':
        run = RunLength(p, c, 5);
        out.Put(DayConversion(run, system_names));
        break;
      case 'y':
        run = RunLength(p, c, 5);
        out.Put(run >= 4 ? "%Y" : "%y");
        break;
      case 'W':
        run = RunLength(p, c, 3);
        out.Put(run == 1 ? "%a" : "%A");
        break;
      case 'n':
        run = RunLength(p, c, 3);
        out.Put(run == 1 ? "%-Ey" : run == 2 ? "%+Ey" : "%Ey");
        break;
      case 'G': {
        // "GGn" gives years 1: the format gets "%EY", the era year format is replaced and run is
        // 3. With three n the era year format stays as it was. A G without this pattern is copied
        // alone, and the next G is examined afresh.
        size_t years = p[1] == 'G' ? RunLength(p + 2, static_cast<Unit>('n'), 3) : 0;
        if (years == 0) {
          out.Put(c);
          run = 1;
          break;
        }
        out.Put("%EY");
        if (years == 1) SetText(target.era_year_format, target.era_year_units, "%EC%Ey");
        if (years == 2) SetText(target.era_year_format, target.era_year_units, "%EC%E+y");
        run = 2 + years;
        break;
      }
      default:
        out.Put(c);
        run = 1;
        break;
    }
    p += run;
  }
}

template void ConvertPicture<char>(const char*, const PictureTarget<char>&, bool, const TMultiByte*);
template void ConvertPicture<char16_t>(const char16_t*, const PictureTarget<char16_t>&, bool, const TMultiByte*);

}  // namespace qxw32
