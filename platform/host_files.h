// The file-system queries of the file search: file existence, the current directory and the
// library's own module file. They stand for the host's directory search and module-name query
// and are the only place in config/ that talks to the operating system.
#pragma once

#include <cstddef>

namespace qxw32::host {

// True when path names a regular file (after following links).
bool IsRegularFile(const char* path);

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
