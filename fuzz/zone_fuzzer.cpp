// Reads arbitrary bytes as a compiled zone file, and as text: a POSIX zone rule synthesised into
// the registry values and their rule string, and a rule string whose daylight decision is asked
// for a few dates.
#include <cstdint>
#include <string>

#include "config/posix_zone.h"
#include "config/time_zone_key.h"
#include "config/time_zone_string.h"
#include "platform/zone_file.h"
#include "time/daylight_time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char rule[128];
  qxw32::host::ZoneFileRule(data, size, rule, sizeof(rule));

  const std::string text(reinterpret_cast<const char*>(data), size);
  qxw32::PosixZone zone;
  if (qxw32::ParsePosixZone(text.c_str(), &zone)) {
    qxw32::TimeZoneKey key;
    qxw32::SynthesizeTimeZoneKey(zone, &key);
    char rule_string[qxw32::kTimeZoneStringSize];
    qxw32::FormatTimeZoneString(key, rule_string);
  }
  for (int32_t year_day : {-1, 0, 100, 365, 400}) {
    QXTime t{};
    t.year = 2024;
    t.month = 6;
    t.day = 15;
    t.hour = 12;
    t.yearDay = year_day;
    qxw32::ZoneResult z{};
    z.time = &t;
    qxw32::IsDaylightTime(text.c_str(), &z);
  }
  return 0;
}
