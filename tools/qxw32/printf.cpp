// qxw32 printf [OPTION]... --locale NAME FORMAT [ARGUMENT]...: the ARGUMENTs printed under
// FORMAT by the library's printer, under the locale's numeric and monetary conventions, like
// printf(1): FORMAT's backslash escapes are read first, each argument is taken as the type its
// conversion reads (numbers given as text in the C form, "12.5", "-3", "0x1F", "1e3"), and the
// format is used again while arguments remain. FORMAT and the text arguments are in the
// --encoding and reach the printer in the locale's codes.
//
// The library's va_list cannot be built at run time, so the arguments go to the printer's
// engine as the list its pre-scan plans, into a bounded destination.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include <qxw32.h>

#include "io.h"
#include "library_call.h"
#include "locale/locale.h"
#include "locale_choice.h"
#include "locale_text.h"
#include "numeric/print_engine.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"

namespace qxw32_tool {
namespace {

using qxw32::ArgumentKind;
using qxw32::ArgumentPlan;
using qxw32::PrintArgument;
using qxw32::Variant;

constexpr std::string_view kName = "printf";

// The character a printf(1) escape "\\c" stands for; 0 when c starts no such escape.
char SimpleEscape(char c) {
  switch (c) {
    case '\\': return '\\';
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"': return '"';
    case '\'': return '\'';
    default: return 0;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// printf(1)'s escapes: the simple ones, \NNN (one to three octal digits) and \xHH (one or two
// hexadecimal digits); a backslash before anything else stays.
std::string Unescaped(std::string_view format) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '\\' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    const char c = format[++i];
    if (char simple = SimpleEscape(c)) {
      out += simple;
    } else if (c >= '0' && c <= '7') {
      unsigned value = 0;
      for (size_t n = 0; n < 3 && i < format.size() && format[i] >= '0' && format[i] <= '7'; ++n) {
        value = value * 8 + static_cast<unsigned>(format[i++] - '0');
      }
      out += static_cast<char>(value);
      --i;
    } else if (c == 'x' && i + 1 < format.size() && HexValue(format[i + 1]) >= 0) {
      unsigned value = 0;
      for (size_t n = 0; n < 2 && i + 1 < format.size() && HexValue(format[i + 1]) >= 0; ++n) {
        value = value * 16 + static_cast<unsigned>(HexValue(format[++i]));
      }
      out += static_cast<char>(value);
    } else {
      out += '\\';
      out += c;
    }
  }
  return out;
}

bool IsWhole(const char* text, const char* end) { return *text != 0 && *end == 0; }

// An integer in the C form (decimal, 0x hexadecimal, 0 octal), or a quote and the character
// after it, as printf(1) takes them.
bool ReadInteger(const char* text, long* value) {
  if ((text[0] == '\'' || text[0] == '"') && text[1] != 0) {
    *value = static_cast<unsigned char>(text[1]);
    return true;
  }
  char* end = nullptr;
  errno = 0;
  long long read = std::strtoll(text, &end, 0);
  if (errno == ERANGE || !IsWhole(text, end)) return false;
  *value = static_cast<long>(read);
  return true;
}

template <class Float>
bool ReadFloating(const char* text, Float* value) {
  const char* first = *text == '+' ? text + 1 : text;
  const char* last = first + std::strlen(first);
  std::from_chars_result r = std::from_chars(first, last, *value);
  return r.ec == std::errc() && r.ptr == last && last != first;
}

// The operands converted to the types the printer takes; texts and BCD records stay here.
template <Variant V>
class Arguments {
 public:
  using Unit = qxw32::UnitOf<V>;

  explicit Arguments(LocaleText& encoding) : encoding_(encoding) {}

