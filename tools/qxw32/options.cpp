/*
 * Turns declared options into the tables getopt_long reads and hands each parsed value back to the
 * subcommand's variables. Flag, Value, List and Custom differ in the take callback they store;
 * Parse builds its tables from options_, calls take for each option it meets, and deals with the
 * operands last. A long-only option is known by its index in options_, so the vector must stay
 * unchanged while Parse loops. Callbacks and operands_ hold plain pointers, so the variables they
 * point to must outlive Parse, and the values stored are pointers into the argument words, not
 * copies.
 */
#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <utility>

#include "report.h"
#include "subcommand.h"

namespace qxw32_tool {
namespace {

// getopt_long answers an option's short name, or this plus its index for a long-only option.
constexpr int kLongOnly = 256;

// Splits at '\n' without copying, so the text must outlive the views. "a\n\nb\n" gives "a", "" and
// "b": inner empty lines are kept, and a final newline adds none.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    // The last line may have no newline, and removing more characters than the view holds would be
    // undefined, hence the limit.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

}  // namespace

Options::Options(std::string_view subcommand, std::string usage, std::string about)
    : subcommand_(subcommand), usage_(std::move(usage)), about_(std::move(about)) {}

void Options::Add(Option option) { options_.push_back(std::move(option)); }

void Options::Flag(char short_name, const char* long_name, const char* help, bool* value) {
  // The assignment yields true, so it sets the flag and accepts it at once. The argument is
  // ignored, being null for an option without a value.
  Add({short_name, long_name, nullptr, help, [value](const char*) { return *value = true; }});
}

void Options::Value(char short_name, const char* long_name, const char* value_name, const char* help,
                    const char** value) {
  Add({short_name, long_name, value_name, help, [value](const char* v) {
         *value = v;
         return true;
       }});
}

void Options::List(char short_name, const char* long_name, const char* value_name, const char* help,
                   std::vector<const char*>* values) {
  Add({short_name, long_name, value_name, help, [values](const char* v) {
         values->push_back(v);
         return true;
       }});
}

void Options::Custom(char short_name, const char* long_name, const char* value_name, const char* help,
                     std::function<bool(const char* value)> accept) {
  Add({short_name, long_name, value_name, help, std::move(accept)});
}

void Options::Operands(const char* name, size_t min, size_t max, std::vector<const char*>* operands) {
  operand_name_ = name;
  min_operands_ = min;
  max_operands_ = max;
  operands_ = operands;
}

// Values from 256 up are an index into options_, lower ones a short name, so the two cannot
// collide: a long-only option at index 2 answers 258.
const Options::Option* Options::OptionOf(int value) const {
  if (value >= kLongOnly && static_cast<size_t>(value - kLongOnly) < options_.size()) {
    return &options_[static_cast<size_t>(value - kLongOnly)];
  }
  for (const Option& option : options_) {
    // Long-only options have a short name of 0, and optopt is 0 for an unknown long name; without
    // the first test the two would match.
    if (option.short_name != 0 && option.short_name == value) return &option;
  }
  return nullptr;
}

std::string Options::NameOf(const Option& option) const {
  return option.long_name != nullptr ? std::string("--") + option.long_name : std::string("-") + option.short_name;
}

int Options::UsageError(const std::string& text) const {
  Error("%s", text.c_str());
  std::fprintf(stderr, "Try 'qxw32 %s --help' for more information.\n", subcommand_.c_str());
  return kExitUsage;
}

// getopt_long's own messages are off, so that every mistake reads in the tool's one form; this
// tells what the word that getopt_long refused was wrong with. optopt holds the option's value
// for a long option given a value it does not take, the letter for an unknown short option, and
// 0 for an unknown or ambiguous long name.
int Options::ReportRefused(std::string_view word) const {
  const Option* known = OptionOf(optopt);
  if (optopt != 0 && (known == nullptr || !word.starts_with("--"))) {
    return UsageError(std::string("unrecognized option '-") + static_cast<char>(optopt) + "'");
  }
  // For example --quiet=x, where optopt is the 'q' of a flag.
  if (known != nullptr) return UsageError("option '" + NameOf(*known) + "' doesn't allow an argument");
  // Cuts the dashes and any value: in "--ver=1" the '=' is at 5, so 3 characters remain, "ver".
  std::string_view name = word.substr(2, word.find('=') == std::string_view::npos ? word.npos : word.find('=') - 2);
  std::string candidates;
  size_t count = 0;
  // An ambiguous name is told from an unknown one by counting the long names it begins: "--ver"
  // fits both --verbose and --version where a subcommand declares the former.
  for (const Option& option : options_) {
    if (option.long_name != nullptr && std::string_view(option.long_name).starts_with(name)) {
      candidates += " '--" + std::string(option.long_name) + "'";
      ++count;
    }
  }
  if (count > 1) return UsageError("option '--" + std::string(name) + "' is ambiguous; possibilities:" + candidates);
  return UsageError("unrecognized option '--" + std::string(name) + "'");
}

// Call this once per object: it adds its own two options each time, and their callbacks point to
// locals that end with the call.
std::optional<int> Options::Parse(std::span<char* const> args) {
  bool help = false, version = false;
  Flag('h', "help", "show this help and exit", &help);
  Flag(0, "version", "show the version and exit", &version);

  std::string short_names = ":";  // ':' first: a missing value is told from an unknown option
  std::vector<option> long_options;
  for (size_t i = 0; i < options_.size(); ++i) {
    const Option& o = options_[i];
    // The long name gets the same value as the short one, so either spelling leads OptionOf to the
    // same entry.
    int value = o.short_name != 0 ? o.short_name : kLongOnly + static_cast<int>(i);
    if (o.short_name != 0) {
      short_names += o.short_name;
      if (o.value_name != nullptr) short_names += ':';
    }
    if (o.long_name != nullptr) {
      long_options.push_back({o.long_name, o.value_name != nullptr ? required_argument : no_argument, nullptr, value});
    }
  }
  // getopt_long finds the end of the table by an entry of zeros.
  long_options.push_back({nullptr, 0, nullptr, 0});

  // getopt_long permutes its vector, so it works on a copy headed by a program name.
  std::string program = "qxw32 " + subcommand_;
  std::vector<char*> argv = {program.data()};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(nullptr);
  // The closing null is not counted.
  const int argc = static_cast<int>(argv.size() - 1);
  optind = 0;  // glibc starts afresh, whatever an earlier parse left
  opterr = 0;
  for (;;) {
    const int value = getopt_long(argc, argv.data(), short_names.c_str(), long_options.data(), nullptr);
    if (value == -1) break;
    if (value == '?') return ReportRefused(argv[static_cast<size_t>(optind - 1)]);
    if (value == ':') {
      // Named as it was written: the long name when the word was one.
      const Option* option = OptionOf(optopt);
      // An option lacks its value only as the last word, which getopt_long has already stepped
      // past.
      std::string_view written = argv[static_cast<size_t>(optind - 1)];
      std::string name = option == nullptr             ? std::string(written)
                         : written.starts_with("--") ? NameOf(*option)
                                                     : std::string("-") + option->short_name;
      return UsageError("option '" + name + "' requires an argument");
    }
    const Option* option = OptionOf(value);
    if (option == nullptr) return UsageError("cannot read the options");
    // Only a Custom callback can refuse. Its option needs a value name, so that optarg is not null
    // in the message.
    if (!option->take(optarg)) {
      return UsageError(std::string("invalid argument '") + optarg + "' for '" + NameOf(*option) + "'");
    }
  }
  // Handled after the loop but before the operands are counted: --help works without the required
  // operands, yet a mistake among the options is still reported first.
  if (help) {
    PrintHelp(stdout);
    return kExitOk;
  }
  if (version) {
    PrintVersion(stdout);
    return kExitOk;
  }
  // The permutation has moved the operands to the end, from optind up to argc.
  const size_t count = static_cast<size_t>(argc - optind);
  if (count > max_operands_) {
    // Names the first operand too many: with a maximum of 1 and operands "a b", that is "b".
    return UsageError(std::string("unexpected argument '") + argv[static_cast<size_t>(optind) + max_operands_] + "'");
  }
  if (count < min_operands_) return UsageError(std::string("missing ") + operand_name_ + " operand");
  // Without a call to Operands this is null, and the maximum of 0 has already turned away any
  // operand.
  if (operands_ != nullptr) operands_->assign(argv.begin() + optind, argv.begin() + argc);
  return std::nullopt;
}

// Prints the option list in two passes, because the help column can be placed only when the widest
// name is known. names and options_ share their indices.
void Options::PrintHelp(std::FILE* out) const {
  std::vector<std::string_view> usage = Lines(usage_);
  for (size_t i = 0; i < usage.size(); ++i) {
    std::fprintf(out, "%s qxw32 %s %.*s\n", i == 0 ? "Usage:" : "  or: ", subcommand_.c_str(),
                 static_cast<int>(usage[i].size()), usage[i].data());
  }
  for (std::string_view line : Lines(about_)) std::fprintf(out, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fprintf(out, "\nOptions:\n");
  std::vector<std::string> names;
  size_t width = 0;
  for (const Option& o : options_) {
    // Blanks take the place of a missing short name and its comma, so the long names line up: "-o,
    // --output=FILE" above "    --record=NAME".
    std::string name = o.short_name != 0 ? std::string("-") + o.short_name : "  ";
    if (o.long_name != nullptr) name += std::string(o.short_name != 0 ? ", " : "  ") + "--" + o.long_name;
    if (o.value_name != nullptr) name += std::string(o.long_name != nullptr ? "=" : " ") + o.value_name;
    width = std::max(width, name.size());
    names.push_back(std::move(name));
  }
  for (size_t i = 0; i < options_.size(); ++i) {
    std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), names[i].c_str(), options_[i].help);
  }
}

}  // namespace qxw32_tool
