// qxw32 key --library FILE --locale NAME STRING: the sort key of STRING under the locale, in
// hex, one unit per group (two digits Narrow, four Multibyte), without the terminator.
#include <cstdio>
#include <string>

#include "collate_locale.h"
#include "library_call.h"
#include "subcommand.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "key";

int RunKey(std::span<char* const> args) {
  CollateOptions options;
  if (!ParseCollateOptions(kName, args, &options)) return kExitUsage;
  if (!options.flags.empty() || options.operands.size() != 1) {
    std::fprintf(stderr, "qxw32 key: usage: qxw32 key --library FILE --locale NAME STRING\n");
    return kExitUsage;
  }
  ClientSession session(kName);
  if (!session.ok()) return kExitFailure;
  std::string text;
  {
    CollateLocale locale(kName, options);
    if (!locale.ok()) return kExitFailure;
    std::string key = locale.Key(options.operands[0]);
    for (size_t i = 0; i < key.size(); ++i) {
      if (i != 0 && i % locale.unit_bytes() == 0) text += ' ';
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(key[i]));
      text += digits;
    }
  }
  if (!session.Exit()) return kExitFailure;
  std::printf("%s\n", text.c_str());
  return kExitOk;
}

const Registration kRegistration(kName, "print the sort key of a string under a locale of a library file, in hex "
                                 "(--library FILE --locale NAME STRING)", RunKey);

}  // namespace
}  // namespace qxw32_tool
