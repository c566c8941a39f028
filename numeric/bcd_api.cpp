// The exported BCD conversions: thin forwards to the record packing and the scanner. A null text
// holds no digit.
#include "ctype/export_text.h"
#include "numeric/bcd_record.h"
#include "numeric/bcd_scan.h"
#include "qxw32/bcd.h"

using namespace qxw32;
using namespace qxw32::export_text;

namespace {

template <Variant V>
int32_t StrBCD(HLOCALE h, const UnitOf<V>* text, QXBCD* bcd) {
  if (bcd == nullptr) return QXERR_INVALID_ARGUMENT;
  return ScanBCD<V>(ToLocale(h), Text(text), bcd);
}

}  // namespace

extern "C" {

QXW32_API int32_t QXAPI QX_BCDFromBCDStr(QXBCD* bcd, const QXBCDStr* str) {
  if (bcd == nullptr || str == nullptr) return QXERR_INVALID_ARGUMENT;
  return PackBCD(*str, bcd);
}

QXW32_API int32_t QXAPI QX_BCDToBCDStr(QXBCDStr* str, const QXBCD* bcd) {
  if (bcd == nullptr || str == nullptr) return QXERR_INVALID_ARGUMENT;
  return UnpackBCD(*bcd, str);
}

QXW32_API int32_t QXAPI QXN_StrBCD(HLOCALE h, const char* text, QXBCD* bcd) { return StrBCD<kN>(h, text, bcd); }
QXW32_API int32_t QXAPI QXW_StrBCD(HLOCALE h, const QXWCHAR* text, QXBCD* bcd) { return StrBCD<kW>(h, text, bcd); }
QXW32_API int32_t QXAPI QXM_StrBCD(HLOCALE h, const char* text, QXBCD* bcd) { return StrBCD<kM>(h, text, bcd); }

}  // extern "C"
