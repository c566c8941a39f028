// The exported printers: thin forwards to the engine.
#include <climits>

#include "ctype/export_text.h"
#include "numeric/print_engine.h"
#include "qxw32/print.h"

using namespace qxw32;
using namespace qxw32::export_text;

namespace {

// Which count a printer returns. The forms without a size answer characters, those with a size
// answer units; the two differ in Multibyte, where a character can take more than one unit.
enum class Answer { kCharacters, kUnits };

// The variadic forms hand their own list on as it is: a copy made right after va_start would
// wait for the stores that filled it. Inline, so that a plain format is printed in the entry
// point's own frame.
template <Variant V>
[[gnu::always_inline]] inline int32_t Print(HLOCALE h, UnitOf<V>* destination, size_t size, const UnitOf<V>* format,
                                            va_list* args, Answer answer) {
  // args goes in by address, so the engine advances the very list it is given; a caller of Print
  // must not read further arguments from that list afterwards.
  PrintCounts counts = PrintToString<V>(ToLocale(h), destination, size, Text(format), args);
  uint64_t n = answer == Answer::kCharacters ? counts.chars : counts.units;
  // The counts are 64 bits wide and the result is 32: 2147483647 is still returned as it is,
  // 2147483648 becomes -1 instead of wrapping to a negative number.
  return n > INT32_MAX ? -1 : static_cast<int32_t>(n);
}

// The va_list forms leave the caller's list as it was.
template <Variant V>
int32_t PrintList(HLOCALE h, UnitOf<V>* destination, size_t size, const UnitOf<V>* format, va_list args,
                  Answer answer) {
  // The copy also supplies a real va_list object to point at. Where va_list is an array type, as
  // in the x86-64 System V convention, the parameter args is only a pointer, and &args would have
  // the wrong type for Print.
  va_list copy;
  va_copy(copy, args);
  int32_t n = Print<V>(h, destination, size, format, &copy, answer);
  va_end(copy);
  return n;
}

}  // namespace

extern "C" {

// With no size to pass on, the caller must provide room for the whole output and its terminator.
QXW32_API int32_t QXAPI QXN_VFmtStrPrint(HLOCALE h, char* destination, const char* format, va_list args) {
  return PrintList<kN>(h, destination, kUnboundedDestination, format, args, Answer::kCharacters);
}
QXW32_API int32_t QXAPI QXW_VFmtStrPrint(HLOCALE h, QXWCHAR* destination, const QXWCHAR* format, va_list args) {
  return PrintList<kW>(h, destination, kUnboundedDestination, format, args, Answer::kCharacters);
}
QXW32_API int32_t QXAPI QXM_VFmtStrPrint(HLOCALE h, char* destination, const char* format, va_list args) {
  return PrintList<kM>(h, destination, kUnboundedDestination, format, args, Answer::kCharacters);
}

QXW32_API int32_t _QXN_FmtStrPrint(HLOCALE h, char* destination, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The result is kept in n because va_end has to run in the function that called va_start, before
  // it returns.
  int32_t n = Print<kN>(h, destination, kUnboundedDestination, format, &args, Answer::kCharacters);
  va_end(args);
  return n;
}
QXW32_API int32_t _QXW_FmtStrPrint(HLOCALE h, QXWCHAR* destination, const QXWCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = Print<kW>(h, destination, kUnboundedDestination, format, &args, Answer::kCharacters);
  va_end(args);
  return n;
}
QXW32_API int32_t _QXM_FmtStrPrint(HLOCALE h, char* destination, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = Print<kM>(h, destination, kUnboundedDestination, format, &args, Answer::kCharacters);
  va_end(args);
  return n;
}

QXW32_API int32_t QXAPI QXN_VFmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format,
                                          va_list args) {
  return PrintList<kN>(h, destination, size, format, args, Answer::kUnits);
}
// The answer is in 16-bit units, not bytes: a result of 5 stands for 10 bytes of text.
QXW32_API int32_t QXAPI QXW_VFmtStrPrintN(HLOCALE h, QXWCHAR* destination, size_t size, const QXWCHAR* format,
                                          va_list args) {
  return PrintList<kW>(h, destination, size, format, args, Answer::kUnits);
}
// A two-byte character adds 2 to this answer but 1 to that of QXM_VFmtStrPrint, so the results of
// the two forms are not interchangeable for Multibyte text.
QXW32_API int32_t QXAPI QXM_VFmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format,
                                          va_list args) {
  return PrintList<kM>(h, destination, size, format, args, Answer::kUnits);
}

QXW32_API int32_t _QXN_FmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = Print<kN>(h, destination, size, format, &args, Answer::kUnits);
  va_end(args);
  return n;
}
QXW32_API int32_t _QXW_FmtStrPrintN(HLOCALE h, QXWCHAR* destination, size_t size, const QXWCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = Print<kW>(h, destination, size, format, &args, Answer::kUnits);
  va_end(args);
  return n;
}
QXW32_API int32_t _QXM_FmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = Print<kM>(h, destination, size, format, &args, Answer::kUnits);
  va_end(args);
  return n;
}

}  // extern "C"
