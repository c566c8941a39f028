// The host registry, read from a text file in the registry-export format. Only the local-machine
// root is served; a key opens when the file names it (or a key below it) in a section.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32::host {

constexpr uint32_t kRegistryString = 1;
constexpr uint32_t kRegistryBinary = 3;
constexpr uint32_t kRegistryDword = 4;

// Limits past which the reader refuses what it reads rather than trust it: a longer line or
// value is passed over, and a file is read no further than its limit.
constexpr size_t kMaxRegistryFileBytes = 16u << 20;
constexpr size_t kMaxRegistryLineBytes = 32u * 1024;
constexpr size_t kMaxRegistryValueBytes = 32u * 1024;

// The values of one open key, copied out of the file at open.
class RegistryKey;

// QXERR_OK; QXERR_REGISTRY_OPEN when the file is missing, unreadable (not a regular file) or
// no registry export, or does not name the key; QXERR_NO_MEMORY when memory runs out. A value
// the reader cannot take is left out, and said so on the debug channel, without losing the
// others. path is below HKEY_LOCAL_MACHINE, compared without case.
int32_t OpenRegistryKey(const char* path, RegistryKey** key);

// The index-th value in file order. name receives at most name_size - 1 bytes and a
// terminator. *data_size holds the capacity of data on entry and the bytes stored on return
// (strings include their terminator); with data null it just receives the size. When the name
// or the data does not fit, both are truncated (a string stays terminated), *data_size is the
// size needed and the status is QXERR_BUFFER_TOO_SMALL. QXERR_REGISTRY_READ past the end.
int32_t EnumRegistryValue(const RegistryKey* key, uint32_t index, char* name, size_t name_size,
                          uint32_t* type, uint8_t* data, uint32_t* data_size);

// The value of that name, compared without case; QXERR_REGISTRY_READ when the key has none.
// Buffers behave as for EnumRegistryValue.
int32_t QueryRegistryValue(const RegistryKey* key, const char* name, uint32_t* type, uint8_t* data,
                           uint32_t* data_size);

void CloseRegistryKey(RegistryKey* key);

// A file named in the registry file: a relative path names a file beside the registry file, so
// that a registry installed with its libraries moves with them. False when the result does not
// fit in size bytes.
bool ResolveRegistryPath(const char* path, char* resolved, size_t size);

// The file that stands for the registry: QX_REGISTRY, else the system-wide file when it
// exists, else the installed default.
const char* RegistryFilePath();

}  // namespace qxw32::host
