// The file-system queries of the file search: file existence, the current directory and the
// library's own module file. They stand for the host's directory search and module-name query
// and are the only place in config/ that talks to the operating system.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32::host {

// True when path names a regular file (after following links).
bool IsRegularFile(const char* path);

// What tells one version of a file from another, after following links; all zero when path
// names nothing that can be examined.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_seconds = 0;
  int64_t modified_nanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const char* path);

// The directory, without a trailing "/", of the module that holds this library's code, or of
// the current directory. False when it cannot be found or does not fit in size bytes.
bool ModuleDirectory(char* buffer, size_t size);
bool CurrentDirectory(char* buffer, size_t size);

// The absolute form of path with links, "." and ".." resolved; false when it names nothing or
// does not fit in size bytes.
bool CanonicalPath(const char* path, char* buffer, size_t size);

}  // namespace qxw32::host
