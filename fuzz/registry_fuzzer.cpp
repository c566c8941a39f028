// Reads arbitrary bytes as the registry file: opening keys and enumerating and querying values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "platform/registry.h"
#include "qxw32/base.h"

// Stores the input in a per-process file that QX_REGISTRY names, then opens two keys from it. Each
// value enumerated is queried again by the name the enumeration gave.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/qxw32-fuzz-registry-" + std::to_string(getpid()) + ".reg";
  // Set once, because the path stays the same while the file's content is replaced for each input.
  static const bool pointed = setenv("QX_REGISTRY", path.c_str(), 1) == 0;
  if (!pointed) return 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  for (const char* key : {"Software\\Quillmark\\Qxw32", "SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation"}) {
    qxw32::host::RegistryKey* opened = nullptr;
    if (qxw32::host::OpenRegistryKey(key, &opened) != 0) continue;
    char name[80];
    uint8_t value[64];
    for (uint32_t index = 0;; ++index) {
      uint32_t type = 0, value_size = sizeof(value);
      int32_t status = qxw32::host::EnumRegistryValue(opened, index, name, sizeof(name), &type, value, &value_size);
      // Only this status ends the walk; after another failure it goes on to the next index.
      if (status == QXERR_REGISTRY_READ) break;
      // The size is passed by address, so the full 64 bytes are restored before the query.
      value_size = sizeof(value);
      qxw32::host::QueryRegistryValue(opened, name, &type, value, &value_size);
    }
    qxw32::host::CloseRegistryKey(opened);
  }
  return 0;
}
