// qxw32 localedef: compiles POSIX locale sources into a locale library file, one locale from
// the command line or every locale of a manifest.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "library/writer/library_writer.h"
#include "subcommand.h"
#include "tools/localedef/locale_compiler.h"
#include "tools/localedef/manifest.h"

namespace qxw32_tool {
namespace {

namespace ld = qxw32::localedef;

constexpr std::string_view kName = "localedef";
constexpr const char* kUsage =
    "usage: qxw32 localedef -i SOURCE -f CHARMAP --name BASE [--record NAME]... "
    "[--variant narrow|wide|multibyte] [--collation-module FILE] [--search DIR]... [--quiet] OUTPUT\n"
    "       qxw32 localedef --manifest FILE [--search DIR]... [--quiet] OUTPUT\n"
    "--collation-module makes every collate record of the locale name the extension module FILE\n"
    "in place of collation tables; --quiet reports errors only, not warnings.\n";

struct Options {
  ld::LocaleBuild build;
  std::string manifest;
  std::vector<std::string> search_path;
  std::string output;
  std::string collation_module;
  bool quiet = false;
};

bool ParseOptions(std::span<char* const> args, Options* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view word = args[i];
    bool has_value = i + 1 < args.size();
    auto value = [&]() { return std::string(args[++i]); };
    if ((word == "-i" || word == "--source") && has_value) {
      options->build.source = value();
    } else if ((word == "-f" || word == "--charmap") && has_value) {
      options->build.charmap = value();
    } else if (word == "--name" && has_value) {
      options->build.base_name = value();
    } else if (word == "--record" && has_value) {
      options->build.record_names.push_back(value());
    } else if (word == "--variant" && has_value) {
      std::string variant = value();
      if (!ld::ParseVariant(variant, &options->build.variant)) {
        std::fprintf(stderr, "qxw32 localedef: unknown variant '%s'\n", variant.c_str());
        return false;
      }
    } else if (word == "--collation-module" && has_value) {
      options->collation_module = value();
    } else if (word == "--manifest" && has_value) {
      options->manifest = value();
    } else if (word == "--search" && has_value) {
      options->search_path.push_back(value());
    } else if (word == "--quiet") {
      options->quiet = true;
    } else if (!word.empty() && word[0] != '-' && options->output.empty()) {
      options->output = std::string(word);
    } else {
      return false;
    }
  }
  if (options->output.empty()) return false;
  bool single = !options->build.source.empty() || !options->build.charmap.empty() || !options->build.base_name.empty();
  if (options->manifest.empty()) {
    if (!options->collation_module.empty()) {
      options->build.collation_modules[options->build.base_name] = options->collation_module;
      for (const std::string& name : options->build.record_names) {
        options->build.collation_modules[name] = options->collation_module;
      }
    }
    return !options->build.source.empty() && !options->build.charmap.empty() && !options->build.base_name.empty();
  }
  return !single && options->build.record_names.empty() && options->collation_module.empty();
}

int RunLocaledef(std::span<char* const> args) {
  Options options;
  if (!ParseOptions(args, &options)) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  ld::Diagnostics diagnostics;
  diagnostics.set_echo(true);
  diagnostics.set_echo_warnings(!options.quiet);
  std::vector<ld::LocaleBuild> builds;
  if (options.manifest.empty()) {
    builds.push_back(options.build);
  } else if (!ld::ReadManifest(options.manifest, diagnostics, &builds)) {
    return kExitFailure;
  }
  std::vector<std::string> search_path = options.search_path;
  for (const std::string& dir : ld::SourceReader::DefaultSearchPath()) search_path.push_back(dir);
  ld::LocaleCompiler compiler(search_path);
  qxw32::writer::LibraryPlan library;
  for (const ld::LocaleBuild& build : builds) {
    qxw32::writer::LocalePlan locale;
    if (compiler.Compile(build, diagnostics, &locale)) library.locales.push_back(std::move(locale));
  }
  if (diagnostics.failed()) {
    std::fprintf(stderr, "qxw32 localedef: %zu error(s); %s not written\n", diagnostics.error_count(),
                 options.output.c_str());
    return kExitFailure;
  }
  // Written beside the output and renamed, so a failed write never leaves a broken library.
  std::string partial = options.output + ".partial";
  if (!qxw32::writer::WriteLibraryFile(library, partial) || std::rename(partial.c_str(), options.output.c_str()) != 0) {
    std::remove(partial.c_str());
    std::fprintf(stderr, "qxw32 localedef: cannot write %s\n", options.output.c_str());
    return kExitFailure;
  }
  return kExitOk;
}

const Registration kRegistration(kName, "compile POSIX locale sources into a locale library file "
                                 "(-i SOURCE -f CHARMAP --name BASE OUTPUT, or --manifest FILE OUTPUT)",
                                 RunLocaledef);

}  // namespace
}  // namespace qxw32_tool
