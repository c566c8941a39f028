// The messages of status codes, from the library's message module of the user's language: the
// one of LC_ALL, LC_MESSAGES or LANG, else English. The module is loaded the first time a
// message is asked for.
#ifndef QXW32_TOOLS_QXW32_ERROR_MESSAGES_H_
#define QXW32_TOOLS_QXW32_ERROR_MESSAGES_H_

#include <cstdint>
#include <string>

namespace qxw32_tool {

// The message of status; empty when no message module was found or it has none for status.
std::string ErrorMessage(int32_t status);

// Whether a message module was found.
bool HaveErrorMessages();

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_ERROR_MESSAGES_H_
