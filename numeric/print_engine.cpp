#include "numeric/print_engine.h"

#include <cstring>

#include "numeric/print_context.h"
#include "numeric/print_integer.h"

namespace qxw32 {
namespace {

// Puts the "*" arguments of directive in their places; false when one is missing.
bool TakeStars(ArgumentSource& args, PrintDirective* directive) {
  PrintArgument a;
  if (directive->width_star) {
    if (!args.Next(ArgumentKind::kInt, &a)) return false;
    auto width = static_cast<int16_t>(a.integer);
    directive->width = width < 0 ? -1 : width;  // a negative width gives no padding
  }
  if (directive->left_precision_star) {
    if (!args.Next(ArgumentKind::kInt, &a)) return false;
    auto left = static_cast<int16_t>(a.integer);
    directive->left_precision = left == INT16_MIN ? kMaxPrintField : static_cast<int16_t>(left < 0 ? -left : left);
  }
  if (directive->fill_star) {
    if (!args.Next(ArgumentKind::kInt, &a)) return false;
    directive->fill = static_cast<uint16_t>(a.integer);
  }
  if (directive->precision_star) {
    if (!args.Next(ArgumentKind::kInt, &a)) return false;
    auto precision = static_cast<int16_t>(a.integer);
    directive->precision = precision < 0 ? -1 : precision;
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

  // Inline where the sink is made, so that its fields stay in registers rather than being
  // stored and loaded back at once.
  [[gnu::always_inline]] void Run(const Unit* format) {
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
      PrintDirective directive;
      ParsedDirective<V> parsed = ParseDirective<V>(locale_, p, &directive);
      if (!parsed.valid || !Convert(directive)) {
        sink_.PutText(p, SIZE_MAX);
        return;
      }
      p = parsed.end;
    }
  }

 private:
  // Copies the format up to its next "%" or its end, which it answers.
  const Unit* CopyLiteral(const Unit* p) {
    if constexpr (V != Variant::kMulti) {
      const Unit* q = p;
      while (*q != 0 && *q != '%') ++q;
      if (q != p) sink_.PutUnits(p, static_cast<size_t>(q - p));  // most formats start with "%"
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

  // Takes the arguments of directive and prints them; false, with nothing printed, when an argument
  // is missing or a BCD record is no number. Inline in Run, so that the sink stays in registers
  // through a plain "%d" or "%s".
  [[gnu::always_inline]] bool Convert(PrintDirective& directive) {
    if ((directive.width_star || directive.left_precision_star || directive.fill_star || directive.precision_star) &&
        !TakeStars(args_, &directive)) {
      return false;
    }
    PrintArgument value;
    ArgumentKind kind = ValueKind<V>(directive);
    if (kind != ArgumentKind::kNone && !args_.Next(kind, &value)) return false;
    const uint16_t conversion = directive.conversion;
    if (IsIntegerConversion(conversion)) {
      if (!PutPlainInteger<V>(sink_, directive, value.integer)) PrintInteger<V>(context_, directive, value.integer);
      return true;
    }
    switch (conversion) {
      case 'M': case 'I': return PrintMoney<V>(context_, directive, value);
      case 's': PrintText(directive, static_cast<const Unit*>(value.address)); return true;
      case 'p': PrintPointer(directive, value.address); return true;
      case 'n': StoreCount(kind, value.address); return true;
      case '%': sink_.PutCode('%'); return true;
      default: return PrintFloating<V>(context_, directive, value);
    }
  }

  [[gnu::always_inline]] void PrintText(const PrintDirective& directive, const Unit* text) {
    static constexpr Unit kNullText[] = {'0', 0};
    if (text == nullptr) text = kNullText;
    size_t limit = directive.precision >= 0 ? static_cast<size_t>(directive.precision) : SIZE_MAX;
    if (directive.width <= 0) {
      sink_.PutText(text, limit);
      return;
    }
    Field<V> field;
    field.Text(text, CharCount<V>(locale_, text, limit));
    field.Emit(locale_, sink_, directive.width, directive.left, false);
  }

  // Every hexadecimal digit of the address, whatever its value.
  void PrintPointer(const PrintDirective& directive, const void* address) {
    static constexpr size_t kDigits = sizeof(uintptr_t) * 2;
    char digits[kDigits];
    auto value = reinterpret_cast<uintptr_t>(address);
    for (size_t i = kDigits; i-- != 0; value >>= 4) digits[i] = "0123456789ABCDEF"[value & 0xF];
    EmitField<V>(locale_, sink_, directive.width, directive.left, false, [&](auto& field) { field.Ascii(digits, kDigits); });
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

// One layer for every entry point, so that a plain call makes one frame.
template <Variant V>
[[gnu::always_inline]] inline PrintCounts Print(const CLocale* locale, UnitOf<V>* destination, size_t size,
                                                const UnitOf<V>* format, ArgumentSource& args) {
  if (size == 0) destination = nullptr;
  PrintSink<V> sink(locale, destination, destination == nullptr ? 0 : RoomFor(size));
  Printer<V>(locale, sink, args).Run(format);
  return FinishPrint(sink);
}

}  // namespace

template <Variant V>
PrintCounts PrintToString(const CLocale* locale, UnitOf<V>* destination, size_t size, const UnitOf<V>* format,
                          ArgumentSource& args) {
  return Print<V>(locale, destination, size, format, args);
}

// When the format numbers its arguments: prints it with them and answers true. Apart, so that
// the plan and the list take no stack in the common calls.
template <Variant V>
[[gnu::noinline]] bool PrintNumbered(const CLocale* locale, UnitOf<V>* destination, size_t size,
                                     const UnitOf<V>* format, va_list* args, PrintCounts* counts) {
  ArgumentPlan plan;
  PlanArguments<V>(locale, format, &plan);
  if (!plan.numbered) return false;
  PrintArgument list[kNumberedSlots];
  ReadPlannedArguments(args, plan, list);
  ArgumentSource source(list, &plan);
  *counts = PrintToString<V>(locale, destination, size, format, source);
  return true;
}

template <Variant V>
PrintCounts PrintFormat(const CLocale* locale, UnitOf<V>* destination, size_t size, const UnitOf<V>* format,
                        va_list* args) {
  PrintCounts counts;
  if (MayNumber(format) && PrintNumbered<V>(locale, destination, size, format, args, &counts)) return counts;
  if (size == 0) destination = nullptr;
  return PrintRest<V>(locale, destination, 0, destination == nullptr ? 0 : RoomFor(size), 0, format, args);
}

template <Variant V>
PrintCounts PrintRest(const CLocale* locale, UnitOf<V>* destination, size_t written, size_t room, uint64_t dropped,
                      const UnitOf<V>* format, va_list* args) {
  PrintSink<V> sink(locale, destination, room, written, dropped);
  ArgumentSource source(args);
  Printer<V>(locale, sink, source).Run(format);
  return FinishPrint(sink);
}

#define QXW32_PRINT_ENGINE(V)                                                                                    \
  template PrintCounts PrintToString<V>(const CLocale*, UnitOf<V>*, size_t, const UnitOf<V>*, ArgumentSource&); \
  template PrintCounts PrintFormat<V>(const CLocale*, UnitOf<V>*, size_t, const UnitOf<V>*, va_list*);          \
  template PrintCounts PrintRest<V>(const CLocale*, UnitOf<V>*, size_t, size_t, uint64_t, const UnitOf<V>*, va_list*);
QXW32_PRINT_ENGINE(Variant::kNarrow)
QXW32_PRINT_ENGINE(Variant::kWide)
QXW32_PRINT_ENGINE(Variant::kMulti)
#undef QXW32_PRINT_ENGINE

}  // namespace qxw32