  // The argument of kind from operand text (null: a missing operand, which is 0 or empty);
  // false after a report.
  bool Convert(ArgumentKind kind, const char* text, size_t number, PrintArgument* out) {
    out->kind = kind;
    const char* given = text != nullptr ? text : "";
    const char* zero = text != nullptr ? text : "0";
    switch (kind) {
      case ArgumentKind::kInt:
      case ArgumentKind::kLong: {
        long value = 0;
        if (!ReadInteger(zero, &value)) return NotANumber(number, given);
        out->integer = static_cast<int32_t>(value);
        return true;
      }
      case ArgumentKind::kDouble:
        return ReadFloating(zero, &out->real) || NotANumber(number, given);
      case ArgumentKind::kLongDouble:
        return ReadFloating(zero, &out->extended) || NotANumber(number, given);
      case ArgumentKind::kBCD: {
        double syntax = 0;
        if (!ReadFloating(zero, &syntax)) return NotANumber(number, given);
        QXBCD& bcd = bcds_.emplace_back();
        if (!Succeeded(QXN_StrBCD(QXN_GetSysLocale(), zero, &bcd), "ARGUMENT %zu \"%s\" is no BCD number", number,
                       given)) {
          return false;
        }
        out->address = &bcd;
        return true;
      }
      case ArgumentKind::kText:
      case ArgumentKind::kWideText: {
        std::string codes;
        if (!encoding_.In(given, "ARGUMENT " + std::to_string(number), &codes)) return false;
        std::basic_string<Unit>& kept = texts_.emplace_back(codes.size() / sizeof(Unit), Unit{0});
        std::memcpy(kept.data(), codes.data(), kept.size() * sizeof(Unit));
        out->address = kept.c_str();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  static bool NotANumber(size_t number, const char* text) {
    Error("ARGUMENT %zu \"%s\" is not a number", number, text);
    return false;
  }

  LocaleText& encoding_;
  std::list<std::basic_string<Unit>> texts_;  // lists, so that nothing kept moves
  std::list<QXBCD> bcds_;
};

// Prints the format once with its arguments into out, in the locale's codes.
template <Variant V>
void PrintOnce(const qxw32::CLocale* locale, const std::basic_string<qxw32::UnitOf<V>>& format,
               const PrintArgument* list, const ArgumentPlan& plan, std::string* out) {
  using Unit = qxw32::UnitOf<V>;
  std::vector<Unit> text(256);
  for (;;) {
    qxw32::ArgumentSource source(list, &plan);
    qxw32::PrintCounts counts = qxw32::PrintToString<V>(locale, text.data(), text.size(), format.c_str(), source);
    if (counts.units < text.size()) {
      out->append(reinterpret_cast<const char*>(text.data()), counts.units * sizeof(Unit));
      return;
    }
    text.resize(counts.units + 1);
  }
}

template <Variant V>
int PrintAll(HLOCALE h, LocaleText& encoding, const std::string& format_codes, const std::vector<const char*>& operands,
             std::string* out) {
  using Unit = qxw32::UnitOf<V>;
  const qxw32::CLocale* locale = qxw32::ToLocale(h);
  std::basic_string<Unit> format(format_codes.size() / sizeof(Unit) - 1, Unit{0});
  std::memcpy(format.data(), format_codes.data(), format.size() * sizeof(Unit));
  ArgumentPlan plan;
  qxw32::PlanArguments<V>(locale, format.c_str(), &plan);
  if (!plan.complete) {
    Error("FORMAT takes more than %zu arguments", qxw32::kMaxPlannedArguments);
    return kExitUsage;
  }
  for (size_t i = 0; i < plan.caller_count; ++i) {
    ArgumentKind kind = plan.caller_kinds[i];
    if (kind == ArgumentKind::kPointer || kind == ArgumentKind::kCount || kind == ArgumentKind::kShortCount) {
      Error("FORMAT holds %%p or %%n, which take an address that no argument can give");
      return kExitUsage;
    }
  }
  Arguments<V> arguments(encoding);
  size_t next = 0;
  do {
    std::vector<PrintArgument> list(plan.caller_count);
    for (size_t i = 0; i < plan.caller_count; ++i, ++next) {
      const char* operand = next < operands.size() ? operands[next] : nullptr;
      if (!arguments.Convert(plan.caller_kinds[i], operand, next + 1, &list[i])) return kExitFailure;
    }
    PrintOnce<V>(locale, format, list.data(), plan, out);
  } while (plan.caller_count != 0 && next < operands.size());
  if (next < operands.size()) Warning("ignoring excess arguments, starting with \"%s\"", operands[next]);
  return kExitOk;
}

int RunPrintf(std::span<char* const> args) {
  LocaleChoice choice;
  LocaleText encoding;
  const char* output = nullptr;
  std::vector<const char*> operands;
  Options options(kName, "[OPTION]... --locale NAME FORMAT [ARGUMENT]...",
                  "Prints the ARGUMENTs under FORMAT as _QXN_FmtStrPrintN does (QXW_ and QXM_ for a Wide or\n"
                  "Multibyte locale), under the locale's numeric and monetary conventions, like printf(1):\n"
                  "backslash escapes in FORMAT are read, numbers are given in the C form (12.5, -3, 0x1F,\n"
                  "1e3) and taken as the type their conversion reads, and FORMAT is used again while\n"
                  "ARGUMENTs remain. %M and %I print amounts of money, %' groups digits. Put -- before the\n"
                  "operands when one begins with -.");
  choice.Declare(options);
  encoding.Declare(options);
  options.Value('o', "output", "FILE", "write to FILE, not standard output", &output);
  options.Operands("FORMAT", 1, kAnyCount, &operands);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (choice.locale == nullptr) return options.UsageError("missing --locale NAME");
  ClientSession session;
  if (!session.ok()) return kExitFailure;
  HLOCALE h = nullptr;
  if (!choice.AddLibraries() || !choice.Open(choice.HeldCategories(QXC_NUMERIC | QXC_MONETARY | QXC_CTYPE), &h)) {
    return kExitFailure;
  }
  std::string codes, printed, text;
  int status = encoding.Ready(h, true) && encoding.In(Unescaped(operands[0]), "FORMAT", &codes) ? kExitOk : kExitFailure;
  if (status == kExitOk) {
    const std::vector<const char*> arguments(operands.begin() + 1, operands.end());
    QXLocaleDetails details{};
    QX_GetHlocaleInfo(h, &details);
    if (encoding.wide()) {
      status = PrintAll<Variant::kWide>(h, encoding, codes, arguments, &printed);
    } else if (details.variant == QX_VARIANT_MULTIBYTE) {
      status = PrintAll<Variant::kMulti>(h, encoding, codes, arguments, &printed);
    } else {
      status = PrintAll<Variant::kNarrow>(h, encoding, codes, arguments, &printed);
    }
  }
  if (status == kExitOk && !encoding.Out(printed, &text)) {
    Error("cannot write the printed text in the encoding");
    status = kExitFailure;
  }
  if (status == kExitOk) encoding.WarnMissing("the output");
  bool closed = Succeeded(QX_CloseLocale(&h), "cannot close locale \"%s\"", choice.locale);
  if (!session.Exit() || !closed) return kExitFailure;
  if (status != kExitOk) return status;
  if (!RedirectOutput(output)) return kExitUsage;
  WriteOut(text.data(), text.size());
  return kExitOk;
}

const Registration kRegistration(kName, "print numbers and amounts of money under a locale's conventions, like printf(1)",
                                 RunPrintf);

}  // namespace
}  // namespace qxw32_tool
