// IsDaylightTime: whether a time record lies in daylight-saving time under a rule string of
// LoadTimeZoneString, and the zone names to show for it.
#pragma once

#include <cstdint>

#include "config/zone_rules.h"
#include "qxw32/time.h"

namespace qxw32 {

struct ZoneResult {
  char standard_name[kZoneNameSize];
  char daylight_name[kZoneNameSize];  // empty when the rule string names none
  uint8_t in_daylight;
  const QXTime* time;  // the record examined; filled by the caller
};

// 0, or -1 for a malformed rule string; the names are filled as far as the reading got and
// in_daylight stays 0 unless the string is whole and z->time lies in daylight time. The record
// is a local time: daylight time starts at the start rule's time of day and ends before the end
// rule's, a rule time beyond 24 hours carrying into the following days. A zone whose start lies
// after its end in the calendar year (the southern hemisphere) is in daylight time from its
// start to the year's end and from the year's start to its end. A rule that matches no day
// gives no daylight time. The day of the year is the record's yearDay when that is 0..365,
// else that of its year, month and day.
int32_t IsDaylightTime(const char* rule_string, ZoneResult* z);

// The zone names of the host's current settings and whether t lies in daylight time under
// them, as %Z shows them; z->time is set to &t.
void HostZone(const QXTime& t, ZoneResult* z);

// Whether t lies in daylight time under the host's current settings, as the time records that
// the calendar functions and the scanner complete take it: 1 or 0.
int32_t HostDaylightFlag(const QXTime& t);

}  // namespace qxw32
