// Opening a locale library file and reading its header, as configuration and the reader do.
#pragma once

#include <cstdint>

#include "library/file_format.h"

namespace qxw32 {

class ByteStream;
class SFile;

// Reads and checks the 42-byte header at the stream's position.
int32_t ReadHeaderFrom(ByteStream& stream, library_format::Header* header);

// Opens the library at path, reads and checks its header, and leaves the file positioned at
// the first directory entry in *file (the caller deletes it).
int32_t OpenLibraryFile(const char* path, SFile** file, library_format::Header* header);

// Reads the header of the library at path: QXERR_LIBRARY_OPEN when the file cannot be opened,
// QXERR_LIBRARY_READ when the header cannot be read, QXERR_LIBRARY_VERSION for a version other
// than 2.1, QXERR_LOCALE_NOT_FOUND for a directory without entries.
int32_t ReadLibraryHeader(const char* path, library_format::Header* header);

}  // namespace qxw32
