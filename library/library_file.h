// Opening a locale library file and reading its header, as configuration and the reader do.
#pragma once

#include <cstdint>

#include "library/file_format.h"

namespace qxw32 {

class SFile;

// Reads the header of the library at path: QXERR_LIBRARY_OPEN when the file cannot be opened,
// QXERR_LIBRARY_READ when the header cannot be read, QXERR_LIBRARY_VERSION for a version other
// than 2.1, QXERR_LOCALE_NOT_FOUND for a directory without entries.
int32_t ReadLibraryHeader(const char* path, library_format::Header* header);

}  // namespace qxw32
