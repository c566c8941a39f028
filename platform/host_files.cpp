#include "platform/host_files.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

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

int OpenRegularFile(const char* path) {
  if (path == nullptr || *path == '\0') return -1;
  int fd = -1;
  do {
    // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come.
    fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

long ReadFully(int fd, void* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = ::read(fd, static_cast<char*>(buffer) + done, size - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long>(done);
}

void CloseFile(int fd) {
  if (fd >= 0) ::close(fd);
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


namespace {

struct InstalledDirectories {
  char data[PATH_MAX] = QXW32_DATA_DIR;
  char system[PATH_MAX] = QXW32_SYSTEM_DIR;
};

bool IsDirectory(const char* path) {
  struct stat info{};
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// "directory/name" into out; false when it does not fit.
bool Join(char (&out)[PATH_MAX], const char* directory, const char* name) {
  const int length = std::snprintf(out, sizeof out, "%s/%s", directory, name);
  return length > 0 && static_cast<size_t>(length) < sizeof out;
}

InstalledDirectories FindInstalledDirectories() {
  InstalledDirectories found;
  char module[PATH_MAX];
  if (*QXW32_DATA_SUBDIR == '\0' || !ModuleDirectory(module, sizeof module)) return found;
  // The ways up from the library directory and from the program directory to the prefix; one
  // is empty when its directory was given at build time as an absolute path.
  for (const char* up : {QXW32_PREFIX_FROM_LIBDIR, QXW32_PREFIX_FROM_BINDIR}) {
    char candidate[PATH_MAX], prefix[PATH_MAX], data[PATH_MAX], system[PATH_MAX];
    if (*up == '\0' || !Join(candidate, module, up) || ::realpath(candidate, prefix) == nullptr) continue;
    if (!Join(data, prefix, QXW32_DATA_SUBDIR) || !IsDirectory(data)) continue;
    std::memcpy(found.data, data, sizeof data);
    if (*QXW32_SYSTEM_SUBDIR != '\0' && Join(system, prefix, QXW32_SYSTEM_SUBDIR)) {
      std::memcpy(found.system, system, sizeof system);
    }
    break;
  }
  return found;
}

const InstalledDirectories& Installed() {
  static const InstalledDirectories directories = FindInstalledDirectories();
  return directories;
}

}  // namespace

const char* DataDirectory() { return Installed().data; }
const char* SystemDirectory() { return Installed().system; }

}  // namespace qxw32::host
