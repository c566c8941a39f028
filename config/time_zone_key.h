// The host's time-zone settings, as the registry key kTimeZoneKeyPath holds them: from the
// registry file when it has the key, otherwise synthesised from the host's own zone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "config/posix_zone.h"
#include "qxw32/time.h"

namespace qxw32 {

inline constexpr char kTimeZoneKeyPath[] = "SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation";

// The host's system-time record (16 bytes in the key), whose field order QXAltTime keeps. In a
// transition date the month counts from 1, the day is the week of the month (5 = the last) and
// the weekday the day of that week (0 = Sunday); a month of 0 means the zone has no daylight
// time.
using SystemTime = QXAltTime;

constexpr size_t kZoneKeyNameSize = 64;

// Biases are minutes west of UTC; the daylight bias is added to the bias in daylight time.
struct TimeZoneKey {
  int32_t active_time_bias;
  int32_t bias;
  int32_t daylight_bias;
  char daylight_name[kZoneKeyNameSize];  // a longer name keeps its beginning
  SystemTime daylight_start;
  int32_t standard_bias;
  char standard_name[kZoneKeyNameSize];
  SystemTime standard_start;
};

enum class ZoneKeySource {
  kRegistry,  // the registry file's key
  kHostZone,  // synthesised from TZ or the host's default zone
  kUtc,       // synthesised as UTC, the host's zone being unreadable
};

// QXERR_OK with the key filled; QXERR_REGISTRY_READ when the registry file has the key but it
// lacks one of the eight values or holds one of the wrong size or type. A host zone that
// cannot be read is UTC. source, when given, receives where the values came from.
int32_t ReadTimeZoneKey(TimeZoneKey* key, ZoneKeySource* source = nullptr);

// The values the host would store for a zone. A name becomes words of one character each, so
// that the initials the rule string takes from it are the zone's abbreviation. Transitions the
// record cannot hold (a day of the year instead of a weekday of a month) leave the zone
// without daylight time; a transition before midnight is taken at midnight.
void SynthesizeTimeZoneKey(const PosixZone& zone, TimeZoneKey* key);

}  // namespace qxw32
