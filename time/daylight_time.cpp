#include "time/daylight_time.h"

#include <cstring>
#include <optional>

#include "config/time_zone_cache.h"
#include "time/calendar.h"

namespace qxw32 {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// The day number on which a rule falls in year, or none.
std::optional<int64_t> RuleDay(const uint16_t (&rule)[kZoneRuleSlots], int64_t year) {
  const int64_t january_first = DayNumber(year, 1, 1);
  if (rule[kRuleYearDay] != 0) return january_first + rule[kRuleYearDay];
  const int month = rule[kRuleMonth];
  const int week = rule[kRuleWeek];
  const int weekday = rule[kRuleWeekday];
  if (month < 1 || month > 12 || week < 1 || week > 5 || weekday > 6) return std::nullopt;
  const int64_t first = DayNumber(year, month, 1);
  const int64_t next_month = month == 12 ? DayNumber(year + 1, 1, 1) : DayNumber(year, month + 1, 1);
  int64_t day = first + (weekday - WeekdayOfDayNumber(first) + 7) % 7 + 7 * (week - 1);
  while (day >= next_month) day -= 7;  // week 5: the last one of the month
  return day;
}

int64_t RuleTime(const uint16_t (&rule)[kZoneRuleSlots]) {
  return int64_t{rule[kRuleHours]} * 3600 + int64_t{rule[kRuleMinutes]} * 60 + rule[kRuleSeconds];
}

int64_t DayOfRecord(const QXTime& t) {
  if (t.yearDay >= 0 && t.yearDay <= 365) return DayNumber(t.year, 1, 1) + t.yearDay;
  return DayNumber(t.year, int64_t{t.month} + 1, t.day);
}

bool InDaylight(const ZoneRules& rules, const QXTime& t) {
  const std::optional<int64_t> start_day = RuleDay(rules.rules[0], t.year);
  const std::optional<int64_t> end_day = RuleDay(rules.rules[1], t.year);
  if (!start_day || !end_day) return false;
  // Seconds from day 0, so that the boundary days need no steps of their own.
  const int64_t start = *start_day * kSecondsPerDay + RuleTime(rules.rules[0]);
  const int64_t end = *end_day * kSecondsPerDay + RuleTime(rules.rules[1]);
  const int64_t now = DayOfRecord(t) * kSecondsPerDay + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
  if (start <= end) return start <= now && now < end;
  return now >= start || now < end;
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
  ZoneRules rules;
  const int32_t status = CachedZoneRules(&rules);
  *z = ZoneResult{};
  z->time = &t;
  DecideUnder(rules, status, z);
}

int32_t HostDaylightFlag(const QXTime& t) {
  ZoneResult z;
  HostZone(t, &z);
  return z.in_daylight;
}

}  // namespace qxw32
