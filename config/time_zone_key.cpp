/*
 * Fills a TimeZoneKey from registry values or from a parsed zone rule. ReadTimeZoneKey tries to
 * open the registry key first; only when that fails does it parse the host's rule, or UTC as a
 * last resort, and pass the result to SynthesizeTimeZoneKey. Both ways end in the same record, so
 * its users need not know which one ran.
 */
#include "config/time_zone_key.h"

#include <cstring>

#include "platform/host_zone.h"
#include "platform/registry.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

constexpr size_t kHostRuleSize = 128;
constexpr size_t kSystemTimeBytes = 16;

bool ReadNumber(const host::RegistryKey* registry, const char* name, int32_t* value) {
  uint8_t bytes[4];
  uint32_t type = 0, size = sizeof(bytes);
  // The size passed in is the room available and is compared again afterwards, so a value shorter
  // than four bytes is refused rather than read with undefined bytes.
  if (host::QueryRegistryValue(registry, name, &type, bytes, &size) != QXERR_OK || size != sizeof(bytes)) {
    return false;
  }
  *value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

// Only the beginning of a name is used, so one that does not fit is kept cut.
bool ReadName(const host::RegistryKey* registry, const char* name, char (&text)[kZoneKeyNameSize]) {
  uint32_t type = 0, size = sizeof(text);
  int32_t status = host::QueryRegistryValue(registry, name, &type, reinterpret_cast<uint8_t*>(text), &size);
  // A too-small buffer counts as success here, unlike in the other readers, but the value must
  // still be a string.
  return (status == QXERR_OK || status == QXERR_BUFFER_TOO_SMALL) && type == host::kRegistryString;
}

bool ReadSystemTime(const host::RegistryKey* registry, const char* name, SystemTime* time) {
  uint8_t bytes[kSystemTimeBytes];
  uint32_t type = 0, size = sizeof(bytes);
  if (host::QueryRegistryValue(registry, name, &type, bytes, &size) != QXERR_OK || size != sizeof(bytes)) {
    return false;
  }
  uint16_t fields[8];
  // Each field is two bytes, low byte first: 0A 00 is 10.
  for (size_t i = 0; i < 8; ++i) fields[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  *time = SystemTime{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]};
  return true;
}

// In the order the host's own reader asks for them.
bool ReadRegistryValues(const host::RegistryKey* registry, TimeZoneKey* key) {
  return ReadNumber(registry, "ActiveTimeBias", &key->active_time_bias) && ReadNumber(registry, "Bias", &key->bias) &&
         ReadNumber(registry, "DaylightBias", &key->daylight_bias) &&
         ReadName(registry, "DaylightName", key->daylight_name) &&
         ReadSystemTime(registry, "DaylightStart", &key->daylight_start) &&
         ReadNumber(registry, "StandardBias", &key->standard_bias) &&
         ReadName(registry, "StandardName", key->standard_name) &&
         ReadSystemTime(registry, "StandardStart", &key->standard_start);
}

// "CEST" becomes "C E S": its initials are the first three characters.
void SpellOut(const char* abbreviation, char (&name)[kZoneKeyNameSize]) {
  size_t length = 0;
  // Three characters with two spaces between them take five places and the terminator a sixth,
  // well within the name's size.
  for (size_t i = 0; abbreviation[i] != '\0' && i < 3; ++i) {
    if (i != 0) name[length++] = ' ';
    name[length++] = abbreviation[i];
  }
  name[length] = '\0';
}

bool ToSystemTime(const PosixTransition& transition, SystemTime* time) {
  if (transition.kind != PosixTransition::Kind::kMonthWeekDay) return false;
  const int32_t seconds = transition.time < 0 ? 0 : transition.time;
  *time = SystemTime{};
  time->month = static_cast<uint16_t>(transition.month);
  // The day field carries the week number: "M10.5.0/3" becomes month 10, day 5, weekday 0, hour 3.
  time->day = static_cast<uint16_t>(transition.week);
  time->weekday = static_cast<uint16_t>(transition.weekday);
  time->hour = static_cast<uint16_t>(seconds / 3600);
  time->minute = static_cast<uint16_t>(seconds % 3600 / 60);
  return true;
}

}  // namespace

void SynthesizeTimeZoneKey(const PosixZone& zone, TimeZoneKey* key) {
  *key = TimeZoneKey{};
  // Seconds become minutes with the sign kept, so CET's -3600 gives -60.
  key->bias = zone.standard_offset / 60;
  key->active_time_bias = key->bias;
  SpellOut(zone.standard_name, key->standard_name);
  if (!zone.has_daylight || !ToSystemTime(zone.start, &key->daylight_start) ||
      !ToSystemTime(zone.end, &key->standard_start)) {
    // The start may already be filled when the end turns out not to fit, so both are cleared; a
    // start month of 0 is what marks a zone without daylight time.
    key->daylight_start = SystemTime{};
    key->standard_start = SystemTime{};
    return;
  }
  // Relative to the standard bias, not to UTC: for CEST, -7200 / 60 is -120, and less the bias of
  // -60 that leaves -60.
  key->daylight_bias = zone.daylight_offset / 60 - key->bias;
  SpellOut(zone.daylight_name, key->daylight_name);
}

int32_t ReadTimeZoneKey(TimeZoneKey* key, ZoneKeySource* source) {
  *key = TimeZoneKey{};
  ZoneKeySource found = ZoneKeySource::kRegistry;
  int32_t status = QXERR_OK;
  host::RegistryKey* registry = nullptr;
  if (host::OpenRegistryKey(kTimeZoneKeyPath, &registry) == QXERR_OK) {
    // A key that opens but cannot be read in full is an error, with no fall back to the host's
    // zone; the values read before the failure stay in the record.
    if (!ReadRegistryValues(registry, key)) status = QXERR_REGISTRY_READ;
    host::CloseRegistryKey(registry);
  } else {
    char rule[kHostRuleSize];
    PosixZone zone;
    found = ZoneKeySource::kHostZone;
    if (!host::HostZoneRule(rule, sizeof(rule)) || !ParsePosixZone(rule, &zone)) {
      // Parsing resets the zone first, so nothing of a rule that failed halfway is carried into
      // UTC.
      ParsePosixZone("UTC0", &zone);
      found = ZoneKeySource::kUtc;
    }
    SynthesizeTimeZoneKey(zone, key);
  }
  if (source != nullptr) *source = found;
  return status;
}

}  // namespace qxw32
