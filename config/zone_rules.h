// The reading of a rule string: the two zone names and, per rule, eleven 16-bit slots.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32 {

constexpr size_t kZoneNameSize = 4;  // three characters and a terminator

enum ZoneRuleSlot : int {
  kOffsetHours = 0,
  kOffsetMinutes = 1,
  kOffsetSeconds = 2,
  kOffsetNegative = 3,  // 1 when the offset had a '-'
  kRuleMonth = 4,       // of an M rule
  kRuleWeek = 5,
  kRuleWeekday = 6,
  kRuleHours = 7,       // the transition time
  kRuleMinutes = 8,
  kRuleSeconds = 9,
  kRuleYearDay = 10,    // of a J rule
  kZoneRuleSlots = 11,
};

// Rule 0 holds the standard offset and when daylight time starts, rule 1 the daylight offset
// and when it ends.
struct ZoneRules {
  char standard_name[kZoneNameSize];
  char daylight_name[kZoneNameSize];  // empty when the string names no daylight zone
  uint16_t rules[2][kZoneRuleSlots];
};

// 0, or -1 for a malformed string; rules is filled as far as the reading got. The standard name
// is the first three characters. A zone name stands wherever the standard offset may go on; so
// that a name can begin with 'J', 'M' or a sign ("MST7MDT", "<-03>3<-02>"), such a character
// right after a digit of the standard offset begins the daylight name rather than a rule or an
// offset sign. Digits beyond 16 bits keep 0xFFFF.
int32_t ParseZoneRules(const char* rule_string, ZoneRules* rules);

}  // namespace qxw32
