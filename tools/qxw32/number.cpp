// qxw32 number [OPTION]... --locale NAME TEXT...: what StrLong and StrDouble read out of each
// TEXT under the locale's numeric and monetary conventions, or the status they answer. The
// TEXTs are in the --encoding (by default UTF-8 for a Wide locale and the locale's own code
// page otherwise) and reach the scanners in the locale's codes.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <qxw32.h>

#include "frame/status_names.h"
#include "io.h"
#include "library_call.h"
#include "locale_choice.h"
#include "locale_text.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "number";

struct Reading {
  int32_t long_status;
  int32_t long_value;
  int32_t double_status;
  double double_value;
};

// codes: the text in the locale's codes, terminated, as LocaleText gives it.
Reading Read(HLOCALE h, bool wide, const std::string& codes) {
  Reading r{};
  QXLocaleDetails details{};
  QX_GetHlocaleInfo(h, &details);
  if (wide) {
    std::u16string units(codes.size() / 2, u'\0');
    std::memcpy(units.data(), codes.data(), units.size() * 2);
    r.long_status = QXW_StrLong(h, units.c_str(), &r.long_value);
    r.double_status = QXW_StrDouble(h, units.c_str(), &r.double_value);
  } else if (details.variant == QX_VARIANT_MULTIBYTE) {
    r.long_status = QXM_StrLong(h, codes.c_str(), &r.long_value);
    r.double_status = QXM_StrDouble(h, codes.c_str(), &r.double_value);
  } else {
    r.long_status = QXN_StrLong(h, codes.c_str(), &r.long_value);
    r.double_status = QXN_StrDouble(h, codes.c_str(), &r.double_value);
  }
  return r;
}

// The value, or the status by name when there is none (a table cell has no room for the
// message); a double as the shortest text that reads back as the same double.
std::string Cell(int32_t status, const std::string& value) {
  if (status == QXERR_OK) return value;
  const char* name = qxw32::StatusName(status);
  return name != nullptr ? name : StatusText(status);
}

std::string DoubleText(double value) {
  char text[40];
  std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
  return std::string(text, r.ptr);
}

int RunNumber(std::span<char* const> args) {
  LocaleChoice choice;
  LocaleText encoding;
  const char* output = nullptr;
  std::vector<const char*> texts;
  Options options(kName, "[OPTION]... --locale NAME TEXT...",
                  "Prints what QXN_StrLong and QXN_StrDouble (QXW_ and QXM_ for a Wide or Multibyte locale)\n"
                  "read out of each TEXT under the locale's numeric and monetary conventions: one row per\n"
                  "TEXT, with the value each read or the status it answered. Put -- before the TEXTs when\n"
                  "one begins with -.");
  choice.Declare(options);
  encoding.Declare(options);
  options.Value('o', "output", "FILE", "write to FILE, not standard output", &output);
  options.Operands("TEXT", 1, kAnyCount, &texts);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (choice.locale == nullptr) return options.UsageError("missing --locale NAME");
  ClientSession session;
  if (!session.ok()) return kExitFailure;
  HLOCALE h = nullptr;
  if (!choice.AddLibraries() || !choice.Open(choice.HeldCategories(QXC_NUMERIC | QXC_MONETARY | QXC_CTYPE), &h)) return kExitFailure;
  Table table({"text", "StrLong", "StrDouble"}, {Align::kLeft, Align::kRight, Align::kRight});
  bool read = encoding.Ready(h, false);
  for (size_t i = 0; read && i < texts.size(); ++i) {
    std::string codes;
    read = encoding.In(texts[i], "TEXT " + std::to_string(i + 1), &codes);
    if (!read) break;
    Reading r = Read(h, encoding.wide(), codes);
    table.AddRow({texts[i], Cell(r.long_status, std::to_string(r.long_value)),
                  Cell(r.double_status, DoubleText(r.double_value))});
  }
  if (read) encoding.WarnMissing("the numbers read");
  bool closed = Succeeded(QX_CloseLocale(&h), "cannot close locale \"%s\"", choice.locale);
  if (!session.Exit() || !closed || !read) return kExitFailure;
  if (!RedirectOutput(output)) return kExitUsage;
  table.Print(stdout);
  return kExitOk;
}

const Registration kRegistration(kName, "print the numbers StrLong and StrDouble read out of texts under a locale",
                                 RunNumber);

}  // namespace
}  // namespace qxw32_tool
