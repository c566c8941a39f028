// Finding a support file along the library's search order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32 {

// Every candidate path, terminator included, fits in this many bytes (PATH_MAX on Linux);
// longer candidates are passed over.
constexpr size_t kSearchPathSize = 4096;
// At most this many bytes of the registry's directory list are read, terminator included.
constexpr size_t kSearchListSize = 80;

// Tries, in order: the directory of the library's own module, the current directory, each
// directory of the registry's "QXAPIPATH" list (";"-separated), the data directory, the system
// directory, and each directory of PATH (":"-separated). The first directory in which
// directory + "/" + file_name is a regular file wins, and that path goes into found, which holds
// kSearchPathSize bytes. Empty list elements are skipped. QXERR_OK, or QXERR_FILE_NOT_FOUND
// (also for a null or empty name).
int32_t SearchFile(const char* file_name, char* found);

// True when the directory of path, with links and dots resolved, is itself one of the
// directories of the search order, resolved the same way.
bool InSearchDirectory(const char* path);

}  // namespace qxw32
