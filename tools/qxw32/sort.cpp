// qxw32 sort --library FILE --locale NAME [--by-key]: the lines of standard input in the
// locale's collation order, compared with QXN_StrCollate or, with --by-key, by their sort keys.
// Lines that collate equal keep their input order.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "collate_locale.h"
#include "library_call.h"
#include "subcommand.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "sort";

int RunSort(std::span<char* const> args) {
  CollateOptions options;
  if (!ParseCollateOptions(kName, args, &options)) return kExitUsage;
  bool by_key = false;
  for (std::string_view flag : options.flags) {
    if (flag != "--by-key") {
      std::fprintf(stderr, "qxw32 sort: unknown option %.*s\n", static_cast<int>(flag.size()), flag.data());
      return kExitUsage;
    }
    by_key = true;
  }
  if (!options.operands.empty()) {
    std::fprintf(stderr, "qxw32 sort: unexpected argument %s\n", options.operands[0]);
    return kExitUsage;
  }
  ClientSession session(kName);
  if (!session.ok()) return kExitFailure;
  std::vector<std::string> lines;
  {
    CollateLocale locale(kName, options);
    if (!locale.ok()) return kExitFailure;
    for (std::string line; std::getline(std::cin, line);) lines.push_back(line);
    if (by_key) {
      std::vector<std::pair<std::string, size_t>> keyed;
      keyed.reserve(lines.size());
      for (size_t i = 0; i < lines.size(); ++i) keyed.emplace_back(locale.Key(lines[i]), i);
      std::stable_sort(keyed.begin(), keyed.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      std::vector<std::string> sorted;
      sorted.reserve(lines.size());
      for (const auto& entry : keyed) sorted.push_back(std::move(lines[entry.second]));
      lines = std::move(sorted);
    } else {
      HLOCALE h = locale.handle();
      std::stable_sort(lines.begin(), lines.end(), [h](const std::string& a, const std::string& b) {
        return QXN_StrCollate(h, a.c_str(), b.c_str()) < 0;
      });
    }
  }
  if (!session.Exit()) return kExitFailure;
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return kExitOk;
}

const Registration kRegistration(kName, "sort the lines of standard input under a locale of a library file "
                                 "(--library FILE --locale NAME [--by-key])", RunSort);

}  // namespace
}  // namespace qxw32_tool
