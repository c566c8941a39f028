/*
 * Finds a character set by name in the client's libraries and reads its block, whole or only its
 * head. Both readers go through FindSet, which leaves the file open and positioned just past the
 * block's length word, so they must read at once and then delete the file. Counting and naming
 * sets work on a single library: the count comes from the cached header, the name from a fresh
 * walk over the directory.
 */
#include "charset/set_search.h"

#include <cstring>

#include "charset/block_format.h"
#include "config/configuration.h"
#include "ctype/narrow_text.h"
#include "ctype/string_words.h"
#include "frame/client.h"
#include "library/byte_reader.h"
#include "library/library_file.h"
#include "library/sfile.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace fmt = library_format;

namespace {

struct FoundEntry {
  uint32_t offset = 0;  // of the block's first byte
  uint32_t length = 0;
};

// Walks the directory of an open library until accept says yes for an entry of kind 1.
template <class Accept>
int32_t WalkSetEntries(SFile& file, const fmt::Header& header, Accept accept, fmt::DirectoryEntry* hit) {
  // The entries follow the header directly, so the walk starts there whatever was read from the
  // file before.
  if (file.Seek(fmt::kHeaderSize, ByteStream::Origin::kStart) != QXERR_OK) return QXERR_LIBRARY_SEEK;
  ByteReader in(file);
  for (uint32_t i = 0; i < header.entry_count; ++i) {
    fmt::DirectoryEntry entry = in.DirectoryEntry();
    if (!in.ok()) return QXERR_LIBRARY_READ;
    // The kind is tested first, so accept is called for set entries only. LibrarySetName relies on
    // this to count them.
    if (entry.kind == fmt::kOtherEntry && accept(entry)) {
      *hit = entry;
      return QXERR_OK;
    }
  }
  return QXERR_LOCALE_NOT_FOUND;
}

// Positions on the block of the entry and checks its length against the file.
int32_t LocateBlock(SFile& file, const fmt::DirectoryEntry& entry, FoundEntry* found) {
  int64_t size = file.Size();
  // An unknown size and an offset at or past the end are both refused before the seek.
  if (size < 0 || static_cast<int64_t>(entry.offset) >= size) return QXERR_LIBRARY_SEEK;
  if (file.Seek(entry.offset, ByteStream::Origin::kStart) != QXERR_OK) return QXERR_LIBRARY_SEEK;
  ByteReader in(file);
  uint32_t length = in.U32();
  if (!in.ok()) return QXERR_LIBRARY_READ;
  // The 4 is the length word itself. In a file of 1000 bytes with the entry at offset 900, 96
  // bytes are left, so a stored length of 97 is refused.
  int64_t left = size - static_cast<int64_t>(entry.offset) - 4;
  // The lower bound gives every accepted block a full info part; the upper bound keeps a damaged
  // length from causing a huge allocation.
  if (length < charset_format::kInfoSize || static_cast<int64_t>(length) > left) return QXERR_LIBRARY_READ;
  found->offset = entry.offset + 4;
  found->length = length;
  return QXERR_OK;
}

// Looks for the set in one library; the file stays open in *file on success.
int32_t FindInLibrary(const Library* library, const char* name, SFile** file, FoundEntry* found) {
  fmt::Header header{};
  int32_t status = OpenLibraryFile(library->path, file, &header);
  // A library that cannot be opened holds no sets.
  if (status != QXERR_OK) return QXERR_LOCALE_NOT_FOUND;
  fmt::DirectoryEntry entry{};
  status = WalkSetEntries(**file, header, [&](const fmt::DirectoryEntry& e) { return NamesEqual(e.name, name); },
                          &entry);
  if (status == QXERR_OK) status = LocateBlock(**file, entry, found);
  if (status != QXERR_OK) {
    // On success the open file passes to the caller. On a failed walk or a bad block it is closed
    // here, so *file is null again.
    delete *file;
    *file = nullptr;
  }
  return status;
}

// The first library that holds the set, current first; on success the file is open and
// positioned at the block.
int32_t FindSet(const Client* client, const char* name, SFile** file, FoundEntry* found) {
  *file = nullptr;
  if (FirstLibrary(client) == nullptr) return QXERR_LIBRARY_NOT_FOUND;
  // A name needs room for its terminator in the kNameSize field of an entry, so a longer one
  // cannot match.
  if (name == nullptr || UnitLength(name) >= fmt::kNameSize) return QXERR_LOCALE_NOT_FOUND;
  const Library* current = CurrentLibrary(client);
  int32_t status = QXERR_LOCALE_NOT_FOUND;
  if (current != nullptr) status = FindInLibrary(current, name, file, found);
  // Only "not found" moves the search on. A seek or read error ends it, even if a later library
  // holds the same set.
  for (Library* library = FirstLibrary(client); status == QXERR_LOCALE_NOT_FOUND && library != nullptr;
       library = NextLibrary(library)) {
    // The current library was searched before the loop.
    if (library == current) continue;
    status = FindInLibrary(library, name, file, found);
  }
  return status;
}

}  // namespace

int32_t ReadLibrarySet(const Client* client, const char* name, uint8_t** block, size_t* size) {
  *block = nullptr;
  *size = 0;
  SFile* file = nullptr;
  FoundEntry found;
  int32_t status = FindSet(client, name, &file, &found);
  if (status != QXERR_OK) return status;
  auto* data = static_cast<uint8_t*>(AllocOrNull(found.length));
  if (data == nullptr) {
    status = QXERR_NO_MEMORY;
  } else {
    ByteReader in(*file);
    in.Bytes(data, found.length);
    if (!in.ok()) {
      // The outputs are set only after a complete read, so on failure the caller has nothing to
      // free.
      FreeIfNotNull(data);
      status = QXERR_LIBRARY_READ;
    } else {
      *block = data;
      *size = found.length;
    }
  }
  delete file;
  return status;
}

int32_t ReadLibrarySetHead(const Client* client, const char* name, uint8_t* head, size_t head_size) {
  SFile* file = nullptr;
  FoundEntry found;
  int32_t status = FindSet(client, name, &file, &found);
  if (status != QXERR_OK) return status;
  ByteReader in(*file);
  // When the block is shorter than head_size, only its own bytes are written and the rest of head
  // keeps its old contents.
  in.Bytes(head, head_size <= found.length ? head_size : found.length);
  delete file;
  return in.ok() ? QXERR_OK : QXERR_LIBRARY_READ;
}

uint16_t LibrarySetCount(Library* library) {
  if (library == nullptr) return 0;
  // A zero first version byte marks a header not read yet. After a failed read it stays zero, so
  // the next call tries again.
  if (library->header.version[0] == 0) {
    fmt::Header header{};
    if (ReadLibraryHeader(library->path, &header) != QXERR_OK) return 0;
    library->header = header;
    std::memcpy(library->version, header.version, sizeof(library->version));
  }
  return library->header.other_count;
}

bool LibrarySetName(const Library* library, uint16_t number, char* name) {
  SFile* file = nullptr;
  fmt::Header header{};
  if (library == nullptr || number == 0 || OpenLibraryFile(library->path, &file, &header) != QXERR_OK) return false;
  uint16_t seen = 0;
  fmt::DirectoryEntry entry{};
  // Counting inside accept makes the number-th set entry the hit. A number past the last one ends
  // the walk as not found, and name stays untouched.
  int32_t status = WalkSetEntries(*file, header, [&](const fmt::DirectoryEntry&) { return ++seen == number; }, &entry);
  delete file;
  if (status != QXERR_OK) return false;
  std::memcpy(name, entry.name, fmt::kNameSize);
  return true;
}

}  // namespace qxw32
