// glibc's own compilation of a locale source, opened as the peer the compiler's output is
// checked against.
#pragma once

#include <locale.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "library_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qxw32::test_support {

// Compiles source with charmap through glibc's localedef into dir as name (source.charmap when
// empty) and opens the categories of mask; (locale_t)0 when either step fails.
inline locale_t CompileWithGlibc(const TempDir& dir, const std::string& source, const std::string& charmap, int mask,
                                 std::string name = "") {
  if (name.empty()) name = source + "." + charmap;
  std::string command = "localedef -i " + source + " -f " + charmap + " " + dir.File(name) + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  // Status 1: compiled, with warnings.
  if (!(status == 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 1))) return static_cast<locale_t>(0);
  setenv("LOCPATH", dir.File("").c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
  // glibc keeps the search path it splits out of LOCPATH for the life of the process.
  __lsan_disable();
#endif
  locale_t made = newlocale(mask, name.c_str(), static_cast<locale_t>(0));
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  unsetenv("LOCPATH");
  return made;
}

}  // namespace qxw32::test_support
