/*
 * Turns era strings into records for an era table, newest first, with one shared year format and a
 * label for the time before the eras. Each string is parsed into a Segment, and segments that do
 * not count forward are set aside with a warning. The rest are sorted by start date, joined where
 * one carries on another, shifted where possible so that they begin with year 1, and narrowed into
 * plans. Sorting has to come before joining, since a segment is compared only with the one just
 * before it. A malformed string fails the whole call, but the remaining strings are still parsed
 * and reported.
 */
#include "tools/localedef/time_eras.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace qxw32::localedef {
namespace {

constexpr size_t kEraNameSlot = 16;
constexpr long kLastYear = 0xFFFF;  // an era without end runs to the last year a record holds
// Nine digits pass ParseInteger, so ParseDate needs this tighter bound: 999999 years are about 365
// million days, which keeps DayNumber within a 32-bit long.
constexpr long kYearLimit = 999999;

struct Date {
  long year = 0;
  int month = 1;
  int day = 1;
};

enum class End { kDate, kForever, kForeverBack };

struct Segment {
  bool upward = true;  // '+': years nearer the start date have the lower numbers
  long offset = 1;     // the number of the start date's year
  Date start;
  End end_kind = End::kDate;
  Date end;
  std::u32string name;
  std::u32string format;
};

bool IsLeap(long year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(long year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days of the proleptic Gregorian calendar, for years of either sign.
long DayNumber(const Date& date) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the very end. 1970/1/1 gives y = 1969.
  long y = date.year - (date.month <= 2 ? 1 : 0);
  // Rounds down to the 400-year cycle for negative years as well, where plain division would round
  // towards zero: y = -1 gives cycle -1 and year_of_era 399.
  long era = (y >= 0 ? y : y - 399) / 400;
  long year_of_era = y - era * 400;
  long month = date.month;
  // March becomes month 0 and February month 11; the 153/5 step yields the days before each month.
  // For 1970/1/1 that is (153 * 10 + 2) / 5 = 306, and the final result is 4 * 146097 + 135080 =
  // 719468.
  long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era;
}

bool ParseInteger(const std::u32string& text, long* out) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Empty text or a lone sign fails, and the limit of nine digits keeps value from overflowing a
  // 32-bit long.
  if (i == text.size() || text.size() - i > 9) return false;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<long>(text[i] - '0');
  }
  *out = negative ? -value : value;
  return true;
}

bool ParseDate(const std::u32string& text, Date* out) {
  // The search starts at 1 so that a leading slash is not taken as a separator; it stays in the
  // year's text and leaves the date malformed.
  size_t first = text.find(U'/', 1);
  if (first == std::u32string::npos) return false;
  size_t second = text.find(U'/', first + 1);
  if (second == std::u32string::npos) return false;
  long year = 0, month = 0, day = 0;
  if (!ParseInteger(text.substr(0, first), &year) || !ParseInteger(text.substr(first + 1, second - first - 1), &month) ||
      !ParseInteger(text.substr(second + 1), &day)) {
    return false;
  }
  if (year < -kYearLimit || year > kYearLimit || month < 1 || month > 12) return false;
  // The month is known to be 1 to 12 by now, which DaysInMonth needs to index its table.
  if (day < 1 || day > DaysInMonth(year, static_cast<int>(month))) return false;
  *out = Date{year, static_cast<int>(month), static_cast<int>(day)};
  return true;
}

