// The open locale library file: a byte stream over the host's expanding reader, so a library
// may be stored plain or compressed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/memory.h"
#include "library/byte_stream.h"

namespace qxw32 {

namespace host {
struct LzFile;
}

class SFile : public ByteStream, public Allocated {
 public:
  SFile() = default;
  ~SFile() override { Close(); }
  SFile(const SFile&) = delete;
  SFile& operator=(const SFile&) = delete;

  // Opens path for reading, closing any file this stream had open. QXERR_FILE_OPEN,
  // QXERR_NO_MEMORY, or QXERR_FILE_READ for a compressed file that cannot be expanded.
  int32_t Open(const char* path);
  int32_t Read(void* buffer, size_t size, size_t* read) override;
  int32_t Seek(int64_t offset, Origin origin) override;
  int64_t Size() override;
  int64_t Position() override;
  // Always succeeds, also when nothing is open.
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  host::LzFile* file_ = nullptr;
};

}  // namespace qxw32
