// The soundex payload of a locale library: one sound code per character.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "locale/variant.h"

namespace qxw32::writer {

struct SoundexPlan {
  std::map<uint16_t, uint8_t> codes;  // character -> code; others have code 0
};

// Narrow: 256 code bytes; Wide and Multibyte: a page map and the present pages. An empty vector
// when a Narrow character is above 0xFF or the codes need more than 62 pages.
std::vector<uint8_t> BuildSoundexPayload(Variant variant, const SoundexPlan& plan);

}  // namespace qxw32::writer
