// The whole-word text scans on texts in heap blocks of exactly their size: run under valgrind,
// which knows where each block ends, they must read nothing past it. Built without the
// sanitizers, which valgrind cannot run with.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ctype/string_words.h"

int main() {
  int failures = 0;
  for (size_t length = 0; length < 200; ++length) {
    // Blocks of every size put terminators at every offset within an aligned block.
    auto* narrow = static_cast<char*>(std::malloc(length + 1));
    auto* other = static_cast<char*>(std::malloc(length + 1));
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    auto* wide = static_cast<char16_t*>(std::malloc(2 * (length + 1)));
    auto* wide_copy = static_cast<char16_t*>(std::malloc(2 * (length + 1)));
    for (size_t i = 0; i < length; ++i) {
      narrow[i] = static_cast<char>('a' + i % 26);
      other[i] = static_cast<char>('A' + i % 26);
      wide[i] = static_cast<char16_t>(0x100 + i);
    }
    narrow[length] = other[length] = 0;
    wide[length] = 0;
    if (qxw32::UnitLength(narrow) != length || qxw32::UnitLength(wide) != length) ++failures;
    qxw32::CopyUnits(copy, narrow);
    qxw32::CopyUnits(wide_copy, wide);
    if (std::memcmp(copy, narrow, length + 1) != 0) ++failures;
    if (qxw32::QuickMatchNarrow(nullptr, false, narrow, other, length + 1) == 0 && length != 0) ++failures;
    std::free(narrow);
    std::free(other);
    std::free(copy);
    std::free(wide);
    std::free(wide_copy);
  }
  std::printf("%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
