// The ctype category's data block: named classes, the class table and up to eight named
// translations, two of which serve as the locale's case mappings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "locale/variant.h"
#include "qxw32/locale.h"

namespace qxw32 {

constexpr int kMaxClasses = 32;
constexpr size_t kClassNameSize = 16;
constexpr int kMaxTranslations = 8;
constexpr size_t kTranslationNameSize = 16;
constexpr size_t kAuxRecordSize = 13;
constexpr size_t kPageEntries = 256;

// Class bits of the built-in data. Bit 31 is reserved: class tests ignore it.
constexpr uint32_t kClassSpace = 0x01;
constexpr uint32_t kClassDigit = 0x02;
constexpr uint32_t kClassLower = 0x04;
constexpr uint32_t kClassUpper = 0x08;
constexpr uint32_t kClassHexDigit = 0x10;
constexpr uint32_t kClassControl = 0x20;
constexpr uint32_t kClassPunctuation = 0x40;
constexpr uint32_t kClassBlank = 0x80;
constexpr uint32_t kClassReserved = 0x80000000u;

// Translation entries: 0 leaves the character unchanged; kSequenceStart defers to the
// translation's sequence mappings; anything else is the mapped character.
constexpr uint16_t kNoMapping = 0;
constexpr uint16_t kSequenceStart = 0xFFFF;

// More class pages than this are refused as if memory had run out.
constexpr int kMaxClassPages = 62;

// The class value of the class at position (0-based) of a class list read from a library. A
// running bit counter gives each class the next bit, except that bit 10 brings the lower- and
// upper-case bits along, and bit 12 becomes 0x145E and moves the counter on to bit 24; from
// position 21 the counter wraps round to bit 0. Library class tables use these values.
constexpr uint32_t ClassValueForPosition(int position) {
  uint32_t value = 0;
  uint32_t bit = 0;
  for (int i = 0; i <= position; ++i) {
    value = 1u << (bit % 32);
    ++bit;
    if (value == 0x400) {
      value = 0x40C;
    } else if (value == 0x1000) {
      value = 0x145E;
      bit = 24;
    }
  }
  return value;
}

inline constexpr const char kToUpperName[] = "toupper";
inline constexpr const char kToLowerName[] = "tolower";

struct TranslationHeader {
  char name[kTranslationNameSize];
  uint16_t sequence_count;
  // Per first character (Multibyte: the first byte of the character), the index of the first
  // SequenceMapping whose source begins with it.
  uint16_t first_sequence[kPageEntries];
};
static_assert(sizeof(TranslationHeader) == 530, "TranslationHeader is stored unchanged in libraries");

// As a library stores it. Narrow characters are bytes (up to 8); Wide and Multibyte characters
// are little-endian 16-bit values at odd offsets (up to 4), read through SequenceChar.
struct SequenceMapping {
  uint8_t source_length;
  uint8_t source[8];
  uint8_t target_length;
  uint8_t target[8];
};
static_assert(sizeof(SequenceMapping) == 18, "SequenceMapping is stored unchanged in libraries");

template <Variant V>
constexpr size_t kSequenceMaxChars = V == Variant::kNarrow ? 8 : 4;

// Character i (below kSequenceMaxChars<V>) of a mapping's source or target.
template <Variant V>
constexpr uint16_t SequenceChar(const uint8_t (&chars)[8], size_t i) {
  if constexpr (V == Variant::kNarrow) {
    return chars[i];
  } else {
    return static_cast<uint16_t>(chars[2 * i] | chars[2 * i + 1] << 8);
  }
}

// Narrow tables are flat arrays of 256 entries; paged tables are directories of 256 page
// pointers indexed by the high byte, each page indexed by the low byte.
template <bool kPaged>
struct CtypeTableTypes {
  using ClassTable = const uint32_t*;
  using TranslationTable = const uint16_t*;
};

template <>
struct CtypeTableTypes<true> {
  using ClassTable = const uint32_t* const*;
  using TranslationTable = const uint16_t* const*;
};

inline uint32_t LookupClass(const uint32_t* table, uint8_t ch) { return table[ch]; }
inline uint32_t LookupClass(const uint32_t* const* directory, uint16_t ch) {
  return directory[ch >> 8][ch & 0xFF];
}
inline uint16_t LookupTranslation(const uint16_t* table, uint8_t ch) { return table[ch]; }
inline uint16_t LookupTranslation(const uint16_t* const* directory, uint16_t ch) {
  return directory[ch >> 8][ch & 0xFF];
}

// Ownership: with the built-in flag set every table is static. Loaded data owns the table block,
// which holds everything else of the category, except that Wide and Multibyte give each
// translation a block of its own. A host fill gives the class table and the two case tables a
// block of their own.
template <Variant V>
struct CtypeData {
  using ClassTable = typename CtypeTableTypes<VariantTraits<V>::kPaged>::ClassTable;
  using TranslationTable = typename CtypeTableTypes<VariantTraits<V>::kPaged>::TranslationTable;

  QXCategoryRecord record;  // size: of the table block a load allocates
  uint16_t class_count;
  char class_names[kMaxClasses][kClassNameSize];
  uint32_t class_values[kMaxClasses];
  ClassTable class_table;
  int16_t aux_count;
  const uint8_t* aux_records;  // aux_count records of kAuxRecordSize bytes, stored unread
  uint16_t translation_count;
  const TranslationHeader* translation_headers[kMaxTranslations];
  TranslationTable translation_tables[kMaxTranslations];
  const SequenceMapping* sequence_mappings[kMaxTranslations];  // null: none
  int16_t lower_index;  // -1: no "tolower"
  int16_t upper_index;  // -1: no "toupper"
  TranslationTable upper_table;
  // The built-in data's "toupper" and "tolower" headers live here.
  TranslationHeader builtin_headers[2];
  // What the category frees: the table block a load allocated, each paged translation's block,
  // and the block of the class and case tables a host fill made (set whatever the built-in
  // flag says). The tables above may point into any of them.
  void* table_block;
  void* translation_blocks[kMaxTranslations];
  void* host_tables;
};

}  // namespace qxw32
