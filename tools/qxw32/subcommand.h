// The registry of the tool's subcommands. Each subcommand lives in its own file and registers
// itself with a file-scope Registration, so adding one touches no other file:
//
//   const Registration kRegistration(kName, "one line for the list of 'qxw32 help'", RunSort);
//
// Its run function reads its command line with Options (options.h), reports with Error or
// Succeeded (report.h), and writes to standard output, which main checks and closes
// (FinishOutput, io.h) after it returns.
#ifndef QXW32_TOOLS_QXW32_SUBCOMMAND_H_
#define QXW32_TOOLS_QXW32_SUBCOMMAND_H_

#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

namespace qxw32_tool {

// Exit statuses shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a library call failed, or the data was refused
// The command line was wrong, or a file could not be read or written (as for GNU sort).
inline constexpr int kExitUsage = 2;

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

// "qxw32 VERSION" and the licence, as --version prints them.
void PrintVersion(std::FILE* out);

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_SUBCOMMAND_H_
