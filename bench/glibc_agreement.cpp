// A measurement, not a benchmark: every locale of the shipped manifest compiled by the
// project's compiler and by the C library's localedef from the same source, compared on real
// text of the locale's language (every message catalog of the machine in that language, its
// lines and words and one-character edits of them). Per locale it prints the share of pairs
// whose order agrees with strcoll_l (pairs where the C library's strcoll_l and strxfrm_l
// disagree aside), the share our sort keys order as our compare does, and the share of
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

namespace {

using namespace qxw32;
using namespace qxw32::agreement;

// The message catalogs of a locale's language: "pt_BR" where the machine has them, else "pt".
std::string LanguageDir(const std::string& source) {
  std::string full = source.substr(0, source.find('.'));
  if (std::filesystem::exists("/usr/share/locale/" + full + "/LC_MESSAGES")) return full;
  std::string language = full.substr(0, full.find('_'));
  if (language == "nb" && !std::filesystem::exists("/usr/share/locale/nb")) return "no";
  return language;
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
  std::string command = "localedef -i " + build.source + " -f " + charmap + " " + root + "/" + name + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  if (!(status == 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 1))) return peer;
  setenv("LOCPATH", root.c_str(), 1);
  peer.locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
  unsetenv("LOCPATH");
  return peer;
}

// Text as a locale of each variant holds it: bytes (Narrow and Multibyte) or 16-bit units.
struct Encoded {
  std::string bytes;   // ours and the C library's for Narrow and Multibyte
  std::u16string units;
  std::string utf8;    // the C library's for Wide
};

class Measure {
 public:
  Measure(const localedef::LocaleBuild& build, const localedef::Charmap& charmap, HLOCALE ours, locale_t theirs,
          const localedef::LocaleScripts& scripts)
      : build_(build), charmap_(charmap), ours_(ours), theirs_(theirs), scripts_(scripts) {}

  bool Holds(char32_t c) const {
    if (c == 0) return false;
    if (build_.variant == Variant::kWide) return c <= 0xFFFF && (c < 0xD800 || c > 0xDFFF);
    return charmap_.BytesOf(c).has_value();
  }

  // Wide locales are measured on text of their own scripts: what a 15-bit table gives up is
  // the scripts the locale does not write.
  bool Takes(const std::u32string& text) const {
    for (char32_t c : text) {
      if (!Holds(c)) return false;
      if (build_.variant == Variant::kWide && !scripts_.Own(c)) return false;
    }
    return true;
  }

  Encoded Encode(const std::u32string& text) const {
    Encoded e;
    for (char32_t c : text) {
      if (build_.variant == Variant::kWide) {
        e.units.push_back(static_cast<char16_t>(c));
      } else {
        e.bytes += *charmap_.BytesOf(c);
      }
    }
    if (build_.variant == Variant::kWide) e.utf8 = EncodeUtf8(text);
    return e;
  }

  int Theirs(const Encoded& a, const Encoded& b) const {
    const std::string& x = build_.variant == Variant::kWide ? a.utf8 : a.bytes;
    const std::string& y = build_.variant == Variant::kWide ? b.utf8 : b.bytes;
    return Sign(strcoll_l(x.c_str(), y.c_str(), theirs_));
  }

  int TheirKeys(const Encoded& a, const Encoded& b) const {
    const std::string& x = build_.variant == Variant::kWide ? a.utf8 : a.bytes;
    const std::string& y = build_.variant == Variant::kWide ? b.utf8 : b.bytes;
    std::vector<char> kx(16 * x.size() + 64), ky(16 * y.size() + 64);
    strxfrm_l(kx.data(), x.c_str(), kx.size(), theirs_);
    strxfrm_l(ky.data(), y.c_str(), ky.size(), theirs_);
    return Sign(std::strcmp(kx.data(), ky.data()));
  }

  int Ours(const Encoded& a, const Encoded& b) const {
    switch (build_.variant) {
      case Variant::kWide:
        return Sign(QXW_StrCollate(ours_, a.units.c_str(), b.units.c_str()));
      case Variant::kMulti:
        return Sign(QXM_StrCollate(ours_, a.bytes.c_str(), b.bytes.c_str()));
      default:
        return Sign(QXN_StrCollate(ours_, a.bytes.c_str(), b.bytes.c_str()));
    }
  }

