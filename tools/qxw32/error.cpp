// qxw32 error: the name and message of status codes, as the tool shows them in its errors.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "error_messages.h"
#include "frame/status_names.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "error";

// A status as a decimal number or, with 0x, a hexadecimal one; false for anything else.
bool ParseStatus(const char* text, int32_t* status) {
  // The prefix is stripped here, so 0x alone leaves no digits and is refused by the next test.
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* digits = hex ? text + 2 : text;
  // strtoul would skip blanks and accept a minus sign, so the first character is checked
  // beforehand. The hexadecimal range also lets through characters between the digits and the
  // letters, but strtoul stops at those and the test of end refuses them.
  if (*digits < '0' || *digits > (hex ? 'f' : '9')) return false;  // no sign, no blank
  // strtoul sets errno on overflow but does not clear it on success, so it must start at 0.
  errno = 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(digits, &end, hex ? 16 : 10);
  // The upper limit keeps the value within int32_t, so the cast cannot make it negative.
  if (errno != 0 || *end != '\0' || value > 0x7FFFFFFFul) return false;
  *status = static_cast<int32_t>(value);
  return true;
}

int RunError(std::span<char* const> args) {
  std::vector<const char*> codes;
  Options options(kName, "[OPTION]... CODE...",
                  "Prints the name and the message of each status CODE, given in decimal or as 0x and\n"
                  "hexadecimal digits (773 or 0x305). The messages come from the message module of the\n"
                  "language of LC_ALL, LC_MESSAGES or LANG, else the English one.");
  options.Operands("CODE", 1, kAnyCount, &codes);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  std::vector<int32_t> statuses;
  for (const char* code : codes) {
    int32_t status = 0;
    // All codes are parsed before the first is printed, so one malformed code means no output at
    // all.
    if (!ParseStatus(code, &status)) return options.UsageError(std::string("'") + code + "' is not a status code number");
    statuses.push_back(status);
  }
  if (!HaveErrorMessages()) Warning("no message module was found; names only");
  int exit = kExitOk;
  for (int32_t status : statuses) {
    // An unknown number does not end the run: the remaining codes are still printed, and only the
    // exit status tells of it.
    if (qxw32::StatusName(status) == nullptr) {
      Error("0x%X is no status code of the library", static_cast<unsigned>(status));
      exit = kExitFailure;
      continue;
    }
    std::printf("%s\n", StatusText(status).c_str());
  }
  return exit;
}

const Registration kRegistration(kName, "print the name and message of status codes", RunError);

}  // namespace
}  // namespace qxw32_tool
