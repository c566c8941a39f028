// The messages payload (answer characters and message name) and the userdef payload (bytes
// the library does not interpret).
#pragma once

#include <cstdint>
#include <vector>

#include "library/writer/slot_text.h"
#include "locale/variant.h"

namespace qxw32::writer {

// Defaults are the built-in C/POSIX values.
struct MessagesPlan {
  SlotText yes_characters = "yY";
  SlotText no_characters = "nN";
  SlotText message_name = "POSIX";
};

// 42 bytes Narrow, 84 Wide and Multibyte.
std::vector<uint8_t> BuildMessagesPayload(Variant variant, const MessagesPlan& plan);

// The same in every variant: the bytes themselves; the record's size then says how many.
std::vector<uint8_t> BuildUserdefPayload(const std::vector<uint8_t>& bytes);

}  // namespace qxw32::writer
