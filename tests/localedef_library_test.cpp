// The locale compiler as a whole: manifests, whole locales with their records, and the shipped
// library the build compiles from the machine's locale sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/writer/collate_payload.h"
#include "library_fixture.h"
#include "test_support.h"
#include "qxw32.h"
#include "shipped_locales.h"
#include "tools/localedef/locale_compiler.h"
#include "tools/localedef/manifest.h"

namespace qxw32 {
namespace {

using localedef::Diagnostics;
using localedef::LocaleBuild;
using test_support::TempDir;

// Writes a whole file, replacing one of the same name, and returns its path. The temporary stream
// is closed at the end of its statement, so the text is complete on disk when the caller reads it.
std::string WriteText(const TempDir& dir, const std::string& name, const std::string& text) {
  std::string path = dir.File(name);
  std::ofstream(path) << text;
  return path;
}

TEST(LocaledefManifest, ReadsLocalesWithTheirRecords) {
  TempDir dir;
  // A line holds the base name, source, charmap and variant in that order, and what follows is
  // taken as record names. The comment and the blank line give no build, so the two locale lines
  // become builds 0 and 1.
  std::string path = WriteText(dir, "m", "# comment\n\nde_DE.DOS850 de_DE IBM850 narrow de_DE.DOS850@norix!16\n"
                                         "de_DE.Unicode de_DE UTF-8 wide\n");
  Diagnostics diagnostics;
  std::vector<LocaleBuild> builds;
  ASSERT_TRUE(localedef::ReadManifest(path, diagnostics, &builds));
  ASSERT_EQ(builds.size(), 2u);
  EXPECT_EQ(builds[0].base_name, "de_DE.DOS850");
  EXPECT_EQ(builds[0].source, "de_DE");
  EXPECT_EQ(builds[0].charmap, "IBM850");
  EXPECT_EQ(builds[0].variant, Variant::kNarrow);
  EXPECT_EQ(builds[0].record_names, std::vector<std::string>{"de_DE.DOS850@norix!16"});
  EXPECT_EQ(builds[1].variant, Variant::kWide);
  EXPECT_TRUE(builds[1].record_names.empty());
  EXPECT_TRUE(builds[1].collation_modules.empty());
}

TEST(LocaledefManifest, ARecordMayNameItsCollationModule) {
  TempDir dir;
  std::string path = WriteText(dir, "m", "de_DE.Unicode de_DE UTF-8 wide de_DE.Unicode@icu=icu.so de_DE.Unicode@x\n");
  Diagnostics diagnostics;
  std::vector<LocaleBuild> builds;
  ASSERT_TRUE(localedef::ReadManifest(path, diagnostics, &builds));
  ASSERT_EQ(builds.size(), 1u);
  // Records keep the order of the manifest, and the part from '=' on is cut from the name. Just
  // the first record has an entry in the map, so a lookup by record name tells whether that record
  // has a module.
  EXPECT_EQ(builds[0].record_names, (std::vector<std::string>{"de_DE.Unicode@icu", "de_DE.Unicode@x"}));
  EXPECT_EQ(builds[0].collation_modules, (std::map<std::string, std::string>{{"de_DE.Unicode@icu", "icu.so"}}));
}

TEST(LocaledefManifest, BadLinesAreErrorsWithTheirLine) {
  // One reason for refusal in each case: a missing field, an unknown variant, a record under
  // another base name, a repeated base name, and an '=' with nothing after it. The repeated name
  // takes two lines, the first of which is valid by itself.
  const struct {
    const char* line;
    const char* message;
  } kCases[] = {
      {"de_DE.DOS850 de_DE IBM850", "expected a base name, a source, a charmap and a variant"},
      {"de_DE.DOS850 de_DE IBM850 tiny", "expected narrow, wide or multibyte, not 'tiny'"},
      {"de_DE.DOS850 de_DE IBM850 narrow fr_FR.DOS850@x", "is not a modified name of de_DE.DOS850"},
      {"de_DE.DOS850 de_DE IBM850 narrow\nde_DE.DOS850 de_DE IBM850 narrow", "is listed twice"},
      {"de_DE.Unicode de_DE UTF-8 wide de_DE.Unicode@icu=", "names an empty collation module"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    std::string path = WriteText(dir, "m", std::string("# first\n") + c.line + "\n");
    Diagnostics diagnostics;
    std::vector<LocaleBuild> builds;
    EXPECT_FALSE(localedef::ReadManifest(path, diagnostics, &builds));
    ASSERT_FALSE(diagnostics.messages().empty());
    const std::string& message = diagnostics.messages().back();
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_NE(message.find(path + ":"), std::string::npos) << message;
  }
  Diagnostics diagnostics;
  std::vector<LocaleBuild> builds;
  // A manifest that cannot be opened is a failure and not an empty list of locales.
  EXPECT_FALSE(localedef::ReadManifest("/nonexistent/manifest", diagnostics, &builds));
}

TEST(LocaledefCompiler, EveryCategoryUnderTheBaseAndEachModifiedName) {
  // The order here is source, charmap, base name, records, variant. A manifest line starts with
  // the base name instead, so the two are easily mixed up.
  LocaleBuild build{"de_DE", "IBM850", "de_DE.DOS850", {"de_DE.DOS850@norix!16"}, Variant::kNarrow};
  localedef::LocaleCompiler compiler;
  Diagnostics diagnostics;
  writer::LocalePlan locale;
  ASSERT_TRUE(compiler.Compile(build, diagnostics, &locale));
  EXPECT_EQ(locale.entry_name, "de_DE.DOS850");
  // In each category record 0 carries the base name with default flag 1, and the modified name
  // follows with flag 0. Without a module of its own, a modified name is a second name for the
  // same data, so the payloads are equal.
  for (int index = 0; index < kCategoryCount; ++index) {
    SCOPED_TRACE(index);
    ASSERT_EQ(locale.categories[index].size(), 2u);
    EXPECT_EQ(locale.categories[index][0].name, "de_DE.DOS850");
    EXPECT_EQ(locale.categories[index][0].default_flag, 1);
    EXPECT_EQ(locale.categories[index][1].name, "de_DE.DOS850@norix!16");
    EXPECT_EQ(locale.categories[index][1].default_flag, 0);
    EXPECT_EQ(locale.categories[index][0].payload, locale.categories[index][1].payload);
  }
}

// Only the record given a module collates through it; its other categories are the locale's own.
TEST(LocaledefCompiler, ARecordWithACollationModuleNamesItInPlaceOfTables) {
  LocaleBuild build{"de_DE", "IBM850", "de_DE.DOS850", {"de_DE.DOS850@icu"}, Variant::kNarrow};
  // The initialiser leaves this map empty. Its key has to be one of the build's record names.
  build.collation_modules["de_DE.DOS850@icu"] = "icu.so";
  localedef::LocaleCompiler compiler;
  Diagnostics diagnostics;
  writer::LocalePlan locale;
  ASSERT_TRUE(compiler.Compile(build, diagnostics, &locale));
  writer::CollatePlan module_plan;
  // The expected payload comes from a plan with just the module name set, so equality shows that
  // the record holds no collation tables of its own.
  module_plan.extension_module = "icu.so";
  const std::vector<writer::CategoryRecordPlan>& collate = locale.categories[kCollate];
  ASSERT_EQ(collate.size(), 2u);
  EXPECT_EQ(collate[1].payload, writer::BuildCollatePayload(Variant::kNarrow, module_plan));
  EXPECT_NE(collate[0].payload, collate[1].payload);
  EXPECT_EQ(locale.categories[kCtype][0].payload, locale.categories[kCtype][1].payload);

  // The new map replaces the old one, and its key is not among the build's records. Such an entry
  // is refused and not ignored, so a mistyped record name cannot quietly leave a locale on its
  // ordinary tables.
  build.collation_modules = {{"de_DE.DOS850@other", "icu.so"}};
  Diagnostics refused;
  EXPECT_FALSE(compiler.Compile(build, refused, &locale));
  ASSERT_FALSE(refused.messages().empty());
  EXPECT_NE(refused.messages().back().find("names no record"), std::string::npos);
}

// Locales compiled several at a time, some sharing one collation, come out as they do one by
// one from compilers that share nothing: the same bytes, the same failures, the same messages in
// the same order, a shared collation's warning naming the LC_COLLATE of the locale it is about.
TEST(LocaledefCompiler, ManyLocalesAtOnceCompileAsOneAtATime) {
  TempDir dir;
  const std::string head = "comment_char %\nescape_char /\n";
  // The symbol <s> serves as a weight here, which is the subject of the warning looked for at the
  // end of the test.
  WriteText(dir, "shared_collate",
            head + "LC_COLLATE\ncollating-symbol <s>\norder_start forward\n<U0061> <s>\n<U0062>\norder_end\n"
                   "END LC_COLLATE\n");
  const std::string copying = head + "LC_COLLATE\ncopy \"shared_collate\"\nEND LC_COLLATE\n";
  WriteText(dir, "aa_AA", copying);
  WriteText(dir, "bb_BB", "\n" + copying);
  // Puts b before a, the reverse of shared_collate, so its payload has to differ from the shared
  // one.
  WriteText(dir, "cc_CC", head + "LC_COLLATE\norder_start forward\n<U0062>\n<U0061>\norder_end\nEND LC_COLLATE\n");
  // <nosuch> is never defined, which makes this locale fail among others that succeed.
  WriteText(dir, "dd_DD", head + "LC_COLLATE\norder_start forward\n<U0061> <nosuch>\norder_end\nEND LC_COLLATE\n");
  // Builds 0, 1 and 5 reach the same collation with the same charmap and variant; build 3 reaches
  // it as a wide locale with another charmap. Build 2 fails in the middle of the list, which must
  // not disturb the ones after it.
  const std::vector<LocaleBuild> builds = {
      {"bb_BB", "ISO-8859-1", "bb_BB.ISO1", {}, Variant::kNarrow},
      {"aa_AA", "ISO-8859-1", "aa_AA.ISO1", {"aa_AA.ISO1@x"}, Variant::kNarrow},
      {"dd_DD", "ISO-8859-1", "dd_DD.ISO1", {}, Variant::kNarrow},
      {"aa_AA", "UTF-8", "aa_AA.Unicode", {}, Variant::kWide},
      {"cc_CC", "ISO-8859-1", "cc_CC.ISO1", {}, Variant::kNarrow},
      {"aa_AA", "ISO-8859-1", "aa_AA.LATIN1", {}, Variant::kNarrow},
  };
  // Plans are compared as finished library images, which takes in what is written for the whole
  // locale and not just its collation.
  auto bytes = [](const writer::LocalePlan& locale) {
    writer::LibraryPlan library;
    library.locales.push_back(locale);
    return writer::BuildLibrary(library);
  };
  Diagnostics one_by_one;
  std::vector<std::vector<uint8_t>> expected;
  for (const LocaleBuild& build : builds) {
    // A new compiler for each build keeps nothing from the one before. The messages still go to a
    // single Diagnostics in build order, to be compared with those of the joint run.
    localedef::LocaleCompiler alone({dir.File("")});
    writer::LocalePlan locale;
    // A failed compile is stored as an empty vector, the same form that a missing plan takes in
    // the comparison below.
    expected.push_back(alone.Compile(build, one_by_one, &locale) ? bytes(locale) : std::vector<uint8_t>());
  }
  localedef::LocaleCompiler compiler({dir.File("")});
  Diagnostics at_once;
  std::vector<size_t> started;
  // Results stand at the index of their build, whichever is done first. The callback appends to a
  // plain vector without a lock, so the test relies on CompileAll making these calls one at a
  // time.
  std::vector<std::optional<writer::LocalePlan>> plans =
      compiler.CompileAll(builds, at_once, 4, [&](size_t i) { started.push_back(i); });
  ASSERT_EQ(plans.size(), builds.size());
  for (size_t i = 0; i < builds.size(); ++i) {
    SCOPED_TRACE(builds[i].base_name);
    EXPECT_EQ(plans[i] ? bytes(*plans[i]) : std::vector<uint8_t>(), expected[i]);
  }
  EXPECT_FALSE(plans[2].has_value());
  ASSERT_TRUE(plans[0] && plans[4] && plans[5]);
  // Builds 0 and 5 have different sources and names but one collation, so their payloads are
  // equal. The comparison with build 4 makes sure that sharing does not reach a locale with its
  // own order.
  EXPECT_EQ(plans[0]->categories[kCollate][0].payload, plans[5]->categories[kCollate][0].payload);
  EXPECT_NE(plans[0]->categories[kCollate][0].payload, plans[4]->categories[kCollate][0].payload);
  EXPECT_EQ(at_once.messages(), one_by_one.messages());
  EXPECT_EQ(at_once.error_count(), one_by_one.error_count());
  bool warned = false;
  for (const std::string& message : at_once.messages()) {
    if (message.find("warning: LC_COLLATE: weights name symbols") != std::string::npos) {
      // Searching backwards from position 0 is a test for a prefix. The message must quote the
      // LC_COLLATE line of bb_BB, not the file that the rules were copied from.
      EXPECT_EQ(message.rfind(dir.File("bb_BB") + ":4:", 0), 0u) << message;
      warned = true;
    }
  }
  EXPECT_TRUE(warned) << "the shared collation no longer warns; the test needs another warning";
  // The order in which the locales start is not part of the check, so the indices are sorted; what
  // counts is that each of the six is reported once.
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
}

TEST(LocaledefCompiler, NamesThatDoNotFitTheirFieldsAreRefused) {
  localedef::LocaleCompiler compiler;
  // At 32 characters this is too long for a base name. In the second case the base name fits and
  // the modified name does not, and in the third the base name is empty.
  const std::string kLong(32, 'x');
  const LocaleBuild kCases[] = {
      {"de_DE", "IBM850", kLong, {}, Variant::kNarrow},
      {"de_DE", "IBM850", "de_DE.DOS850", {"de_DE.DOS850@" + kLong}, Variant::kNarrow},
      {"de_DE", "IBM850", "", {}, Variant::kNarrow},
  };
  for (const LocaleBuild& build : kCases) {
    SCOPED_TRACE(build.base_name);
    Diagnostics diagnostics;
    writer::LocalePlan locale;
    EXPECT_FALSE(compiler.Compile(build, diagnostics, &locale));
    EXPECT_TRUE(diagnostics.failed());
  }
}

TEST(LocaledefCompiler, MissingSourceOrCharmapFails) {
  localedef::LocaleCompiler compiler;
  // One input is missing in each case while the other is a name used elsewhere in these tests. A
  // bare false is not enough: an error has to be recorded as well.
  const LocaleBuild kCases[] = {
      {"no_such_locale_source", "IBM850", "xx_XX.DOS850", {}, Variant::kNarrow},
      {"de_DE", "NO-SUCH-CHARMAP", "de_DE.DOS850", {}, Variant::kNarrow},
  };
  for (const LocaleBuild& build : kCases) {
    SCOPED_TRACE(build.source + " " + build.charmap);
    Diagnostics diagnostics;
    writer::LocalePlan locale;
    EXPECT_FALSE(compiler.Compile(build, diagnostics, &locale));
    EXPECT_TRUE(diagnostics.failed());
  }
}

TEST(LocaledefCompiler, NarrowLocalesRefuseCharmapsOfSeveralBytes) {
  localedef::LocaleCompiler compiler;
  // UTF-8 comes with both variants, which shows that the pairing with narrow is refused and not
  // the charmap as such.
  const struct {
    const char* charmap;
    Variant variant;
    bool compiles;
  } kCases[] = {
      {"UTF-8", Variant::kNarrow, false},
      {"EUC-JP", Variant::kNarrow, false},
      {"UTF-8", Variant::kWide, true},
      {"ISO-8859-1", Variant::kNarrow, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.charmap);
    LocaleBuild build{"de_DE", c.charmap, "de_DE.TEST", {}, c.variant};
    Diagnostics diagnostics;
    writer::LocalePlan locale;
    EXPECT_EQ(compiler.Compile(build, diagnostics, &locale), c.compiles);
    // The refusal has to name the charmap and the variants that would accept it, so the user can
    // correct the command.
    if (!c.compiles) {
      ASSERT_FALSE(diagnostics.messages().empty());
      const std::string& message = diagnostics.messages().back();
      EXPECT_NE(message.find("error: " + std::string(c.charmap) + ": the charmap"), std::string::npos) << message;
      EXPECT_NE(message.find("--variant wide or --variant multibyte"), std::string::npos) << message;
    }
  }
}

#ifdef QXW32_BUILT_DATA_REGISTRY

using test_support::ShippedLocales;

TEST_F(ShippedLocales, OpenByEveryLdidWhoseCharacterSetHasACharmap) {
  int opened = 0;
  for (short ldid = 1; ldid < 256; ++ldid) {
    char name[QX_LOCALE_NAME_SIZE];
    // An id without a locale name is passed over and not counted.
    if (QX_GetLocaleNameFromLDID(name, ldid) != QXERR_OK) continue;
    SCOPED_TRACE(name);
    // Cuts the character set out of the name: de_DE.DOS850@x gives DOS850. Without an '@', find
    // returns npos and the next line keeps the whole rest.
    std::string charset = std::string(name).substr(std::string(name).find('.') + 1);
    charset = charset.substr(0, charset.find('@'));
    HLOCALE h = nullptr;
    int32_t status = QX_OpenLocaleWithLDID(&h, QXC_ALL, ldid);
    // For these two character sets the open has to fail, and they stay out of the count.
    if (charset == "DOS430" || charset == "DOS867") {
      EXPECT_NE(status, QXERR_OK) << "no charmap for " << charset;
      continue;
    }
    ASSERT_EQ(status, QXERR_OK);
    ++opened;
    EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
  // The exact number catches an id that loses its name, which the loop would pass over without a
  // failure. It has to be adjusted when the set of ids that open changes.
  EXPECT_EQ(opened, 94);
}

TEST_F(ShippedLocales, AlphabetsDifferBetweenLocales) {
  // o-diaeresis (0xF6 in WIN1252) is an o in German and a letter after z in Swedish.
  const struct {
    const char* locale;
    int sign;
  } kCases[] = {{"de_DE.WIN1252", -1}, {"sv_SE.WIN1252", 1}, {"fi_FI.WIN1252", 1}, {"en_US.WIN1252", -1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.locale);
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_ALL, c.locale), QXERR_OK);
    // The hex escape ends after F6 because l is no hex digit, so the first string is o-diaeresis
    // followed by l.
    short order = QXN_StrCollate(h, "\xF6l", "zoo");
    EXPECT_EQ(order < 0 ? -1 : 1, c.sign) << order;
    // A negative product means that the two calls have opposite signs and neither is 0: case makes
    // a difference, and swapping the arguments reverses it. Which case sorts first is left open.
    EXPECT_LT(QXN_StrCollate(h, "apple", "Apple") * QXN_StrCollate(h, "Apple", "apple"), 0);
    EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
}

TEST_F(ShippedLocales, WideAndMultibyteLocalesCollate) {
  HLOCALE wide = nullptr;
  ASSERT_EQ(QX_OpenLocale(&wide, QXC_ALL, "de_DE.Unicode"), QXERR_OK);
  // a-diaeresis has the code 0xE4, above that of b, so this holds only when the locale's collation
  // is used and not the order of the codes.
  EXPECT_LT(QXW_StrCollate(wide, u"\u00E4rger", u"bald"), 0);
  EXPECT_GT(QXW_StrCollate(wide, u"\u0161", u"s"), 0);
  EXPECT_EQ(QX_CloseLocale(&wide), QXERR_OK);

  HLOCALE multi = nullptr;
  ASSERT_EQ(QX_OpenLocale(&multi, QXC_ALL, "ja_JP.WIN932"), QXERR_OK);
  // 0x82 opens a two-byte character, so the comparisons below have to work on pairs and not on
  // single bytes.
  EXPECT_NE(QX_IsFirstByte(multi, "\x82\xA0"), 0);
  // Hiragana a (0x82 0xA0) and i (0x82 0xA2) keep their order; both follow Latin letters.
  EXPECT_LT(QXM_StrCollate(multi, "\x82\xA0", "\x82\xA2"), 0);
  EXPECT_LT(QXM_StrCollate(multi, "z", "\x82\xA0"), 0);
  EXPECT_EQ(QX_CloseLocale(&multi), QXERR_OK);
}

#ifdef QXW32_MODULE_DIR
// The "@icu" locales collate through the ICU module, which the build registry's search finds.
TEST_F(ShippedLocales, IcuLocalesCollateThroughTheModule) {
  const struct {
    const char* locale;
    short o_umlaut_to_z;
  } kCases[] = {{"en_US.Unicode@icu", -1}, {"de_DE.Unicode@icu", -1}, {"sv_SE.Unicode@icu", 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.locale);
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_ALL, c.locale), QXERR_OK);
    // Exact values and not just signs: the sign gives the order and the size gives the level of
    // the difference. A different letter gives 1 or -1, depending on whether the language puts
    // o-diaeresis after z.
    EXPECT_EQ(QXW_StrCollate(h, u"\u00F6", u"z"), c.o_umlaut_to_z);
    EXPECT_EQ(QXW_StrCollate(h, u"a", u"A"), -3);  // a difference of case is one of the third level
    // Zeroed first, so a level count of 3 has to come from the call. It agrees with the
    // third-level result -3 above.
    CollationInfo info{};
    EXPECT_EQ(QX_CollationInfo(h, QX_COLLATION_GET, &info), QXERR_OK);
    EXPECT_EQ(info.levels, 3);
    EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
}
#endif  // QXW32_MODULE_DIR

#endif  // QXW32_BUILT_DATA_REGISTRY

}  // namespace
}  // namespace qxw32
