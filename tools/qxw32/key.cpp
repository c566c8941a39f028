// qxw32 key [OPTION]... STRING...: the sort key of each STRING under a locale, in hex, without
// the terminator: each byte as two digits, Multibyte units high byte first, so that keys order
// as their texts do. With --lines, the operands are files and each of their lines gets a key.
#include <cstdio>
#include <string>
#include <vector>

#include "collate_locale.h"
#include "io.h"
#include "library_call.h"
#include "locale_choice.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "key";

// The key of text as one line of hex; false once the output fails.
bool WriteKey(CollateLocale& locale, const std::string& text, std::string* key) {
  key->clear();
  locale.AppendKey(text.c_str(), key);
  std::string line;
  for (unsigned char byte : *key) {
    char digits[4];
    std::snprintf(digits, sizeof digits, line.empty() ? "%02X" : " %02X", byte);
    line += digits;
  }
  line += '\n';
  return WriteOut(line.data(), line.size());
}

int WriteKeys(CollateLocale& locale, bool lines, const std::vector<const char*>& operands) {
  std::string key;
  if (!lines) {
    for (const char* text : operands) {
      if (!WriteKey(locale, text, &key)) break;
    }
    return kExitOk;
  }
  Input input(operands);
  for (std::string line; input.ReadLine(&line);) {
    // The library's key ends at a NUL byte; a key of part of the line would mislead.
    if (line.find('\0') != std::string::npos) {
      Error("%s:%zu: the line holds a NUL byte, which would end it as text", input.name().c_str(),
            input.line_number());
      return kExitFailure;
    }
    if (!WriteKey(locale, line, &key)) break;
  }
  return input.failed() ? kExitUsage : kExitOk;
}

int RunKey(std::span<char* const> args) {
  LocaleChoice choice;
  bool lines = false;
  const char* output = nullptr;
  std::vector<const char*> operands;
  Options options(kName, "[OPTION]... STRING...\n[OPTION]... --lines [FILE]...",
                  "Prints the sort key of each STRING under a locale in hex, one line each, a byte at a\n"
                  "time; keys compare byte by byte as their strings collate. With --lines, prints the key\n"
                  "of each line of the FILEs (standard input when there are none, or for -).");
  choice.Declare(options);
  options.Flag(0, "lines", "take the operands as files and print the key of each of their lines", &lines);
  options.Value('o', "output", "FILE", "write to FILE, not standard output", &output);
  options.Operands("STRING", 0, kAnyCount, &operands);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (choice.locale == nullptr) return options.UsageError("missing --locale NAME");
  if (!lines && operands.empty()) return options.UsageError("missing STRING operand");
  ClientSession session;
  if (!session.ok()) return kExitFailure;
  int status;
  {
    CollateLocale locale(choice);
    if (!locale.ok()) return kExitFailure;
    if (!RedirectOutput(output)) return kExitUsage;
    status = WriteKeys(locale, lines, operands);
  }
  if (!session.Exit()) return kExitFailure;
  return status;
}

const Registration kRegistration(kName, "print the sort keys of strings or lines under a locale, in hex", RunKey);

}  // namespace
}  // namespace qxw32_tool
