// Appends little-endian fields to a growing byte buffer: the writing half of the library file
// format, used by tools and tests (never by the library's own operations).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qxw32::writer {

class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  void Bytes(const std::vector<uint8_t>& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  // text in a zero-padded field of field_size bytes; longer text is cut so the field stays
  // terminated.
  void Text(const std::string& text, size_t field_size) {
    size_t n = text.size() < field_size ? text.size() : (field_size == 0 ? 0 : field_size - 1);
    Bytes(text.data(), n);
    Zeros(field_size - n);
  }
  // 16-bit text in a zero-padded field of field_units units.
  void Text16(const std::u16string& text, size_t field_units) {
    size_t n = text.size() < field_units ? text.size() : (field_units == 0 ? 0 : field_units - 1);
    for (size_t i = 0; i < n; ++i) U16(text[i]);
    for (size_t i = n; i < field_units; ++i) U16(0);
  }
  void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }

  size_t size() const { return bytes_.size(); }
  std::vector<uint8_t>& bytes() { return bytes_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Overwrites a 32-bit field written earlier (offsets known only later).
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace qxw32::writer
