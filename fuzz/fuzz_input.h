// Takes a fuzzer's bytes apart: small choices from the front, texts from the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qxw32_fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  uint16_t U16() {
    uint16_t low = Byte();
    return static_cast<uint16_t>(low | Byte() << 8);
  }
  // The bytes up to the next separator (or the end), without it.
  std::string Part(uint8_t separator = 0xFF) {
    std::string part;
    while (position_ < size_ && data_[position_] != separator) part += static_cast<char>(data_[position_++]);
    if (position_ < size_) ++position_;
    return part;
  }
  std::string Rest() {
    std::string rest(reinterpret_cast<const char*>(data_ + position_), size_ - position_);
    position_ = size_;
    return rest;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

// A zero-terminated copy of bytes with no zero inside: text of one variant's units.
template <class Unit>
std::vector<Unit> Terminated(const std::string& bytes) {
  std::vector<Unit> units(bytes.size() / sizeof(Unit) + 1, 0);
  for (size_t i = 0; i + 1 < units.size(); ++i) {
    Unit unit = 0;
    for (size_t b = 0; b < sizeof(Unit); ++b) unit = static_cast<Unit>(unit | static_cast<uint8_t>(bytes[i * sizeof(Unit) + b]) << (8 * b));
    units[i] = unit != 0 ? unit : Unit{'a'};
  }
  return units;
}

}  // namespace qxw32_fuzz
