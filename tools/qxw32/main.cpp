#include <cstdio>
#include <span>
#include <string_view>

#include "subcommand.h"

int main(int argc, char** argv) {
  using qxw32_tool::FindSubcommand;
  std::string_view name = argc > 1 ? argv[1] : "help";
  if (name == "--help" || name == "-h") name = "help";
  const qxw32_tool::Subcommand* subcommand = FindSubcommand(name);
  if (subcommand == nullptr) {
    std::fprintf(stderr, "qxw32: unknown subcommand '%s'; 'qxw32 help' lists them\n", argv[1]);
    return qxw32_tool::kExitUsage;
  }
  std::span<char* const> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  return subcommand->run(args);
}
