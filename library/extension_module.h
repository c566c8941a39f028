// Extension modules: the module record a collate payload carries in place of tables, and the
// module it names, found along the file search, loaded and initialised. Installing the module's
// functions in a locale is the locale's business (locale/extension.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host_modules.h"
#include "qxw32/extension.h"

namespace qxw32 {

class ByteStream;

// The function table a query fills (qxw32/extension.h): pointer-wide slots, zero before the call.
constexpr size_t kExtensionTableSize = QXEXI_TABLE_SIZE;

struct ExtensionModule {
  host::ModuleHandle handle = nullptr;
  QXEXIInitFn init = nullptr;
  QXEXIQueryFn query = nullptr;
  QXEXIExitFn exit = nullptr;
};

// Reads the module record that follows a collate head without levels. *module_name receives a
// copy of the file name in the first entry of kind 2 (the caller frees it), or null when the
// record has no entries. QXERR_CATEGORY_READ when the record cannot be read or an entry does not
// fit the list, QXERR_NO_MEMORY, QXERR_EXTENSION_NOT_FOUND when no entry names a module.
int32_t ReadModuleRecord(ByteStream& library, char** module_name);

// Finds module_name along the file search, loads it, looks up its three entry points and
// initialises it. A name with a directory part or ".." is taken only when the file it finds
// lies in a directory of the search order itself, so that a library file cannot have an
// arbitrary file loaded. QXERR_EXTENSION_LOAD (not found, refused or not loadable),
// QXERR_EXTENSION_NOT_FOUND (an entry point is missing), QXERR_EXTENSION_INIT (refused); after
// a failure nothing stays loaded.
int32_t LoadExtensionModule(const char* module_name, ExtensionModule* module);

// Ends the module and unloads it; the record is cleared. Nothing happens for an empty record.
void EndExtensionModule(ExtensionModule* module);

}  // namespace qxw32
