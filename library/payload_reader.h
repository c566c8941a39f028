// What the category loaders share when they read a payload: text slots of the variant's unit,
// runs of units, the room left in the stream, and the record that heads a loaded block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/byte_reader.h"
#include "library/byte_stream.h"
#include "qxw32/locale.h"

namespace qxw32 {

// Reads count units: bytes as they are, 16-bit units little-endian. After a failure the
// reader's sticky state says so and the units not read are zero.
inline void ReadUnits(ByteReader& in, char* out, size_t count) { in.Bytes(out, count); }

inline void ReadUnits(ByteReader& in, char16_t* out, size_t count) {
  // Zeroed, so that units a failed read leaves are zero however far the compiler can follow it.
  uint8_t chunk[256] = {};
  while (count != 0) {
    size_t units = count < sizeof(chunk) / 2 ? count : sizeof(chunk) / 2;
    in.Bytes(chunk, units * 2);
    for (size_t i = 0; i < units; ++i) out[i] = static_cast<char16_t>(chunk[2 * i] | chunk[2 * i + 1] << 8);
    out += units;
    count -= units;
  }
}

// A fixed text slot, terminated inside the slot whatever the file holds: a slot the file fills
// completely loses its last unit. (A Multibyte slot cut this way may end in a lone lead byte;
// the loader cannot tell, as lead bytes belong to the locale.)
template <class Unit, size_t kUnits>
void ReadSlot(ByteReader& in, Unit (&slot)[kUnits]) {
  static_assert(kUnits > 0);
  ReadUnits(in, slot, kUnits);
  slot[kUnits - 1] = 0;
}

// False when the stream knows it holds fewer than size bytes from its position, so that a
// size taken from the file is refused before anything is allocated for it. A stream that does
// not know its size answers true and the read itself comes up short.
inline bool StreamHolds(ByteStream& stream, uint64_t size) {
  int64_t total = stream.Size();
  int64_t position = stream.Position();
  if (total < 0 || position < 0) return true;
  if (position >= total) return size == 0;
  return size <= static_cast<uint64_t>(total - position);
}

// The record as the library reader found it becomes the block's first 70 bytes; its texts stay
// terminated even when the record did not come through that reader.
inline void CopyLoadedRecord(QXCategoryRecord& block_record, const QXCategoryRecord& record) {
  block_record = record;
  block_record.name[sizeof(block_record.name) - 1] = '\0';
  block_record.description[sizeof(block_record.description) - 1] = '\0';
}

}  // namespace qxw32
