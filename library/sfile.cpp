/*
 * Maps the ByteStream operations onto the host's LZ file functions, with one handle as the only
 * state. Open replaces the handle and Close clears it; while it is null, reads and seeks fail and
 * the size and position are -1.
 */
#include "library/sfile.h"

#include "platform/lz_file.h"
#include "qxw32/base.h"

namespace qxw32 {

int32_t SFile::Open(const char* path) {
  Close();
  return host::LzOpen(path, &file_);
}

int32_t SFile::Read(void* buffer, size_t size, size_t* read) {
  if (file_ == nullptr) {
    if (read != nullptr) *read = 0;
    return QXERR_FILE_READ;
  }
  return host::LzRead(file_, buffer, size, read);
}

int32_t SFile::Seek(int64_t offset, Origin origin) {
  if (file_ == nullptr) return QXERR_FILE_SEEK;
  host::LzOrigin host_origin = origin == Origin::kStart     ? host::LzOrigin::kStart
                               : origin == Origin::kCurrent ? host::LzOrigin::kCurrent
                                                            : host::LzOrigin::kEnd;
  return host::LzSeek(file_, offset, host_origin, nullptr);
}

void SFile::Close() {
  host::LzClose(file_);
  file_ = nullptr;
}

int64_t SFile::Position() {
  int64_t position = -1;
  if (file_ == nullptr || host::LzSeek(file_, 0, host::LzOrigin::kCurrent, &position) != QXERR_OK) return -1;
  return position;
}

// The size is measured by seeking to the end, then returning to the position noted first, so a
// caller can ask for it between two reads.
int64_t SFile::Size() {
  int64_t here = Position();
  int64_t end = -1;
  if (here < 0 || host::LzSeek(file_, 0, host::LzOrigin::kEnd, &end) != QXERR_OK) return -1;
  host::LzSeek(file_, here, host::LzOrigin::kStart, nullptr);
  return end;
}

}  // namespace qxw32
