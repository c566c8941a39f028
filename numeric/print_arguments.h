// The arguments of a print format: the C type each conversion reads on this host, the pre-scan
// that finds which argument each directive takes when the format numbers them ("%2$d"),
// and the source the printer takes them from, a va_list or a list already read.
//
// A va_list is walked once, in order: without numbers as the directives consume it; with
// numbers every argument is read first, in the caller's order, by the type the pre-scan found
// for its position, and the directives then take them from that list.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "ctype/string_ops.h"
#include "locale/locale.h"
#include "numeric/print_directive.h"
#include "qxw32/bcd.h"

namespace qxw32 {

// The C type an argument is read as.
enum class ArgumentKind : uint8_t {
  kNone,
  kInt,         // int: the default integer, "h", a "*" and "%c"
  kLong,        // long, of which the low 32 bits count: "l"
  kDouble,      // double
  kLongDouble,  // long double: "L"
  kBCD,         // const QXBCD*: "B"
  kText,        // const char*: "%s" in Narrow and Multibyte
  kWideText,    // const QXWCHAR*: "%s" in Wide
  kPointer,     // const void*: "%p"
  kShortCount,  // int16_t*: "%hn"
  kCount,       // int32_t*: "%n"
};

struct PrintArgument {
  ArgumentKind kind = ArgumentKind::kNone;
  union {
    int32_t integer;  // kInt and kLong
    double real;
    long double extended;
    const void* address;  // every pointer kind
  };
  PrintArgument() : integer(0) {}
};

// What the value of a valid directive reads; kNone for "%".
template <Variant V>
inline ArgumentKind ValueKind(const PrintDirective& directive) {
  uint16_t c = directive.conversion;
  if (IsIntegerConversion(c)) return directive.size == PrintSize::kLong ? ArgumentKind::kLong : ArgumentKind::kInt;
  if (IsFloatingConversion(c)) {
    if (directive.bcd) return ArgumentKind::kBCD;
    return directive.size == PrintSize::kLongDouble ? ArgumentKind::kLongDouble : ArgumentKind::kDouble;
  }
  switch (c) {
    case 's': return V == Variant::kWide ? ArgumentKind::kWideText : ArgumentKind::kText;
    case 'p': return ArgumentKind::kPointer;
    case 'n': return directive.size == PrintSize::kShort ? ArgumentKind::kShortCount : ArgumentKind::kCount;
    default: return ArgumentKind::kNone;
  }
}


// The arguments a format consumes. Without numbers they are taken in the caller's order; with
// numbers, the first kMaxNumberedDirectives directives are planned, each taking the argument its
// number names (its place among the directives when it has none), and a "*" of such a
// directive the argument right after it, which moves every later number up by one.
constexpr size_t kMaxPlannedArguments = 256;
constexpr int kMaxNumberedDirectives = 32;
// A numbered list must fit in 64 slots of 32 bits (a double takes two, a long double three);
// a longer one is consumed in the caller's order.
constexpr int kNumberedSlots = 64;

struct ArgumentPlan {
  bool numbered = false;
  // False when the format consumes more than kMaxPlannedArguments arguments.
  bool complete = true;
  uint16_t caller_count = 0;
  uint16_t consumed_count = 0;
  ArgumentKind caller_kinds[kMaxPlannedArguments];  // by place in the caller's list
  uint8_t consumed[kMaxPlannedArguments];           // the caller's place of each taken in turn
};

// Plans the arguments of the directives before the first invalid one.
template <Variant V>
void PlanArguments(const CLocale* locale, const UnitOf<V>* format, ArgumentPlan* plan);

// Reads the caller's list of plan from args, in order, into list (caller_count entries).
void ReadPlannedArguments(va_list* args, const ArgumentPlan& plan, PrintArgument* list);

class ArgumentSource {
 public:
  // Reads each argument from args when it is taken.
  explicit ArgumentSource(va_list* args) : args_(args) {}
  // Takes the arguments of list, the caller's list of plan, in the plan's order.
  ArgumentSource(const PrintArgument* list, const ArgumentPlan* plan) : list_(list), plan_(plan) {}

  // The next argument, read as kind; false when a planned list has no more, or holds another
  // kind at that place.
  bool Next(ArgumentKind kind, PrintArgument* out);

 private:
  va_list* args_ = nullptr;
  const PrintArgument* list_ = nullptr;
  const ArgumentPlan* plan_ = nullptr;
  size_t next_ = 0;
};

// Every pointer is read as the type the caller passes, so that no va_arg reads another type.
inline bool ArgumentSource::Next(ArgumentKind kind, PrintArgument* out) {
  if (args_ == nullptr) {
    if (next_ >= plan_->consumed_count) return false;
    const PrintArgument& argument = list_[plan_->consumed[next_++]];
    if (argument.kind != kind) return false;
    *out = argument;
    return true;
  }
  out->kind = kind;
  switch (kind) {
    case ArgumentKind::kNone: break;
    case ArgumentKind::kInt: out->integer = va_arg(*args_, int); break;
    case ArgumentKind::kLong: out->integer = static_cast<int32_t>(va_arg(*args_, long)); break;
    case ArgumentKind::kDouble: out->real = va_arg(*args_, double); break;
    case ArgumentKind::kLongDouble: out->extended = va_arg(*args_, long double); break;
    case ArgumentKind::kBCD: out->address = va_arg(*args_, const QXBCD*); break;
    case ArgumentKind::kText: out->address = va_arg(*args_, const char*); break;
    case ArgumentKind::kWideText: out->address = va_arg(*args_, const char16_t*); break;
    case ArgumentKind::kPointer: out->address = va_arg(*args_, const void*); break;
    case ArgumentKind::kShortCount: out->address = va_arg(*args_, int16_t*); break;
    case ArgumentKind::kCount: out->address = va_arg(*args_, int32_t*); break;
  }
  return true;
}

}  // namespace qxw32
