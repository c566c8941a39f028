// The character-set block, as a type-1000 resource and as the data of a library entry:
//
//   0   name (32, NUL-padded)     36  u16 width          40  two reserved bytes
//   32  attributes (4)            38  u16 family         42  u16 multiByte
//   44  single-byte set: 256 u16 Unicode values by byte
//       multibyte set:   256 u16 sub-table positions by lead byte (in u16 units from the block
//                        start, 0 for none), each sub-table 256 u16 values by second byte;
//                        sub-table 0 holds the one-byte characters
// Blocks are read field by field; a Unicode value of 0 means "no character".
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32::charset_format {

constexpr size_t kNameSize = 32;
constexpr size_t kAttributesOffset = 32;
constexpr size_t kWidthOffset = 36;
constexpr size_t kFamilyOffset = 38;
constexpr size_t kMultiByteOffset = 42;
constexpr size_t kTableOffset = 44;
constexpr size_t kInfoSize = 42;  // what the info query reports: the block up to multiByte
constexpr size_t kTableBytes = 512;
constexpr size_t kSingleByteBlockSize = kTableOffset + kTableBytes;

inline uint16_t U16At(const uint8_t* block, size_t offset) {
  return static_cast<uint16_t>(block[offset] | block[offset + 1] << 8);
}

}  // namespace qxw32::charset_format
