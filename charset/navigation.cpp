#include "charset/navigation.h"

namespace qxw32 {
namespace {

uint16_t NeverFirstByte(const CLocale*, const uint8_t*) { return 0; }
uint16_t NeverCodeFirstByte(const CLocale*, uint16_t) { return 0; }
uint16_t AlwaysFirstByte(const CLocale*, const uint8_t*) { return 1; }
uint16_t AlwaysCodeFirstByte(const CLocale*, uint16_t) { return 1; }

template <int kUnitBytes>
const uint8_t* StepUnit(const CLocale*, const uint8_t* p) { return p + kUnitBytes; }

template <int kUnitBytes>
const uint8_t* BackUnit(const CLocale*, const uint8_t* start, const uint8_t* p) {
  return p - start < kUnitBytes ? start : p - kUnitBytes;
}

uint16_t LeadFirstByte(const CLocale* locale, const uint8_t* p) { return IsLeadByte(locale, *p) ? 1 : 0; }

uint16_t LeadCodeFirstByte(const CLocale* locale, uint16_t code) {
  return IsLeadByte(locale, static_cast<uint8_t>(code >> 8)) ? 1 : 0;
}

// A lead byte directly before the terminator is a character of its own, so no step passes the
// terminator.
const uint8_t* StepMultibyte(const CLocale* locale, const uint8_t* p) {
  return (IsLeadByte(locale, p[0]) && p[1] != 0) ? p + 2 : p + 1;
}

// A trail byte may have any value, so the only way to find the previous boundary is to walk
// forward from the start.
const uint8_t* BackMultibyte(const CLocale* locale, const uint8_t* start, const uint8_t* p) {
  if (p <= start) return start;
  const uint8_t* last = start;
  const uint8_t* at = start;
  while (at < p) {
    last = at;
    at = StepMultibyte(locale, at);
  }
  return last;
}

}  // namespace

NavigationFns NavigationFnsFor(Variant variant) {
  switch (variant) {
    case Variant::kNarrow: return {NeverFirstByte, NeverCodeFirstByte, StepUnit<1>, BackUnit<1>};
    case Variant::kWide: return {AlwaysFirstByte, AlwaysCodeFirstByte, StepUnit<2>, BackUnit<2>};
    case Variant::kMulti: return {LeadFirstByte, LeadCodeFirstByte, StepMultibyte, BackMultibyte};
  }
  return {};
}

}  // namespace qxw32
