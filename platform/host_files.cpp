#include "platform/host_files.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace qxw32::host {

bool IsRegularFile(const char* path) {
  struct stat info{};
  return path != nullptr && *path != '\0' && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

FileIdentity IdentityOf(const char* path) {
  struct stat info{};
  FileIdentity identity;
  if (path == nullptr || *path == '\0' || ::stat(path, &info) != 0) return identity;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<int64_t>(info.st_size);
  identity.modified_seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  identity.modified_nanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  return identity;
}

bool ModuleDirectory(char* buffer, size_t size) {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&ModuleDirectory), &info) == 0 || info.dli_fname == nullptr) {
    return false;
  }
  // The main program's name is whatever it was started as; resolving it makes the directory
  // absolute, as the found paths must be.
  char resolved[PATH_MAX];
  if (::realpath(info.dli_fname, resolved) == nullptr) return false;
  const char* slash = std::strrchr(resolved, '/');
  if (slash == nullptr) return false;
  // The root directory keeps its one "/"; every other directory loses its trailing one.
  size_t length = slash == resolved ? 1 : static_cast<size_t>(slash - resolved);
  if (length >= size) return false;
  std::memcpy(buffer, resolved, length);
  buffer[length] = '\0';
  return true;
}

bool CurrentDirectory(char* buffer, size_t size) {
  return size != 0 && ::getcwd(buffer, size) != nullptr;
}

bool CanonicalPath(const char* path, char* buffer, size_t size) {
  char resolved[PATH_MAX];
  if (path == nullptr || ::realpath(path, resolved) == nullptr) return false;
  size_t length = std::strlen(resolved);
  if (length >= size) return false;
  std::memcpy(buffer, resolved, length + 1);
  return true;
}

}  // namespace qxw32::host
