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

// The same with the arguments of args, read by the pre-scan's plan when the format numbers them;
// args is left where the printing took it.
template <Variant V>
PrintCounts PrintToString(const CLocale* locale, UnitOf<V>* destination, size_t size, const UnitOf<V>* format,
                          va_list* args);

}  // namespace qxw32
