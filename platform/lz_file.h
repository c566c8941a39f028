// The host's expanding file reader: plain files pass through unchanged; files in the classic
// "SZDD" compressed format are expanded, and every offset is an offset in the expanded data.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32::host {

struct LzFile;

enum class LzOrigin { kStart, kCurrent, kEnd };

// The compressed form is expanded in full at open, so its declared length is bounded.
constexpr uint32_t kLzMaxExpandedSize = 64u << 20;

// QXERR_FILE_OPEN when the path cannot be opened for reading or is not a regular file;
// QXERR_NO_MEMORY when memory runs out; QXERR_FILE_READ when a compressed file is corrupt or
// truncated.
int32_t LzOpen(const char* path, LzFile** file);
// Reads up to size bytes; a short read at the end is not an error. QXERR_FILE_READ on a host
// error.
int32_t LzRead(LzFile* file, void* buffer, size_t size, size_t* read);
// QXERR_FILE_SEEK for a position before the start; a position past the end is kept and reads
// there return no bytes. position may be null.
int32_t LzSeek(LzFile* file, int64_t offset, LzOrigin origin, int64_t* position);
// Accepts null.
void LzClose(LzFile* file);

}  // namespace qxw32::host
