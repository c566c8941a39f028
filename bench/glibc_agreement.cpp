// A measurement, not a benchmark: every locale of the shipped manifest compiled by the
// project's compiler and by the C library's localedef from the same source, compared on real
// text of the locale's language (every message catalog of the machine in that language, its
// lines and words and one-character edits of them). Per locale it prints the share of pairs
// whose order agrees with strcoll_l (pairs where the C library's strcoll_l and strxfrm_l
// disagree aside, and those with characters the source leaves undefined, which the C library
// weighs all alike), the share our sort keys order as our compare does, and the share of
// character occurrences whose classes agree with isw*_l. Wide locales are measured on the text
// of their own scripts.
//
//   build-bench/bench/glibc_agreement [--manifest FILE] [--pairs N] [--locale BASE-NAME]...
//
// It needs the C library's localedef (Debian's locales package) and takes some minutes for
// the whole manifest.
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "library/writer/library_writer.h"
#include "qxw32.h"
#include "tests/glibc_agreement.h"
#include "tools/localedef/charmap.h"
#include "tools/localedef/locale_compiler.h"
#include "tools/localedef/locale_scripts.h"
#include "tools/localedef/manifest.h"
#include "tools/localedef/source_reader.h"
#include "tools/localedef/target_charset.h"

namespace {

using namespace qxw32;
using namespace qxw32::agreement;

// The message catalogs of a locale's language: of "pt_BR", "pt" and (for English) "en_GB",
// the directory whose catalogs hold the most text.
std::string LanguageDir(const std::string& source) {
  std::string full = source.substr(0, source.find('.'));
  std::string language = full.substr(0, full.find('_'));
  std::vector<std::string> candidates = {full, language};
  if (language == "en") candidates.push_back("en_GB");
  std::string best = language;
  std::uintmax_t most = 0;
  for (const std::string& candidate : candidates) {
    std::error_code error;
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/locale/" + candidate + "/LC_MESSAGES", error)) {
      bytes += entry.file_size(error);
    }
    if (bytes > most) {
      most = bytes;
      best = candidate;
    }
  }
  return best;
}

struct Peer {
  std::string dir;
  locale_t locale = static_cast<locale_t>(0);
};

Peer CompileWithGlibc(const std::string& root, const localedef::LocaleBuild& build, int serial) {
  Peer peer;
  std::string charmap = build.variant == Variant::kWide ? "UTF-8" : build.charmap;
  // A name without a dot, which newlocale would read as a code set.
  std::string name = "peer" + std::to_string(serial);
  // -c: a charmap that lacks some of the source's characters is a warning the C library's
  // localedef otherwise takes as a failure.
  std::string command =
      "localedef -c -i " + build.source + " -f " + charmap + " " + root + "/" + name + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  if (!WIFEXITED(status) || !std::filesystem::exists(root + "/" + name)) return peer;
  setenv("LOCPATH", root.c_str(), 1);
  peer.locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
  unsetenv("LOCPATH");
  return peer;
}

const char* VariantName(Variant v) { return v == Variant::kWide ? "wide" : v == Variant::kMulti ? "multibyte" : "narrow"; }

}  // namespace

int main(int argc, char** argv) {
  std::string manifest = QXW32_SOURCE_DIR "/data/locales.manifest";
  size_t pairs = 30000;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--manifest" && i + 1 < argc) {
      manifest = argv[++i];
    } else if (arg == "--pairs" && i + 1 < argc) {
      pairs = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--locale" && i + 1 < argc) {
      only.push_back(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--manifest FILE] [--pairs N] [--locale BASE-NAME]...\n", argv[0]);
      return 2;
    }
  }
  localedef::Diagnostics diagnostics;
  std::vector<localedef::LocaleBuild> builds;
  if (!localedef::ReadManifest(manifest, diagnostics, &builds)) {
    for (const std::string& m : diagnostics.messages()) std::fprintf(stderr, "%s\n", m.c_str());
    return 1;
  }
  char pattern[] = "/tmp/qxw32-agreement-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  if (_QX_InitClient(1, 1, 1) != QXERR_OK) return 1;
  localedef::LocaleCompiler compiler;
  localedef::SourceReader reader(localedef::SourceReader::DefaultSearchPath());
  std::map<std::string, std::vector<std::u32string>> texts;

  std::printf("| locale | variant | text items | pairs | C library self-contradicted | with undefined characters | "
              "agree with strcoll_l | keys as compare | characters | classes agree |\n"
              "|---|---|---|---|---|---|---|---|---|---|\n");
  int serial = 0;
  for (localedef::LocaleBuild build : builds) {
    if (!only.empty() && std::find(only.begin(), only.end(), build.base_name) == only.end()) continue;
    build.record_names.clear();
    build.collation_modules.clear();
    localedef::Diagnostics quiet;
    writer::LocalePlan plan;
    localedef::Charmap charmap;
    localedef::LocaleSource source;
    if (!compiler.Compile(build, quiet, &plan) || !charmap.Load(build.charmap, quiet) ||
        !reader.Read(build.source, quiet, &source)) {
      std::printf("| %s | %s | our compile failed |\n", build.base_name.c_str(), VariantName(build.variant));
      continue;
    }
    writer::LibraryPlan library;
    library.locales.push_back(plan);
    std::string path = root + "/ours" + std::to_string(serial++) + ".qxl";
    HLOCALE ours = nullptr;
    if (!writer::WriteLibraryFile(library, path) || QX_SetLocaleLibrary(path.c_str(), 1) != QXERR_OK ||
        QX_OpenLocale(&ours, QXC_ALL, build.base_name.c_str()) != QXERR_OK) {
      std::printf("| %s | %s | our locale does not open |\n", build.base_name.c_str(), VariantName(build.variant));
      continue;
    }
    Peer peer = CompileWithGlibc(root, build, serial);
    if (peer.locale == static_cast<locale_t>(0)) {
      std::printf("| %s | %s | the C library's localedef failed |\n", build.base_name.c_str(),
                  VariantName(build.variant));
      QX_CloseLocale(&ours);
      continue;
    }
    std::string language = LanguageDir(build.source);
    if (texts.count(language) == 0) texts[language] = LinesAndWords(LanguageTexts(language), 20261224);
    localedef::LocaleScripts scripts = localedef::LocaleScripts::Of(source);
    localedef::TargetCharset target(charmap, build.variant);
    const localedef::CategorySource* collate = source.Find("LC_COLLATE");
    std::set<char32_t> undefined = collate != nullptr ? UndefinedCharacters(*collate, target) : std::set<char32_t>();
    LocaleComparison comparison(build.variant, charmap, ours, peer.locale, scripts, std::move(undefined));
    Tally tally = comparison.Run(texts[language], pairs);
    std::printf("| %s | %s | %zu | %zu | %zu | %zu (%zu alike) | %.3f%% | %.3f%% | %zu | %.3f%% |\n",
                build.base_name.c_str(), VariantName(build.variant), texts[language].size(), tally.pairs,
                tally.self_contradicted, tally.undefined, tally.undefined_agree, tally.CompareShare(), tally.KeyShare(),
                tally.characters, tally.ClassShare());
    for (const std::string& line : tally.shown) std::fprintf(stderr, "  %s: %s\n", build.base_name.c_str(), line.c_str());
    std::fflush(stdout);
    freelocale(peer.locale);
    QX_CloseLocale(&ours);
  }
  QX_Exit();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
