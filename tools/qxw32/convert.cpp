// qxw32 convert: converts files (or standard input) between two encodings, like iconv, reading
// and writing a block at a time: character sets of the library ("Unicode" is 16-bit units in
// the host's byte order) or UTF-8. Characters without an equivalent in the target are counted
// and told of, as iconv -c does.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <qxw32.h>

#include "ctype/utf8.h"
#include "io.h"
#include "library_call.h"
#include "locale_choice.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"
#include "text_conversion.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "convert";
constexpr size_t kReadSize = 1 << 16;

struct Settings {
  const char* from = nullptr;
  const char* to = nullptr;
  const char* class_name = nullptr;  // DEFAULT
  const char* output = nullptr;
  LocaleChoice libraries;  // only its --library files
  std::vector<const char*> files;
};

// Where the conversion stands in the file being read, for messages.
struct Position {
  std::string file;
  unsigned long long line = 1;
  unsigned long long offset = 0;  // bytes before the held data

  // Moves past the first n bytes of data.
  void Advance(std::string_view data, size_t n) {
    for (size_t i = 0; i < n; ++i) line += data[i] == '\n' ? 1 : 0;
    offset += n;
  }
};

std::string HexBytes(std::string_view bytes) {
  std::string text;
  for (unsigned char b : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, text.empty() ? "%02X" : " %02X", b);
    text += digits;
  }
  return text;
}

// Tells what became of the characters without an equivalent; answers the exit status.
int ReportMissing(const TextConversion& conversion) {
  const unsigned long long n = conversion.missing();
  if (n == 0) return kExitOk;
  const bool dropped = std::strcmp(conversion.fate(), "dropped") == 0;
  Error("%llu character%s had no equivalent in %s and %s %s%s", n, n == 1 ? "" : "s", conversion.to(),
        n == 1 ? "was" : "were", conversion.fate(),
        dropped ? "; --class SUBLATIN or REPLACEWITH keeps a trace" : "");
  return kExitFailure;
}

// Answers the exit status: a refused or malformed character, or characters without equivalent,
// are a failure; input that cannot be read (or output that cannot be written) is trouble.
int Convert(const Settings& settings) {
  TextConversion conversion;
  if (!conversion.Open(settings.from, settings.to, settings.class_name)) return kExitFailure;
  const char* class_name = settings.class_name != nullptr ? settings.class_name : "DEFAULT";
  Input input(settings.files);
  std::vector<char> chunk(kReadSize);
  std::string held, out;
  Position position;
  for (;;) {
    const size_t got = input.Read(chunk.data(), chunk.size());
    const bool at_end = got == 0;
    if (!at_end && input.name() != position.file) position = Position{input.name()};
    held.append(chunk.data(), got);
    out.clear();
    const TextConversion::Result result = conversion.Convert(held, at_end, &out);
    if (!WriteOut(out.data(), out.size())) return kExitUsage;
    position.Advance(held, result.at);
    switch (result.outcome) {
      case TextConversion::Outcome::kDone: break;
      case TextConversion::Outcome::kBreak:
        Error("%s:%llu: character %llu, at byte offset %llu, has no equivalent in %s under %s", position.file.c_str(),
              position.line, result.character + 1, position.offset, settings.to, class_name);
        return kExitFailure;
      case TextConversion::Outcome::kMalformed:
        if (IsUtf8(settings.from)) {
          const std::string_view rest = std::string_view(held).substr(result.at);
          Error("%s:%llu: malformed UTF-8 at byte offset %llu (%s); a --class handles it as a character without "
                "equivalent",
                position.file.c_str(), position.line, position.offset,
                HexBytes(rest.substr(0, qxw32::utf8::Decode(rest).length)).c_str());
        } else {
          Error("%s: the input ends inside a character", position.file.c_str());
        }
        return kExitFailure;
      case TextConversion::Outcome::kFailed: return kExitFailure;
    }
    position.Advance(std::string_view(held).substr(result.at), result.used - result.at);
    held.erase(0, result.used);
    if (at_end) break;
  }
  if (input.failed()) return kExitUsage;
  return ReportMissing(conversion);
}

int RunConvert(std::span<char* const> args) {
  Settings settings;
  Options options(kName, "[OPTION]... [FILE]...",
                  "Converts the FILEs, one after another, from one encoding to another, like iconv: a\n"
                  "character set of the library or UTF-8. With no FILE, or when FILE is -, reads standard\n"
                  "input. Unicode text is 16-bit units in the host's byte order. A character the target\n"
                  "lacks is handled as the conversion class says, and the characters without equivalent\n"
                  "are counted: when there were any, the count goes to standard error and the exit status\n"
                  "is 1. Malformed UTF-8 input is an error, unless a --class is given, which handles it\n"
                  "as a character without equivalent. 'qxw32 charsets' lists the sets and the classes.");
  options.Value('f', "from", "SET", "the encoding of the input: a character set or UTF-8 (required)", &settings.from);
  options.Value('t', "to", "SET", "the encoding of the output: a character set or UTF-8 (required)", &settings.to);
  options.Value(0, "class", "CLASS", "the conversion class (default DEFAULT)", &settings.class_name);
  settings.libraries.DeclareLibraries(options);
  options.Value('o', "output", "FILE", "write to FILE, not standard output", &settings.output);
  options.Operands("FILE", 0, kAnyCount, &settings.files);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (settings.from == nullptr || settings.to == nullptr) return options.UsageError("missing --from SET or --to SET");
  ClientSession session;
  if (!session.ok() || !settings.libraries.AddLibraries()) return kExitFailure;
  if (!RedirectOutput(settings.output)) return kExitUsage;
  int status = Convert(settings);
  if (!session.Exit()) return kExitFailure;
  return status;
}

const Registration kRegistration(kName, "convert text between character sets, like iconv", RunConvert);

}  // namespace
}  // namespace qxw32_tool
