// The tool's one form of messages on standard error: "qxw32: error: TEXT", "qxw32: warning:
// TEXT" and, for what --verbose tells, "qxw32: TEXT". A failed library call is reported with its
// status by name, number and message, so a user can look it up.
#ifndef QXW32_TOOLS_QXW32_REPORT_H_
#define QXW32_TOOLS_QXW32_REPORT_H_

#include <cstdint>
#include <string>

namespace qxw32_tool {

void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Inform(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "QXERR_LOCALE_NOT_FOUND (0x305): the locale was not found", the message from the message
// module of the user's language (without it, the name and number alone); "status 0x9999" for
// a number the library does not name.
std::string StatusText(int32_t status);

// True for QXERR_OK; otherwise reports "qxw32: error: TEXT: STATUS" and answers false. TEXT
// says what failed, e.g. "cannot open locale \"xx_XX.WIN1252\"".
bool Succeeded(int32_t status, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_REPORT_H_
