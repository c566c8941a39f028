// The exported printers: thin forwards to the engine.
#include <climits>

#include "ctype/export_text.h"
#include "numeric/print_engine.h"
#include "qxw32/print.h"

using namespace qxw32;
using namespace qxw32::export_text;

namespace {

enum class Answer { kCharacters, kUnits };

template <Variant V>
int32_t Print(HLOCALE h, UnitOf<V>* destination, size_t size, const UnitOf<V>* format, va_list args, Answer answer) {
  PrintCounts counts = PrintToString<V>(ToLocale(h), destination, size, Text(format), args);
  uint64_t n = answer == Answer::kCharacters ? counts.chars : counts.units;
  return counts.failed || n > INT32_MAX ? -1 : static_cast<int32_t>(n);
}

template <Variant V>
int32_t PrintUnbounded(HLOCALE h, UnitOf<V>* destination, const UnitOf<V>* format, va_list args) {
  return Print<V>(h, destination, kUnboundedDestination, format, args, Answer::kCharacters);
}

template <Variant V>
int32_t PrintBounded(HLOCALE h, UnitOf<V>* destination, size_t size, const UnitOf<V>* format, va_list args) {
  return Print<V>(h, destination, size, format, args, Answer::kUnits);
}

}  // namespace

extern "C" {

QXW32_API int32_t QXAPI QXN_VFmtStrPrint(HLOCALE h, char* destination, const char* format, va_list args) {
  return PrintUnbounded<kN>(h, destination, format, args);
}
QXW32_API int32_t QXAPI QXW_VFmtStrPrint(HLOCALE h, QXWCHAR* destination, const QXWCHAR* format, va_list args) {
  return PrintUnbounded<kW>(h, destination, format, args);
}
QXW32_API int32_t QXAPI QXM_VFmtStrPrint(HLOCALE h, char* destination, const char* format, va_list args) {
  return PrintUnbounded<kM>(h, destination, format, args);
}

QXW32_API int32_t _QXN_FmtStrPrint(HLOCALE h, char* destination, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = PrintUnbounded<kN>(h, destination, format, args);
  va_end(args);
  return n;
}
QXW32_API int32_t _QXW_FmtStrPrint(HLOCALE h, QXWCHAR* destination, const QXWCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = PrintUnbounded<kW>(h, destination, format, args);
  va_end(args);
  return n;
}
QXW32_API int32_t _QXM_FmtStrPrint(HLOCALE h, char* destination, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = PrintUnbounded<kM>(h, destination, format, args);
  va_end(args);
  return n;
}

QXW32_API int32_t QXAPI QXN_VFmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format,
                                          va_list args) {
  return PrintBounded<kN>(h, destination, size, format, args);
}
QXW32_API int32_t QXAPI QXW_VFmtStrPrintN(HLOCALE h, QXWCHAR* destination, size_t size, const QXWCHAR* format,
                                          va_list args) {
  return PrintBounded<kW>(h, destination, size, format, args);
}
QXW32_API int32_t QXAPI QXM_VFmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format,
                                          va_list args) {
  return PrintBounded<kM>(h, destination, size, format, args);
}

QXW32_API int32_t _QXN_FmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = PrintBounded<kN>(h, destination, size, format, args);
  va_end(args);
  return n;
}
QXW32_API int32_t _QXW_FmtStrPrintN(HLOCALE h, QXWCHAR* destination, size_t size, const QXWCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = PrintBounded<kW>(h, destination, size, format, args);
  va_end(args);
  return n;
}
QXW32_API int32_t _QXM_FmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = PrintBounded<kM>(h, destination, size, format, args);
  va_end(args);
  return n;
}

}  // extern "C"
