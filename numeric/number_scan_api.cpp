// The exported number scanners: thin forwards to the engine. A null text holds no digit; a null
// value takes nothing.
#include "ctype/export_text.h"
#include "numeric/number_scan.h"
#include "qxw32/numeric.h"

using namespace qxw32;
using namespace qxw32::export_text;

namespace {

// char is the unit of both the N and the M exports, so the text's type cannot tell the variant;
// each export names it, and Value follows from the arguments.
template <Variant V, class Value>
int32_t Scan(int32_t (*scan)(const CLocale*, const UnitOf<V>*, Value*), HLOCALE h, const UnitOf<V>* text,
             Value* value) {
  // This must come first, because the scanners write 0 through value before they look at the text.
  if (value == nullptr) return QXERR_INVALID_ARGUMENT;
  return scan(ToLocale(h), Text(text), value);
}

}  // namespace

extern "C" {

// A number beyond 32 bits is no error here: it wraps around and the answer is QXERR_OK.
QXW32_API int32_t QXAPI QXN_StrLong(HLOCALE h, const char* text, int32_t* value) {
  return Scan<kN>(ScanLong<kN>, h, text, value);
}
QXW32_API int32_t QXAPI QXW_StrLong(HLOCALE h, const QXWCHAR* text, int32_t* value) {
  return Scan<kW>(ScanLong<kW>, h, text, value);
}
QXW32_API int32_t QXAPI QXM_StrLong(HLOCALE h, const char* text, int32_t* value) {
  return Scan<kM>(ScanLong<kM>, h, text, value);
}

// A number too large for double also answers QXERR_OK, with HUGE_VAL carrying the number's sign.
QXW32_API int32_t QXAPI QXN_StrDouble(HLOCALE h, const char* text, double* value) {
  return Scan<kN>(ScanDouble<kN>, h, text, value);
}
QXW32_API int32_t QXAPI QXW_StrDouble(HLOCALE h, const QXWCHAR* text, double* value) {
  return Scan<kW>(ScanDouble<kW>, h, text, value);
}
QXW32_API int32_t QXAPI QXM_StrDouble(HLOCALE h, const char* text, double* value) {
  return Scan<kM>(ScanDouble<kM>, h, text, value);
}

// The result is written through the pointer, so caller and library must agree on the size and
// format of long double.
QXW32_API int32_t QXAPI QXN_StrLongDouble(HLOCALE h, const char* text, long double* value) {
  return Scan<kN>(ScanLongDouble<kN>, h, text, value);
}
QXW32_API int32_t QXAPI QXW_StrLongDouble(HLOCALE h, const QXWCHAR* text, long double* value) {
  return Scan<kW>(ScanLongDouble<kW>, h, text, value);
}
QXW32_API int32_t QXAPI QXM_StrLongDouble(HLOCALE h, const char* text, long double* value) {
  return Scan<kM>(ScanLongDouble<kM>, h, text, value);
}

}  // extern "C"
