// The time items of every shipped locale against glibc's own compilation of the same source
// with the same charmap: names, AM/PM, formats (after the compiler's translation into the
// library's directives), eras and alternative digits.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "library_fixture.h"
#include "locale/locale.h"
#include "qxw32.h"
#include "shipped_locales.h"
#include "test_support.h"
#include "time/alt_digits.h"
#include "tools/localedef/manifest.h"
#include "tools/localedef/time_format.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qxw32 {
namespace {

#ifdef QXW32_BUILT_DATA_REGISTRY

using test_support::EnvironmentGuard;
using test_support::TempDir;

// Text as 16-bit units: a Wide locale's units, or the bytes of the others one by one.
using Units = std::u16string;

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += cp;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// glibc's text (charmap bytes, or UTF-8 for Wide) as code points the translation can read: a
// byte is a point of its own outside Wide, directives being ASCII in every charmap here.
std::u32string Points(const std::string& glibc, Variant variant) {
  if (variant == Variant::kWide) return DecodeUtf8(glibc);
  std::u32string out;
  for (char c : glibc) out += static_cast<char32_t>(static_cast<unsigned char>(c));
  return out;
}

Units UnitsOf(const std::u32string& points, Variant variant) {
  Units out;
  for (char32_t c : points) {
    if (variant == Variant::kWide && c > 0xFFFF) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

Units Plain(const char* glibc, Variant variant) { return UnitsOf(Points(glibc, variant), variant); }

Units Translated(const char* glibc, Variant variant) {
  return UnitsOf(localedef::TranslateTimeFormat(Points(glibc, variant)).format, variant);
}

Units Item(HLOCALE h, uint16_t item) {
  union {
    char narrow[256];
    char16_t wide[256];
  } out;
  std::memset(&out, 0, sizeof(out));
  EXPECT_EQ(QX_GetLocaleItem(h, &out, item), QXERR_OK) << item;
  Units text;
  if (ToLocale(h)->variant() == Variant::kWide) {
    for (const char16_t* p = out.wide; *p != 0; ++p) text += *p;
  } else {
    for (const char* p = out.narrow; *p != 0; ++p) text += static_cast<char16_t>(static_cast<unsigned char>(*p));
  }
  return text;
}

template <Variant V>
Units AltDigit(HLOCALE h, int n) {
  using Unit = typename VariantTraits<V>::Unit;
  Unit out[256] = {};
  if (AltDigitLookup<V>(*ToLocale(h), n, out, std::size(out)) == 0) return Units();
  Units text;
  for (size_t i = 0; out[i] != 0; ++i) text += static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(out[i]));
  return text;
}

Units AltDigitOf(HLOCALE h, int n) {
  switch (ToLocale(h)->variant()) {
    case Variant::kNarrow: return AltDigit<Variant::kNarrow>(h, n);
    case Variant::kWide: return AltDigit<Variant::kWide>(h, n);
    case Variant::kMulti: return AltDigit<Variant::kMulti>(h, n);
  }
  return Units();
}

// The fields of glibc's era strings "direction:offset:start:end:name:format".
std::vector<std::string> EraFields(const std::string& era) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (int i = 0; i < 5; ++i) {
    size_t colon = era.find(':', start);
    if (colon == std::string::npos) break;
    fields.push_back(era.substr(start, colon - start));
    start = colon + 1;
  }
  fields.push_back(era.substr(start));
  return fields;
}

struct Comparison {
  std::string group;  // the item or items compared
  Units ours;
  Units glibc;
};

// What one shipped locale answers and what glibc's compile of its source answers.
std::vector<Comparison> Compare(HLOCALE h, locale_t g, Variant v) {
  std::vector<Comparison> rows;
  auto add = [&](const std::string& group, Units ours, Units theirs) {
    rows.push_back({group, std::move(ours), std::move(theirs)});
  };
  for (int i = 0; i < 7; ++i) {
    add("1-7 abbreviated day names", Item(h, static_cast<uint16_t>(1 + i)), Plain(nl_langinfo_l(ABDAY_1 + i, g), v));
    add("8-14 day names", Item(h, static_cast<uint16_t>(8 + i)), Plain(nl_langinfo_l(DAY_1 + i, g), v));
  }
  for (int i = 0; i < 12; ++i) {
    add("15-26 abbreviated month names", Item(h, static_cast<uint16_t>(15 + i)),
        Plain(nl_langinfo_l(ABMON_1 + i, g), v));
    add("28-39 month names", Item(h, static_cast<uint16_t>(28 + i)), Plain(nl_langinfo_l(MON_1 + i, g), v));
  }
  add("41 AM", Item(h, 41), Plain(nl_langinfo_l(AM_STR, g), v));
  add("42 PM", Item(h, 42), Plain(nl_langinfo_l(PM_STR, g), v));
  add("43 date-time format", Item(h, 43), Translated(nl_langinfo_l(D_T_FMT, g), v));
  add("44 date format", Item(h, 44), Translated(nl_langinfo_l(D_FMT, g), v));
  add("45 time format", Item(h, 45), Translated(nl_langinfo_l(T_FMT, g), v));
  // An empty 12-hour format makes strftime fall back on the POSIX one.
  const char* ampm = nl_langinfo_l(T_FMT_AMPM, g);
  add("46 12-hour time format", Item(h, 46), Translated(*ampm != '\0' ? ampm : "%I:%M:%S %p", v));

  // glibc's eras in source order; the library's newest first with the parts of one era joined,
  // so the names of the eras that run forward, each once, line up with the library's. An era
  // that runs back without end names the dates before all eras.
  std::vector<std::vector<std::string>> eras;
  for (const char* e = nl_langinfo_l(ERA, g); *e != '\0'; e += std::strlen(e) + 1) eras.push_back(EraFields(e));
  std::vector<std::string> names;
  std::string before_eras;
  for (const auto& era : eras) {
    if (era.size() != 6) continue;
    if (era[3] == "-*") {
      before_eras = era[4];
    } else if (era[0] == "+" && (names.empty() || names.back() != era[4])) {
      names.push_back(era[4]);
    }
  }
  const char* era_date = nl_langinfo_l(ERA_D_FMT, g);
  // strftime's %Ex falls back on the date format, which the compiler writes in.
  if (*era_date == '\0' && !eras.empty()) era_date = nl_langinfo_l(D_FMT, g);
  add("47 era date format", Item(h, 47), Translated(era_date, v));
  add("48 era year format", Item(h, 48),
      eras.empty() || eras[0].size() != 6 ? Units() : Translated(eras[0][5].c_str(), v));
  for (size_t i = 0; i < 16; ++i) {
    Units theirs = i < names.size() ? Plain(names[i].c_str(), v) : Units();
    add("49-64 era names", Item(h, static_cast<uint16_t>(49 + i)), theirs);
  }
  add("113 before-eras label", Item(h, 113), Plain(before_eras.c_str(), v));
  const char* digits = nl_langinfo_l(ALT_DIGITS, g);
  for (int n = 0; n < 100; ++n) {
    Units theirs = *digits != '\0' ? Plain(digits, v) : Units();
    if (*digits != '\0') digits += std::strlen(digits) + 1;
    add("alternative digits 0-99", AltDigitOf(h, n), theirs);
  }
  return rows;
}

std::string Show(const Units& text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[12];
      std::snprintf(hex, sizeof(hex), "<%X>", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

std::string GlibcName(size_t index) { return "peer" + std::to_string(index); }

class ShippedTimeItems : public test_support::ShippedLocales {};

TEST_F(ShippedTimeItems, AnswerWhatGlibcCompilesFromTheSameSources) {
  localedef::Diagnostics diagnostics;
  std::vector<localedef::LocaleBuild> builds;
  ASSERT_TRUE(localedef::ReadManifest(QXW32_SOURCE_DATA_DIR "/locales.manifest", diagnostics, &builds));
  TempDir dir;
  // glibc's compiler is a program of its own; eight of them run at once, each batch ended
  // before the next starts and all before LOCPATH changes, which the children would inherit.
  std::vector<bool> compiled;
  for (size_t first = 0; first < builds.size(); first += 8) {
    std::vector<std::future<bool>> batch;
    for (size_t i = first; i < builds.size() && i < first + 8; ++i) {
      // Named without a '.', which glibc would read as a codeset to normalise.
      batch.push_back(std::async(std::launch::async, [&dir, &b = builds[i], i] {
        std::string command = "localedef -i " + b.source + " -f " + b.charmap + " " + dir.File(GlibcName(i)) +
                              " >/dev/null 2>&1";
        int status = std::system(command.c_str());
        return status == 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 1);
      }));
    }
    for (auto& f : batch) compiled.push_back(f.get());
  }
  EnvironmentGuard locpath("LOCPATH");
  setenv("LOCPATH", dir.File("").c_str(), 1);

  std::map<std::string, std::pair<int, int>> tally;  // group: agreeing, compared
  std::map<std::string, std::set<std::string>> differing;
  std::vector<std::string> peerless;  // sources glibc does not compile with the charmap
  for (size_t i = 0; i < builds.size(); ++i) {
    const localedef::LocaleBuild& b = builds[i];
    SCOPED_TRACE(b.base_name);
    if (!compiled[i]) {
      peerless.push_back(b.base_name);
      continue;
    }
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // glibc keeps the search path it splits out of LOCPATH
#endif
    locale_t g = newlocale(LC_TIME_MASK, GlibcName(i).c_str(), static_cast<locale_t>(0));
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    ASSERT_NE(g, static_cast<locale_t>(0));
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_TIME, b.base_name.c_str()), QXERR_OK);
    for (const Comparison& c : Compare(h, g, b.variant)) {
      auto& [agreeing, compared] = tally[c.group];
      ++compared;
      if (c.ours == c.glibc) {
        ++agreeing;
      } else {
        differing[c.group].insert(b.base_name + ": \"" + Show(c.ours) + "\" / glibc \"" + Show(c.glibc) + "\"");
      }
    }
    EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
    freelocale(g);
  }
  // glibc refuses these sources with these charmaps ("circular dependencies between locale
  // definitions", or characters the charmap lacks).
  EXPECT_EQ(peerless, (std::vector<std::string>{"en_GB.DOS437", "es_ES.DOS437", "it_IT.DOS437", "iw_IL.DOS437",
                                                "iw_IL.WIN1252", "nl_NL.DOS437", "pt_PT.DOS860", "sv_SE.DOS437",
                                                "th_TH.DOS437", "th_TH.WIN1252"}));
  // The Buddhist era begins in 543 BC, before any year the library's era table holds; the
  // compiler leaves it out with a warning.
  const std::map<std::string, std::set<std::string>> expected = {
      {"49-64 era names", {"th_TH.Unicode: \"\" / glibc \"<E1E>.<E28>.\""}}};
  for (const auto& [group, counts] : tally) {
    SCOPED_TRACE(group);
    const auto listed = expected.find(group);
    const std::set<std::string> allowed = listed != expected.end() ? listed->second : std::set<std::string>();
    std::string all;
    for (const std::string& d : differing[group]) all += "\n  " + d;
    EXPECT_EQ(differing[group], allowed) << counts.first << " of " << counts.second << " agree:" << all;
    EXPECT_GT(counts.second, 0);
  }
  EXPECT_EQ(tally.size(), 15u);
}

#endif  // QXW32_BUILT_DATA_REGISTRY

}  // namespace
}  // namespace qxw32
