/*
 * Walks a library file from directory entry to locale description to category section to record,
 * keeping the open file and what it finds in the OpenWork area. FindLocaleByName or
 * FindLocaleAtPosition must succeed first, since the category functions use the library and
 * description they leave there. All of them move the same stream, so a directory walk or a section
 * starts with its own seek instead of relying on where the last step stopped.
 */
#include "library/locale_search.h"

#include <cstring>

#include "config/library.h"
#include "ctype/narrow_text.h"
#include "frame/client.h"
#include "library/byte_reader.h"
#include "library/library_file.h"
#include "library/sfile.h"
#include "locale/variant.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace fmt = library_format;

namespace {

// An unknown size or position counts as nothing left, so a record that claims any payload is then
// refused. StreamHolds in payload_reader.h answers the other way.
int64_t BytesLeft(ByteStream& stream) {
  int64_t size = stream.Size(), at = stream.Position();
  return (size < 0 || at < 0 || at > size) ? 0 : size - at;
}

// The payload bytes a record claims (records are read only when their size holds the record).
int64_t PayloadBytes(const QXCategoryRecord& record) {
  return static_cast<int64_t>(record.size) - fmt::kCategoryRecordSize;
}

// Seeks to an offset taken from the file, which must lie inside it.
int32_t SeekInside(ByteStream& stream, uint32_t offset) {
  int64_t size = stream.Size();
  // An offset equal to the size is refused too: in a file of 100 bytes, 99 passes and 100 does
  // not. When the size is unknown, the seek itself decides.
  if (size >= 0 && static_cast<int64_t>(offset) >= size) return QXERR_LIBRARY_SEEK;
  return stream.Seek(offset, ByteStream::Origin::kStart) == QXERR_OK ? QXERR_OK : QXERR_LIBRARY_SEEK;
}

// The work area holds one library at a time, so the previous one is closed first. work.file is the
// pointer CloseLibrary deletes; work.library is the same object seen as a stream.
int32_t OpenInto(OpenWork& work, const char* path) {
  CloseLibrary(work);
  SFile* file = nullptr;
  int32_t status = OpenLibraryFile(path, &file, &work.library_header);
  if (status != QXERR_OK) return status;
  work.file = file;
  work.library = file;
  return QXERR_OK;
}

// Walks the directory's locale entries until accept says yes; *position counts them from 1.
template <class Accept>
int32_t SearchDirectory(OpenWork& work, Accept accept) {
  if (work.library_header.locale_count == 0) return QXERR_LOCALE_NOT_FOUND;
  if (work.library->Seek(fmt::kHeaderSize, ByteStream::Origin::kStart) != QXERR_OK) return QXERR_LIBRARY_SEEK;
  ByteReader in(*work.library);
  uint16_t position = 0;
  // The loop runs over entry_count, not locale_count, because entries of the other kind may stand
  // between locales. With kinds 0, 1, 0 the third entry has position 2. Entries are read one after
  // another, so accept must not move the stream.
  for (uint32_t i = 0; i < work.library_header.entry_count; ++i) {
    fmt::DirectoryEntry entry = in.DirectoryEntry();
    if (!in.ok()) return QXERR_LIBRARY_READ;
    if (entry.kind != fmt::kLocaleEntry) continue;
    ++position;
    if (accept(entry, position)) {
      work.directory_entry = entry;
      work.locale_position = position;
      return QXERR_OK;
    }
  }
  return QXERR_LOCALE_NOT_FOUND;
}

// Needs work.directory_entry from a successful SearchDirectory. The extra record lies directly
// behind the description, so both are read in one run.
int32_t ReadDescription(OpenWork& work) {
  int32_t status = SeekInside(*work.library, work.directory_entry.offset);
  if (status != QXERR_OK) return status;
  ByteReader in(*work.library);
  QXLocaleInfo& d = work.description->info;
  d = in.LocaleInfo();
  d.name[sizeof(d.name) - 1] = '\0';
  d.description[sizeof(d.description) - 1] = '\0';
  in.Bytes(work.description->extra, sizeof(work.description->extra));
  if (!in.ok()) return QXERR_LIBRARY_READ;
  // A description of no known variant would make a locale of nothing.
  if (d.variant < 1 || d.variant > 3) return QXERR_LIBRARY_READ;
  return QXERR_OK;
}

// Leaves the library open only when both the directory search and the description succeed; after
// any failure it is closed, so that the caller can go on to the next one.
int32_t FindInLibrary(OpenWork& work, Library* library) {
  int32_t status = OpenInto(work, library->path);
  if (status != QXERR_OK) return status;
  // A library added to a non-empty list has its header read when it is first used.
  if (library->header.version[0] == 0) {
    library->header = work.library_header;
    std::memcpy(library->version, work.library_header.version, sizeof(library->version));
  }
  // The length is capped at the 32-byte name field of a directory entry. Only the base of the
  // requested name is compared here; RecordMatches deals with the rest for each category.
  size_t n = work.base_length < fmt::kNameSize ? work.base_length : fmt::kNameSize;
  const char* requested = work.requested_name;
  status = SearchDirectory(work, [&](const fmt::DirectoryEntry& entry, uint16_t) {
    return NamesEqualUpTo(entry.name, requested, n);
  });
  if (status == QXERR_OK) status = ReadDescription(work);
  if (status != QXERR_OK) CloseLibrary(work);
  return status;
}

// Whether a record is the one the requested name selects for category index.
bool RecordMatches(const OpenWork& work, const QXCategoryRecord& record, int index) {
  const auto& slot = work.parsed.slots[index];
  // Three ways of choosing: the default record under the base name, a name composed for this
  // category when the request is a list, or else the whole requested name. In a list, a slot with
  // use_base falls back to the first way for its own category only.
  bool by_default = work.no_modifier || work.platform || (work.listed && slot.use_base);
  if (by_default) {
    size_t n = work.base_length < fmt::kNameSize ? work.base_length : fmt::kNameSize;
    return record.defaultFlag != 0 && NamesEqualUpTo(record.name, work.requested_name, n);
  }
  if (work.listed) {
    char wanted[2 * fmt::kNameSize + 2];
    return PerCategoryName(work.requested_name, index, wanted, sizeof(wanted)) && NamesEqual(record.name, wanted);
  }
  return NamesEqual(record.name, work.requested_name);
}

// Positions on a category's section and reads its record count.
int32_t OpenSection(OpenWork& work, uint16_t bit, int* index, uint16_t* count) {
  *index = -1;
  for (int i = 0; i < kCategoryCount; ++i) {
    // If bit holds several categories, the one with the lowest index is taken.
    if (bit & CategoryBit(i)) {
      *index = i;
      break;
    }
  }
  if (*index < 0) return QXERR_INVALID_CATEGORY;
  const QXLocaleInfo& d = work.description->info;
  if ((d.categoryMask & CategoryBit(*index)) == 0) return QXERR_CATEGORY_NOT_AVAILABLE;
  int32_t status = SeekInside(*work.library, d.categoryOffsets[*index]);
  if (status != QXERR_OK) return status;
  ByteReader in(*work.library);
  *count = in.U16();
  // On success the stream stands at the first record head, where the callers' ReadRecord loops
  // begin.
  return in.ok() ? QXERR_OK : QXERR_LIBRARY_READ;
}

// Reads one record head; a record shorter than its own head cannot be skipped.
int32_t ReadRecord(ByteStream& stream, QXCategoryRecord* record) {
  ByteReader in(stream);
  *record = in.CategoryRecord();
  // The size includes the 70-byte head, so a smaller one would give a negative payload. A size of
  // 100 means 30 bytes of payload follow.
  if (!in.ok() || record->size < fmt::kCategoryRecordSize) return QXERR_LIBRARY_READ;
  return QXERR_OK;
}

int32_t SkipPayload(ByteStream& stream, const QXCategoryRecord& record) {
  // Checked before seeking, because a stream may accept a position beyond its end, as MemoryStream
  // does.
  if (PayloadBytes(record) > BytesLeft(stream)) return QXERR_LIBRARY_SEEK;
  return stream.Seek(record.size - fmt::kCategoryRecordSize, ByteStream::Origin::kCurrent) == QXERR_OK
             ? QXERR_OK
             : QXERR_LIBRARY_SEEK;
}

}  // namespace

