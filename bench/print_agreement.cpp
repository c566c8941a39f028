// A measurement, not a benchmark: the printer against the C library.
// - snprintf: random (format, value) pairs of the conversions both have, under the C locale and
//   under de_DE, fr_FR and en_US (the CP1252 compiles of both), after the printer's rules
//   (tests/print_agreement.h); the identical share and how often each rule applied.
// - The round trip: random doubles printed with %.17g and %'.17g, read back by QXN_StrDouble.
// - strfmon_l: amounts printed with %'M and %'I against strfmon_l's %n and %i, under every
//   locale of the shipped manifest compiled by both (Wide ones by the C library in UTF-8), with
//   each difference put in the first class that explains it (see Classify).
//
//   build-bench/bench/print_agreement [--pairs N] [--amounts N] [--manifest FILE] [--locale BASE-NAME]...
//
// It needs the C library's localedef (Debian's locales package); the whole manifest takes some
// minutes.
#include <iconv.h>
#include <locale.h>
#include <monetary.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "library/writer/library_writer.h"
#include "library/writer/slot_text.h"
#include "qxw32.h"
#include "tests/print_agreement.h"
#include "tools/localedef/locale_compiler.h"
#include "tools/localedef/manifest.h"

namespace {

using namespace qxw32;

std::string Root() {
  static const std::string root = [] {
    char pattern[] = "/tmp/qxw32-print-agreement-XXXXXX";
    return std::string(mkdtemp(pattern) != nullptr ? pattern : "/tmp");
  }();
  return root;
}

// The C library's compile of source with charmap; (locale_t)0 when it fails.
locale_t CompileWithGlibc(const std::string& source, const std::string& charmap, int serial) {
  // A name without a dot, which newlocale would read as a code set.
  std::string name = "peer" + std::to_string(serial);
  std::string command = "localedef -c -i " + source + " -f " + charmap + " " + Root() + "/" + name + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  if (!WIFEXITED(status) || !std::filesystem::exists(Root() + "/" + name)) return static_cast<locale_t>(0);
  setenv("LOCPATH", Root().c_str(), 1);
  locale_t made = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
  unsetenv("LOCPATH");
  return made;
}

// Our compile of build, opened; null when it fails.
HLOCALE CompileOurs(const localedef::LocaleBuild& build, int serial) {
  localedef::LocaleCompiler compiler;
  localedef::Diagnostics quiet;
  localedef::LocaleBuild plain = build;
  plain.record_names.clear();
  plain.collation_modules.clear();
  writer::LocalePlan plan;
  if (!compiler.Compile(plain, quiet, &plan)) return nullptr;
  writer::LibraryPlan library;
  library.locales.push_back(plan);
  std::string path = Root() + "/ours" + std::to_string(serial) + ".qxl";
  HLOCALE h = nullptr;
  if (!writer::WriteLibraryFile(library, path) || QX_SetLocaleLibrary(path.c_str(), 1) != QXERR_OK ||
      QX_OpenLocale(&h, QXC_NUMERIC | QXC_MONETARY | QXC_CTYPE, plain.base_name.c_str()) != QXERR_OK) {
    return nullptr;
  }
  return h;
}

void PrintfAgreement(size_t pairs) {
  std::printf("## snprintf\n\n| locale | pairs | identical |");
  for (int r = 0; r < static_cast<int>(print_agreement::Rule::kCount); ++r) {
    std::printf(" %s |", print_agreement::RuleName(static_cast<print_agreement::Rule>(r)));
  }
  std::printf(" round trips | failed |\n|---|---|---|---|---|---|---|---|---|\n");
  struct Case {
    const char* name;
    HLOCALE ours;
    locale_t theirs;
  };
  std::vector<Case> cases = {{"C", QXN_GetSysLocale(), newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))}};
  int serial = 1000;
  for (const char* source : {"de_DE", "fr_FR", "en_US"}) {
    localedef::LocaleBuild build{source, "CP1252", std::string(source) + ".WIN1252", {}, Variant::kNarrow};
    cases.push_back({source, CompileOurs(build, serial), CompileWithGlibc(source, "CP1252", serial)});
    ++serial;
  }
  unsigned seed = 1;
  for (const Case& c : cases) {
    if (c.ours == nullptr || c.theirs == static_cast<locale_t>(0)) {
      std::printf("| %s | could not be compiled |\n", c.name);
      continue;
    }
    print_agreement::Tally tally = print_agreement::Compare(c.ours, c.theirs, pairs, seed);
    std::vector<std::string> shown;
    size_t failed = print_agreement::RoundTripFailures(c.ours, pairs, seed, &shown);
    ++seed;
    std::printf("| %s | %zu | %zu (%.4f%%) |", c.name, tally.pairs, tally.identical, 100.0 * tally.identical / tally.pairs);
    for (size_t n : tally.by_rule) std::printf(" %zu |", n);
    std::printf(" %zu | %zu |\n", 2 * pairs, failed);
    for (const std::string& line : tally.shown) std::fprintf(stderr, "  %s: %s\n", c.name, line.c_str());
    for (const std::string& line : shown) std::fprintf(stderr, "  %s round trip: %s\n", c.name, line.c_str());
    std::fflush(stdout);
  }
}

