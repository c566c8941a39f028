// qxw32 sort [OPTION]... [FILE]...: the lines of the FILEs in a locale's collation order,
// compared with the locale's compare, with --platform through the host's, or, with --by-key,
// by their sort keys. Lines that collate
// equal keep their input order.
//
// The input is kept once, in one block, each line closed by a terminator in place of its
// newline; a line costs a pointer more, and with --by-key its key and a record. The library
// compares text up to its terminator, so a line that holds a NUL byte is refused rather than
// compared by a part of it. Input in another encoding than the locale's code page (--encoding,
// or any input of a Wide locale) is compared in a second block, converted line by line, and
// written as it was read.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "collate_locale.h"
#include "io.h"
#include "library_call.h"
#include "locale_choice.h"
#include "locale_text.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "sort";

struct Settings {
  LocaleChoice choice;
  LocaleText text;
  bool by_key = false;
  bool platform = false;
  bool reverse = false;
  bool unique = false;
  const char* output = nullptr;
  std::vector<const char*> files;
};

// Reads every file into data and closes each line with a terminator; the lines' starts go to
// *lines in input order. Answers the exit status, after a report when it is not kExitOk.
int ReadLines(const std::vector<const char*>& files, std::string* data, std::vector<const char*>* lines) {
  Input input(files);
  for (size_t start = 0; input.ReadFile(data); start = data->size()) {
    if (size_t nul = data->find('\0', start); nul != std::string::npos) {
      const size_t line = static_cast<size_t>(std::count(data->begin() + static_cast<long>(start),
                                                         data->begin() + static_cast<long>(nul), '\n')) + 1;
      Error("%s:%zu: the line holds a NUL byte, which would end it as text; nothing is sorted",
            input.name().c_str(), line);
      return kExitFailure;
    }
  }
  if (input.failed()) return kExitUsage;
  // Every file's text ends with a newline (Input::ReadFile adds one), so each line finds its own.
  lines->reserve(static_cast<size_t>(std::count(data->begin(), data->end(), '\n')));
  for (size_t at = 0; at < data->size(); ++at) {
    lines->push_back(data->data() + at);
    at = data->find('\n', at);
    (*data)[at] = '\0';
  }
  return kExitOk;
}

// A line and where its key lies in the block of keys.
struct Keyed {
  const char* line;
  size_t key_at;
  size_t key_bytes;
};

// Sorts the lines by compare, or by key with the compare deciding between keys that may have
// been cut; with unique, keeps the first line of each run that collates equal.
void SortLines(CollateLocale& locale, const Settings& settings, std::vector<const char*>* lines) {
  const int sign = settings.reverse ? -1 : 1;
  if (!settings.by_key) {
    auto before = [&](const char* a, const char* b) { return sign * locale.Compare(a, b) < 0; };
    std::stable_sort(lines->begin(), lines->end(), before);
    if (settings.unique) {
      lines->erase(std::unique(lines->begin(), lines->end(),
                               [&](const char* a, const char* b) { return locale.Compare(a, b) == 0; }),
                   lines->end());
    }
    return;
  }
  std::string keys;
  std::vector<Keyed> keyed;
  keyed.reserve(lines->size());
  for (const char* line : *lines) {
    const size_t at = keys.size();
    const size_t units = locale.AppendKey(line, &keys);
    keyed.push_back({line, at, units * locale.unit_bytes()});
  }
  lines->clear();
  lines->shrink_to_fit();
  const size_t cut = CollateLocale::kMaxKeyUnits * locale.unit_bytes();
  auto order = [&](const Keyed& a, const Keyed& b) {
    int o = std::memcmp(keys.data() + a.key_at, keys.data() + b.key_at, std::min(a.key_bytes, b.key_bytes));
    if (o == 0) o = a.key_bytes < b.key_bytes ? -1 : a.key_bytes > b.key_bytes ? 1 : 0;
    // Keys of the longest length may have been cut where the lines still differ.
    if (o == 0 && a.key_bytes == cut) o = locale.Compare(a.line, b.line);
    return o;
  };
  std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) { return sign * order(a, b) < 0; });
  if (settings.unique) {
    keyed.erase(std::unique(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) { return order(a, b) == 0; }),
                keyed.end());
  }
  lines->reserve(keyed.size());
  for (const Keyed& entry : keyed) lines->push_back(entry.line);
}