// The current library is tried first and left out of the loop, so it is not searched twice. Any
// failure, not just a missing name, moves on to the next library. When none has the locale, the
// status returned is that of the last library tried.
int32_t FindLocaleByName(OpenWork& work) {
  Client* client = work.client;
  if (client == nullptr || client->current_library_link == nullptr) return QXERR_LIBRARY_NOT_FOUND;
  Library* current = LibraryOf(client->current_library_link);
  int32_t status = FindInLibrary(work, current);
  Library* found = status == QXERR_OK ? current : nullptr;
  for (ListLink* link = client->library_head; found == nullptr && link != nullptr; link = link->next()) {
    if (link == client->current_library_link) continue;
    status = FindInLibrary(work, LibraryOf(link));
    if (status == QXERR_OK) found = LibraryOf(link);
  }
  if (found == nullptr) return status;
  client->found_library_link = found->link;
  work.library_path = found->path;
  return QXERR_OK;
}

int32_t FindLocaleAtPosition(OpenWork& work, const char* library_path, uint16_t position) {
  int32_t status = OpenInto(work, library_path);
  if (status != QXERR_OK) return status;
  if (position == 0) return QXERR_LOCALE_NOT_FOUND;
  status = SearchDirectory(work, [&](const fmt::DirectoryEntry&, uint16_t p) { return p == position; });
  if (status == QXERR_OK) status = ReadDescription(work);
  if (status == QXERR_OK) work.library_path = library_path;
  return status;
}

