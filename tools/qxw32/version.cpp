// qxw32 version: the library's version bytes and build stamp.
#include <cstdio>
#include <string>

#include <qxw32.h>

#include "options.h"
#include "report.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {

// Formats the library's version bytes in two ways: PrintVersion writes a short dotted version with
// the license notice to a stream the caller picks, and RunVersion prints a labelled table to
// stdout. RunVersion parses its options first, then checks the library's three pointers before
// reading through them.
void PrintVersion(std::FILE* out) {
  const unsigned char* version = _QX_GetAPIVersion();
  std::fprintf(out, "qxw32 %u.%u.%u\nLicense: MIT. This is free software: you are free to change and redistribute it.\n",
               version[0], version[1], version[2]);
}

namespace {

constexpr std::string_view kName = "version";

int RunVersion(std::span<char* const> args) {
  Options options(kName, "[OPTION]...", "Prints the library's version, its flag byte and its build date.");
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  const unsigned char* version = _QX_GetAPIVersion();
  const char* date = _QX_GetAPIDate();
  const char* time = _QX_GetAPITime();
  if (version == nullptr || date == nullptr || time == nullptr) {
    Error("the library gave no version or build stamp");
    return kExitFailure;
  }
  // Each part is an unsigned char, so the longest text is "255.255.255", 11 characters plus the
  // terminator.
  char number[16];
  std::snprintf(number, sizeof number, "%u.%u.%u", version[0], version[1], version[2]);
  char flags[8];
  // The fourth byte is kept out of the dotted number and shown as two hex digits, so 5 prints as
  // 0x05.
  std::snprintf(flags, sizeof flags, "0x%02X", version[3]);

  Table table({}, {Align::kLeft, Align::kLeft});
  table.AddRow({"version", number});
  table.AddRow({"flags", flags});
  table.AddRow({"built", std::string(date) + " " + time});
  table.Print(stdout);
  return kExitOk;
}

const Registration kRegistration(kName, "print the library's version and build date", RunVersion);

}  // namespace
}  // namespace qxw32_tool
