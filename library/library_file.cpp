/*
 * Opens a locale library through SFile and checks its 42-byte header before a caller uses it.
 * ReadLibraryHeader goes through OpenLibraryFile, which runs ReadHeaderFrom on the new stream. A
 * failure deletes the stream, so *file is either null or an open file standing just past the
 * header.
 */
#include "library/library_file.h"

#include "library/byte_reader.h"
#include "library/sfile.h"
#include "qxw32/base.h"

namespace qxw32 {

int32_t ReadHeaderFrom(ByteStream& stream, library_format::Header* header) {
  ByteReader in(stream);
  in.Bytes(header->text, sizeof(header->text));
  in.Bytes(header->version, sizeof(header->version));
  header->locale_count = in.U16();
  header->other_count = in.U16();
  header->entry_count = in.U16();
  // A failed read is sticky in the reader, so one check after the five reads covers them all, and
  // it must come before any field is judged.
  if (!in.ok()) return QXERR_LIBRARY_READ;
  if (header->version[0] != library_format::kMajorVersion || header->version[1] != library_format::kMinorVersion) {
    return QXERR_LIBRARY_VERSION;
  }
  if (header->entry_count == 0) return QXERR_LOCALE_NOT_FOUND;
  return QXERR_OK;
}

int32_t OpenLibraryFile(const char* path, SFile** file, library_format::Header* header) {
  *file = nullptr;
  auto* opened = new (std::nothrow) SFile();
  if (opened == nullptr) return QXERR_NO_MEMORY;
  int32_t opened_status = path != nullptr ? opened->Open(path) : QXERR_FILE_OPEN;
  if (opened_status != QXERR_OK) {
    delete opened;
    return opened_status == QXERR_NO_MEMORY ? QXERR_NO_MEMORY : QXERR_LIBRARY_OPEN;
  }
  int32_t status = ReadHeaderFrom(*opened, header);
  if (status != QXERR_OK) {
    delete opened;
    return status;
  }
  *file = opened;
  return QXERR_OK;
}

int32_t ReadLibraryHeader(const char* path, library_format::Header* header) {
  SFile* file = nullptr;
  int32_t status = OpenLibraryFile(path, &file, header);
  delete file;
  return status;
}

}  // namespace qxw32
