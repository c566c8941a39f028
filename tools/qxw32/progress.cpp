#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace qxw32_tool {

Progress::Progress(bool quiet) : enabled_(!quiet && ::isatty(STDERR_FILENO) == 1) {}

void Progress::Show(const std::string& text) {
  if (!enabled_) return;
  // Back to the start of the line, the text, and the rest of the line erased.
  std::fprintf(stderr, "\rqxw32: %s\033[K", text.c_str());
  std::fflush(stderr);
  on_screen_ = true;
}

void Progress::Clear() {
  if (!on_screen_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  on_screen_ = false;
}

}  // namespace qxw32_tool
