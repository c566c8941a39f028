// Writing the codes of a multibyte target eight at a time. A code below 256 is one byte, any
// other two, high byte first; from a group's mix of both the bytes follow by one shuffle, where
// written one by one each code's size decides where the next goes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32 {

constexpr size_t kPackedCodes = 8;

// Eight codes, four to a word, the first in the low bits of low. Passed in registers rather
// than memory: a vector loaded from codes stored one by one just before waits for the stores.
struct CodeGroup {
  uint64_t low;
  uint64_t high;
};

// Writes the kPackedCodes codes to out, which has room for 2 * kPackedCodes bytes; answers the
// bytes the codes take. The bytes of out past those are written over with anything, so the
// caller writes them again (with at least kPackedCodes more bytes) before it is done.
using CodePacker = size_t (*)(CodeGroup codes, uint8_t* out);

// The packer for this processor, or null when it has no vector shuffle (the codes are then
// written one by one).
CodePacker ChooseCodePacker();

}  // namespace qxw32
