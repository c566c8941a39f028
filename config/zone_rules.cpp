#include "config/zone_rules.h"

#include "ctype/builtin_ctype.h"

namespace qxw32 {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) { return (kBuiltinClassPage.values[static_cast<unsigned char>(c)] & kClassSpace) != 0; }

// Copies up to three characters of text into name; answers how many it took.
size_t CopyName(const char* text, char (&name)[kZoneNameSize]) {
  size_t n = 0;
  for (; n + 1 < kZoneNameSize && text[n] != '\0'; ++n) name[n] = text[n];
  name[n] = '\0';
  return n;
}

// Every character the table gives no meaning begins a zone name; so do 'J', 'M' and the signs
// right after a digit of the standard offset.
bool BeginsName(char c, bool after_offset_digit) {
  switch (c) {
    case '+':
    case '-':
    case 'J':
    case 'M':
      return after_offset_digit;
    case ',':
    case '.':
    case '/':
    case ':':
      return false;
    default:
      return !IsDigit(c) && !IsSpace(c);
  }
}

}  // namespace

int32_t ParseZoneRules(const char* rule_string, ZoneRules* rules) {
  *rules = ZoneRules{};
  const char* p = rule_string;
  p += CopyName(p, rules->standard_name);
  int rule = 0;
  int slot = kOffsetHours;
  bool after_comma = false;
  bool after_offset_digit = false;
  while (*p != '\0') {
    const char c = *p;
    const bool in_standard_offset =
        rule == 0 && !after_comma && rules->daylight_name[0] == '\0' && slot <= kOffsetSeconds;
    const bool follows_offset_digit = after_offset_digit;
    after_offset_digit = false;
    if (IsDigit(c)) {
      uint32_t value = 0;
      for (; IsDigit(*p); ++p) {
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        if (value > UINT16_MAX) value = UINT16_MAX;
      }
      if (value != 0) rules->rules[rule][slot] = static_cast<uint16_t>(value);
      after_offset_digit = in_standard_offset;
      continue;
    }
    if (BeginsName(c, follows_offset_digit && in_standard_offset)) {
      if (rule != 0 || slot > kOffsetSeconds) return -1;
      p += CopyName(p, rules->daylight_name);
      rule = 1;
      slot = kOffsetHours;
      continue;
    }
    switch (c) {
      case '+':
      case '-':
        rules->rules[rule][kOffsetNegative] = c == '-' ? 1 : 0;
        break;
      case ',':
        rule = 1 - rule;
        after_comma = true;
        break;
      case '.':
        // Only a slot of the table may be filled.
        if (++slot >= kZoneRuleSlots) return -1;
        break;
      case '/':
        slot = kRuleHours;
        break;
      case ':':
        if (slot == kOffsetHours || slot == kOffsetMinutes || slot == kRuleHours || slot == kRuleMinutes) ++slot;
        break;
      case 'J':
        slot = kRuleYearDay;
        break;
      case 'M':
        slot = kRuleMonth;
        break;
      default:  // white space
        break;
    }
    ++p;
  }
  return 0;
}

}  // namespace qxw32
