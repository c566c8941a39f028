/*
 * Pairs a successful _QX_InitClient with one QX_Exit, called by Exit or, if that never ran, by the
 * destructor.
 */
#include "library_call.h"

#include <qxw32.h>

namespace qxw32_tool {

ClientSession::ClientSession() { ok_ = Succeeded(_QX_InitClient(1, 1, 1), "cannot register as a client"); }

ClientSession::~ClientSession() {
  if (ok_) QX_Exit();
}

bool ClientSession::Exit() {
  if (!ok_) return false;
  ok_ = false;
  return Succeeded(QX_Exit(), "cannot end the client registration");
}

}  // namespace qxw32_tool
