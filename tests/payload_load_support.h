// Loading one category from a payload in memory, as the library reader leaves it: the stream
// positioned at the first payload byte and the 70-byte record in hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "library/memory_stream.h"
#include "library/writer/slot_text.h"
#include "locale/category.h"
#include "platform/host.h"
#include "qxw32/locale.h"

namespace qxw32::test_support {

template <Variant V>
using VariantTag = std::integral_constant<Variant, V>;
using AllVariants = ::testing::Types<VariantTag<Variant::kNarrow>, VariantTag<Variant::kWide>,
                                     VariantTag<Variant::kMulti>>;

// Releasing runs Unload and frees the block, so the leak checker sees whatever a load left.
struct Releaser {
  void operator()(Category* category) const { category->Release(); }
};
using CategoryPtr = std::unique_ptr<Category, Releaser>;

// A stream that, like a host file of unknown length, cannot say how much it holds: loaders
// then find a short file only by reading it.
class UnsizedStream : public ByteStream {
 public:
  UnsizedStream(const void* data, size_t size) : inner_(data, size) {}
  int32_t Read(void* buffer, size_t size, size_t* read) override { return inner_.Read(buffer, size, read); }
  int32_t Seek(int64_t offset, Origin origin) override { return inner_.Seek(offset, origin); }

 private:
  MemoryStream inner_;
};

inline QXCategoryRecord RecordFor(size_t payload_size, const char* name = "de_DE.ANSI@test") {
  QXCategoryRecord record{};
  record.size = static_cast<uint32_t>(70 + payload_size);
  std::strncpy(record.name, name, sizeof(record.name) - 1);
  std::strncpy(record.description, "loaded for a test", sizeof(record.description) - 1);
  record.defaultFlag = 1;
  record.builtinFlag = 0;
  return record;
}

// The category of that kind with built-in data, loaded from payload (every byte of it, or its
// first `available`); *status receives Load's answer.
inline CategoryPtr LoadCategory(int index, Variant variant, const std::vector<uint8_t>& payload, int32_t* status,
                                bool sized = true, size_t available = SIZE_MAX,
                                const QXCategoryRecord* record = nullptr) {
  CategoryPtr category(CreateBuiltinCategory(index, variant));
  EXPECT_NE(category, nullptr);
  if (category == nullptr) return category;
  size_t size = available < payload.size() ? available : payload.size();
  QXCategoryRecord own = RecordFor(payload.size());
  const QXCategoryRecord& used = record != nullptr ? *record : own;
  if (sized) {
    MemoryStream stream(payload.data(), size);
    *status = category->Load(stream, used);
  } else {
    UnsizedStream stream(payload.data(), size);
    *status = category->Load(stream, used);
  }
  return category;
}

// A slot's text widened to 16-bit units; "<unterminated>" when the slot has no terminator.
template <class Unit, size_t N>
std::u16string SlotString(const Unit (&slot)[N]) {
  std::u16string text;
  for (size_t i = 0; i < N; ++i) {
    auto unit = static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(slot[i]));
    if (unit == 0) return text;
    text += unit;
  }
  return u"<unterminated>";
}

// What a slot of variant V holds after loading text written by the builder: the bytes widened
// one by one, or the 16-bit units for Wide.
template <Variant V>
std::u16string Expected(const writer::SlotText& text) {
  if (V == Variant::kWide) return text.Units();
  std::u16string units;
  for (char c : text.Bytes()) units += static_cast<char16_t>(static_cast<uint8_t>(c));
  return units;
}

// ASCII text of `length` characters, different for every seed, to fill slots to the brim.
inline std::string Filler(size_t length, char seed) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += static_cast<char>('A' + (seed + i) % 26);
  return text;
}

inline std::string VariantName(Variant v) {
  return v == Variant::kNarrow ? "Narrow" : v == Variant::kWide ? "Wide" : "Multibyte";
}

}  // namespace qxw32::test_support
