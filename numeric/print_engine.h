// The formatted printer, once for the three variants: format text is copied, each conversion
// directive converts its arguments under the locale's numeric and monetary conventions,
// and everything goes through a sink into a destination string of a given size.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "ctype/string_ops.h"
#include "locale/locale.h"
#include "numeric/print_arguments.h"
#include "numeric/print_plain.h"
#include "numeric/print_sink.h"

namespace qxw32 {

// The whole text's length, whether or not it all reached the destination.
struct PrintCounts {
  uint64_t chars = 0;  // characters: what %n stores and the unbounded entry points answer
  uint64_t units = 0;  // units (bytes for Multibyte): what a buffer must hold, terminator aside
};

// No limit on the destination: the caller provides room for the whole text.
constexpr size_t kUnboundedDestination = SIZE_MAX;

// Prints format into destination, which holds size units: the longest prefix of whole
// characters that leaves room for the terminator, always terminated. Nothing is written when
// size is 0 or destination null. An invalid directive, or one whose argument is missing
// from a planned list, ends the printing: the format from its "%" on is printed as it stands.
template <Variant V>
PrintCounts PrintToString(const CLocale* locale, UnitOf<V>* destination, size_t size, const UnitOf<V>* format,
                          ArgumentSource& args);

// The va_list PrintToString below without its inline printing of a plain prefix: the whole engine.
template <Variant V>
PrintCounts PrintFormat(const CLocale* locale, UnitOf<V>* destination, size_t size, const UnitOf<V>* format,
                        va_list* args);

// Prints format, which numbers no argument, on destination (null when nothing is to be written)
// with room units before the terminator; or goes on where a plain prefix left a Narrow or Wide
// sink: written units there, room left and dropped units. The sink's fields are passed one by
// one, so that the prefix keeps them in registers.
template <Variant V>
PrintCounts PrintRest(const CLocale* locale, UnitOf<V>* destination, size_t written, size_t room, uint64_t dropped,
                      const UnitOf<V>* format, va_list* args);

// Whether a "$" may stand in format, so that the pre-scan is needed. Formats are short: a loop
// here costs less than a call.
template <class Unit>
bool MayNumber(const Unit* format) {
  for (; *format != 0; ++format) {
    if (*format == '$') return true;
  }
  return false;
}

// The units a destination of size units may receive before its terminator.
inline size_t RoomFor(size_t size) { return size == kUnboundedDestination ? SIZE_MAX : size == 0 ? 0 : size - 1; }

// The text's counts, the destination terminated unless it is null.
template <Variant V>
PrintCounts FinishPrint(PrintSink<V>& sink) {
  if (sink.start() != nullptr) *sink.end() = 0;
  return {sink.chars(), sink.units()};
}

// Prints as the first PrintToString does, with the arguments of args, read by the pre-scan's plan
// when the format numbers them; args is left where the printing took it. Inline, so that the
// plain prefix of a Narrow or Wide format is printed where the caller's list is, before the
// engine is called.
template <Variant V>
[[gnu::always_inline]] inline PrintCounts PrintToString(const CLocale* locale, UnitOf<V>* destination, size_t size,
                                                        const UnitOf<V>* format, va_list* args) {
  if constexpr (V == Variant::kMulti) {
    return PrintFormat<V>(locale, destination, size, format, args);
  } else {
    if (MayNumber(format)) return PrintFormat<V>(locale, destination, size, format, args);
    if (size == 0) destination = nullptr;
    PrintSink<V> sink(locale, destination, destination == nullptr ? 0 : RoomFor(size));
    const UnitOf<V>* rest = PrintPlain<V>(sink, format, args);
    if (*rest != 0) return PrintRest<V>(locale, destination, sink.written(), sink.room(), sink.dropped(), rest, args);
    return FinishPrint(sink);
  }
}

}  // namespace qxw32