// On success the stream stands at the first payload byte of the chosen record, ready for a loader.
// Records are tested in file order and the first match wins.
int32_t PositionOnCategoryRecord(OpenWork& work, uint16_t bit) {
  if (work.library == nullptr) return QXERR_LIBRARY_READ;
  int index;
  uint16_t count;
  int32_t status = OpenSection(work, bit, &index, &count);
  if (status != QXERR_OK) return status;
  for (uint16_t r = 0; r < count; ++r) {
    QXCategoryRecord record;
    status = ReadRecord(*work.library, &record);
    if (status != QXERR_OK) return status;
    if (RecordMatches(work, record, index)) {
      // The payload the record claims must be in the file before any loader sizes a buffer by it.
      if (PayloadBytes(record) > BytesLeft(*work.library)) return QXERR_LIBRARY_READ;
      work.category_record = record;
      return QXERR_OK;
    }
    status = SkipPayload(*work.library, record);
    if (status != QXERR_OK) return status;
  }
  return QXERR_CATEGORY_NOT_FOUND;
}

// Categories outside the description's mask count zero. A failure ends the loop, and the counts
// after that category are not written. The stream ends up in the last section opened, so a caller
// that wants a record must position again.
int32_t CountCategoryRecords(OpenWork& work, uint16_t counts[8]) {
  if (work.library == nullptr) return QXERR_LIBRARY_READ;
  for (int i = 0; i < kCategoryCount; ++i) {
    counts[i] = 0;
    if ((work.description->info.categoryMask & CategoryBit(i)) == 0) continue;
    int index;
    int32_t status = OpenSection(work, CategoryBit(i), &index, &counts[i]);
    if (status != QXERR_OK) return status;
  }
  return QXERR_OK;
}

int32_t ReadCategoryRecordByNumber(OpenWork& work, uint16_t bit, uint16_t number, QXCategoryRecord* record) {
  if (work.library == nullptr) return QXERR_LIBRARY_READ;
  int index;
  uint16_t count;
  int32_t status = OpenSection(work, bit, &index, &count);
  if (status != QXERR_OK) return status;
  if (count == 0) return QXERR_CATEGORY_NOT_FOUND;
  // Number 0 is taken as 1. With three records, 0 gives the first, 2 the second and 9 the third.
  uint16_t last = number == 0 ? 1 : (number < count ? number : count);
  for (uint16_t r = 1; r <= last; ++r) {
    status = ReadRecord(*work.library, record);
    if (status != QXERR_OK) return status;
    // The last record's payload is not skipped, so the stream is left at its start.
    if (r < last && (status = SkipPayload(*work.library, *record)) != QXERR_OK) return status;
  }
  return QXERR_OK;
}

// May be called with nothing open, since deleting null does nothing. Clearing work.library is what
// makes the category functions return QXERR_LIBRARY_READ afterwards.
void CloseLibrary(OpenWork& work) {
  delete work.file;
  work.file = nullptr;
  work.library = nullptr;
}

}  // namespace qxw32
