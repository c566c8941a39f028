// Reporting failed library calls, and the client registration that most subcommands need.
#ifndef QXW32_TOOLS_QXW32_LIBRARY_CALL_H_
#define QXW32_TOOLS_QXW32_LIBRARY_CALL_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qxw32_tool {

// True for QXERR_OK; otherwise writes "qxw32 <subcommand>: <call> failed with status 0x..." on
// stderr and answers false.
bool Succeeded(std::string_view subcommand, std::string_view call, int32_t status);

// The text the library wrote into a name buffer, even one it filled without a terminator.
template <size_t N>
std::string TextOf(const char (&buffer)[N]) {
  return std::string(buffer, strnlen(buffer, N));
}

// Registers the process as a client for the lifetime of the object.
class ClientSession {
 public:
  explicit ClientSession(std::string_view subcommand);
  ~ClientSession();
  ClientSession(const ClientSession&) = delete;
  ClientSession& operator=(const ClientSession&) = delete;

  bool ok() const { return ok_; }
  // Ends the registration now, reporting a failure; the destructor then does nothing.
  bool Exit();

 private:
  std::string_view subcommand_;
  bool ok_ = false;
};

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_LIBRARY_CALL_H_
