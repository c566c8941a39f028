#include "ctype/userdef_category.h"

#include "library/byte_reader.h"
#include "library/file_format.h"
#include "library/payload_reader.h"
#include "qxw32/base.h"

namespace qxw32 {

template <Variant V>
UserdefCategory<V>::UserdefCategory(void* block) : Category(V, kUserdef, block) {
  FillBuiltinRecord("C/POSIX LC_userdef");
}

template <Variant V>
int32_t UserdefCategory<V>::Load(ByteStream& library, const QXCategoryRecord& record) {
  // The size counts the record itself; a smaller one describes no payload at all.
  if (record.size < library_format::kCategoryRecordSize) return QXERR_LIBRARY_READ;
  const size_t size = record.size - library_format::kCategoryRecordSize;
  // The size is 32-bit and comes from the file: refused before it sizes an allocation when the
  // file holds less.
  if (!StreamHolds(library, size)) return QXERR_LIBRARY_READ;
  Unload();
  // A size of 0 still gets a block of its own, so a loaded payload is never null.
  void* payload = AllocOrNull(size);
  if (payload == nullptr) return QXERR_NO_MEMORY;
  Data* d = block();
  d->payload = payload;
  ByteReader in(library);
  in.Bytes(payload, size);
  // A short read leaves the buffer attached; Unload frees it.
  if (!in.ok()) return QXERR_LIBRARY_READ;
  CopyLoadedRecord(d->record, record);
  return QXERR_OK;
}

template <Variant V>
void UserdefCategory<V>::Unload() {
  Data* d = block();
  FreeIfNotNull(const_cast<void*>(d->payload));
  d->payload = nullptr;
}

template class UserdefCategory<Variant::kNarrow>;
template class UserdefCategory<Variant::kWide>;
template class UserdefCategory<Variant::kMulti>;

}  // namespace qxw32
