// The UTF-8 of command lines and files as the 16-bit text of the library's Unicode character
// set, and back.
#ifndef QXW32_TOOLS_QXW32_UNICODE_TEXT_H_
#define QXW32_TOOLS_QXW32_UNICODE_TEXT_H_

#include <string>

namespace qxw32_tool {

// Malformed sequences and characters beyond 16 bits read as U+FFFD.
std::u16string Utf16(const std::string& utf8);

// Each unit as its own character: the library's 16-bit text has no surrogate pairs.
std::string Utf8(const std::u16string& utf16);

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_UNICODE_TEXT_H_
