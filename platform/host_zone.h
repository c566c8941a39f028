// The host's own time zone, as the POSIX TZ rule that the time-zone rules synthesise their
// registry values from when the registry file has none.
#pragma once

#include <cstddef>

namespace qxw32::host {

// The directory of the host's zone files and the file of its default zone.
inline constexpr char kZoneDirectory[] = "/usr/share/zoneinfo";
inline constexpr char kLocalZoneFile[] = "/etc/localtime";

// Zone files are a few kilobytes; anything beyond this is not one.
constexpr size_t kMaxZoneFileBytes = 256u * 1024;

// Writes the host zone's rule, terminated, into rule. With TZ unset it is the rule of
// /etc/localtime. With TZ set (an initial ':' dropped), it is the rule of the zone file TZ
// names, a name that is not an absolute path being looked up under /usr/share/zoneinfo, or,
// when no such file can be read, TZ itself, for the caller to read as a rule; an empty TZ is
// "UTC0". False when TZ is unset and /etc/localtime cannot be read as a zone file, and when the
// rule does not fit size bytes.
bool HostZoneRule(char* rule, size_t size);

// The zone file HostZoneRule reads first, terminated in path; false when it reads none (TZ
// empty) or the path does not fit size bytes.
bool HostZoneFilePath(char* path, size_t size);

// The rule of one zone file (see ZoneFileRule); false when it cannot be read as one.
bool ReadZoneFileRule(const char* path, char* rule, size_t size);

}  // namespace qxw32::host
