// Reads arbitrary bytes as number text in the three variants, and as the two BCD records.
#include <cstdint>
#include <cstring>
#include <string>

#include "qxw32.h"

// Sends one input through the number readers of the narrow, multibyte and wide system locales,
// then through both directions of the BCD record conversion. Statuses and results are ignored,
// since any input may be refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = _QX_InitClient(1, 1, 1) == QXERR_OK;
  if (!ready) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::u16string wide;
  // Each unit takes two bytes, low byte first, and an odd last byte is dropped: 31 00 32 gives the
  // single unit 0x0031.
  for (size_t i = 0; i + 1 < size; i += 2) wide += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  int32_t integer;
  double d;
  long double e;
  QXBCD bcd;
  HLOCALE n = QXN_GetSysLocale();
  QXN_StrLong(n, text.c_str(), &integer);
  QXN_StrDouble(n, text.c_str(), &d);
  QXN_StrLongDouble(n, text.c_str(), &e);
  QXN_StrBCD(n, text.c_str(), &bcd);
  HLOCALE m = QXM_GetSysLocale();
  QXM_StrLong(m, text.c_str(), &integer);
  QXM_StrDouble(m, text.c_str(), &d);
  QXM_StrLongDouble(m, text.c_str(), &e);
  QXM_StrBCD(m, text.c_str(), &bcd);
  HLOCALE w = QXW_GetSysLocale();
  QXW_StrLong(w, wide.c_str(), &integer);
  QXW_StrDouble(w, wide.c_str(), &d);
  QXW_StrLongDouble(w, wide.c_str(), &e);
  QXW_StrBCD(w, wide.c_str(), &bcd);

  // The records exactly as large as they are, filled from the input.
  QXBCD packed;
  QXBCDStr unpacked;
  // An input shorter than a record fills only its front, so the remainder must be zeroed first.
  std::memset(&packed, 0, sizeof(packed));
  std::memset(&unpacked, 0, sizeof(unpacked));
  std::memcpy(&packed, data, size < sizeof(packed) ? size : sizeof(packed));
  std::memcpy(&unpacked, data, size < sizeof(unpacked) ? size : sizeof(unpacked));
  QX_BCDToBCDStr(&unpacked, &packed);
  // The conversion above wrote its result here, so the input is laid over it again to give the
  // reverse conversion arbitrary bytes.
  std::memcpy(&unpacked, data, size < sizeof(unpacked) ? size : sizeof(unpacked));
  QX_BCDFromBCDStr(&packed, &unpacked);
  return 0;
}
