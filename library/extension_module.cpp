/*
 * Reads from a locale library which extension module it names, then finds, loads and starts that
 * module, and later shuts it down. ReadModuleRecord hands out a name in library memory, which
 * LoadExtensionModule turns into a path through the file search before it loads the module and
 * looks up its three entry points. A module counts as loaded only once its init has answered 0; on
 * any failure the caller's ExtensionModule stays empty. EndExtensionModule undoes a successful
 * load.
 */
#include "library/extension_module.h"

#include <cstring>

#include "config/file_search.h"
#include "frame/memory.h"
#include "library/byte_reader.h"
#include "library/file_format.h"
#include "library/payload_reader.h"
#include "qxw32/config.h"

namespace qxw32 {
namespace {

namespace fmt = library_format;
constexpr size_t kEntryHeadSize = fmt::kModuleEntryHeadSize;
// The search reports paths of at most kSearchPathSize bytes; the first try takes this many.
constexpr unsigned long kFirstPathSize = 260;

// The file name of the first entry of kind 2 among the first count entries of list.
int32_t FindModuleName(const uint8_t* list, size_t size, uint16_t count, const char** name, size_t* length) {
  size_t at = 0;
  for (uint16_t i = 0; i < count && at < size; ++i) {
    if (size - at < kEntryHeadSize) return QXERR_CATEGORY_READ;
    // The length is signed, so a stored 0xFFFF becomes -1 and fails the minimum check below.
    const auto entry_length = static_cast<int16_t>(list[at] | list[at + 1] << 8);
    const auto kind = static_cast<uint16_t>(list[at + 2] | list[at + 3] << 8);
    // A length that cannot hold the entry's head, or runs past the list, would walk off it.
    if (entry_length < static_cast<int16_t>(kEntryHeadSize) || static_cast<size_t>(entry_length) > size - at) {
      return QXERR_CATEGORY_READ;
    }
    if (kind == fmt::kModuleNameEntry) {
      const auto* text = reinterpret_cast<const char*>(list + at + kEntryHeadSize);
      const size_t room = static_cast<size_t>(entry_length) - kEntryHeadSize;
      // The search for the terminator stops at the entry's end, so a name cannot run on into the
      // next entry.
      const void* terminator = std::memchr(text, '\0', room);
      if (terminator == nullptr) return QXERR_CATEGORY_READ;
      *name = text;
      *length = static_cast<size_t>(static_cast<const char*>(terminator) - text);
      return QXERR_OK;
    }
    at += static_cast<size_t>(entry_length);
  }
  return QXERR_EXTENSION_NOT_FOUND;
}

bool HasDirectoryPart(const char* name) {
  if (std::strchr(name, '/') != nullptr) return true;
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// The path the file search finds for name, in library memory (the caller frees it); null when
// it finds none or memory runs out.
char* FindModuleFile(const char* name) {
  unsigned long size = kFirstPathSize;
  auto* path = static_cast<char*>(AllocOrNull(size));
  if (path == nullptr) return nullptr;
  int32_t status = QX_GetFilePath(name, path, &size);
  // The retry allocates what the first call left in size; a second failure of any sort gives null.
  if (status == QXERR_BUFFER_TOO_SMALL) {
    FreeIfNotNull(path);
    path = static_cast<char*>(AllocOrNull(size));
    if (path == nullptr) return nullptr;
    status = QX_GetFilePath(name, path, &size);
  }
  if (status != QXERR_OK) {
    FreeIfNotNull(path);
    return nullptr;
  }
  return path;
}

}  // namespace

int32_t ReadModuleRecord(ByteStream& library, char** module_name) {
  *module_name = nullptr;
  ByteReader in(library);
  const uint16_t count = in.U16();
  if (!in.ok()) return QXERR_CATEGORY_READ;
  // No entries is a success with a null name, and the size field is then not read.
  if (count == 0) return QXERR_OK;
  const uint16_t size = in.U16();
  if (!in.ok() || !StreamHolds(library, size)) return QXERR_CATEGORY_READ;
  // An empty list still gets one byte, so that null here means only that memory ran out.
  auto* list = static_cast<uint8_t*>(AllocOrNull(size == 0 ? 1 : size));
  if (list == nullptr) return QXERR_NO_MEMORY;
  in.Bytes(list, size);
  const char* name = nullptr;
  size_t length = 0;
  int32_t status = in.ok() ? FindModuleName(list, size, count, &name, &length) : QXERR_CATEGORY_READ;
  if (status == QXERR_OK) {
    *module_name = static_cast<char*>(AllocOrNull(length + 1));
    if (*module_name != nullptr) {
      std::memcpy(*module_name, name, length);
    } else {
      status = QXERR_NO_MEMORY;
    }
  }
  FreeIfNotNull(list);
  return status;
}

int32_t LoadExtensionModule(const char* module_name, ExtensionModule* module) {
  *module = {};
  char* path = module_name != nullptr ? FindModuleFile(module_name) : nullptr;
  // This check comes before loading because loading a module can already run its code. A null
  // module_name leaves path null and never reaches HasDirectoryPart.
  if (path != nullptr && HasDirectoryPart(module_name) && !InSearchDirectory(path)) {
    FreeIfNotNull(path);
    path = nullptr;
  }
  host::ModuleHandle handle = path != nullptr ? host::LoadModule(path) : nullptr;
  FreeIfNotNull(path);
  if (handle == nullptr) return QXERR_EXTENSION_LOAD;
  ExtensionModule loaded;
  loaded.handle = handle;
  loaded.init = reinterpret_cast<QXEXIInitFn>(host::ModuleSymbol(handle, QXEXI_INIT_NAME));
  loaded.query = reinterpret_cast<QXEXIQueryFn>(host::ModuleSymbol(handle, QXEXI_QUERY_NAME));
  loaded.exit = reinterpret_cast<QXEXIExitFn>(host::ModuleSymbol(handle, QXEXI_EXIT_NAME));
  if (loaded.init == nullptr || loaded.query == nullptr || loaded.exit == nullptr) {
    host::UnloadModule(handle);
    return QXERR_EXTENSION_NOT_FOUND;
  }
  if (loaded.init(1, 1, host::OwnModuleBase()) != 0) {
    // A module whose init failed is unloaded without a call to its exit.
    host::UnloadModule(handle);
    return QXERR_EXTENSION_INIT;
  }
  *module = loaded;
  return QXERR_OK;
}

void EndExtensionModule(ExtensionModule* module) {
  if (module->handle == nullptr) return;
  // The exit function lies in the module, so it must run before the unload. Clearing the record
  // afterwards makes a second call do nothing.
  if (module->exit != nullptr) module->exit();
  host::UnloadModule(module->handle);
  *module = {};
}

}  // namespace qxw32
