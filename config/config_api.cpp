// Exported configuration, library-list, file-search and file-name operations.
#include <cstring>

#include "config/configuration.h"
#include "config/file_search.h"
#include "config/fnsplit.h"
#include "ctype/string_words.h"
#include "frame/client.h"
#include "library/library_file.h"
#include "platform/host.h"
#include "platform/host_files.h"
#include "qxw32/config.h"

using namespace qxw32;

namespace {

// Adds path to a client with libraries; null when it is already listed or memory runs out.
Library* AppendLibrary(Client* client, const char* path, int32_t* status) {
  // A path already in the list gives null with *status untouched, so QX_SetLocaleLibrary returns
  // QXERR_OK and leaves the current library as it was.
  if (FindByName(client->library_head, path) != nullptr) return nullptr;
  const uint16_t last = LastLibraryNumber(client);
  // Numbers are 16-bit; a list that has used them all takes no more.
  if (last == UINT16_MAX) return nullptr;
  // The file is not opened here: the record starts with a zeroed header, numbered one past the
  // last library, so 5 after 4.
  Library* library = AddLibrary(client, path, library_format::Header{}, static_cast<uint16_t>(last + 1));
  if (library == nullptr) *status = QXERR_NO_MEMORY;
  return library;
}

void FillLibraryInfo(const Library& library, QXLibraryInfo* info) {
  std::memset(info, 0, sizeof(*info));
  std::memcpy(info->version, library.version, sizeof(info->version));
  // The copy stops one byte short of the field, so the zero left by memset ends even a path that
  // was cut.
  if (library.path != nullptr) CopyPadded(info->path, library.path, sizeof(info->path) - 1);
  info->entryCount = library.header.entry_count;
  info->localeCount = library.header.locale_count;
  info->otherCount = library.header.other_count;
  info->number = library.number;
}

}  // namespace

extern "C" {

QXW32_API int32_t QXAPI QX_SetLocaleLibrary(const char* path, unsigned char makeCurrent) {
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  if (path == nullptr || *path == '\0') return QXERR_INVALID_ARGUMENT;
  int32_t status = QXERR_OK;
  Library* added = nullptr;
  // The first library becomes current whatever the caller asked, and its header must be readable
  // before it is listed as number 1.
  if (client->library_head == nullptr) {
    makeCurrent = 1;
    library_format::Header header{};
    status = ReadLibraryHeader(path, &header);
    if (status == QXERR_NO_MEMORY) return status;
    // An unreadable first file is not reported; the list stays empty, so the next call takes this
    // branch again.
    if (status != QXERR_OK) return QXERR_OK;
    added = AddLibrary(client, path, header, 1);
    if (added == nullptr) return QXERR_NO_MEMORY;
  } else {
    added = AppendLibrary(client, path, &status);
    if (status != QXERR_OK) return status;
  }
  // A failed MakeCurrentLibrary has changed nothing, so destroying the new entry puts the client
  // back as it was before the call.
  if (added != nullptr && makeCurrent != 0 && host::IsRegularFile(path) && !MakeCurrentLibrary(client, added)) {
    DestroyLibrary(client, added);
    return QXERR_NO_MEMORY;
  }
  return QXERR_OK;
}

QXW32_API int32_t QXAPI QX_GetLibraryInfo(unsigned short number, QXLibraryInfo* info) {
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  if (info == nullptr) return QXERR_INVALID_ARGUMENT;
  for (Library* library = FirstLibrary(client); library != nullptr; library = NextLibrary(library)) {
    // The record is filled before the number is compared, so after a miss info holds the last
    // library's data, or is untouched when the list is empty.
    FillLibraryInfo(*library, info);
    if (library->number == number) return QXERR_OK;
  }
  return QXERR_LIBRARY_NOT_FOUND;
}

QXW32_API int32_t QXAPI QX_GetFilePath(const char* fileName, char* path, unsigned long* size) {
  host::Lock lock;
  char found[kSearchPathSize];
  if (SearchFile(fileName, found) != QXERR_OK) return QXERR_FILE_NOT_FOUND;
  const unsigned long needed = UnitLength(found) + 1;
  // A null path with a valid size asks for the length: a 4-character path stores 5, terminator
  // included. On success *size keeps the caller's value.
  if (path == nullptr || size == nullptr || *size < needed) {
    if (size != nullptr) *size = needed;
    return QXERR_BUFFER_TOO_SMALL;
  }
  std::memcpy(path, found, needed);
  return QXERR_OK;
}

// No lock is taken, since the split works on its arguments alone.
QXW32_API int QXAPI QX_FnSplit(const char* filePlan, char* drive, char* dir, char* name, char* ext) {
  return SplitFileName(filePlan, drive, dir, name, ext);
}

}  // extern "C"
