#include "time/daylight_time.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "config/time_zone_cache.h"
#include "time/calendar.h"

namespace qxw32 {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// The day number of the first of month (1..13, 13 the next year's January) from that of the
// year's 1 January.
int64_t MonthStart(int64_t january_first, int64_t year, int month) {
  if (year < kFirstTabledYear) return month == 13 ? DayNumber(year + 1, 1, 1) : DayNumber(year, month, 1);
  return january_first + DaysBeforeMonth(year, month);
}

// The day number on which a rule falls in the year that begins on january_first; false for a
// rule that names no day. (An optional in its place costs a stalled load per rule.)
bool RuleDay(const uint16_t (&rule)[kZoneRuleSlots], int64_t year, int64_t january_first, int64_t* rule_day) {
  if (rule[kRuleYearDay] != 0) {
    *rule_day = january_first + rule[kRuleYearDay];
    return true;
  }
  const int month = rule[kRuleMonth];
  const int week = rule[kRuleWeek];
  const int weekday = rule[kRuleWeekday];
  if (month < 1 || month > 12 || week < 1 || week > 5 || weekday > 6) return false;
  const int64_t first = MonthStart(january_first, year, month);
  const int64_t next_month = MonthStart(january_first, year, month + 1);
  int64_t day = first + (weekday - WeekdayOfDayNumber(first) + 7) % 7 + 7 * (week - 1);
  // Week 5 means the last one of the month: at most a week too far, taken back without a
  // branch that the year would make unpredictable.
  day -= day >= next_month ? 7 : 0;
  *rule_day = day;
  return true;
}

int64_t RuleTime(const uint16_t (&rule)[kZoneRuleSlots]) {
  return int64_t{rule[kRuleHours]} * 3600 + int64_t{rule[kRuleMinutes]} * 60 + rule[kRuleSeconds];
}

// When daylight time starts and ends in a year, in seconds from day 0 so that the boundary
// days need no steps of their own; none when a rule matches no day.
struct DaylightSpan {
  int64_t january_first = 0;  // the year's day number
  bool valid = false;
  int64_t start = 0;
  int64_t end = 0;
};

DaylightSpan SpanOf(const ZoneRules& rules, int64_t year) {
  DaylightSpan span;
  span.january_first = JanuaryFirst(year);
  int64_t start_day = 0, end_day = 0;
  if (!RuleDay(rules.rules[0], year, span.january_first, &start_day) ||
      !RuleDay(rules.rules[1], year, span.january_first, &end_day)) {
    return span;
  }
  span.valid = true;
  span.start = start_day * kSecondsPerDay + RuleTime(rules.rules[0]);
  span.end = end_day * kSecondsPerDay + RuleTime(rules.rules[1]);
  return span;
}

int64_t SecondsOfDay(const QXTime& t) { return int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second; }

// Whether now lies in daylight time that starts at start and ends at end of the same year.
// Without branches on now: whether a run of records falls in daylight time is as random as
// their dates.
bool Within(int64_t start, int64_t end, int64_t now) {
  const bool after_start = now >= start;
  const bool before_end = now < end;
  return start <= end ? after_start & before_end : after_start | before_end;
}

bool InSpan(const DaylightSpan& span, const QXTime& t) {
  if (!span.valid) return false;
  const int64_t day = t.yearDay >= 0 && t.yearDay <= 365 ? span.january_first + t.yearDay
                                                          : DayNumber(t.year, int64_t{t.month} + 1, t.day);
  return Within(span.start, span.end, day * kSecondsPerDay + SecondsOfDay(t));
}

bool InDaylight(const ZoneRules& rules, const QXTime& t) { return InSpan(SpanOf(rules, t.year), t); }

// The spans of the host's rules in the years from kFirstKeptYear on, as seconds from each
// year's start, filled on this thread as they are asked for: a span costs more than the rest of
// a scan, and the records a program scans or formats fall in a few centuries.
constexpr int32_t kFirstKeptYear = 1900;
constexpr size_t kKeptYears = 256;
constexpr int32_t kNotFilled = INT32_MIN;
constexpr int32_t kNoSpan = INT32_MIN + 1;

struct KeptSpans {
  uint32_t generation = 0;  // of the thread's zone rules they were worked out under; 0 none
  int32_t start[kKeptYears] = {};
  int32_t end[kKeptYears] = {};
};

thread_local KeptSpans kept_spans;

// Whether t lies in daylight time, worked out without the kept span of its year (i, of a
// year kept) and keeping it where it fits. Out of line: the kept answer is what nearly every
// record takes, and it then needs none of the registers this saves.
[[gnu::noinline]] bool FillHostSpan(const ZoneRules& rules, uint32_t generation, const QXTime& t, size_t i) {
  if (generation == 0 || i >= kKeptYears) return InSpan(SpanOf(rules, t.year), t);
  KeptSpans& kept = kept_spans;
  if (kept.generation != generation) {
    std::fill(std::begin(kept.start), std::end(kept.start), kNotFilled);
    kept.generation = generation;
  }
  const DaylightSpan span = SpanOf(rules, t.year);
  const int64_t year_start = span.january_first * kSecondsPerDay;
  const int64_t start = span.start - year_start;
  const int64_t end = span.end - year_start;
  // Both are past the year's start; a J rule far beyond its end does not fit, and is worked out
  // on every use.
  if (span.valid && (start > INT32_MAX || end > INT32_MAX)) return InSpan(span, t);
  kept.start[i] = span.valid ? static_cast<int32_t>(start) : kNoSpan;
  kept.end[i] = span.valid ? static_cast<int32_t>(end) : kNoSpan;
  return InSpan(span, t);
}

// Whether t lies in the span of its year under the host's rules of the given generation.
bool InHostSpan(const ZoneRules& rules, uint32_t generation, const QXTime& t) {
  const auto i = static_cast<size_t>(int64_t{t.year} - kFirstKeptYear);
  KeptSpans& kept = kept_spans;
  if (generation == 0 || i >= kKeptYears || kept.generation != generation || kept.start[i] == kNotFilled) [[unlikely]] {
    return FillHostSpan(rules, generation, t, i);
  }
  if (kept.start[i] == kNoSpan) return false;
  const int64_t day = t.yearDay >= 0 && t.yearDay <= 365
                          ? t.yearDay
                          : DayNumber(t.year, int64_t{t.month} + 1, t.day) - JanuaryFirst(t.year);
  return Within(kept.start[i], kept.end[i], day * kSecondsPerDay + SecondsOfDay(t));
}

// The decision of IsDaylightTime on rules read with status.
int32_t DecideUnder(const ZoneRules& rules, int32_t status, ZoneResult* z) {
  z->in_daylight = 0;
  std::memcpy(z->standard_name, rules.standard_name, sizeof(z->standard_name));
  std::memcpy(z->daylight_name, rules.daylight_name, sizeof(z->daylight_name));
  if (status != 0) return -1;
  if (z->time != nullptr && InDaylight(rules, *z->time)) z->in_daylight = 1;
  return 0;
}

}  // namespace

int32_t IsDaylightTime(const char* rule_string, ZoneResult* z) {
  ZoneRules rules;
  const int32_t status = ParseZoneRules(rule_string, &rules);
  return DecideUnder(rules, status, z);
}

void HostZone(const QXTime& t, ZoneResult* z) {
  const ZoneRules* rules = nullptr;
  uint32_t generation = 0;
  const int32_t status = ThreadZoneRules(&rules, &generation);
  *z = ZoneResult{};
  z->time = &t;
  DecideUnder(*rules, status, z);
}

int32_t HostDaylightFlag(const QXTime& t) {
  const ZoneRules* rules = nullptr;
  uint32_t generation = 0;
  if (ThreadZoneRules(&rules, &generation) != 0) return 0;
  return InHostSpan(*rules, generation, t) ? 1 : 0;
}

}  // namespace qxw32