// Splits at the first five colons. When the result is false, out may be partly filled, so the
// caller drops it.
bool ParseSegment(const std::u32string& text, Segment* out) {
  size_t colons[5];
  size_t from = 0;
  for (size_t& colon : colons) {
    colon = text.find(U':', from);
    if (colon == std::u32string::npos) {
      // The era format is optional, and its colon with it.
      if (&colon != &colons[4]) return false;
      colon = text.size();
    }
    from = colon + 1;
  }
  auto field = [&](int i) {
    size_t begin = i == 0 ? 0 : colons[i - 1] + 1;
    size_t end = i < 5 ? colons[i] : text.size();
    return begin <= end && begin <= text.size() ? text.substr(begin, end - begin) : std::u32string();
  };
  std::u32string direction = field(0), end = field(3);
  if (direction != U"+" && direction != U"-") return false;
  out->upward = direction == U"+";
  if (!ParseInteger(field(1), &out->offset) || !ParseDate(field(2), &out->start)) return false;
  // The two open ends are tested before ParseDate, which would reject them.
  if (end == U"+*") {
    out->end_kind = End::kForever;
  } else if (end == U"-*") {
    out->end_kind = End::kForeverBack;
  } else if (!ParseDate(end, &out->end)) {
    return false;
  }
  out->name = field(4);
  // Takes everything after the fifth colon, so a format may hold colons itself, as in "%H:%M".
  out->format = colons[4] < text.size() ? text.substr(colons[4] + 1) : std::u32string();
  return true;
}

// The era's years rise as time goes on from its start date, as the library counts them.
bool CountsForward(const Segment& s) {
  // An era running back without end does not count forward whatever its sign. The other two kinds
  // need '+', and a dated end must not lie before the start.
  if (s.end_kind == End::kForeverBack) return false;
  if (s.end_kind == End::kForever) return s.upward;
  return s.upward && DayNumber(s.end) >= DayNumber(s.start);
}

// A later segment that continues an era where the one before ends, its years going on: glibc
// sources split an era there so that its second year starts on 1 January.
bool Continues(const Segment& earlier, const Segment& later) {
  // For example, 2019/05/01 to 2019/12/31 with offset 1 is carried on by 2020/01/01 with offset 2:
  // the start is one day after the end, and 2 = 1 + (2020 - 2019). Formats are not compared, so
  // pieces with different ones still join.
  return earlier.end_kind == End::kDate && earlier.name == later.name &&
         DayNumber(later.start) == DayNumber(earlier.end) + 1 &&
         later.offset == earlier.offset + (later.start.year - earlier.start.year);
}

std::string DateText(const Date& date) {
  return std::to_string(date.year) + "/" + (date.month < 10 ? "0" : "") + std::to_string(date.month) + "/" +
         (date.day < 10 ? "0" : "") + std::to_string(date.day);
}

// The format most eras carry, the newest of equally common ones.
std::u32string CommonFormat(const std::vector<Segment>& newest_first, bool* all_same) {
  std::map<std::u32string, int> counts;
  for (const Segment& s : newest_first) ++counts[s.format];
  std::u32string best;
  int best_count = 0;
  for (const Segment& s : newest_first) {
    // The strict comparison is what lets the newest win a tie: an older format with the same count
    // does not replace it.
    if (counts[s.format] > best_count) {
      best = s.format;
      best_count = counts[s.format];
    }
  }
  *all_same = counts.size() <= 1;
  return best;
}

}  // namespace

