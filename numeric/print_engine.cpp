#include "numeric/print_engine.h"

#include <cstring>

#include "numeric/print_context.h"

namespace qxw32 {
namespace {

template <class Unit>
bool AppendToString(const Unit* units, size_t n_units, void* state) {
  Unit*& end = *static_cast<Unit**>(state);
  std::memcpy(end, units, n_units * sizeof(Unit));
  end += n_units;
  *end = 0;
  return true;
}

// Takes the "*" arguments of spec; false when one is missing.
bool ResolveStars(ArgumentSource& args, const PrintSpec& spec, ResolvedSpec* r) {
  r->spec = spec;
  PrintArgument a;
  if (spec.width_star) {
    if (!args.Next(ArgumentKind::kInt, &a)) return false;
    auto width = static_cast<int16_t>(a.integer);
    r->spec.width = width < 0 ? -1 : width;  // a negative width gives no padding
  }
  if (spec.left_precision_star) {
    if (!args.Next(ArgumentKind::kInt, &a)) return false;
    auto left = static_cast<int16_t>(a.integer);
    r->spec.left_precision = left == INT16_MIN ? kMaxPrintField : static_cast<int16_t>(left < 0 ? -left : left);
  }
  if (spec.fill_star) {
    if (!args.Next(ArgumentKind::kInt, &a)) return false;
    r->fill = static_cast<uint16_t>(a.integer);
  }
  if (spec.precision_star) {
    if (!args.Next(ArgumentKind::kInt, &a)) return false;
    auto precision = static_cast<int16_t>(a.integer);
    r->spec.precision = precision < 0 ? -1 : precision;
  }
  return true;
}

template <Variant V>
class Printer {
 public:
  using Unit = UnitOf<V>;
  using T = StringTraits<V>;

  Printer(const CLocale* locale, PrintSink<V>& sink, ArgumentSource& args)
      : locale_(locale), sink_(sink), args_(args), context_(locale, sink) {}

  void Run(const Unit* format) {
    const Unit* p = format;
    for (;;) {
      p = CopyLiteral(p);
      if (*p == 0) return;
      const Unit* next = T::Next(locale_, p);
      if (T::Read(locale_, next) == '%') {
        sink_.PutCode('%');
        p = T::Next(locale_, next);
        continue;
      }
      PrintSpec spec;
      ParsedSpec<V> parsed = ParseSpec<V>(locale_, p, &spec);
      if (!parsed.valid || !Convert(spec)) {
        sink_.PutText(p, SIZE_MAX);
        return;
      }
      p = parsed.end;
    }
  }

 private:
  // Copies the format up to its next "%" or its end, which it answers.
  const Unit* CopyLiteral(const Unit* p) {
    if constexpr (V == Variant::kNarrow) {
      size_t n = std::strcspn(p, "%");
      sink_.PutUnits(p, n);
      return p + n;
    } else if constexpr (V == Variant::kWide) {
      const Unit* q = p;
      while (*q != 0 && *q != '%') ++q;
      sink_.PutUnits(p, static_cast<size_t>(q - p));
      return q;
    } else {
      // Character by character: a trail byte may have any value, "%" among them.
      const Unit* q = p;
      size_t chars = 0;
      for (; *q != 0 && T::Read(locale_, q) != '%'; q = T::Next(locale_, q)) ++chars;
      sink_.PutText(p, chars);
      return q;
    }
  }

  // Takes the arguments of spec and prints them; false, with nothing printed, when an argument
  // is missing or a BCD record is no number.
  bool Convert(const PrintSpec& spec) {
    ResolvedSpec r;
    if (!ResolveStars(args_, spec, &r)) return false;
    PrintArgument value;
    ArgumentKind kind = ValueKind<V>(spec);
    if (kind != ArgumentKind::kNone && !args_.Next(kind, &value)) return false;
    const uint16_t conversion = spec.conversion;
    if (IsIntegerConversion(conversion)) {
      PrintInteger<V>(context_, r, value.integer);
      return true;
    }
    switch (conversion) {
      case 'M': case 'I': return PrintMoney<V>(context_, r, value);
      case 's': PrintText(r.spec, static_cast<const Unit*>(value.address)); return true;
      case 'p': PrintPointer(r.spec, value.address); return true;
      case 'n': StoreCount(kind, value.address); return true;
      case '%': sink_.PutCode('%'); return true;
      default: return PrintFloating<V>(context_, r, value);
    }
  }

