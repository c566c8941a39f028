// qxw32 help [SUBCOMMAND]: the list of subcommands, or the help of one.
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "help";

int RunHelp(std::span<char* const> args) {
  std::vector<const char*> operands;
  Options options(kName, "[SUBCOMMAND]", "Lists the subcommands, or shows the help of one.");
  options.Operands("SUBCOMMAND", 0, 1, &operands);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (!operands.empty()) {
    // Help for one subcommand is obtained by running it with --help as its sole argument, so the
    // text comes from the options it declares itself and its exit status is passed on. For "help
    // help" this enters RunHelp a second time, where Parse handles --help and returns before any
    // operand is looked at.
    const Subcommand* subcommand = FindSubcommand(operands[0]);
    if (subcommand == nullptr) return options.UsageError(std::string("unknown subcommand '") + operands[0] + "'");
    // The argument list holds pointers to writable characters, so the word is a local array and
    // not a literal; it outlives the call.
    char help[] = "--help";
    char* help_args[] = {help};
    return subcommand->run(std::span<char* const>(help_args));
  }
  std::printf(
      "Usage: qxw32 SUBCOMMAND [OPTION]... [ARGUMENT]...\n"
      "The command-line tool of the qxw32 locale library: lists its locales, character sets and\n"
      "language drivers, sorts, converts and maps text under its locales, and compiles locale\n"
      "library files.\n\nSubcommands:\n");
  Table table({}, {Align::kLeft, Align::kLeft});
  for (const Subcommand& subcommand : AllSubcommands()) {
    table.AddRow({std::string(subcommand.name), std::string(subcommand.summary)});
  }
  table.Print(stdout, "  ");
  // The exit statuses are written out by hand here and have to agree with kExitOk, kExitFailure
  // and kExitUsage.
  std::printf(
      "\n'qxw32 SUBCOMMAND --help' (or 'qxw32 help SUBCOMMAND') shows the options of one.\n\n"
      "Options:\n"
      "  -h, --help     show this help and exit\n"
      "      --version  show the version and exit\n\n"
      "Exit status: 0 on success, 1 when a library call fails or data is refused, 2 when the\n"
      "command line is wrong or a file cannot be read or written.\n");
  return kExitOk;
}

const Registration kRegistration(kName, "list the subcommands, or show the help of one", RunHelp);

}  // namespace
}  // namespace qxw32_tool
