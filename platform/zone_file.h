// The host's compiled zone files ("TZif", RFC 8536), read for the one thing the time-zone rules
// take from them: the zone's rule for times after its last transition.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32::host {

// The POSIX TZ string that ends a version 2+ file; for a file without one (version 1, or an
// empty footer), the standard time its last transition leads to, as "<abbreviation>offset"
// ("<LMT>-0:53:28"). False for bytes that are not a well-formed zone file, and for a rule that
// does not fit rule_size bytes with its terminator.
bool ZoneFileRule(const uint8_t* data, size_t size, char* rule, size_t rule_size);

}  // namespace qxw32::host
