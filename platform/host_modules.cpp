/*
 * Thin wrappers over dlopen, dlsym and dlclose that turn a null or empty argument into a null
 * result or no action.
 */
#include "platform/host_modules.h"

#include <dlfcn.h>

namespace qxw32::host {

ModuleHandle LoadModule(const char* path) {
  if (path == nullptr || *path == '\0') return nullptr;
  return ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void UnloadModule(ModuleHandle module) {
  if (module != nullptr) ::dlclose(module);
}

void* ModuleSymbol(ModuleHandle module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return ::dlsym(module, name);
}

// Asks dladdr about its own address, so the base found is that of the object containing this
// function.
void* OwnModuleBase() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&OwnModuleBase), &info) == 0) return nullptr;
  return info.dli_fbase;
}

}  // namespace qxw32::host