  void PrintText(const PrintSpec& spec, const Unit* text) {
    static constexpr Unit kNullText[] = {'0', 0};
    if (text == nullptr) text = kNullText;
    size_t limit = spec.precision >= 0 ? static_cast<size_t>(spec.precision) : SIZE_MAX;
    Field<V> field;
    field.Text(text, CharCount<V>(locale_, text, limit));
    field.Emit(locale_, sink_, spec.width, spec.left, false);
  }

  // Every hexadecimal digit of the address, whatever its value.
  void PrintPointer(const PrintSpec& spec, const void* address) {
    static constexpr size_t kDigits = sizeof(uintptr_t) * 2;
    char digits[kDigits];
    auto value = reinterpret_cast<uintptr_t>(address);
    for (size_t i = kDigits; i-- != 0; value >>= 4) digits[i] = "0123456789ABCDEF"[value & 0xF];
    Field<V> field;
    field.Ascii(digits, kDigits);
    field.Emit(locale_, sink_, spec.width, spec.left, false);
  }

  void StoreCount(ArgumentKind kind, const void* address) {
    if (address == nullptr) return;
    if (kind == ArgumentKind::kShortCount) {
      *static_cast<int16_t*>(const_cast<void*>(address)) = static_cast<int16_t>(sink_.chars());
    } else {
      *static_cast<int32_t*>(const_cast<void*>(address)) = static_cast<int32_t>(sink_.chars());
    }
  }

  const CLocale* locale_;
  PrintSink<V>& sink_;
  ArgumentSource& args_;
  PrintContext<V> context_;
};

// Whether a "$" may stand in format, so that the pre-scan is needed.
template <class Unit>
bool MayNumber(const Unit* format) {
  if constexpr (sizeof(Unit) == 1) {
    return std::strchr(format, '$') != nullptr;
  } else {
    for (; *format != 0; ++format) {
      if (*format == '$') return true;
    }
    return false;
  }
}

}  // namespace

template <Variant V>
PrintCounts PrintToString(const CLocale* locale, UnitOf<V>* destination, size_t size, const UnitOf<V>* format,
                          ArgumentSource& args) {
  using Unit = UnitOf<V>;
  if (destination == nullptr) size = 0;
  if (size != 0) *destination = 0;
  Unit* end = destination;
  size_t limit = size == kUnboundedDestination ? SIZE_MAX : size == 0 ? 0 : size - 1;
  PrintSink<V> sink(locale, {AppendToString<Unit>, &end}, limit);
  Printer<V>(locale, sink, args).Run(format);
  sink.Flush();
  return {sink.chars(), sink.units(), sink.failed()};
}

template <Variant V>
PrintCounts PrintToString(const CLocale* locale, UnitOf<V>* destination, size_t size, const UnitOf<V>* format,
                          va_list args) {
  va_list copy;
  va_copy(copy, args);
  PrintCounts counts;
  ArgumentPlan plan;
  if (MayNumber(format)) PlanArguments<V>(locale, format, &plan);
  if (plan.numbered) {
    PrintArgument list[kNumberedSlots];
    ReadPlannedArguments(&copy, plan, list);
    ArgumentSource source(list, &plan);
    counts = PrintToString<V>(locale, destination, size, format, source);
  } else {
    ArgumentSource source(&copy);
    counts = PrintToString<V>(locale, destination, size, format, source);
  }
  va_end(copy);
  return counts;
}

#define QXW32_PRINT_ENGINE(V)                                                                                    \
  template PrintCounts PrintToString<V>(const CLocale*, UnitOf<V>*, size_t, const UnitOf<V>*, ArgumentSource&); \
  template PrintCounts PrintToString<V>(const CLocale*, UnitOf<V>*, size_t, const UnitOf<V>*, va_list);
QXW32_PRINT_ENGINE(Variant::kNarrow)
QXW32_PRINT_ENGINE(Variant::kWide)
QXW32_PRINT_ENGINE(Variant::kMulti)
#undef QXW32_PRINT_ENGINE

}  // namespace qxw32