bool CompileEras(const std::vector<std::u32string>& strings, const Statement& at, CategoryText& text,
                 Diagnostics& diagnostics, CompiledEras* out) {
  std::vector<Segment> forward;
  bool ok = true;
  for (const std::u32string& string : strings) {
    Segment segment;
    if (!ParseSegment(string, &segment)) {
      diagnostics.Error(at.at, "expected an era as \"direction:offset:start_date:end_date:era_name:era_format\", found \"" +
                                   utf8::Encode(string) + "\"");
      ok = false;
      continue;
    }
    const std::string name = utf8::Encode(segment.name);
    if (CountsForward(segment)) {
      forward.push_back(segment);
    } else if (segment.end_kind == End::kForeverBack && segment.upward && out->before_eras_label.empty()) {
      // Once the label is set, a further era of this kind falls to the branch below and is
      // dropped.
      diagnostics.Warning(at.at, "era '" + name +
                                     "' counts its years back in time, which the library does not: its name labels "
                                     "the dates before the eras");
      out->before_eras_label = segment.name;
    } else {
      diagnostics.Warning(at.at, "era '" + name + "' counts its years back in time, which the library does not, left out");
    }
  }
  if (!ok) return false;

  std::stable_sort(forward.begin(), forward.end(),
                   [](const Segment& a, const Segment& b) { return DayNumber(a.start) < DayNumber(b.start); });
  std::vector<Segment> merged;
  for (const Segment& segment : forward) {
    if (!merged.empty() && Continues(merged.back(), segment)) {
      // Only the end moves. The first piece's start and offset stay, so a third piece is still
      // measured against the year the era began with.
      merged.back().end_kind = segment.end_kind;
      merged.back().end = segment.end;
    } else {
      merged.push_back(segment);
    }
  }

  // Taken from the unmerged segments, so each piece of a split era has its own vote on the format.
  std::vector<Segment> newest_first(forward.rbegin(), forward.rend());
  bool all_same = true;
  out->year_format = CommonFormat(newest_first, &all_same);
  if (!all_same) {
    diagnostics.Warning(at.at, "eras with year formats of their own are not supported: \"" + utf8::Encode(out->year_format) +
                                   "\" serves every era");
  }
  // strftime prints the plain year for an era without a format.
  if (out->year_format.empty() && !forward.empty()) out->year_format = U"%Y";

  // merged is in rising order of start, so walking it backwards gives the newest-first order of
  // out->eras.
  for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
    Segment era = *it;
    const std::string name = utf8::Encode(era.name);
    if (era.offset != 1) {
      // Offset 2 with a start in 1990 moves the start to 1989. The shift is made only if the year
      // stays at 1 or above; otherwise, or with an offset of 0 or less, the start is left as it
      // is.
      if (era.offset > 1 && era.start.year - (era.offset - 1) >= 1) {
        era.start.year -= era.offset - 1;
        // 29 February may not exist in the earlier year: 2020/02/29 with offset 2 becomes
        // 2019/02/28.
        era.start.day = std::min(era.start.day, DaysInMonth(era.start.year, era.start.month));
        diagnostics.Warning(at.at, "era '" + name + "' begins with its year " + std::to_string(it->offset) +
                                       ": it is made to begin on " + DateText(era.start) +
                                       " so that its years count right");
      } else {
        diagnostics.Warning(at.at, "era '" + name + "' begins with its year " + std::to_string(it->offset) +
                                       ", the library counts from 1: its years are off");
      }
    }
    // Tested after the shift, since the shifted year is the one stored.
    if (era.start.year < 1 || era.start.year > kLastYear) {
      diagnostics.Warning(at.at, "era '" + name + "' begins on " + DateText(era.start) +
                                     ", which the library cannot hold, left out");
      continue;
    }
    // Must come before the narrowing below, where a year above 65535 would wrap. The end year
    // cannot be under 1, as a dated end does not lie before the start and the start has just been
    // checked.
    if (era.end_kind == End::kForever || era.end.year > kLastYear) era.end = Date{kLastYear, 12, 31};
    writer::EraPlan plan;
    plan.start_year = static_cast<uint16_t>(era.start.year);
    plan.start_month = static_cast<uint8_t>(era.start.month);
    plan.start_day = static_cast<uint8_t>(era.start.day);
    plan.end_year = static_cast<uint16_t>(era.end.year);
    plan.end_month = static_cast<uint8_t>(era.end.month);
    plan.end_day = static_cast<uint8_t>(era.end.day);
    plan.name = text.Fit(era.name, kEraNameSlot, at);
    // strftime knows one name per era; the second name (%Eq) shows it too.
    plan.second_name = plan.name;
    out->eras.push_back(plan);
  }
  return true;
}

}  // namespace qxw32::localedef
