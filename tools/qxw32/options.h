// The command line of a subcommand, read with getopt_long. Every subcommand declares its
// options here, so they all take the same forms and answer --help alike:
//
//   int RunSort(std::span<char* const> args) {
//     bool reverse = false;
//     const char* output = nullptr;
//     std::vector<const char*> files;
//     Options options(kName, "[OPTION]... [FILE]...", "Sort the lines of the FILEs ...");
//     options.Flag('r', "reverse", "reverse the order", &reverse);
//     options.Value('o', "output", "FILE", "write to FILE, not standard output", &output);
//     options.Operands("FILE", 0, kAnyCount, &files);
//     if (std::optional<int> exit = options.Parse(args)) return *exit;
//     ...
//   }
//
// Parse takes -x VALUE, -xVALUE, --name VALUE, --name=VALUE, unique abbreviations of long
// names, clustered flags (-ru), "--" before operands that start with "-", and operands among
// the options. It adds -h/--help (the usage and every option on standard output, exit 0) and
// --version (exit 0). A mistake is reported as "qxw32: error: ..." followed by a pointer to
// --help, and Parse answers exit status 2 (kExitUsage). A short name of 0 means the option is
// long only; the help lists options in the order they were declared.
#ifndef QXW32_TOOLS_QXW32_OPTIONS_H_
#define QXW32_TOOLS_QXW32_OPTIONS_H_

#include <cstddef>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qxw32_tool {

inline constexpr size_t kAnyCount = std::numeric_limits<size_t>::max();

class Options {
 public:
  // usage: what follows "qxw32 SUBCOMMAND" in the usage line; lines after the first are other
  // forms. about: the text under the usage, lines separated by '\n'.
  Options(std::string_view subcommand, std::string usage, std::string about);

  // A flag: *value becomes true when it is given.
  void Flag(char short_name, const char* long_name, const char* help, bool* value);
  // An option with a value: *value receives the last one given.
  void Value(char short_name, const char* long_name, const char* value_name, const char* help,
             const char** value);
  // An option that may be repeated: each value is appended.
  void List(char short_name, const char* long_name, const char* value_name, const char* help,
            std::vector<const char*>* values);
  // An option whose value the subcommand checks: accept answers false for a value it refuses,
  // which Parse reports as an invalid argument.
  void Custom(char short_name, const char* long_name, const char* value_name, const char* help,
              std::function<bool(const char* value)> accept);
  // The operands: between min and max of them, named name in messages.
  void Operands(const char* name, size_t min, size_t max, std::vector<const char*>* operands);

  // Nothing when the subcommand should go on, otherwise the status to exit with: 0 after --help
  // or --version, kExitUsage after a reported mistake.
  std::optional<int> Parse(std::span<char* const> args);

  // Reports a mistake on the command line that Parse could not see ("qxw32: error: TEXT" and the
  // pointer to --help) and answers kExitUsage.
  int UsageError(const std::string& text) const;

  void PrintHelp(std::FILE* out) const;

 private:
  struct Option {
    char short_name;
    const char* long_name;
    const char* value_name;  // null for a flag
    const char* help;
    std::function<bool(const char*)> take;  // answers false for a value it refuses
  };

  void Add(Option option);
  // The option of a getopt_long result value.
  const Option* OptionOf(int value) const;
  std::string NameOf(const Option& option) const;
  int ReportRefused(std::string_view word) const;

  std::string subcommand_;
  std::string usage_;
  std::string about_;
  std::vector<Option> options_;
  const char* operand_name_ = nullptr;
  size_t min_operands_ = 0;
  size_t max_operands_ = 0;
  std::vector<const char*>* operands_ = nullptr;
};

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_OPTIONS_H_