// Sorts lines by their text in the locale's codes, kept in a block of their own; false after
// reporting a line that is no text of the input's encoding.
bool SortConverted(CollateLocale& locale, Settings& settings, std::vector<const char*>* lines) {
  std::string codes_block, codes;
  std::vector<size_t> starts;
  starts.reserve(lines->size());
  for (size_t i = 0; i < lines->size(); ++i) {
    if (!settings.text.In((*lines)[i], "line " + std::to_string(i + 1) + " of the input", &codes)) return false;
    starts.push_back(codes_block.size());
    codes_block += codes;
  }
  std::vector<const char*> converted;
  converted.reserve(starts.size());
  for (size_t start : starts) converted.push_back(codes_block.data() + start);
  SortLines(locale, settings, &converted);
  settings.text.WarnMissing("the comparison");
  // The converted texts lie in input order, so a text's place in the block tells its line.
  std::vector<const char*> sorted;
  sorted.reserve(converted.size());
  for (const char* text : converted) {
    const size_t start = static_cast<size_t>(text - codes_block.data());
    sorted.push_back((*lines)[static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), start) - starts.begin())]);
  }
  *lines = std::move(sorted);
  return true;
}

int RunSort(std::span<char* const> args) {
  Settings settings;
  Options options(kName, "[OPTION]... [FILE]...",
                  "Writes the lines of the FILEs, one after another, in the collation order of a locale.\n"
                  "With no FILE, or when FILE is -, reads standard input. Lines that collate equal keep\n"
                  "their input order. A line that holds a NUL byte is refused. The lines are compared in\n"
                  "the locale's code page, converted from --encoding when that is another one.");
  settings.choice.Declare(options);
  settings.text.Declare(options);
  options.Flag(0, "by-key", "compare the lines' sort keys, built once per line", &settings.by_key);
  options.Flag(0, "platform", "compare through the host's comparison under the locale's host identifier",
               &settings.platform);
  options.Flag('r', "reverse", "reverse the order", &settings.reverse);
  options.Flag('u', "unique", "write only the first of the lines that collate equal", &settings.unique);
  options.Value('o', "output", "FILE", "write to FILE, which may be one of the inputs, not standard output",
                &settings.output);
  options.Operands("FILE", 0, kAnyCount, &settings.files);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (settings.choice.locale == nullptr) return options.UsageError("missing --locale NAME");
  // The host's comparison has no sort keys of its own.
  if (settings.platform && settings.by_key) return options.UsageError("--platform and --by-key exclude each other");

  ClientSession session;
  if (!session.ok()) return kExitFailure;
  std::string data;
  std::vector<const char*> lines;
  {
    CollateLocale locale(settings.choice);
    if (!locale.ok()) return kExitFailure;
    if (settings.platform) locale.CompareThroughHost();
    if (!settings.text.Ready(locale.handle(), false)) return kExitFailure;
    if (int status = ReadLines(settings.files, &data, &lines); status != kExitOk) return status;
    if (settings.text.converts()) {
      if (!SortConverted(locale, settings, &lines)) return kExitFailure;
    } else {
      SortLines(locale, settings, &lines);
    }
  }
  if (!session.Exit()) return kExitFailure;
  // The output opens only now, so that it may be one of the inputs.
  if (!RedirectOutput(settings.output)) return kExitUsage;
  for (const char* line : lines) {
    if (!WriteOut(line, std::strlen(line)) || !WriteOut("\n", 1)) break;
  }
  return kExitOk;
}

const Registration kRegistration(kName, "sort lines in the collation order of a locale", RunSort);

}  // namespace
}  // namespace qxw32_tool
