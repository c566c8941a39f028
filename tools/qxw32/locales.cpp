// qxw32 locales: the three system locales, their full names and the names of their categories.
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <qxw32.h>

#include "library_call.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "locales";

// Each variant has its own function for its system locale; pairing it with a label lets
// DescribeLocale treat them all alike.
struct SystemLocale {
  const char* variant;
  HLOCALE (*get)();
};

constexpr std::array<SystemLocale, 3> kSystemLocales = {{
    {"Narrow", QXN_GetSysLocale},
    {"Wide", QXW_GetSysLocale},
    {"Multibyte", QXM_GetSysLocale},
}};

struct CategoryColumn {
  const char* heading;
  unsigned short bit;
};

// The order here sets both the headings in RunLocales and the cells in DescribeLocale, which keeps
// them in line. The array size is fixed by the library's count: an entry left out would compile
// with a null heading, which cannot be made into a string.
constexpr std::array<CategoryColumn, QX_CATEGORY_COUNT> kCategories = {{
    {"collate", QXC_COLLATE},
    {"ctype", QXC_CTYPE},
    {"time", QXC_TIME},
    {"monetary", QXC_MONETARY},
    {"numeric", QXC_NUMERIC},
    {"messages", QXC_MESSAGE},
    {"soundex", QXC_soundex},
    {"userdef", QXC_userdef},
}};

// Appends the cells in heading order: variant, full name, then one per category. After false the
// row may be partly filled, and the caller drops it.
bool DescribeLocale(const SystemLocale& locale, std::vector<std::string>& row) {
  HLOCALE h = locale.get();
  if (h == nullptr) {
    Error("the %s system locale does not exist", locale.variant);
    return false;
  }
  row.emplace_back(locale.variant);

  char full_name[QX_FULL_LOCALE_NAME_SIZE] = {};
  if (!Succeeded(QX_GetFullLocaleName(h, full_name), "cannot read the full name of the %s system locale",
                 locale.variant)) {
    return false;
  }
  row.push_back(TextOf(full_name));

  for (const CategoryColumn& category : kCategories) {
    // Declared inside the loop so that no category starts with the name of the one before.
    char category_name[QX_LOCALE_NAME_SIZE] = {};
    if (!Succeeded(QX_GetFullCategoryName(h, category.bit, category_name),
                   "cannot read the %s category name of the %s system locale", category.heading, locale.variant)) {
      return false;
    }
    row.push_back(TextOf(category_name));
  }
  return true;
}

int RunLocales(std::span<char* const> args) {
  Options options(kName, "[OPTION]...",
                  "Lists the Narrow, Wide and Multibyte system locales: their full names and the names of\n"
                  "their categories.");
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  ClientSession session;
  if (!session.ok()) return kExitFailure;

  std::vector<std::string> header = {"variant", "full name"};
  for (const CategoryColumn& category : kCategories) header.emplace_back(category.heading);
  // The size has to be read before header is moved into the table on the next statement.
  std::vector<Align> alignments(header.size(), Align::kLeft);
  Table table(std::move(header), std::move(alignments));
  for (const SystemLocale& locale : kSystemLocales) {
    std::vector<std::string> row;
    if (!DescribeLocale(locale, row)) return kExitFailure;
    table.AddRow(std::move(row));
  }
  // The session ends before anything is printed, so a failure here or in a row leaves no partial
  // table on standard output.
  if (!session.Exit()) return kExitFailure;
  table.Print(stdout);
  return kExitOk;
}

const Registration kRegistration(kName, "list the system locales and their categories",
                                 RunLocales);

}  // namespace
}  // namespace qxw32_tool
