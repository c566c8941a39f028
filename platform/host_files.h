// The file-system queries of the file search (file existence, the current directory and the
// library's own module file) and the opening of the files the library reads. They stand for the
// host's directory search, module-name query and file opening.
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

// A descriptor open for reading on the regular file at path, or -1. The open never waits: a
// FIFO or a device named where a file is expected is refused like an unreadable file.
int OpenRegularFile(const char* path);
// Reads up to size bytes, going on after interrupted and partial reads; -1 on a host error.
long ReadFully(int fd, void* buffer, size_t size);
void CloseFile(int fd);

// The directory, without a trailing "/", of the module that holds this library's code, or of
// the current directory. False when it cannot be found or does not fit in size bytes.
bool ModuleDirectory(char* buffer, size_t size);
bool CurrentDirectory(char* buffer, size_t size);

// The absolute form of path with links, "." and ".." resolved; false when it names nothing or
// does not fit in size bytes.
bool CanonicalPath(const char* path, char* buffer, size_t size);

// The installed data directory (<prefix>/share/qxw32: the default registry file and the shipped
// locale libraries) and system directory (<prefix>/lib/qxw32), without a trailing "/". They are
// looked for first under the prefix that holds the module of this code — the library in the
// library directory, or a program built with the library's code in the program directory — so
// that an installed tree works wherever it is moved; when that prefix has no data directory,
// they are the directories fixed at build time. Found once per process.
const char* DataDirectory();
const char* SystemDirectory();

}  // namespace qxw32::host