  // Our keys as 16-bit units (Narrow: one per byte), compared unit by unit.
  std::vector<uint16_t> Key(const Encoded& e) const {
    constexpr uint16_t kSize = 0xFFFE;
    std::vector<uint16_t> key;
    if (build_.variant == Variant::kNarrow) {
      std::vector<char> buffer(kSize + 1);
      uint16_t n = QXN_StrTransform(ours_, buffer.data(), e.bytes.c_str(), kSize);
      for (uint16_t i = 0; i < n; ++i) key.push_back(static_cast<uint8_t>(buffer[i]));
    } else if (build_.variant == Variant::kMulti) {
      std::vector<char> buffer(2 * (kSize + 1));
      uint16_t n = QXM_StrTransform(ours_, buffer.data(), e.bytes.c_str(), kSize);
      for (uint16_t i = 0; i < n; ++i) {
        uint16_t unit;
        std::memcpy(&unit, buffer.data() + 2 * i, 2);
        key.push_back(unit);
      }
    } else {
      std::vector<char16_t> buffer(kSize + 1);
      uint16_t n = QXW_StrTransform(ours_, buffer.data(), e.units.c_str(), kSize);
      key.assign(buffer.begin(), buffer.begin() + n);
    }
    return key;
  }

  bool ClassesAgree(char32_t c) const {
    for (const char* name : ClassNames()) {
      uint32_t mask = QX_GetClassValue(ours_, name);
      bool ours;
      if (build_.variant == Variant::kWide) {
        ours = QXW_IsClass(ours_, static_cast<unsigned short>(c), mask) != 0;
      } else {
        std::string bytes = *charmap_.BytesOf(c);
        uint16_t code = bytes.size() == 1 ? static_cast<uint8_t>(bytes[0])
                                          : static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) << 8 |
                                                                  static_cast<uint8_t>(bytes[1]));
        ours = build_.variant == Variant::kMulti ? QXM_IsClass(ours_, code, mask) != 0
                                                  : QXN_IsClass(ours_, static_cast<unsigned char>(code), mask) != 0;
      }
      bool theirs = iswctype_l(static_cast<wint_t>(c), wctype_l(name, theirs_), theirs_) != 0;
      if (ours != theirs) return false;
    }
    return true;
  }

  Tally Run(const std::vector<std::u32string>& all, size_t count) {
    std::vector<std::u32string> items;
    for (const std::u32string& item : all) {
      if (Takes(item)) items.push_back(item);
    }
    Tally tally;
    Edits edits(theirs_, [this](char32_t c) { return Holds(c) && (build_.variant != Variant::kWide || scripts_.Own(c)); },
                20261224);
    auto theirs = [this](const std::u32string& a, const std::u32string& b) { return Theirs(Encode(a), Encode(b)); };
    for (const auto& [a, b] : Pairs(items, count, edits, theirs, 20261224)) {
      Encoded x = Encode(a), y = Encode(b);
      int mine = Ours(x, y);
      int glibc = Theirs(x, y);
      ++tally.pairs;
      if (glibc != TheirKeys(x, y)) {
        ++tally.self_contradicted;
      } else if (mine == glibc) {
        ++tally.with_compare;
      } else if (tally.shown.size() < 6) {
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        char where[64];
        std::snprintf(where, sizeof where, " (first difference at %zu: U+%04X, U+%04X)", at,
                      at < a.size() ? static_cast<unsigned>(a[at]) : 0u, at < b.size() ? static_cast<unsigned>(b[at]) : 0u);
        tally.shown.push_back("\"" + EncodeUtf8(a) + "\" : \"" + EncodeUtf8(b) + "\" ours " + std::to_string(mine) +
                              ", C library " + std::to_string(glibc) + where);
      }
      std::vector<uint16_t> kx = Key(x), ky = Key(y);
      int keys = kx < ky ? -1 : kx > ky ? 1 : 0;
      tally.keys_as_compare += keys == mine;
    }
    for (size_t i = 0; i < items.size() && i < count; ++i) {
      for (char32_t c : items[i]) {
        ++tally.characters;
        tally.classes_agree += ClassesAgree(c);
      }
    }
    return tally;
  }

 private:
  const localedef::LocaleBuild& build_;
  const localedef::Charmap& charmap_;
  HLOCALE ours_;
  locale_t theirs_;
  const localedef::LocaleScripts& scripts_;
};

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

  std::printf("| locale | variant | text items | pairs | C library self-contradicted | agree with strcoll_l | "
              "keys as compare | characters | classes agree |\n|---|---|---|---|---|---|---|---|---|\n");
  int serial = 0;
  for (localedef::LocaleBuild build : builds) {
    if (!only.empty() && std::find(only.begin(), only.end(), build.base_name) == only.end()) continue;
    build.record_names.clear();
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
    Measure measure(build, charmap, ours, peer.locale, scripts);
    Tally tally = measure.Run(texts[language], pairs);
    std::printf("| %s | %s | %zu | %zu | %zu | %.3f%% | %.3f%% | %zu | %.3f%% |\n", build.base_name.c_str(),
                VariantName(build.variant), texts[language].size(), tally.pairs, tally.self_contradicted,
                tally.CompareShare(), tally.KeyShare(), tally.characters, tally.ClassShare());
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
