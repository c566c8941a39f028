// qxw32 help: the list of subcommands.
#include <cstdio>
#include <string>

#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "help";

int RunHelp(std::span<char* const> args) {
  if (!ExpectNoArguments(kName, args)) return kExitUsage;
  std::printf("usage: qxw32 <subcommand>\n\nsubcommands:\n");
  Table table({}, {Align::kLeft, Align::kLeft});
  for (const Subcommand& subcommand : AllSubcommands()) {
    table.AddRow({std::string(subcommand.name), std::string(subcommand.summary)});
  }
  table.Print(stdout, "  ");
  return kExitOk;
}

const Registration kRegistration(kName, "list the subcommands", RunHelp);

}  // namespace
}  // namespace qxw32_tool
