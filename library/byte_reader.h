// Reads little-endian fields from a library stream. The first failure sticks, so that a reader
// of many fields checks once; every count and size taken from the file is checked against what
// the file holds before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/byte_stream.h"
#include "library/file_format.h"
#include "qxw32/locale.h"

namespace qxw32 {

class ByteReader {
 public:
  explicit ByteReader(ByteStream& stream) : stream_(stream) {}

  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }

  void Bytes(void* out, size_t size) {
    if (!ok_) return;
    if (size != 0 && !stream_.ReadExactly(out, size)) {
      std::memset(out, 0, size);
      ok_ = false;
    }
  }
  uint8_t U8() {
    uint8_t b[1] = {};
    Bytes(b, 1);
    return b[0];
  }
  uint16_t U16() {
    uint8_t b[2] = {};
    Bytes(b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  uint32_t U32() {
    uint8_t b[4] = {};
    Bytes(b, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  }
  // A fixed text field of field_size bytes into out (field_size bytes), always terminated: a
  // field that fills all its bytes loses the last one.
  void Text(char* out, size_t field_size) {
    Bytes(out, field_size);
    if (field_size > 0) out[field_size - 1] = '\0';
  }
  void Skip(size_t size) {
    if (!ok_ || size == 0) return;
    if (stream_.Seek(static_cast<int64_t>(size), ByteStream::Origin::kCurrent) != 0) ok_ = false;
  }

  QXCategoryRecord CategoryRecord() {
    QXCategoryRecord r{};
    r.size = U32();
    Bytes(r.name, sizeof(r.name));
    Bytes(r.description, sizeof(r.description));
    r.defaultFlag = U8();
    r.builtinFlag = U8();
    r.name[sizeof(r.name) - 1] = '\0';
    r.description[sizeof(r.description) - 1] = '\0';
    return r;
  }

  library_format::DirectoryEntry DirectoryEntry() {
    library_format::DirectoryEntry entry{};
    Text(entry.name, sizeof(entry.name));
    entry.kind = U16();
    entry.offset = U32();
    return entry;
  }

  // The 114-byte locale description, its text fields as stored.
  QXLocaleInfo LocaleInfo() {
    QXLocaleInfo d{};
    Bytes(d.name, sizeof(d.name));
    Bytes(d.version, sizeof(d.version));
    Bytes(d.description, sizeof(d.description));
    d.owner = U8();
    d.variant = U8();
    d.reserved1 = U16();
    d.reserved2 = U16();
    d.minCharSize = U8();
    d.maxCharSize = U8();
    d.reserved3 = U16();
    d.reserved4 = U16();
    d.categoryMask = U16();
    // A packed field: no reference may bind to it.
    for (int i = 0; i < QX_CATEGORY_COUNT; ++i) d.categoryOffsets[i] = U32();
    return d;
  }

  library_format::PageMap PageMap() {
    library_format::PageMap map{};
    map.page_count = U16();
    Bytes(map.present, sizeof(map.present));
    if (ok_ && map.CountPresent() != map.page_count) ok_ = false;  // the count must match the map
    return map;
  }

 private:
  ByteStream& stream_;
  bool ok_ = true;
};

}  // namespace qxw32
