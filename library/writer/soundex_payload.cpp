/*
 * Turns the plan's codes into payload bytes, refusing too many pages before anything is written;
 * Narrow skips that check, having no pages.
 */
#include "library/writer/soundex_payload.h"

#include "library/writer/char_table.h"

namespace qxw32::writer {

std::vector<uint8_t> BuildSoundexPayload(Variant variant, const SoundexPlan& plan) {
  constexpr size_t kMaxCodePages = 62;
  if (variant != Variant::kNarrow && PageCount(plan.codes) > kMaxCodePages) return {};
  ByteWriter out;
  if (!WriteCharTable(out, variant, plan.codes)) return {};
  return std::move(out.bytes());
}

}  // namespace qxw32::writer