// Our text as UTF-8 when the locale is Wide, else as the bytes it is.
std::string Ours(HLOCALE h, Variant variant, const char* format, double amount) {
  if (variant == Variant::kWide) {
    std::u16string wide_format;
    for (const char* p = format; *p != 0; ++p) wide_format += static_cast<char16_t>(*p);
    char16_t out[256];
    int32_t n = _QXW_FmtStrPrintN(h, out, 256, wide_format.c_str(), amount);
    return writer::SlotText(std::u16string(out, n < 0 ? 0 : std::min<int32_t>(n, 255))).Bytes();
  }
  char out[256];
  int32_t n = variant == Variant::kMulti ? _QXM_FmtStrPrintN(h, out, sizeof out, format, amount)
                                         : _QXN_FmtStrPrintN(h, out, sizeof out, format, amount);
  return std::string(out, n < 0 ? 0 : std::min<int32_t>(n, 255));
}

std::string Theirs(locale_t loc, const char* format, double amount) {
  char out[256];
  ssize_t n = strfmon_l(out, sizeof out, loc, format, amount);
  return n < 0 ? "(failed)" : std::string(out, static_cast<size_t>(n));
}

// Each difference in the first class that explains it:
// - "spaces": the same once every space (U+0020, U+00A0, U+202F) is dropped;
// - "sign": the same once the signs and parentheses are dropped too (where the sign goes);
// - "symbol": the same once the currency symbols are dropped too (where the symbol goes, or
//   which one: a code page's stand-in for a symbol it lacks);
// - "digits": anything else (fraction digits, separators, grouping).
enum class MoneyClass { kSpaces, kSign, kSymbol, kDigits, kCount };
const char* const kMoneyClassNames[] = {"spaces", "sign", "symbol", "digits"};

std::string Without(std::string text, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    for (size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
  }
  return text;
}

MoneyClass Classify(const std::string& ours, const std::string& theirs, const std::vector<std::string>& symbols) {
  std::vector<std::string> spaces = {" ", "\xC2\xA0", "\xE2\x80\xAF", "\xA0", "\xFF"};
  if (Without(ours, spaces) == Without(theirs, spaces)) return MoneyClass::kSpaces;
  spaces.insert(spaces.end(), {"-", "(", ")", "+"});
  if (Without(ours, spaces) == Without(theirs, spaces)) return MoneyClass::kSign;
  spaces.insert(spaces.end(), symbols.begin(), symbols.end());
  if (Without(ours, spaces) == Without(theirs, spaces)) return MoneyClass::kSymbol;
  return MoneyClass::kDigits;
}

