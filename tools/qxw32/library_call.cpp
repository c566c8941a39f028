#include "library_call.h"

#include <cstdio>

#include <qxw32.h>

namespace qxw32_tool {

bool Succeeded(std::string_view subcommand, std::string_view call, int32_t status) {
  if (status == QXERR_OK) return true;
  std::fprintf(stderr, "qxw32 %.*s: %.*s failed with status 0x%X\n",
               static_cast<int>(subcommand.size()), subcommand.data(),
               static_cast<int>(call.size()), call.data(), static_cast<unsigned>(status));
  return false;
}

ClientSession::ClientSession(std::string_view subcommand) : subcommand_(subcommand) {
  ok_ = Succeeded(subcommand_, "_QX_InitClient(1, 1, 1)", _QX_InitClient(1, 1, 1));
}

ClientSession::~ClientSession() {
  if (ok_) QX_Exit();
}

bool ClientSession::Exit() {
  if (!ok_) return false;
  ok_ = false;
  return Succeeded(subcommand_, "QX_Exit", QX_Exit());
}

}  // namespace qxw32_tool
