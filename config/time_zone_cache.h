// The rule string of LoadTimeZoneString kept between uses, for the zone names and daylight
// decisions that formatting and scanning take for every record: building it reads the registry
// file and the zone file anew, which costs microseconds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "config/zone_rules.h"

namespace qxw32 {

// How long the files behind a kept rule string are trusted before they are examined again.
constexpr uint32_t kZoneFileRecheckMilliseconds = 1000;

// Writes the rule string LoadTimeZoneString would write into buffer (kTimeZoneStringSize
// units) and answers its length. It is built anew whenever TZ or QX_REGISTRY has changed since
// it was kept, and whenever the registry file or the zone file it came from has changed (path,
// device, inode, size or modification time); the files are examined at most once every
// recheck_milliseconds, so a file rewritten within that time is seen that much later. Safe to
// call from any thread.
size_t CachedTimeZoneString(char* buffer, uint32_t recheck_milliseconds = kZoneFileRecheckMilliseconds);

// The same rule string as ParseZoneRules reads it, kept read: its answer (0, or -1 for a
// malformed string) and the rules as far as the reading got.
int32_t CachedZoneRules(ZoneRules* rules, uint32_t recheck_milliseconds = kZoneFileRecheckMilliseconds);

// The same without the copy, for a caller that keeps what it derives from the rules: *rules
// points at this thread's copy, good until the thread's next call. *generation is the same
// for two calls of a thread only when their rules are the same, and 0 when the rules were read
// for this call alone (settings too long to keep), so that nothing derived from them is kept.
int32_t ThreadZoneRules(const ZoneRules** rules, uint32_t* generation,
                        uint32_t recheck_milliseconds = kZoneFileRecheckMilliseconds);

}  // namespace qxw32
