// Time formats in POSIX strftime form turned into the library's own directive language, which
// shares most letters but not their padding, and lacks several directives strftime has.
#pragma once

#include <string>
#include <vector>

namespace qxw32::localedef {

struct TranslatedTimeFormat {
  std::u32string format;
  // One warning per directive that is left out or written differently from strftime.
  std::vector<std::string> warnings;
};

// Every directive becomes the library directive with the same output where the library has
// one (%e → %+e, %k → %+_H, %R → %H:%M, the -, _ and 0 flags as - , +_ and +0, E and O forms);
// directives it has not (%z, %G, strftime's %s ...) are left out. Other text is kept.
TranslatedTimeFormat TranslateTimeFormat(const std::u32string& posix);

// A directive of the library's language as it stands in a translated format.
struct LibraryDirective {
  size_t begin = 0;  // the '%'
  size_t end = 0;    // one past the letter
  bool era = false;  // the E modifier
  char letter = 0;
};

// The directives of a format in the library's language, in order; a directive the format ends
// in the middle of is not listed.
std::vector<LibraryDirective> LibraryDirectives(const std::u32string& format);

// The format without a directive cut off at its end (a slot that holds only the start of a
// format must not end in a lone '%' or in modifiers).
std::u32string WithoutPartialDirective(const std::u32string& format);

}  // namespace qxw32::localedef
