// The three text variants and what differs between them in data layout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32 {

enum class Variant : uint16_t { kNarrow = 1, kWide = 2, kMulti = 3 };

template <Variant V>
struct VariantTraits;

template <>
struct VariantTraits<Variant::kNarrow> {
  using Unit = char;
  static constexpr bool kPaged = false;            // flat 256-entry character tables
  static constexpr size_t kSlotScale = 1;          // text slots, in units, per Narrow byte
  static constexpr size_t kDefinedMapBytes = 32;
  static constexpr uint8_t kMinCharSize = 1, kMaxCharSize = 1;
  static constexpr const char* kSystemDescription = "Narrow System Locale";
};

template <>
struct VariantTraits<Variant::kWide> {
  using Unit = char16_t;
  static constexpr bool kPaged = true;
  static constexpr size_t kSlotScale = 1;          // a Narrow byte becomes one 16-bit unit
  static constexpr size_t kDefinedMapBytes = 8192;
  static constexpr uint8_t kMinCharSize = 2, kMaxCharSize = 2;
  static constexpr const char* kSystemDescription = "Wide System Locale";
};

template <>
struct VariantTraits<Variant::kMulti> {
  using Unit = char;
  static constexpr bool kPaged = true;
  static constexpr size_t kSlotScale = 2;          // room for double-byte characters
  static constexpr size_t kDefinedMapBytes = 8192;
  static constexpr uint8_t kMinCharSize = 1, kMaxCharSize = 2;
  static constexpr const char* kSystemDescription = "Multibyte System Locale";
};

// A text slot whose Narrow layout holds narrow_bytes bytes, in the variant's units.
template <Variant V>
constexpr size_t SlotUnits(size_t narrow_bytes) {
  return narrow_bytes * VariantTraits<V>::kSlotScale;
}

// Copies ASCII text into a slot of capacity units, always terminated.
template <class Unit>
void CopyAsciiToSlot(Unit* slot, size_t capacity, const char* text) {
  size_t i = 0;
  for (; text[i] != '\0' && i + 1 < capacity; ++i) slot[i] = static_cast<Unit>(static_cast<unsigned char>(text[i]));
  slot[i] = 0;
}

constexpr int kCategoryCount = 8;

// Category index i has bit 1 << i.
enum CategoryIndex : int {
  kCollate = 0,
  kCtype = 1,
  kTime = 2,
  kMonetary = 3,
  kNumeric = 4,
  kMessages = 5,
  kSoundex = 6,
  kUserdef = 7,
};

constexpr uint16_t CategoryBit(int index) { return static_cast<uint16_t>(1u << index); }

// The index of a single category bit, or -1.
constexpr int CategoryIndexOfBit(uint16_t bit) {
  for (int i = 0; i < kCategoryCount; ++i) {
    if (bit == CategoryBit(i)) return i;
  }
  return -1;
}

}  // namespace qxw32
