// qxw32 localedef: compiles POSIX locale sources into a locale library file, one locale from
// the command line or every locale of a manifest.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/writer/library_writer.h"
#include "options.h"
#include "progress.h"
#include "report.h"
#include "subcommand.h"
#include "tools/localedef/library_output.h"
#include "tools/localedef/locale_compiler.h"
#include "tools/localedef/manifest.h"

namespace qxw32_tool {
namespace {

namespace ld = qxw32::localedef;

constexpr std::string_view kName = "localedef";

// What the command line asks for. RunLocaledef compiles build when manifest is empty and the
// locales of the manifest otherwise; search_path holds the --search directories alone, without the
// default ones.
struct Settings {
  ld::LocaleBuild build;
  std::string manifest;
  std::vector<std::string> search_path;
  std::string output;
  bool quiet = false;
};

// Nothing when the command line is sound, else the exit status after a report.
std::optional<int> ParseCommandLine(std::span<char* const> args, Settings* settings) {
  std::vector<const char*> outputs;
  // These stay null when their option is not given, which is how the checks after Parse tell a
  // missing option from a given one.
  const char* source = nullptr;
  const char* charmap = nullptr;
  const char* base_name = nullptr;
  const char* manifest = nullptr;
  const char* collation_module = nullptr;
  std::vector<const char*> records, search;
  Options options(kName,
                  "[OPTION]... -i SOURCE -f CHARMAP --name BASE OUTPUT\n"
                  "[OPTION]... --manifest FILE OUTPUT",
                  "Compiles POSIX locale sources into the locale library file OUTPUT: one locale from the\n"
                  "command line, or every locale a manifest lists. Sources and charmaps are found by name\n"
                  "in the machine's directories (charmaps may be gzip-compressed) or given as paths.\n"
                  "Errors name the file and line; OUTPUT is written only when there are none.\n"
                  "With --collation-module every collate record of the locale names the module; a\n"
                  "manifest gives one to a single record as NAME=FILE.");
  options.Value('i', "source", "SOURCE", "the locale source to compile", &source);
  options.Value('f', "charmap", "CHARMAP", "the charmap of the locale's character set", &charmap);
  options.Value(0, "name", "BASE", "the locale's name in the library, e.g. de_DE.DOS850", &base_name);
  options.List(0, "record", "NAME", "a further name the locale's records go under (repeatable)", &records);
  // The callback writes into settings while Parse is still running, unlike the options above,
  // which are copied over afterwards.
  options.Custom(0, "variant", "VARIANT", "narrow, wide or multibyte (default: from the charmap)",
                 [settings](const char* v) { return ld::ParseVariant(v, &settings->build.variant); });
  options.Value(0, "collation-module", "FILE", "collate through the extension module FILE, not tables",
                &collation_module);
  options.Value(0, "manifest", "FILE", "compile every locale that FILE lists", &manifest);
  options.List(0, "search", "DIR", "look for sources and charmaps in DIR first (repeatable)", &search);
  options.Flag('q', "quiet", "report errors only, not warnings, and show no progress", &settings->quiet);
  options.Operands("OUTPUT", 1, 1, &outputs);
  // A status also comes back after --help, so a caller must not take every early return for a
  // mistake.
  if (std::optional<int> exit = options.Parse(args)) return exit;
  ld::LocaleBuild& build = settings->build;
  if (source != nullptr) build.source = source;
  if (charmap != nullptr) build.charmap = charmap;
  if (base_name != nullptr) build.base_name = base_name;
  build.record_names.assign(records.begin(), records.end());
  settings->search_path.assign(search.begin(), search.end());
  // Parse has made sure of exactly one operand, so the first element exists.
  settings->output = outputs[0];
  // Any option that describes one locale counts here. --search and --quiet do not, so they go
  // together with --manifest.
  const bool single = source != nullptr || charmap != nullptr || base_name != nullptr || !records.empty() ||
                      collation_module != nullptr;
  // The map is keyed by record name, so the module is entered once for the base name and once for
  // each further name: --name A --record B gives entries for A and B. Without a base name there is
  // no key, and the check below reports it or the manifest conflict.
  if (collation_module != nullptr && base_name != nullptr) {
    build.collation_modules[build.base_name] = collation_module;
    for (const std::string& name : build.record_names) build.collation_modules[name] = collation_module;
  }
  if (manifest != nullptr) {
    if (single) return options.UsageError("--manifest takes no -i, -f, --name, --record or --collation-module");
    settings->manifest = manifest;
  } else if (source == nullptr || charmap == nullptr || base_name == nullptr) {
    return options.UsageError("missing -i SOURCE, -f CHARMAP or --name BASE (or --manifest FILE)");
  }
  return std::nullopt;
}

// Gathers the builds, compiles them all, and writes the library only if no error was recorded.
// Compile and manifest errors end in kExitFailure, a failed write in kExitUsage.
int RunLocaledef(std::span<char* const> args) {
  Settings settings;
  if (std::optional<int> exit = ParseCommandLine(args, &settings)) return *exit;
  // With a progress line the messages are written between its updates, not into it.
  Progress progress(settings.quiet);
  ld::Diagnostics diagnostics;
  // Either the diagnostics print themselves or report_new prints them, never both: echo is on
  // exactly when no progress line is shown.
  diagnostics.set_echo(!progress.shown());
  diagnostics.set_echo_warnings(!settings.quiet);
  // Index of the first message not yet printed. With 3 printed and 5 stored, report_new prints the
  // last two, so it can be called repeatedly without repeating a message.
  size_t reported = 0;
  auto report_new = [&]() {
    if (!progress.shown()) return;
    progress.Clear();
    for (; reported < diagnostics.messages().size(); ++reported) {
      std::fprintf(stderr, "%s\n", diagnostics.messages()[reported].c_str());
    }
  };
  std::vector<ld::LocaleBuild> builds;
  if (settings.manifest.empty()) {
    builds.push_back(settings.build);
  } else if (!ld::ReadManifest(settings.manifest, diagnostics, &builds)) {
    // Needed before this early return, or the manifest's messages would stay unprinted while a
    // progress line is in use.
    report_new();
    return kExitFailure;
  }
  // The --search directories go in ahead of the default ones, because the order of the list is the
  // order of preference.
  std::vector<std::string> search_path = settings.search_path;
  for (const std::string& dir : ld::SourceReader::DefaultSearchPath()) search_path.push_back(dir);
  ld::LocaleCompiler compiler(search_path);
  qxw32::writer::LibraryPlan library;
  // Receives an index into builds, so builds must not change while CompileAll runs. Index 0 of 3
  // shows as "1 of 3"; a single locale shows no count.
  auto started = [&](size_t i) {
    if (builds.size() > 1) {
      progress.Show("compiling locale " + std::to_string(i + 1) + " of " + std::to_string(builds.size()) + ": " +
                    builds[i].base_name);
    }
  };
  for (std::optional<qxw32::writer::LocalePlan>& locale : compiler.CompileAll(builds, diagnostics, 0, started)) {
    // A locale without a plan is passed over here; whether the run failed is decided by
    // diagnostics below.
    if (locale) library.locales.push_back(std::move(*locale));
  }
  report_new();
  progress.Clear();
  // Tested before anything is written, so that a failed compilation leaves an existing output file
  // as it was.
  if (diagnostics.failed()) {
    Error("%zu error(s); %s not written", diagnostics.error_count(), settings.output.c_str());
    return kExitFailure;
  }
  std::string reason;
  progress.Show("writing " + settings.output);
  if (!ld::WriteLibraryOutput(library, settings.output, &reason)) {
    progress.Clear();
    Error("%s; %s not written", reason.c_str(), settings.output.c_str());
    return kExitUsage;
  }
  return kExitOk;
}

// Ties the name to RunLocaledef; main finds the subcommand by that name and calls its run
// function.
const Registration kRegistration(kName, "compile POSIX locale sources into a locale library file", RunLocaledef);

}  // namespace
}  // namespace qxw32_tool
