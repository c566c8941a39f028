// Reading a ctype payload from a locale library. The whole category is read and checked into a
// staging copy first, so a failed load leaves the category's data (built in, usually) as it was.
#include <cstring>

#include "ctype/builtin_ctype.h"
#include "ctype/ctype_category.h"
#include "library/byte_reader.h"
#include "library/payload_reader.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

namespace fmt = library_format;

constexpr size_t kClassPageBytes = 4 * kPageEntries;
constexpr size_t kTranslationPageBytes = 2 * kPageEntries;
constexpr size_t kTranslationHeaderBytes = 530;
constexpr size_t kSequenceBytes = 18;
constexpr size_t kDirectoryBytes = kPageEntries * sizeof(const void*);

// The table block's pieces arrive one after another, and its size is known only once the
// translation headers have been read. Pieces are addressed by offset until the block has
// stopped growing; growing moves it.
class GrowingBlock {
 public:
  GrowingBlock() = default;
  GrowingBlock(const GrowingBlock&) = delete;
  GrowingBlock& operator=(const GrowingBlock&) = delete;
  ~GrowingBlock() { FreeIfNotNull(data_); }

  // Appends size zero bytes at an offset aligned for any field; false when memory runs out.
  bool Append(size_t size, size_t* offset) {
    size_t start = (size_ + kAlign - 1) & ~(kAlign - 1);
    size_t end = start + size;
    if (end > capacity_) {
      size_t capacity = 2 * capacity_ > end ? 2 * capacity_ : end;
      auto* grown = static_cast<uint8_t*>(AllocOrNull(capacity));
      if (grown == nullptr) return false;
      if (size_ != 0) std::memcpy(grown, data_, size_);
      FreeIfNotNull(data_);
      data_ = grown;
      capacity_ = capacity;
    }
    size_ = end;
    *offset = start;
    return true;
  }
  uint8_t* At(size_t offset) const { return data_ + offset; }
  void Release() { data_ = nullptr; }

