/*
 * Reads, owns and frees the table that gives each character its sound code. Load picks the flat or
 * the paged reader by variant, and either one hands back a finished block or an error with nothing
 * left allocated. Only after success does Load free the old table and install the new one, so a
 * failed load leaves the category as it was.
 */
#include "ctype/soundex_category.h"

#include "ctype/builtin_ctype.h"
#include "library/byte_reader.h"
#include "library/payload_reader.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

constexpr size_t kCodePageBytes = 256;
// The entries are pointers, so the directory takes 1024 bytes in a 32-bit build and 2048 in a
// 64-bit one.
constexpr size_t kDirectoryBytes = 256 * sizeof(const uint8_t*);
// More pages than this are refused as if memory had run out.
constexpr int kMaxCodePages = 62;

void FreeTable(const void* table) { FreeIfNotNull(const_cast<void*>(table)); }

// Narrow: 256 code bytes.
int32_t ReadFlatCodes(ByteStream& library, ByteReader& in, const uint8_t** table) {
  // The length test comes before the allocation, so a short payload takes no memory.
  if (!StreamHolds(library, kCodePageBytes)) return QXERR_LIBRARY_READ;
  auto* codes = static_cast<uint8_t*>(AllocOrNull(kCodePageBytes));
  if (codes == nullptr) return QXERR_NO_MEMORY;
  in.Bytes(codes, kCodePageBytes);
  if (!in.ok()) {
    FreeIfNotNull(codes);
    return QXERR_LIBRARY_READ;
  }
  *table = codes;
  return QXERR_OK;
}

// Wide and Multibyte: a page map, then the present pages; the block holds the directory and
// those pages, absent pages share the library's zero page.
int32_t ReadPagedCodes(ByteStream& library, ByteReader& in, const uint8_t* const** table) {
  library_format::PageMap map = in.PageMap();
  if (!in.ok()) return QXERR_CATEGORY_READ;
  if (map.page_count > kMaxCodePages) return QXERR_NO_MEMORY;
  if (!StreamHolds(library, kCodePageBytes * map.page_count)) return QXERR_CATEGORY_READ;
  // Three present pages need the directory plus 768 bytes. With a single allocation, FreeTable can
  // release everything through the directory pointer.
  auto* block = static_cast<uint8_t*>(AllocOrNull(kDirectoryBytes + kCodePageBytes * map.page_count));
  if (block == nullptr) return QXERR_NO_MEMORY;
  auto** directory = reinterpret_cast<const uint8_t**>(block);
  const auto* zero_page = reinterpret_cast<const uint8_t*>(&kZeroPage);
  uint8_t* next = block + kDirectoryBytes;
  // Present pages follow one another in the payload by ascending high byte, so next moves on only
  // when a page is read. The walk relies on the map reporting exactly page_count pages as present.
  for (int page = 0; page < 256; ++page) {
    if (!map.HasPage(page)) {
      // This entry points outside the block, so freeing the block leaves the shared page alone.
      directory[page] = zero_page;
      continue;
    }
    in.Bytes(next, kCodePageBytes);
    directory[page] = next;
    next += kCodePageBytes;
  }
  if (!in.ok()) {
    FreeIfNotNull(block);
    return QXERR_CATEGORY_READ;
  }
  *table = directory;
  return QXERR_OK;
}

}  // namespace

template <Variant V>
SoundexCategory<V>::SoundexCategory(void* block) : Category(V, kSoundex, block) {
  FillBuiltinRecord("C/POSIX LC_soundex");
}

template <Variant V>
SoundexCategory<V>::~SoundexCategory() {
  Data* d = block();
  FreeTable(d->code_table);
  d->code_table = nullptr;
}

template <Variant V>
int32_t SoundexCategory<V>::Load(ByteStream& library, const QXCategoryRecord& record) {
  ByteReader in(library);
  typename Data::CodeTable table = nullptr;
  int32_t status;
  if constexpr (VariantTraits<V>::kPaged) {
    status = ReadPagedCodes(library, in, &table);
  } else {
    status = ReadFlatCodes(library, in, &table);
  }
  if (status != QXERR_OK) return status;
  Data* d = block();
  FreeTable(d->code_table);
  d->code_table = table;
  CopyLoadedRecord(d->record, record);
  // The table is ours whatever the file's flag byte says.
  d->record.builtinFlag = 0;
  return QXERR_OK;
}

template class SoundexCategory<Variant::kNarrow>;
template class SoundexCategory<Variant::kWide>;
template class SoundexCategory<Variant::kMulti>;

}  // namespace qxw32
