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
#include "locale_text.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "key";

// The key of text as one line of hex. Answers kExitOk, kExitFailure after reporting text that is
// none of the encoding, or kExitUsage once the output fails.
int WriteKey(CollateLocale& locale, LocaleText& encoding, std::string_view text, const std::string& where,
             std::string* key) {
  std::string codes;
  if (!encoding.In(text, where, &codes)) return kExitFailure;
  key->clear();
  locale.AppendKey(codes.data(), key);
  std::string line;
  for (unsigned char byte : *key) {
    char digits[4];
    std::snprintf(digits, sizeof digits, line.empty() ? "%02X" : " %02X", byte);
    line += digits;
  }
  line += '\n';
  return WriteOut(line.data(), line.size()) ? kExitOk : kExitUsage;
}

int WriteKeys(CollateLocale& locale, LocaleText& encoding, bool lines, const std::vector<const char*>& operands) {
  std::string key;
  int status = kExitOk;
  if (!lines) {
    for (size_t i = 0; i < operands.size() && status == kExitOk; ++i) {
      status = WriteKey(locale, encoding, operands[i], "STRING " + std::to_string(i + 1), &key);
    }
  } else {
    Input input(operands);
    for (std::string line; status == kExitOk && input.ReadLine(&line);) {
      // The library's key ends at a NUL byte; a key of part of the line would mislead.
      if (line.find('\0') != std::string::npos) {
        Error("%s:%zu: the line holds a NUL byte, which would end it as text", input.name().c_str(),
              input.line_number());
        return kExitFailure;
      }
      status = WriteKey(locale, encoding, line, input.name() + ":" + std::to_string(input.line_number()), &key);
    }
    if (input.failed()) return kExitUsage;
  }
  encoding.WarnMissing("the keys");
  return status == kExitUsage ? kExitOk : status;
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
  LocaleText encoding;
  choice.Declare(options);
  encoding.Declare(options);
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
    if (!encoding.Ready(locale.handle(), false)) return kExitFailure;
    if (!RedirectOutput(output)) return kExitUsage;
    status = WriteKeys(locale, encoding, lines, operands);
  }
  if (!session.Exit()) return kExitFailure;
  return status;
}

const Registration kRegistration(kName, "print the sort keys of strings or lines under a locale, in hex", RunKey);

}  // namespace
}  // namespace qxw32_tool
