// The client registration that most subcommands need, and the text of the library's name
// buffers.
#ifndef QXW32_TOOLS_QXW32_LIBRARY_CALL_H_
#define QXW32_TOOLS_QXW32_LIBRARY_CALL_H_

#include <cstring>
#include <string>

#include "report.h"

namespace qxw32_tool {

// The text the library wrote into a name buffer, even one it filled without a terminator.
template <size_t N>
std::string TextOf(const char (&buffer)[N]) {
  return std::string(buffer, strnlen(buffer, N));
}

// Registers the process as a client for the lifetime of the object.
class ClientSession {
 public:
  ClientSession();
  ~ClientSession();
  ClientSession(const ClientSession&) = delete;
  ClientSession& operator=(const ClientSession&) = delete;

  bool ok() const { return ok_; }
  // Ends the registration now, reporting a failure; the destructor then does nothing.
  bool Exit();

 private:
  bool ok_ = false;
};

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_LIBRARY_CALL_H_
