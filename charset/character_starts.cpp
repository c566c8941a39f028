#include "charset/character_starts.h"

namespace qxw32 {

LeadRanges MakeLeadRanges(const uint8_t is_lead[256]) {
  LeadRanges ranges;
  for (int b = 0; b < 256;) {
    if (is_lead[b] == 0) {
      ++b;
      continue;
    }
    int last = b;
    while (last + 1 < 256 && is_lead[last + 1] != 0) ++last;
    if (ranges.count == LeadRanges::kMaxLeadRanges) return LeadRanges{};
    ranges.first[ranges.count] = static_cast<uint8_t>(b);
    ranges.span[ranges.count] = static_cast<uint8_t>(last - b);
    ++ranges.count;
    b = last + 1;
  }
  return ranges;
}

}  // namespace qxw32
