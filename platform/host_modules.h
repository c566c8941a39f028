// Dynamic modules: loading a shared object, finding its exported symbols and unloading it. They
// stand for the host's module loader; extension and message modules come through here.
#pragma once

namespace qxw32::host {

// The host's file-name suffix of a dynamic module.
constexpr const char kModuleSuffix[] = ".so";

// An opaque handle of a loaded module; null is no module.
using ModuleHandle = void*;

// Loads the shared object at path with its symbols bound at once and kept to itself; null when
// it cannot be loaded. Every successful load is balanced by one UnloadModule.
ModuleHandle LoadModule(const char* path);
void UnloadModule(ModuleHandle module);
// The address the module exports under name; null when it exports none.
void* ModuleSymbol(ModuleHandle module, const char* name);

// What the library hands a module as its own module handle: the address at which the object
// holding the library's code is mapped, as a host module handle is.
void* OwnModuleBase();

}  // namespace qxw32::host
