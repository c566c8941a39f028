// LoadTimeZoneString: the host's time-zone settings as a rule string in the POSIX TZ style,
// «PST8:0:0PDT-1:0:0, M4.1.0/2:00, M10.5.0/2:00», for the zone names and daylight decisions of
// time formatting and scanning.
#pragma once

#include <cstddef>

#include "config/time_zone_key.h"

namespace qxw32 {

// Callers' buffers hold this many characters, the terminator included.
constexpr size_t kTimeZoneStringSize = 100;

// Writes the rule string of the current host settings into buffer and answers its length: the
// empty string when the registry file has the key but one of its values is missing or wrong.
size_t LoadTimeZoneString(char* buffer);

// The rule string of a key: each name's initials (its first character and the first after each
// of its next two spaces), the biases as hours, minutes and seconds, then the start and end of
// daylight time. A key whose daylight start has no month gives the standard part alone.
size_t FormatTimeZoneString(const TimeZoneKey& key, char* buffer);

}  // namespace qxw32
