// The formats most calls pass, printed without the general engine: literal text and directives
// that are a conversion alone ("%s", "%d", "%x", "%%", and "l" before an integer conversion).
// They need neither the directive record, nor the locale, nor the argument switch, so that such
// a call costs little more than its copies. Inline where the sink is made, so that the sink's
// fields stay in registers throughout.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "numeric/print_integer.h"
#include "numeric/print_sink.h"

namespace qxw32 {

// Prints format into sink up to its end or to the first directive that is not plain, with the
// arguments of args read as the engine reads them; answers where it stopped: the terminator,
// or the "%" of that directive, with args at the argument it takes. Narrow and Wide only: in
// Multibyte a trail byte may be a "%".
template <Variant V>
[[gnu::always_inline]] inline const UnitOf<V>* PrintPlain(PrintSink<V>& sink, const UnitOf<V>* format,
                                                          va_list* args) {
  static_assert(V != Variant::kMulti, "Multibyte formats are read character by character");
  using Unit = UnitOf<V>;
  static constexpr Unit kNullText[] = {'0', 0};
  const Unit* p = format;
  for (;;) {
    const Unit* percent = p;
    while (*percent != 0 && *percent != '%') ++percent;
    if (percent != p) sink.PutUnits(p, static_cast<size_t>(percent - p));
    if (*percent == 0) return percent;
    const bool full = percent[1] == 'l';
    const Unit* conversion = percent + 1 + full;
    switch (*conversion) {
      case 's': {
        if (full) return percent;
        const Unit* text = va_arg(*args, const Unit*);
        sink.PutText(text != nullptr ? text : kNullText, SIZE_MAX);
        break;
      }
      case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': {
        int32_t value = full ? static_cast<int32_t>(va_arg(*args, long)) : va_arg(*args, int);
        PutPlainInteger<V>(sink, *conversion, full, value);
        break;
      }
      case '%':
        if (full) return percent;
        sink.PutCode('%');
        break;
      default: return percent;
    }
    p = conversion + 1;
  }
}

}  // namespace qxw32
