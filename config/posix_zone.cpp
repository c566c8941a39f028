/*
 * Reads a zone rule from left to right into a PosixZone. One Reader holds the cursor and its
 * helpers move it past what they accept, so ParsePosixZone chains them in the order the form
 * prescribes and stops at the first failure. Nothing is put back and the zone is filled along the
 * way, so a false answer can leave it partly filled.
 */
#include "config/posix_zone.h"

namespace qxw32 {
namespace {

constexpr int kMaxRuleHours = 167;  // the extension that zone files use for rule times
constexpr int kMaxOffsetHours = 24;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

class Reader {
 public:
  explicit Reader(const char* text) : p_(text) {}

  bool AtEnd() const { return *p_ == '\0'; }
  bool At(char c) const { return *p_ == c; }
  bool Take(char c) {
    if (*p_ != c) return false;
    ++p_;
    return true;
  }

  // An unquoted name of three or more letters, or a quoted one of letters, digits and signs.
  bool Name(char (&out)[kPosixZoneNameSize]) {
    // Counts the characters that keep drops as well, so it can exceed the buffer; that is why the
    // place of the terminator is capped below.
    size_t length = 0;
    auto keep = [&](char c) {
      if (length + 1 < kPosixZoneNameSize) out[length] = c;
      ++length;
    };
    if (Take('<')) {
      while (IsAlpha(*p_) || IsDigit(*p_) || *p_ == '+' || *p_ == '-') keep(*p_++);
      if (!Take('>')) return false;
    } else {
      while (IsAlpha(*p_)) keep(*p_++);
    }
    out[length < kPosixZoneNameSize ? length : kPosixZoneNameSize - 1] = '\0';
    return length >= 3;
  }

  bool Number(int max, int* value) {
    if (!IsDigit(*p_)) return false;
    int n = 0;
    while (IsDigit(*p_)) {
      n = n * 10 + (*p_++ - '0');
      // Tested after each digit, so a long run of digits is refused before n can overflow: with
      // max 59, "600" fails as soon as n is 60.
      if (n > max) return false;
    }
    *value = n;
    return true;
  }

  // [+-]hh[:mm[:ss]] as signed seconds.
  bool Time(int max_hours, int32_t* seconds) {
    const bool negative = Take('-');
    if (!negative) Take('+');
    int hours = 0, minutes = 0, secs = 0;
    if (!Number(max_hours, &hours)) return false;
    if (Take(':')) {
      if (!Number(59, &minutes)) return false;
      if (Take(':') && !Number(59, &secs)) return false;
    }
    const int32_t total = hours * 3600 + minutes * 60 + secs;
    *seconds = negative ? -total : total;
    return true;
  }

  bool Transition(PosixTransition* t) {
    using Kind = PosixTransition::Kind;
    if (Take('M')) {
      t->kind = Kind::kMonthWeekDay;
      if (!Number(12, &t->month) || t->month < 1 || !Take('.')) return false;
      if (!Number(5, &t->week) || t->week < 1 || !Take('.')) return false;
      if (!Number(6, &t->weekday)) return false;
    } else if (Take('J')) {
      t->kind = Kind::kJulianDay;
      if (!Number(365, &t->day) || t->day < 1) return false;
    } else {
      t->kind = Kind::kYearDay;
      if (!Number(365, &t->day)) return false;
    }
    // Stands when no "/" follows; Time overwrites it only when it succeeds.
    t->time = 2 * 3600;
    return !Take('/') || Time(kMaxRuleHours, &t->time);
  }

 private:
  const char* p_;
};

}  // namespace

bool ParsePosixZone(const char* text, PosixZone* zone) {
  if (text == nullptr || zone == nullptr) return false;
  *zone = PosixZone{};
  Reader in(text);
  if (!in.Name(zone->standard_name) || !in.Time(kMaxOffsetHours, &zone->standard_offset)) return false;
  // A name and an offset alone, such as "UTC0", are a complete rule, with has_daylight left false.
  if (in.AtEnd()) return true;
  if (!in.Name(zone->daylight_name)) return false;
  zone->has_daylight = true;
  // Offsets count west, so an hour ahead is 3600 less: "CET-1CEST" gives -3600 for CET and -7200
  // for CEST.
  zone->daylight_offset = zone->standard_offset - 3600;
  if (!in.AtEnd() && !in.At(',') && !in.Time(kMaxOffsetHours, &zone->daylight_offset)) return false;
  if (in.AtEnd()) {
    zone->start = PosixTransition{PosixTransition::Kind::kMonthWeekDay, 3, 2, 0, 0, 2 * 3600};
    zone->end = PosixTransition{PosixTransition::Kind::kMonthWeekDay, 11, 1, 0, 0, 2 * 3600};
    return true;
  }
  // Both transitions are required once a comma is present, and text left after the second one
  // makes the rule invalid.
  return in.Take(',') && in.Transition(&zone->start) && in.Take(',') && in.Transition(&zone->end) && in.AtEnd();
}

}  // namespace qxw32