 private:
  static constexpr size_t kAlign = alignof(std::max_align_t);
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

void ReadClassPage(ByteReader& in, uint32_t* page) {
  uint8_t raw[kClassPageBytes];
  in.Bytes(raw, sizeof(raw));
  for (size_t i = 0; i < kPageEntries; ++i) {
    const uint8_t* b = raw + 4 * i;
    page[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
              static_cast<uint32_t>(b[3]) << 24;
  }
}

void ReadTranslationPage(ByteReader& in, uint16_t* page) {
  uint8_t raw[kTranslationPageBytes];
  in.Bytes(raw, sizeof(raw));
  for (size_t i = 0; i < kPageEntries; ++i) page[i] = static_cast<uint16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
}

// Points the directory's present pages at consecutive pages from first_page on, and the others
// at the zero page.
template <class Entry>
void FillDirectory(const Entry** directory, const fmt::PageMap& map, uint8_t* first_page, size_t page_bytes,
                   const Entry* zero_page) {
  uint8_t* next = first_page;
  for (int page = 0; page < static_cast<int>(kPageEntries); ++page) {
    if (map.HasPage(page)) {
      directory[page] = reinterpret_cast<const Entry*>(next);
      next += page_bytes;
    } else {
      directory[page] = zero_page;
    }
  }
}

// The header's name is compared as text, so it is cut to stay terminated; every first-record
// index must lie within the translation's records.
bool ReadTranslationHeader(ByteReader& in, TranslationHeader* header) {
  in.Text(header->name, sizeof(header->name));
  header->sequence_count = in.U16();
  bool sound = true;
  for (uint16_t& first : header->first_sequence) {
    first = in.U16();
    if (first > header->sequence_count) sound = false;
  }
  return in.ok() && sound;
}

template <Variant V>
bool ReadSequences(ByteReader& in, SequenceMapping* mappings, size_t count) {
  in.Bytes(mappings, count * kSequenceBytes);
  if (!in.ok()) return false;
  for (size_t i = 0; i < count; ++i) {
    const SequenceMapping& m = mappings[i];
    if (m.source_length < 1 || m.source_length > kSequenceMaxChars<V>) return false;
    if (m.target_length > kSequenceMaxChars<V>) return false;
  }
  return true;
}

// What a load builds: the staged data and the blocks it owns until they are handed over.
template <Variant V>
struct Staging {
  using Data = CtypeData<V>;

  Data data{};
  GrowingBlock table_block;
  void* translation_blocks[kMaxTranslations] = {};  // Wide and Multibyte

  Staging() = default;
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  ~Staging() {
    for (void* block : translation_blocks) FreeIfNotNull(block);
  }
  void Release() {
    table_block.Release();
    for (void*& block : translation_blocks) block = nullptr;
  }
};

// Offsets in the table block of the pieces that live there.
struct TableOffsets {
  size_t class_table = 0;
  size_t aux = 0;
  size_t headers = 0;
  size_t tables[kMaxTranslations] = {};     // Narrow
  size_t sequences[kMaxTranslations] = {};  // Narrow
};

template <Variant V>
int32_t ReadClassTable(ByteStream& library, ByteReader& in, Staging<V>& s, TableOffsets& at, fmt::PageMap* map) {
  if constexpr (VariantTraits<V>::kPaged) {
    *map = in.PageMap();
    if (!in.ok()) return QXERR_CATEGORY_READ;
    if (map->page_count > kMaxClassPages) return QXERR_NO_MEMORY;
    if (!StreamHolds(library, kClassPageBytes * map->page_count)) return QXERR_CATEGORY_READ;
    if (!s.table_block.Append(kDirectoryBytes + kClassPageBytes * map->page_count, &at.class_table)) {
      return QXERR_NO_MEMORY;
    }
    uint8_t* page = s.table_block.At(at.class_table) + kDirectoryBytes;
    for (int p = 0; p < static_cast<int>(kPageEntries); ++p) {
      if (!map->HasPage(p)) continue;
      ReadClassPage(in, reinterpret_cast<uint32_t*>(page));
      page += kClassPageBytes;
    }
  } else {
    if (!StreamHolds(library, kClassPageBytes)) return QXERR_CATEGORY_READ;
    if (!s.table_block.Append(kClassPageBytes, &at.class_table)) return QXERR_NO_MEMORY;
    ReadClassPage(in, reinterpret_cast<uint32_t*>(s.table_block.At(at.class_table)));
  }
  return in.ok() ? QXERR_OK : QXERR_CATEGORY_READ;
}

// Narrow tables and mappings join the table block; Wide and Multibyte give each translation a
// block of its own holding its directory, its present pages and its mappings.
template <Variant V>
int32_t ReadTranslation(ByteStream& library, ByteReader& in, Staging<V>& s, TableOffsets& at, int t) {
  const TranslationHeader* header =
      reinterpret_cast<const TranslationHeader*>(s.table_block.At(at.headers)) + t;
  size_t sequence_count = header->sequence_count;
  if constexpr (VariantTraits<V>::kPaged) {
    fmt::PageMap map = in.PageMap();
    if (!in.ok()) return QXERR_CATEGORY_READ;
    size_t pages_bytes = kTranslationPageBytes * map.page_count;
    if (!StreamHolds(library, pages_bytes + sequence_count * kSequenceBytes)) return QXERR_CATEGORY_READ;
    auto* block = static_cast<uint8_t*>(AllocOrNull(kDirectoryBytes + pages_bytes + sequence_count * kSequenceBytes));
    if (block == nullptr) return QXERR_NO_MEMORY;
    s.translation_blocks[t] = block;
    auto** directory = reinterpret_cast<const uint16_t**>(block);
    FillDirectory(directory, map, block + kDirectoryBytes, kTranslationPageBytes, kZeroPage.entries);
    for (int p = 0; p < static_cast<int>(kPageEntries); ++p) {
      if (map.HasPage(p)) ReadTranslationPage(in, const_cast<uint16_t*>(directory[p]));
    }
    if (!in.ok()) return QXERR_CATEGORY_READ;
    s.data.translation_tables[t] = directory;
    if (sequence_count != 0) {
      auto* mappings = reinterpret_cast<SequenceMapping*>(block + kDirectoryBytes + pages_bytes);
      if (!ReadSequences<V>(in, mappings, sequence_count)) return QXERR_CATEGORY_READ;
      s.data.sequence_mappings[t] = mappings;
    }
  } else {
    if (!StreamHolds(library, kTranslationPageBytes + sequence_count * kSequenceBytes)) return QXERR_CATEGORY_READ;
    if (!s.table_block.Append(kTranslationPageBytes, &at.tables[t])) return QXERR_NO_MEMORY;
    ReadTranslationPage(in, reinterpret_cast<uint16_t*>(s.table_block.At(at.tables[t])));
    if (!in.ok()) return QXERR_CATEGORY_READ;
    if (sequence_count != 0) {
      if (!s.table_block.Append(sequence_count * kSequenceBytes, &at.sequences[t])) return QXERR_NO_MEMORY;
      auto* mappings = reinterpret_cast<SequenceMapping*>(s.table_block.At(at.sequences[t]));
      if (!ReadSequences<V>(in, mappings, sequence_count)) return QXERR_CATEGORY_READ;
    }
  }
  return QXERR_OK;
}

// Once the table block has its final place: the pointers into it.
template <Variant V>
void PointIntoTableBlock(Staging<V>& s, const TableOffsets& at, const fmt::PageMap& class_map) {
  CtypeData<V>& d = s.data;
  uint8_t* class_table = s.table_block.At(at.class_table);
  if constexpr (VariantTraits<V>::kPaged) {
    auto** directory = reinterpret_cast<const uint32_t**>(class_table);
    FillDirectory(directory, class_map, class_table + kDirectoryBytes, kClassPageBytes, kZeroPage.classes);
    d.class_table = directory;
  } else {
    d.class_table = reinterpret_cast<const uint32_t*>(class_table);
  }
  d.aux_records = d.aux_count != 0 ? s.table_block.At(at.aux) : nullptr;
  const auto* headers = reinterpret_cast<const TranslationHeader*>(s.table_block.At(at.headers));
  for (int t = 0; t < d.translation_count; ++t) {
    d.translation_headers[t] = headers + t;
    if constexpr (!VariantTraits<V>::kPaged) {
      d.translation_tables[t] = reinterpret_cast<const uint16_t*>(s.table_block.At(at.tables[t]));
      if (headers[t].sequence_count != 0) {
        d.sequence_mappings[t] = reinterpret_cast<const SequenceMapping*>(s.table_block.At(at.sequences[t]));
      }
    }
  }
}

// The named classes are the leading non-empty names; each takes the value of its position.
void AssignClassValues(char (&names)[kMaxClasses][kClassNameSize], uint16_t* count, uint32_t* values) {
  for (auto& name : names) name[kClassNameSize - 1] = '\0';
  uint16_t n = 0;
  while (n < kMaxClasses && names[n][0] != '\0') ++n;
  *count = n;
  for (int i = 0; i < kMaxClasses; ++i) values[i] = i < n ? ClassValueForPosition(i) : 0;
}

// A name shared by two translations names the later one.
template <Variant V>
void FindCaseTranslations(CtypeData<V>& d) {
  d.upper_index = -1;
  d.lower_index = -1;
  for (int t = 0; t < d.translation_count; ++t) {
    if (std::strcmp(d.translation_headers[t]->name, kToUpperName) == 0) d.upper_index = static_cast<int16_t>(t);
    if (std::strcmp(d.translation_headers[t]->name, kToLowerName) == 0) d.lower_index = static_cast<int16_t>(t);
  }
  d.upper_table = d.upper_index >= 0 ? d.translation_tables[d.upper_index] : nullptr;
}

template <Variant V>
int32_t ReadPayload(ByteStream& library, Staging<V>& s) {
  ByteReader in(library);
  CtypeData<V>& d = s.data;
  in.Bytes(d.class_names, sizeof(d.class_names));
  if (!in.ok()) return QXERR_LIBRARY_READ;

  TableOffsets at;
  fmt::PageMap class_map{};
  int32_t status = ReadClassTable(library, in, s, at, &class_map);
  if (status != QXERR_OK) return status;
  AssignClassValues(d.class_names, &d.class_count, d.class_values);

  uint16_t aux_count = in.U16();
  // The count is kept in a signed field.
  if (!in.ok() || aux_count > INT16_MAX) return QXERR_CATEGORY_READ;
  d.aux_count = static_cast<int16_t>(aux_count);
  if (aux_count != 0) {
    if (!StreamHolds(library, aux_count * kAuxRecordSize)) return QXERR_CATEGORY_READ;
    if (!s.table_block.Append(aux_count * kAuxRecordSize, &at.aux)) return QXERR_NO_MEMORY;
    in.Bytes(s.table_block.At(at.aux), aux_count * kAuxRecordSize);
  }

  uint16_t translation_count = in.U16();
  if (!in.ok() || translation_count > kMaxTranslations) return QXERR_CATEGORY_READ;
  d.translation_count = translation_count;
  if (!StreamHolds(library, translation_count * kTranslationHeaderBytes)) return QXERR_CATEGORY_READ;
  if (!s.table_block.Append(translation_count * kTranslationHeaderBytes, &at.headers)) return QXERR_NO_MEMORY;
  for (int t = 0; t < translation_count; ++t) {
    auto* header = reinterpret_cast<TranslationHeader*>(s.table_block.At(at.headers)) + t;
    if (!ReadTranslationHeader(in, header)) return QXERR_CATEGORY_READ;
  }
  for (int t = 0; t < translation_count; ++t) {
    status = ReadTranslation(library, in, s, at, t);
    if (status != QXERR_OK) return status;
  }

  PointIntoTableBlock(s, at, class_map);
  FindCaseTranslations(d);
  return QXERR_OK;
}

}  // namespace

template <Variant V>
int32_t CtypeCategory<V>::Load(ByteStream& library, const QXCategoryRecord& record) {
  Staging<V> staging;
  int32_t status = ReadPayload(library, staging);
  if (status != QXERR_OK) return status;
  staging.data.table_block = staging.table_block.At(0);
  for (int t = 0; t < kMaxTranslations; ++t) staging.data.translation_blocks[t] = staging.translation_blocks[t];
  CopyLoadedRecord(staging.data.record, record);
  // The blocks are ours whatever the file's flag byte says, so that Unload frees them.
  staging.data.record.builtinFlag = 0;
  Unload();  // whatever an earlier load left
  *block() = staging.data;
  staging.Release();
  return QXERR_OK;
}

template int32_t CtypeCategory<Variant::kNarrow>::Load(ByteStream&, const QXCategoryRecord&);
template int32_t CtypeCategory<Variant::kWide>::Load(ByteStream&, const QXCategoryRecord&);
template int32_t CtypeCategory<Variant::kMulti>::Load(ByteStream&, const QXCategoryRecord&);

}  // namespace qxw32
