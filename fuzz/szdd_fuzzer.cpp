// Expands arbitrary bytes behind the compressed-file magic, then reads and seeks the result.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "library/sfile.h"

// Writes a fixed ten-byte header and the input to a per-process file, opens it as an SFile and
// drains it in blocks of up to 512 bytes until an error or an empty read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/qxw32-fuzz-szdd-" + std::to_string(getpid()) + ".qx_";
  static const uint8_t kMagic[] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', '_'};
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(kMagic, 1, sizeof(kMagic), f);
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  qxw32::SFile file;
  if (file.Open(path.c_str()) != 0) return 0;
  uint8_t buffer[512];
  size_t got = 0;
  while (file.Read(buffer, sizeof(buffer), &got) == 0 && got != 0) {
  }
  // Asking for seven bytes from three before the end makes the read cross it.
  file.Seek(-3, qxw32::ByteStream::Origin::kEnd);
  file.Read(buffer, 7, &got);
  return 0;
}
