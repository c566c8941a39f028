#include <cstdio>
#include <span>
#include <string_view>

#include "io.h"
#include "report.h"
#include "subcommand.h"

int main(int argc, char** argv) {
  using namespace qxw32_tool;
  std::string_view name = argc > 1 ? argv[1] : "help";
  std::span<char* const> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  int status = kExitOk;
  if (name == "--version") {
    PrintVersion(stdout);
  } else {
    if (name == "--help" || name == "-h") name = "help";
    const Subcommand* subcommand = FindSubcommand(name);
    if (subcommand == nullptr) {
      Error("unknown subcommand '%s'", argv[1]);
      std::fputs("Try 'qxw32 help' for the list of subcommands.\n", stderr);
      return kExitUsage;
    }
    status = subcommand->run(args);
  }
  // Output that could not be written is a failure of the whole run, whatever came before.
  return FinishOutput() ? status : kExitUsage;
}
