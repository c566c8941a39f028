// A ByteStream over bytes in memory: expanded library data, and test fixtures.
#pragma once

#include <cstring>

#include "library/byte_stream.h"
#include "qxw32/base.h"

namespace qxw32 {

// The bytes are neither copied nor freed here, so they must outlive the stream.
class MemoryStream : public ByteStream {
 public:
  MemoryStream(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

  // A short read still returns QXERR_OK; the caller must compare *read with size. With 3 bytes
  // left, a request for 8 gives 3, and the next gives 0.
  int32_t Read(void* buffer, size_t size, size_t* read) override {
    size_t left = position_ < size_ ? size_ - position_ : 0;
    size_t n = size < left ? size : left;
    if (n != 0) std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    *read = n;
    return QXERR_OK;
  }

  int32_t Seek(int64_t offset, Origin origin) override {
    int64_t base = origin == Origin::kStart ? 0 : origin == Origin::kCurrent ? static_cast<int64_t>(position_)
                                                                              : static_cast<int64_t>(size_);
    // A target before the start is refused and leaves the position as it was. One past the end is
    // accepted, which is why Read works out what is left before subtracting.
    if ((offset < 0 && -offset > base) || (offset > 0 && base > INT64_MAX - offset)) return QXERR_FILE_SEEK;
    position_ = static_cast<size_t>(base + offset);
    return QXERR_OK;
  }

  int64_t Size() override { return static_cast<int64_t>(size_); }
  int64_t Position() override { return static_cast<int64_t>(position_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace qxw32
