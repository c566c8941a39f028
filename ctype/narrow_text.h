// The Narrow text operations that the library's own name look-ups and searches use where they
// would use the C library's; they need no locale and pull in no locale data.
#pragma once

#include <cstddef>

namespace qxw32 {

// Byte for byte equal, as QXN_StrMatch finds them.
bool NamesEqual(const char* a, const char* b);
// Equal in their first n characters, as QXN_StrnMatch finds them.
bool NamesEqualUpTo(const char* a, const char* b, size_t n);
// The first ch, the terminator included, as QXN_StrChr finds it; null for none.
char* FindNarrowChar(const char* s, char ch);
// The first character of set, as QXN_StrScanForChars finds it; null for none.
char* FindNarrowCharOf(const char* s, const char* set);

}  // namespace qxw32
