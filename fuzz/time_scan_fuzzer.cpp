// Reads arbitrary bytes as a format and an input text (split at the first zero byte), scanned
// in the three variants under the system locales.
#include <cstdint>
#include <string>

#include "qxw32.h"

namespace {

std::u16string Wide(const std::string& bytes) {
  std::u16string wide;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    wide += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
  }
  return wide;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = _QX_InitClient(1, 1, 1) == QXERR_OK;
  if (!ready) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\0');
  const std::string format = bytes.substr(0, split);
  const std::string input = split == std::string::npos ? std::string() : bytes.substr(split + 1);
  QXTime t;
  QXAltTime alt;
  QXN_ScanStrTime(QXN_GetSysLocale(), input.c_str(), format.c_str(), &t);
  QXM_ScanStrTime(QXM_GetSysLocale(), input.c_str(), format.c_str(), &t);
  QXW_ScanStrTime(QXW_GetSysLocale(), Wide(input).c_str(), Wide(format).c_str(), &t);
  QXN_ScanStrAltTime(QXN_GetSysLocale(), input.c_str(), format.c_str(), &alt);
  return 0;
}