void MoneyAgreement(const std::vector<localedef::LocaleBuild>& builds, size_t amounts) {
  std::printf("\n## strfmon_l\n\n| locale | variant | amounts | %%'M as %%n | %%'I as %%i |");
  for (const char* name : kMoneyClassNames) std::printf(" %s |", name);
  std::printf(" first differences |\n|---|---|---|---|---|---|---|---|---|---|\n");
  std::mt19937_64 random(20261224);
  std::vector<double> values;
  for (size_t i = 0; i < amounts; ++i) {
    double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-2, 7)(random));
    values.push_back(std::round(magnitude * 100) / 100 * (i % 2 == 0 ? 1 : -1));
  }
  values[0] = 0;
  int serial = 0;
  size_t all = 0, all_national = 0, all_international = 0;
  size_t all_classes[static_cast<int>(MoneyClass::kCount)] = {};
  for (const localedef::LocaleBuild& build : builds) {
    ++serial;
    HLOCALE ours = CompileOurs(build, serial);
    locale_t theirs = CompileWithGlibc(build.source, build.variant == Variant::kWide ? "UTF-8" : build.charmap, serial);
    const char* variant = build.variant == Variant::kWide ? "wide" : build.variant == Variant::kMulti ? "multibyte" : "narrow";
    if (ours == nullptr || theirs == static_cast<locale_t>(0)) {
      std::printf("| %s | %s | %s could not be compiled |\n", build.base_name.c_str(), variant,
                  ours == nullptr ? "ours" : "the C library's");
      if (ours != nullptr) QX_CloseLocale(&ours);
      continue;
    }
    locale_t previous = uselocale(theirs);
    const lconv* c = localeconv();
    std::string international = c->int_curr_symbol;
    while (!international.empty() && international.back() == ' ') international.pop_back();
    std::vector<std::string> symbols = {c->currency_symbol, international, c->int_curr_symbol};
    uselocale(previous);
    QXConvInfo info;
    if (build.variant == Variant::kNarrow || build.variant == Variant::kMulti) {
      (build.variant == Variant::kMulti ? QXM_GetConvInfo : QXN_GetConvInfo)(ours, &info);
      symbols.push_back(build.variant == Variant::kMulti ? info.multi.currencySymbol : info.narrow.currencySymbol);
    }
    size_t national = 0, international_same = 0;
    size_t classes[static_cast<int>(MoneyClass::kCount)] = {};
    std::string first, first_i;
    for (double amount : values) {
      std::string mine = Ours(ours, build.variant, "%'M", amount), expected = Theirs(theirs, "%n", amount);
      std::string mine_i = Ours(ours, build.variant, "%'I", amount), expected_i = Theirs(theirs, "%i", amount);
      if (mine == expected) {
        ++national;
      } else {
        ++classes[static_cast<int>(Classify(mine, expected, symbols))];
        if (first.empty()) first = "%'M \"" + mine + "\" / %n \"" + expected + "\"";
      }
      if (mine_i == expected_i) {
        ++international_same;
      } else {
        ++classes[static_cast<int>(Classify(mine_i, expected_i, symbols))];
        if (first_i.empty()) first_i = "%'I \"" + mine_i + "\" / %i \"" + expected_i + "\"";
      }
    }
    std::printf("| %s | %s | %zu | %.2f%% | %.2f%% |", build.base_name.c_str(), variant, values.size(),
                100.0 * national / values.size(), 100.0 * international_same / values.size());
    for (int k = 0; k < static_cast<int>(MoneyClass::kCount); ++k) {
      std::printf(" %zu |", classes[k]);
      all_classes[k] += classes[k];
    }
    std::printf(" %s %s |\n", first.c_str(), first_i.c_str());
    std::fflush(stdout);
    all += values.size();
    all_national += national;
    all_international += international_same;
    freelocale(theirs);
    QX_CloseLocale(&ours);
  }
  std::printf("| all | | %zu | %.2f%% | %.2f%% |", all, 100.0 * all_national / all, 100.0 * all_international / all);
  for (size_t n : all_classes) std::printf(" %zu |", n);
  std::printf(" |\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifest = QXW32_SOURCE_DIR "/data/locales.manifest";
  size_t pairs = 1000000, amounts = 10000;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--manifest" && i + 1 < argc) {
      manifest = argv[++i];
    } else if (arg == "--pairs" && i + 1 < argc) {
      pairs = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--amounts" && i + 1 < argc) {
      amounts = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--locale" && i + 1 < argc) {
      only.push_back(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--pairs N] [--amounts N] [--manifest FILE] [--locale BASE-NAME]...\n", argv[0]);
      return 2;
    }
  }
  localedef::Diagnostics diagnostics;
  std::vector<localedef::LocaleBuild> builds;
  if (!localedef::ReadManifest(manifest, diagnostics, &builds)) {
    for (const std::string& m : diagnostics.messages()) std::fprintf(stderr, "%s\n", m.c_str());
    return 1;
  }
  if (!only.empty()) {
    std::erase_if(builds, [&](const localedef::LocaleBuild& b) {
      return std::find(only.begin(), only.end(), b.base_name) == only.end();
    });
  }
  if (_QX_InitClient(1, 1, 1) != QXERR_OK) return 1;
  if (pairs != 0) PrintfAgreement(pairs);
  if (amounts != 0) MoneyAgreement(builds, amounts);
  QX_Exit();
  std::error_code ignored;
  std::filesystem::remove_all(Root(), ignored);
  return 0;
}
