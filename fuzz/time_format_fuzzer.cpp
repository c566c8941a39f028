// Reads arbitrary bytes as a record and a time format, written in the three variants under the
// system locales into a buffer of a small size the input chooses: the formatter must stay
// within maxLen whatever the record's fields hold.
#include <cstdint>
#include <cstring>
#include <string>

#include "qxw32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = _QX_InitClient(1, 1, 1) == QXERR_OK;
  if (!ready) return 0;
  QXTime t;
  std::memset(&t, 0, sizeof(t));
  std::memcpy(&t, data, size < sizeof(t) ? size : sizeof(t));
  const size_t skip = size < sizeof(t) ? size : sizeof(t);
  const std::string format(reinterpret_cast<const char*>(data) + skip, size - skip);
  std::u16string wide;
  for (size_t i = 0; i + 1 < format.size(); i += 2) {
    wide += static_cast<char16_t>(static_cast<uint8_t>(format[i]) | static_cast<uint8_t>(format[i + 1]) << 8);
  }
  const unsigned short max_len = size > 0 ? static_cast<unsigned short>(data[0] % 64) : 0;
  char narrow_out[64];
  char16_t wide_out[64];
  QXN_FmtStrTime(QXN_GetSysLocale(), narrow_out, format.c_str(), &t, max_len);
  QXM_FmtStrTime(QXM_GetSysLocale(), narrow_out, format.c_str(), &t, max_len);
  QXW_FmtStrTime(QXW_GetSysLocale(), wide_out, wide.c_str(), &t, max_len);
  QXAltTime alt;
  std::memcpy(&alt, &t, sizeof(alt));
  QXN_FmtStrAltTime(QXN_GetSysLocale(), narrow_out, format.c_str(), &alt, sizeof narrow_out);
  return 0;
}
