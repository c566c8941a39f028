// The registry of the tool's subcommands. Each subcommand lives in its own file and registers
// itself with a file-scope Registration, so adding one touches no other file.
#ifndef QXW32_TOOLS_QXW32_SUBCOMMAND_H_
#define QXW32_TOOLS_QXW32_SUBCOMMAND_H_

#include <span>
#include <string_view>
#include <vector>

namespace qxw32_tool {

// Exit statuses shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a library call failed
inline constexpr int kExitUsage = 2;    // the command line was wrong

// args holds the words after the subcommand's name.
using RunFunction = int (*)(std::span<char* const> args);

struct Subcommand {
  std::string_view name;
  std::string_view summary;  // one line, shown by "qxw32 help"
  RunFunction run;
};

// Sorted by name.
std::vector<Subcommand> AllSubcommands();
const Subcommand* FindSubcommand(std::string_view name);

class Registration {
 public:
  Registration(std::string_view name, std::string_view summary, RunFunction run);
};

// For subcommands that take no arguments: reports extra words on stderr.
bool ExpectNoArguments(std::string_view subcommand, std::span<char* const> args);

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_SUBCOMMAND_H_
