// What category loaders and locale readers read from: the open locale library file, already
// expanded. Offsets are offsets in the expanded data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32 {

class ByteStream {
 public:
  enum class Origin { kStart, kCurrent, kEnd };

  virtual ~ByteStream() = default;
  // Reads up to size bytes; *read receives how many arrived. QXERR_FILE_READ on a host error;
  // a short read is not an error at this level.
  virtual int32_t Read(void* buffer, size_t size, size_t* read) = 0;
  // QXERR_FILE_SEEK when the position cannot be reached.
  virtual int32_t Seek(int64_t offset, Origin origin) = 0;

  // The size of the (expanded) data and the current position; -1 when unknown.
  virtual int64_t Size() { return -1; }
  virtual int64_t Position() { return -1; }

  // Reads exactly size bytes: false on an error or a short read.
  bool ReadExactly(void* buffer, size_t size) {
    size_t got = 0;
    return Read(buffer, size, &got) == 0 && got == size;
  }
};

}  // namespace qxw32
