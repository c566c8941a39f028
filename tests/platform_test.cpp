// Platform locales: host identifiers and names, the platform open, each category filled from
// the host, and collation through the host, checked against glibc's own locales. A locale the
// machine has not installed is skipped.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "charset_fixture.h"
#include "charset/character_set.h"
#include "charset/host_code_page.h"
#include "config/host_identifiers.h"
#include "locale/names.h"
#include "qxw32.h"
#include "resources/host_tables.h"
#include "test_support.h"
#include "time/time_pictures.h"

namespace qxw32 {
namespace {

using test_support::EnvironmentGuard;

// A client whose only library is the shipped character-set library, so that Narrow platform
// locales of every code page read their bytes.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QX_REGISTRY is set before the client starts and names a file that no test creates, so
    // defaults from the machine's own settings stay out of these tests.
    setenv("QX_REGISTRY", dir_.File("none.reg").c_str(), 1);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
    std::string charsets = (test_support::SourceDataDir() / "charsets.qxl").string();
    ASSERT_EQ(QX_SetLocaleLibrary(charsets.c_str(), 1), QXERR_OK);
  }
  void TearDown() override {
    // Some tests end with the allocation failure still armed, as NamesFromIdentifiers does, so it
    // is switched off before QX_Exit and before the next test starts.
    host::StopFailingAllocations();
    QX_Exit();
  }

  // The platform locale of lcid, or null (the test then skips) when the host lacks it.
  HLOCALE Open(uint32_t lcid, uint16_t mask = QXC_ALL, bool wide = false) {
    // QXERR_INVALID_HLOCALE is the one status read as "not installed". Any other failure is
    // recorded as a test failure here, even if the caller then skips because h stayed null. An
    // lcid of 0 asks for the current host locale.
    HLOCALE h = nullptr;
    int32_t status = QX_OpenPlatformLocale(&h, lcid, mask, wide ? 1 : 0);
    if (status == QXERR_INVALID_HLOCALE) return nullptr;
    EXPECT_EQ(status, QXERR_OK) << std::hex << lcid;
    return h;
  }

  // As members, the guards are constructed before SetUp changes the environment and destroyed
  // after TearDown has shut the client down. A test that sets LC_ALL needs no guard of its own,
  // while one that sets LANG or LC_COLLATE does.
  EnvironmentGuard registry_guard_{"QX_REGISTRY"};
  EnvironmentGuard lc_all_guard_{"LC_ALL"};
  test_support::TempDir dir_;
};

// Expands to two statements and declares h in the caller's scope, so it cannot stand as the
// unbraced body of an if. GTEST_SKIP returns from the enclosing function, which is why this
// belongs directly in a test body and not in a helper that returns a value.
#define OPEN_OR_SKIP(h, ...)                                      \
  HLOCALE h = Open(__VA_ARGS__);                                  \
  if (h == nullptr) GTEST_SKIP() << "host locale not installed"

// The C library's own locale for lcid, used as the reference the tests compare with. The result is
// zero when the identifier is unknown or the machine lacks the locale; otherwise the caller must
// release it with freelocale.
locale_t GlibcLocale(uint32_t lcid) {
  const resources::LcidEntry* entry = FindLcid(lcid);
  if (entry == nullptr) return static_cast<locale_t>(0);
  std::string name = entry->posix_name;
  size_t at = name.find('@');
  // The codeset goes before a modifier: "de_DE" becomes "de_DE.UTF-8", but "sr_RS@latin" must
  // become "sr_RS.UTF-8@latin". With UTF-8 chosen here, the strings of nl_langinfo_l can go
  // straight to Utf16Of.
  name.insert(at == std::string::npos ? name.size() : at, ".UTF-8");
  return newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
}

// Decodes with mbrtowc and splits characters beyond the BMP into surrogate pairs, so that C
// library strings can be compared with the 16-bit text of Wide locales.
std::u16string Utf16Of(const char* utf8) {
  std::u16string out;
  mbstate_t state{};
  const char* p = utf8;
  wchar_t w;
  locale_t c_utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
  // mbrtowc reads by the calling thread's locale, so a UTF-8 one is installed for the loop. The
  // old one must be back in place before c_utf8 is freed.
  locale_t old = uselocale(c_utf8);
  // At the end of the text strlen gives 0, and mbrtowc with no bytes to read answers (size_t)-2,
  // which ends the loop. Malformed input answers (size_t)-1 and ends it too, leaving the part
  // decoded so far.
  for (size_t n; (n = mbrtowc(&w, p, std::strlen(p), &state)) != 0 && n < static_cast<size_t>(-2); p += n) {
    if (static_cast<uint32_t>(w) > 0xFFFF) {
      // For example U+1F600 leaves 0xF600 after the subtraction: the upper ten bits, 0x3D, give
      // 0xD83D, and the lower ten, 0x200, give 0xDE00.
      uint32_t c = static_cast<uint32_t>(w) - 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(w);
    }
  }
  uselocale(old);
  freelocale(c_utf8);
  return out;
}

// Item text of a Wide handle. The item numbers used in these tests count weeks from Sunday: 1 to 7
// are the short day names, 8 to 14 the full ones, and 28 to 39 the full month names from January.
std::u16string ItemW(HLOCALE h, unsigned short item) {
  char16_t text[128] = {};
  EXPECT_EQ(QX_GetLocaleItem(h, text, item), QXERR_OK);
  return text;
}

// The same for a Narrow handle, where the text comes back in bytes of the locale's code page. The
// zeroed buffer makes a failed call that writes nothing read as an empty string.
std::string ItemA(HLOCALE h, unsigned short item) {
  char text[128] = {};
  EXPECT_EQ(QX_GetLocaleItem(h, text, item), QXERR_OK);
  return text;
}

// --- identifiers and names ---

TEST_F(PlatformTest, NamesFromIdentifiers) {
  // The low ten bits of a LANGID are the language and the bits above them the country variant:
  // 0x0409 and 0x0809 share language 9 and differ in the variant. The last row pins that an
  // identifier without a known name gives "_", not null.
  const struct {
    uint32_t langid;
    const char* name;
  } rows[] = {{0x0409, "en_US"}, {0x0809, "en_GB"}, {0x0407, "de_DE"}, {0x0411, "ja_JP"}, {0x0001, "_"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    char* name = QX_GetLocaleNameFromLANGID(row.langid);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, row.name);
    // The name is allocated for the caller, who must give it back through the library's own
    // release function.
    _QX_FreeMemory(name);
  }
  // With the very first allocation failing there is no room for the name, and the answer is null.
  // The failure stays armed until TearDown.
  host::FailAllocationAfter(0);
  EXPECT_EQ(QX_GetLocaleNameFromLANGID(0x0409), nullptr);
}

TEST_F(PlatformTest, IdentifiersFromNames) {
  // The code page and the "@platform" suffix do not affect the lookup, but language and country
  // must both be known: "en_XX" fails on its country and a bare "en" for having none.
  const struct {
    const char* name;
    int32_t status;
    uint32_t langid;
  } rows[] = {{"en_US.WIN1252@platform", QXERR_OK, 0x0409},
              {"en_GB", QXERR_OK, 0x0809},
              {"de_AT.WIN1252", QXERR_OK, 0x0C07},
              {"zh_CN", QXERR_OK, 0x0804},
              {"xx_YY", QXERR_LANGID_NOT_FOUND, 0},
              {"en_XX", QXERR_LANGID_NOT_FOUND, 0},
              {"en", QXERR_LANGID_NOT_FOUND, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The odd start value shows that a failed lookup stores 0 and does not leave the caller's
    // variable untouched.
    uint32_t langid = 0xDEAD;
    EXPECT_EQ(QX_GetLANGIDFromLocaleName(row.name, &langid), row.status);
    EXPECT_EQ(langid, row.langid);
  }
}

TEST_F(PlatformTest, IdentifierFromAHandlesName) {
  // Opened without collation, the handle keeps no LCID, as IdentifierWithoutCollationIsNotKept
  // shows, so the answer expected here has to come from the handle's name.
  OPEN_OR_SKIP(h, 0x0407, QXC_TIME);
  uint32_t langid = 0;
  EXPECT_EQ(QX_GetLANGIDFromHLocale(h, &langid), QXERR_OK);
  EXPECT_EQ(langid, 0x0407u);
  QX_CloseLocale(&h);
  // The system locale's name carries no language and country, so the lookup fails and clears the
  // result to 0.
  langid = 0xDEAD;
  EXPECT_EQ(QX_GetLANGIDFromHLocale(QXN_GetSysLocale(), &langid), QXERR_LANGID_NOT_FOUND);
  EXPECT_EQ(langid, 0u);
  // A locale that was not opened from the host is looked up the same way: "fr_CA" is enough to
  // give 0x0C0C.
  HLOCALE french = test_support::BuildTestLocale("fr_CA.WIN1252");
  EXPECT_EQ(QX_GetLANGIDFromHLocale(french, &langid), QXERR_OK);
  EXPECT_EQ(langid, 0x0C0Cu);
  QX_CloseLocale(&french);
}

TEST_F(PlatformTest, CurrentHostLocaleFromEnvironment) {
  EnvironmentGuard collate("LC_COLLATE"), lang("LANG");
  // LC_COLLATE is removed so that LC_ALL and LANG alone decide the rows below.
  unsetenv("LC_COLLATE");
  // An empty LC_ALL counts as unset and lets LANG decide. "C", "POSIX" and no setting at all give
  // US English. "@euro" changes nothing, while "@latin" selects the Latin-script Serbian
  // identifier, and an unknown country falls back to the language's main one, so "de_XX" gives
  // 0x0407.
  const struct {
    const char* lc_all;
    const char* lang;
    uint32_t lcid;
  } rows[] = {{"de_DE.UTF-8", "fr_FR.UTF-8", 0x0407}, {"", "fr_FR.UTF-8@euro", 0x040C},
              {"C", "de_DE", 0x0409},                 {"", "", 0x0409},
              {"POSIX", "", 0x0409},                  {"sr_RS.UTF-8@latin", "", 0x241A},
              {"de_XX.UTF-8", "", 0x0407}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.lc_all);
    setenv("LC_ALL", row.lc_all, 1);
    setenv("LANG", row.lang, 1);
    EXPECT_EQ(CurrentHostLcid(), row.lcid);
  }
}

TEST(PlatformNames, PlatformNameTest) {
  // The suffix must end the name and is matched with its case, so both a trailing "!5" and
  // "@Platform" make the name an ordinary one.
  EXPECT_TRUE(IsPlatformName("de_DE.WIN1252@platform"));
  EXPECT_FALSE(IsPlatformName("fr_FR.WIN1252@platform!5"));
  EXPECT_FALSE(IsPlatformName("fr_FR.WIN1252@Platform"));
  EXPECT_FALSE(IsPlatformName("fr_FR.WIN1252"));
}

// --- opening ---

TEST_F(PlatformTest, OpensNamedByTheHost) {
  OPEN_OR_SKIP(h, 0x0409);
  char name[QX_LOCALE_NAME_SIZE] = {};
  EXPECT_EQ(QX_GetLocaleCharacterSetName(ToLocale(h)->name, name), 0);
  EXPECT_STREQ(ToLocale(h)->name, "en_US.WIN1252@platform");
  EXPECT_EQ(QX_GetLCID(h), 0x0409u);
  // Category masks are single bits, so shifting walks through the categories one at a time up to
  // QXC_userdef. Each should report the host as its source.
  for (unsigned short bit = 1; bit <= QXC_userdef; bit <<= 1) {
    EXPECT_EQ(QX_GetFullCategoryName(h, bit, name), QXERR_OK);
    EXPECT_STREQ(name, "WIN") << bit;
  }
  // The host has no messages or sound codes: those stay built in (no code for any letter).
  EXPECT_EQ(ItemA(h, 180), "yY");
  EXPECT_EQ(ItemA(h, 181), "nN");
  // Ordinary Soundex would give R163 for "robert". With no code for any letter, just the
  // capitalised first letter remains, filled up with zeros.
  char code[8] = {};
  QXN_StrSoundex(h, code, "robert");
  EXPECT_STREQ(code, "R000");
  EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);

  // Asking for Wide changes the character set part of the name to "Unicode"; language and suffix
  // stay as they are.
  OPEN_OR_SKIP(wide, 0x0409, QXC_ALL, true);
  EXPECT_STREQ(ToLocale(wide)->name, "en_US.Unicode@platform");
  EXPECT_EQ(ToLocale(wide)->variant(), Variant::kWide);
  QX_CloseLocale(&wide);

  // Wide was not asked for, yet the variant is not Narrow: Japanese has the double-byte code page
  // 932, which makes the locale Multibyte.
  OPEN_OR_SKIP(japanese, 0x0411);
  EXPECT_STREQ(ToLocale(japanese)->name, "ja_JP.WIN932@platform");
  EXPECT_EQ(ToLocale(japanese)->variant(), Variant::kMulti);
  QX_CloseLocale(&japanese);
}

TEST_F(PlatformTest, IdentifierWithoutCollationIsNotKept) {
  // The mask leaves out QXC_COLLATE. The LCID is what host comparisons order by, and it is
  // recorded just when collation comes from the host.
  OPEN_OR_SKIP(h, 0x0407, QXC_TIME | QXC_CTYPE);
  EXPECT_EQ(QX_GetLCID(h), 0u);
  QX_CloseLocale(&h);
}

TEST_F(PlatformTest, UnknownIdentifierIsNotInstalled) {
  // The last value has US English in its low 16 bits and one more bit above them. It is refused,
  // so the whole identifier counts and not its low half alone.
  for (uint32_t lcid : {0x0001u, 0x7C00u, 0x00010409u}) {
    // The handle starts as a non-null value so that the test can see the failed open overwrite it
    // with null.
    HLOCALE h = reinterpret_cast<HLOCALE>(1);
    EXPECT_EQ(QX_OpenPlatformLocale(&h, lcid, QXC_ALL, 0), QXERR_INVALID_HLOCALE);
    EXPECT_EQ(h, nullptr);
  }
}

// French (Monaco) has an identifier, a name and code pages, but the C library has no fr_MC.
TEST_F(PlatformTest, KnownIdentifierWithoutHostLocaleIsNotInstalled) {
  constexpr uint32_t kFrenchMonaco = 0x180C;
  // The identifier must be in the library's own table, or the failures below would show no more
  // than UnknownIdentifierIsNotInstalled does.
  ASSERT_NE(FindLcid(kFrenchMonaco), nullptr);
  locale_t glibc = GlibcLocale(kFrenchMonaco);
  if (glibc != static_cast<locale_t>(0)) {
    freelocale(glibc);
    GTEST_SKIP() << "the host has fr_MC";
  }
  char* name = QX_GetLocaleNameFromLANGID(kFrenchMonaco);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "fr_MC");
  _QX_FreeMemory(name);
  for (unsigned char wide : {0, 1}) {
    HLOCALE h = reinterpret_cast<HLOCALE>(1);
    EXPECT_EQ(QX_OpenPlatformLocale(&h, kFrenchMonaco, QXC_ALL, wide), QXERR_INVALID_HLOCALE);
    EXPECT_EQ(h, nullptr);
  }
  // The same refusal is expected when the locale is asked for by name, since the "@platform"
  // suffix sends QX_OpenLocale to the host.
  HLOCALE h = nullptr;
  EXPECT_EQ(QX_OpenLocale(&h, QXC_ALL, "fr_MC.WIN1252@platform"), QXERR_INVALID_HLOCALE);
  EXPECT_EQ(h, nullptr);
  OPEN_OR_SKIP(german, 0x0407);
  // A failed update must leave the handle as it was, still open and still German, so it is closed
  // here as usual.
  EXPECT_EQ(QX_UpdatePlatformLocale(&german, kFrenchMonaco, QXC_ALL), QXERR_INVALID_HLOCALE);
  EXPECT_EQ(QX_GetLCID(german), 0x0407u);
  QX_CloseLocale(&german);
}

TEST_F(PlatformTest, CurrentLocaleOpensForZero) {
  // The variable has to be set before the open, because an lcid of 0 is turned into the current
  // host locale at that moment.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  OPEN_OR_SKIP(h, 0);
  EXPECT_EQ(QX_GetLCID(h), 0x0407u);
  EXPECT_STREQ(ToLocale(h)->name, "de_DE.WIN1252@platform");
  QX_CloseLocale(&h);
}

TEST_F(PlatformTest, OpenLocaleWithPlatformName) {
  // This matters to the second half of the test, where an unknown name falls back to the current
  // host locale. The French open takes its identifier from the name and ignores LC_ALL.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  HLOCALE h = nullptr;
  if (QX_OpenLocale(&h, QXC_ALL, "fr_FR.WIN1252@platform") == QXERR_INVALID_HLOCALE) GTEST_SKIP();
  EXPECT_EQ(QX_GetLCID(h), 0x040Cu);
  QX_CloseLocale(&h);
  // A name the host has no identifier for takes the current locale.
  ASSERT_EQ(QX_OpenLocale(&h, QXC_ALL, "xx_YY.WIN1252@platform"), QXERR_OK);
  EXPECT_EQ(QX_GetLCID(h), 0x0407u);
  QX_CloseLocale(&h);
}

TEST_F(PlatformTest, UpdateReplacesTheHandle) {
  OPEN_OR_SKIP(h, 0x0409);
  HLOCALE before = h;
  ASSERT_EQ(QX_UpdatePlatformLocale(&h, 0x0407, QXC_ALL), QXERR_OK);
  EXPECT_EQ(QX_GetLCID(h), 0x0407u);
  // Keeping the pointer lets the test check that a failed update hands back the very same handle,
  // not an equal copy.
  HLOCALE kept = h;
  EXPECT_EQ(QX_UpdatePlatformLocale(&h, 0x0001, QXC_ALL), QXERR_INVALID_HLOCALE);
  EXPECT_EQ(h, kept);
  (void)before;
  QX_CloseLocale(&h);
}

TEST_F(PlatformTest, UpdateLocaleWithPlatformName) {
  OPEN_OR_SKIP(h, 0x0409);
  // Just two categories are replaced. The day name shows the new time data, item 9 being Monday,
  // and the LCID changes because collation is one of the two.
  ASSERT_EQ(QX_UpdateLocale(&h, QXC_TIME | QXC_COLLATE, "de_DE.WIN1252@platform"), QXERR_OK);
  EXPECT_EQ(ItemA(h, 8 + 1), "Montag");
  EXPECT_EQ(QX_GetLCID(h), 0x0407u);
  QX_CloseLocale(&h);
}

TEST_F(PlatformTest, FailedOpenReleasesEverything) {
  // Each round lets n allocations succeed and fails the next, so the failure moves one step deeper
  // into the open every time. The loop ends at the first n that the open survives; 40 is merely an
  // upper bound.
  for (long n = 0; n < 40; ++n) {
    host::FailAllocationAfter(n);
    HLOCALE h = nullptr;
    int32_t status = QX_OpenPlatformLocale(&h, 0x040C, QXC_ALL, 0);
    // Switched off before the status is looked at, so that closing a successful handle does not
    // run into the armed failure.
    host::StopFailingAllocations();
    if (status == QXERR_INVALID_HLOCALE) GTEST_SKIP();
    if (status == QXERR_OK) {
      QX_CloseLocale(&h);
      break;
    }
    EXPECT_EQ(h, nullptr);
  }
}

// --- categories against glibc ---

// Every identifier the host has installed: its day and month names and separators.
TEST_F(PlatformTest, TimeAndNumbersEqualGlibc) {
  int checked = 0;
  for (size_t i = 0; i < resources::kLcidCount; ++i) {
    const uint32_t lcid = resources::kLcids[i].lcid;
    locale_t glibc = GlibcLocale(lcid);
    // Locales the machine lacks are passed over, but once the C library has one the platform open
    // must succeed too, hence the assertion on h below.
    if (glibc == static_cast<locale_t>(0)) continue;
    // Wide is used so that names compare in full, with no loss through a code page.
    HLOCALE h = Open(lcid, QXC_TIME | QXC_NUMERIC, true);
    ASSERT_NE(h, nullptr) << std::hex << lcid;
    SCOPED_TRACE(resources::kLcids[i].posix_name);
    for (int day = 0; day < 7; ++day) {
      // The reference is cut to what an item can hold: 31 units for a short name and 63 for a full
      // one. A longer host name is therefore expected to arrive truncated.
      EXPECT_EQ(ItemW(h, static_cast<unsigned short>(1 + day)), Utf16Of(nl_langinfo_l(ABDAY_1 + day, glibc)).substr(0, 31));
      EXPECT_EQ(ItemW(h, static_cast<unsigned short>(8 + day)), Utf16Of(nl_langinfo_l(DAY_1 + day, glibc)).substr(0, 63));
    }
    for (int month = 0; month < 12; ++month) {
      EXPECT_EQ(ItemW(h, static_cast<unsigned short>(28 + month)),
                Utf16Of(nl_langinfo_l(MON_1 + month, glibc)).substr(0, 63));
    }
    QXConvInfo info{};
    QXW_GetConvInfo(h, &info);
    EXPECT_EQ(std::u16string(info.wide.decimalPoint, 1), Utf16Of(nl_langinfo_l(RADIXCHAR, glibc)).substr(0, 1));
    // A locale may have no thousands separator. Its first unit is then zero, and a length of 0
    // makes an empty string that matches an empty THOUSEP.
    EXPECT_EQ(std::u16string(info.wide.thousandsSeparator, info.wide.thousandsSeparator[0] ? 1 : 0),
              Utf16Of(nl_langinfo_l(THOUSEP, glibc)).substr(0, 1));
    QX_CloseLocale(&h);
    freelocale(glibc);
    ++checked;
  }
  // Without this count the test would pass on a machine where nothing was compared.
  if (checked == 0) GTEST_SKIP() << "no host locale installed";
}

// The class bits a platform ctype fill sets, each beside the C library's own test.
struct ClassBit {
  uint32_t bit;
  // The functions ending in _l take the locale as an argument, so the comparison does not depend
  // on the thread's current locale.
  int (*glibc)(wint_t, locale_t);
};
// Each bit is compared in both directions: it must be set where the C library's test holds and
// clear where it does not.
constexpr ClassBit kClassBits[] = {{0x01, iswspace_l}, {0x02, iswdigit_l}, {0x04, iswlower_l},
                                   {0x08, iswupper_l}, {0x10, iswxdigit_l}, {0x20, iswcntrl_l},
                                   {0x40, iswpunct_l}, {0x80, iswblank_l}};

// Every character of the BMP: its class bits and its upper case, where that is in the BMP.
void ExpectWideAgrees(HLOCALE wide, locale_t glibc) {
  for (unsigned c = 1; c < 0x10000; ++c) {
    // Surrogates are halves of characters and have no class or case of their own.
    if (c >= 0xD800 && c < 0xE000) continue;
    const wint_t w = static_cast<wint_t>(c);
    const uint32_t bits = QXW_GetCharClass(wide, static_cast<unsigned short>(c));
    // A fatal assertion leaves just this helper, so one wrong table does not print thousands of
    // failures, and the caller goes on to close its handles.
    for (const ClassBit& b : kClassBits) ASSERT_EQ((bits & b.bit) != 0, b.glibc(w, glibc) != 0) << std::hex << c << " " << b.bit;
    const wint_t upper = towupper_l(w, glibc), lower = towlower_l(w, glibc);
    // A case partner beyond 0xFFFF does not fit the 16-bit result, so such characters are left out
    // of the comparison.
    if (upper <= 0xFFFF) ASSERT_EQ(QXW_ToUpper(wide, static_cast<unsigned short>(c)), upper) << std::hex << c;
    if (lower <= 0xFFFF) ASSERT_EQ(QXW_ToLower(wide, static_cast<unsigned short>(c)), lower) << std::hex << c;
  }
}

// A character the set holds exactly, not by a best fit.
bool InSet(TCharacterSet* set, wint_t c) {
  // Must come before the cast below, which would cut a larger character down to an unrelated
  // 16-bit one.
  if (c > 0xFFFF) return false;
  const uint16_t code = set->FromUnicode(static_cast<uint16_t>(c));
  // The round trip exposes a best fit: if U+0100 were answered with the code of plain "A", the way
  // back would give U+0041 and not U+0100. A code of 0 means the set has nothing for the
  // character.
  return code != 0 && set->ToUnicode(code) == c;
}

// Every character of the code page (single bytes, and byte pairs of a double-byte one): the
// class bits of the character it stands for, and its case where the other case is in the set.
void ExpectCodePageAgrees(HLOCALE h, TCharacterSet* set, locale_t glibc) {
  const bool double_byte = set->Kind() == kMultiByteSet;
  const auto* multibyte = double_byte ? static_cast<const TMultiByte*>(set) : nullptr;
  for (unsigned code = 1; code < (double_byte ? 0x10000u : 0x100u); ++code) {
    // A code above 0xFF is kept when its high byte is a lead byte, and a code up to 0xFF when it
    // is not one. In code page 932, 0x8341 is kept, 0x4141 is skipped because 0x41 stands alone,
    // and 0x83 is skipped because it needs a trail byte.
    if (double_byte && (code > 0xFF ? multibyte->IsOneByte(static_cast<uint8_t>(code >> 8))
                                    : !multibyte->IsOneByte(static_cast<uint8_t>(code)))) {
      continue;
    }
    const wint_t w = set->ToUnicode(static_cast<uint16_t>(code));
    // Codes to which the set assigns no character have nothing to compare.
    if (w == 0) continue;
    const uint16_t ch = static_cast<uint16_t>(code);
    const uint32_t bits = double_byte ? QXM_GetCharClass(h, ch) : QXN_GetCharClass(h, static_cast<unsigned char>(ch));
    for (const ClassBit& b : kClassBits) EXPECT_EQ((bits & b.bit) != 0, b.glibc(w, glibc) != 0) << std::hex << code << " " << b.bit;
    const uint16_t upper = double_byte ? QXM_ToUpper(h, ch) : QXN_ToUpper(h, static_cast<unsigned char>(ch));
    const uint16_t lower = double_byte ? QXM_ToLower(h, ch) : QXN_ToLower(h, static_cast<unsigned char>(ch));
    const wint_t glibc_upper = towupper_l(w, glibc), glibc_lower = towlower_l(w, glibc);
    // Results are compared as characters, not as codes, because a double-byte set can hold one
    // character at two codes and either would be right. Where the other case is missing from the
    // set, nothing is expected.
    if (InSet(set, glibc_upper)) EXPECT_EQ(static_cast<wint_t>(set->ToUnicode(upper)), glibc_upper) << std::hex << code;
    if (InSet(set, glibc_lower)) EXPECT_EQ(static_cast<wint_t>(set->ToUnicode(lower)), glibc_lower) << std::hex << code;
  }
}

// Every identifier the host has installed: class bits and case pairs, Wide on the BMP and
// Narrow or Multibyte through the identifier's code page.
TEST_F(PlatformTest, ClassesAndCaseEqualGlibc) {
  int checked = 0;
  for (size_t i = 0; i < resources::kLcidCount; ++i) {
    const uint32_t lcid = resources::kLcids[i].lcid;
    locale_t glibc = GlibcLocale(lcid);
    if (glibc == static_cast<locale_t>(0)) continue;
    SCOPED_TRACE(resources::kLcids[i].posix_name);
    HLOCALE wide = Open(lcid, QXC_CTYPE, true);
    ASSERT_NE(wide, nullptr);
    ExpectWideAgrees(wide, glibc);
    QX_CloseLocale(&wide);
    // An identifier may have no usable byte code page. CodePageSet then gives null, and the Wide
    // check above is all that can be done.
    TCharacterSet* set = CodePageSet(AnsiCodePageOf(lcid));
    if (set != nullptr) {
      HLOCALE bytes = Open(lcid, QXC_CTYPE);
      ASSERT_NE(bytes, nullptr);
      ExpectCodePageAgrees(bytes, set, glibc);
      QX_CloseLocale(&bytes);
    }
    freelocale(glibc);
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no host locale installed";
}

TEST_F(PlatformTest, BuiltInTablesStayAsTheyAre) {
  OPEN_OR_SKIP(h, 0x040C, QXC_CTYPE);
  EXPECT_EQ(QXN_ToUpper(h, 0xE9), 0xC9);  // é -> É in code page 1252
  // The system locale works from the built-in tables. Filling the French locale must not write
  // into them, so 0xE9 still has no upper case there while h is open, and plain ASCII pairs still
  // work.
  EXPECT_EQ(QXN_ToUpper(QXN_GetSysLocale(), 0xE9), 0xE9);
  EXPECT_EQ(QXN_ToUpper(QXN_GetSysLocale(), 'a'), 'A');
  QX_CloseLocale(&h);
}

TEST_F(PlatformTest, TimeFormatsFromTheHost) {
  OPEN_OR_SKIP(german, 0x0407, QXC_TIME);
  EXPECT_EQ(ItemA(german, 45), "%+H:%+M:%+S");
  EXPECT_EQ(ItemA(german, 115), "%+0d.%+0m.%Y");
  EXPECT_EQ(ItemA(german, 1), "So");
  QX_CloseLocale(&german);
  OPEN_OR_SKIP(american, 0x0409, QXC_TIME);
  EXPECT_EQ(ItemA(american, 45), "%+I:%+M:%+S %p");
  EXPECT_EQ(ItemA(american, 115), "%+0m/%+0d/%Y");
  EXPECT_EQ(ItemA(american, 41), "AM");
  QX_CloseLocale(&american);
}

TEST_F(PlatformTest, ConventionsFromTheHost) {
  OPEN_OR_SKIP(h, 0x0407, QXC_NUMERIC | QXC_MONETARY);
  QXConvInfo info{};
  QXN_GetConvInfo(h, &info);
  EXPECT_STREQ(info.narrow.decimalPoint, ",");
  EXPECT_STREQ(info.narrow.thousandsSeparator, ".");
  // Grouping is a string of small numbers, not of digits: two bytes of value 3, each the size of
  // one group.
  EXPECT_STREQ(info.narrow.grouping, "\3\3");
  EXPECT_STREQ(info.narrow.currencySymbol, "\x80");  // the euro sign in code page 1252
  EXPECT_STREQ(info.narrow.internationalCurrencySymbol, "EUR");
  EXPECT_STREQ(info.narrow.listSeparator, ";");
  EXPECT_EQ(info.narrow.monetary.fractionDigits, 2);
  // glibc puts the symbol after the amount, separated by a space, the sign in front: "-1,1 €".
  EXPECT_EQ(info.narrow.monetary.negativeSymbolPrecedes, 0);
  EXPECT_EQ(info.narrow.monetary.negativeSeparatedBySpace, 1);
  EXPECT_EQ(info.narrow.monetary.negativeSignPosition, 1);
  EXPECT_EQ(info.narrow.monetary.positiveSignPosition, 255);
  QX_CloseLocale(&h);
}

// --- the host's locale information ---

TEST_F(PlatformTest, LocaleInformation) {
  char text[64];
  char16_t wide[64];
  EXPECT_EQ(QX_GetLCIDInfoFromLocaleNameA("en_US.WIN1252", QX_LOCALE_SABBREVLANGNAME, text, sizeof(text)), QXERR_OK);
  EXPECT_STREQ(text, "ENU");
  EXPECT_EQ(QX_GetLCIDInfoFromLocaleNameA("en_GB", QX_LOCALE_SABBREVCTRYNAME, text, sizeof(text)), QXERR_OK);
  EXPECT_STREQ(text, "GBR");
  // The W call takes its buffer size in 16-bit units, the A call in bytes.
  EXPECT_EQ(QX_GetLCIDInfoFromLocaleNameW("de_DE", QX_LOCALE_SENGLANGUAGE, wide, 64), QXERR_OK);
  EXPECT_EQ(std::u16string(wide), u"German");
  EXPECT_EQ(QX_GetLCIDInfoFromLocaleNameA("de_DE", QX_LOCALE_IDEFAULTANSICODEPAGE, text, sizeof(text)), QXERR_OK);
  EXPECT_STREQ(text, "1252");
  // This is the code page of the console, 866 for Russian, as opposed to the ANSI code page 1251
  // asked for at the end of the test.
  EXPECT_EQ(QX_GetLCIDInfoFromLocaleNameA("ru_RU", QX_LOCALE_IDEFAULTCODEPAGE, text, sizeof(text)), QXERR_OK);
  EXPECT_STREQ(text, "866");
  // "English" needs eight bytes with its terminator, so four are too few.
  EXPECT_EQ(QX_GetLCIDInfoFromLocaleNameA("en_US", QX_LOCALE_SENGLANGUAGE, text, 4), QXERR_BUFFER_TOO_SMALL);
  // An item that does not exist gives the same status as a small buffer, so callers cannot tell
  // the two apart by it.
  EXPECT_EQ(QX_GetLCIDInfoFromLocaleNameA("en_US", 0x7777, text, sizeof(text)), QXERR_BUFFER_TOO_SMALL);
  // With QX_LOCALE_RETURN_NUMBER the value is stored in binary, so the char buffer is really a
  // uint32_t and its size is four bytes.
  uint32_t number = 0;
  EXPECT_EQ(QX_GetLCIDInfoFromLocaleNameA("ru_RU", QX_LOCALE_IDEFAULTANSICODEPAGE | QX_LOCALE_RETURN_NUMBER,
                                          reinterpret_cast<char*>(&number), sizeof(number)),
            QXERR_OK);
  EXPECT_EQ(number, 1251u);
}

TEST_F(PlatformTest, LocaleInformationInTheCodePage) {
  if (!IsInstalledLcid(0x0419)) GTEST_SKIP();
  char text[64];
  ASSERT_EQ(QX_GetLCIDInfoFromLocaleNameA("ru_RU", QX_LOCALE_SMONTHNAME1 + 4, text, sizeof(text)), QXERR_OK);
  locale_t glibc = GlibcLocale(0x0419);
  std::u16string may = Utf16Of(nl_langinfo_l(MON_5, glibc));
  freelocale(glibc);
  // Each Cyrillic letter is one byte in the code page, so the lengths must agree. The assertion
  // also keeps the loop below inside text.
  ASSERT_EQ(std::strlen(text), may.size());
  // Code page 1251 keeps the letters from U+0410 to U+044F in Unicode order from 0xC0 on: U+043C
  // is 0x2C past U+0410 and so becomes 0xEC.
  for (size_t i = 0; i < may.size(); ++i) EXPECT_EQ(static_cast<unsigned char>(text[i]), may[i] - 0x0410 + 0xC0);
  HLOCALE h = Open(0x0419, QXC_TIME);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(QX_GetLCIDInfoFromHLocaleA(h, QX_LOCALE_SMONTHNAME1 + 4, text, sizeof(text)), QXERR_OK);
  // The item stored in the handle and the information asked of the host must give the same bytes
  // for May.
  EXPECT_EQ(ItemA(h, 28 + 4), text);
  QX_CloseLocale(&h);
}

TEST_F(PlatformTest, HandleInformationIsOfItsHostLocale) {
  OPEN_OR_SKIP(h, 0x241A, QXC_TIME, true);  // sr_RS@latin: "sr_RS" names the Cyrillic one too
  char16_t month[32];
  ASSERT_EQ(QX_GetLCIDInfoFromHLocaleW(h, QX_LOCALE_SMONTHNAME1, month, 32), QXERR_OK);
  EXPECT_EQ(std::u16string(month), u"januar");
  EXPECT_EQ(ItemW(h, 28), u"januar");
  QX_CloseLocale(&h);
}

TEST_F(PlatformTest, DefaultLocaleNames) {
  const std::string text =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n"
      "\"LANG\"=\"de_DE.WIN1252\"\n"
      "\"QXC_TIME\"=\"fr_FR.WIN1252\"\n"
      "\"QXC_userdef\"=\"\"\n";
  std::string registry = dir_.Write("default.reg", std::vector<uint8_t>(text.begin(), text.end()));
  // The client is already running, so this expects the registry file to be read at the time of the
  // call.
  setenv("QX_REGISTRY", registry.c_str(), 1);
  char names[QX_DEFAULT_LOCALE_NAMES_SIZE];
  ASSERT_EQ(QX_GetFullDefaultLocaleName(names), QXERR_OK);
  // The LANG name comes first, then one field per category. A category without a value and one
  // with an empty value both leave their field empty, so positions stay fixed.
  EXPECT_STREQ(names, "de_DE.WIN1252;;;fr_FR.WIN1252;;;;;;");
  setenv("QX_REGISTRY", dir_.File("missing.reg").c_str(), 1);
  EXPECT_EQ(QX_GetFullDefaultLocaleName(names), QXERR_CATEGORY_NOT_FOUND);
}

// --- collation through the host ---

TEST_F(PlatformTest, PlatformComparesCollateThroughTheHost) {
  OPEN_OR_SKIP(h, 0x0409);
  EXPECT_EQ(QXN_StrCollate(h, "abc", "abc"), 0);
  EXPECT_EQ(QXN_StrCollate(h, "a", "B"), -1);  // by character code 'a' would follow 'B'
  EXPECT_EQ(_QXN_P_StrnCollate(h, "abcx", 3, "abcy", 3), 0);
  // Counts past the end are harmless: the comparison stops at the terminators and finds "x" before
  // "y".
  EXPECT_EQ(_QXN_P_StrnCollate(h, "abcx", 0xFFFF, "abcy", 0xFFFF), -1);
  // The flags belong to the handle and each call replaces the earlier ones. The string sort case
  // below relies on this: were QX_NORM_IGNORESYMBOLS still in force, "co-op" and "coop" would be
  // equal.
  QX_SetCmpFlags(h, QX_NORM_IGNORECASE);
  EXPECT_EQ(_QXN_P_StrCollate(h, "Hello", "hELLO"), 0);
  QX_SetCmpFlags(h, QX_NORM_IGNORENONSPACE);
  EXPECT_EQ(_QXN_P_StrCollate(h, "r\xE9sum\xE9", "resume"), 0);
  QX_SetCmpFlags(h, QX_NORM_IGNORESYMBOLS);
  EXPECT_EQ(_QXN_P_StrCollate(h, "co-op", "coop"), 0);
  QX_SetCmpFlags(h, QX_SORT_STRINGSORT);
  // In a string sort the hyphen counts as a symbol and comes before letters, so the texts part at
  // the third character.
  EXPECT_EQ(_QXN_P_StrCollate(h, "co-op", "coop"), -1);
  EXPECT_EQ(_QXN_P_StrCollate(h, "coop", "co-op"), 1);
  QX_SetCmpFlags(h, QX_NORM_IGNOREWIDTH);
  const char16_t full[] = {0xFF21, 0xFF22, 0};  // ＡＢ
  EXPECT_EQ(_QXW_P_StrCollate(h, reinterpret_cast<const QXWCHAR*>(full), reinterpret_cast<const QXWCHAR*>(u"AB")), 0);
  QX_CloseLocale(&h);
}

TEST_F(PlatformTest, FailingHostComparisonIsMinusTwo) {
  HLOCALE h = test_support::BuildTestLocale("test");
  // No host locale has this identifier, so the host comparison cannot be made. The answer -2 lies
  // outside the usual -1, 0 and 1.
  ToLocale(h)->lcid = 0x0001;
  EXPECT_EQ(_QXN_P_StrCollate(h, "a", "b"), -2);
  // Once installed as the locale's collation function, the host compare's -2 must come through
  // QXN_StrCollate unchanged.
  EXPECT_EQ(QXN_SetCollationFn(h, _QXN_P_StrCollate), QXERR_OK);
  EXPECT_EQ(QXN_StrCollate(h, "a", "b"), -2);
  QX_CloseLocale(&h);
}

// Texts longer than the inline room move to the heap; when that fails the host cannot compare.
TEST_F(PlatformTest, LongTextsCompareWholeAndMemoryFailureIsMinusTwo) {
  OPEN_OR_SKIP(h, 0x0409);
  // The texts differ just in character 301, so a comparison that stopped at the inline room would
  // call them equal.
  const std::string head(300, 'a');
  EXPECT_EQ(_QXN_P_StrCollate(h, (head + "b").c_str(), (head + "c").c_str()), -1);
  EXPECT_EQ(_QXN_P_StrCollate(h, (head + "c").c_str(), (head + "b").c_str()), 1);
  const std::u16string wide_head(300, u'a');
  // The second count ends before the "c", leaving 300 letters against 301, so the first text is
  // greater. Had the counts been ignored, "b" against "c" would give -1.
  EXPECT_EQ(_QXW_P_StrnCollate(h, reinterpret_cast<const QXWCHAR*>((wide_head + u"b").c_str()), 301,
                               reinterpret_cast<const QXWCHAR*>((wide_head + u"c").c_str()), 300),
            1);
  host::FailAllocationAfter(0);
  EXPECT_EQ(_QXN_P_StrCollate(h, (head + "b").c_str(), (head + "c").c_str()), -2);
  EXPECT_EQ(_QXN_P_StrCollate(h, "b", "c"), -1);  // short texts need no memory
  host::StopFailingAllocations();
  QX_CloseLocale(&h);
}

// A locale of the library's own with the host compare installed orders by the host locale its
// LCID names; 0, as for every locale not opened from the host, is the current host locale.
TEST_F(PlatformTest, InstalledHostCompareOrdersByTheLocalesIdentifier) {
  if (!IsInstalledLcid(0x041D) || !IsInstalledLcid(0x0407)) GTEST_SKIP() << "host locale not installed";
  HLOCALE h = test_support::BuildTestLocale("test");
  const char* a_umlaut = "\xE4";  // in code page 1252
  // The byte 0xE4 is greater than 0x7A, the code of "z".
  EXPECT_EQ(QXN_StrCollate(h, a_umlaut, "z"), 1);  // the character compare's order, by code
  ASSERT_EQ(QXN_SetCollationFn(h, _QXN_P_StrCollate), QXERR_OK);
  // The field is set directly because this locale was not opened from the host. Changing it alone
  // changes the order, without reinstalling the function.
  ToLocale(h)->lcid = 0x0407;
  EXPECT_EQ(QXN_StrCollate(h, a_umlaut, "z"), -1);  // German: a with diaeresis beside a
  ToLocale(h)->lcid = 0x041D;
  EXPECT_EQ(QXN_StrCollate(h, a_umlaut, "z"), 1);  // Swedish: after z
  ToLocale(h)->lcid = 0;
  // With an LCID of 0 the environment is read at each comparison: the order follows LC_ALL from
  // German to Swedish while the handle stays open.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(QXN_StrCollate(h, a_umlaut, "z"), -1);
  setenv("LC_ALL", "sv_SE.UTF-8", 1);
  EXPECT_EQ(QXN_StrCollate(h, a_umlaut, "z"), 1);
  QX_CloseLocale(&h);
}

// Shift-JIS text compares by its characters: a trail byte in the ASCII range ("ソ" is 0x83 0x5C)
// is no backslash.
TEST_F(PlatformTest, DoubleByteTextComparesByCharacter) {
  OPEN_OR_SKIP(h, 0x0411);
  ASSERT_EQ(ToLocale(h)->variant(), Variant::kMulti);
  locale_t glibc = GlibcLocale(0x0411);
  ASSERT_NE(glibc, static_cast<locale_t>(0));
  // Each text is given twice, as Shift JIS bytes for the library and as wide characters for the C
  // library. The literals with a trailing "a" are split because that letter would otherwise be
  // read as part of the hexadecimal escape.
  const struct {
    const char* a;
    const wchar_t* wa;
    const char* b;
    const wchar_t* wb;
  } rows[] = {
      {"\x83\x5C", L"\u30BD", "\\", L"\\"},
      {"\x83\x5C" "a", L"\u30BDa", "\x83\x41" "a", L"\u30A2a"},
      {"\x82\xA0", L"\u3042", "\x82\xA2", L"\u3044"},
      {"\x93\xFA\x96\x7B", L"\u65E5\u672C", "\x93\xFA", L"\u65E5"},
      {"abc", L"abc", "\x82\x60\x82\x61", L"\uFF21\uFF22"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.a);
    const int expected = wcscoll_l(row.wa, row.wb, glibc);
    // wcscoll_l promises just a sign, so its result is reduced to -1, 0 or 1. The swapped call
    // below must give the opposite answer.
    EXPECT_EQ(QXM_StrCollate(h, row.a, row.b), expected < 0 ? -1 : expected > 0 ? 1 : 0);
    EXPECT_EQ(QXM_StrCollate(h, row.b, row.a), expected < 0 ? 1 : expected > 0 ? -1 : 0);
  }
  freelocale(glibc);
  QX_CloseLocale(&h);
}

// 20,000 pairs of words from letters, marks, case and punctuation: the sign of wcscoll_l.
TEST_F(PlatformTest, WideCompareIsTheSignOfWcscoll) {
  int checked = 0;
  for (uint32_t lcid : {0x0409u, 0x0407u, 0x041Du, 0x040Cu}) {
    locale_t glibc = GlibcLocale(lcid);
    if (glibc == static_cast<locale_t>(0)) continue;
    HLOCALE h = Open(lcid, QXC_COLLATE, true);
    ASSERT_NE(h, nullptr);
    // Seeding with the identifier gives the same words on every run, so a failure can be repeated.
    std::mt19937 random(lcid);
    const char16_t letters[] = u"aAbBcCeEoOsSzZ\u00e4\u00c4\u00e9\u00c9\u00f6\u00d6\u00e5\u00df -'";
    auto word = [&] {
      std::u16string w;
      // Words have one to eight letters. The size of the array includes the terminator, which the
      // subtraction keeps out of the choice.
      for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n) w += letters[random() % (std::size(letters) - 1)];
      return w;
    };
    for (int pair = 0; pair < 5000; ++pair) {
      // Random words rarely match, so about one pair in four starts out as equal texts to exercise
      // the answer 0.
      std::u16string a = word(), b = random() % 4 == 0 ? a : word();
      // About a third of the pairs share the first half of a, which moves the difference away from
      // the first character. This also replaces some of the equal pairs made above.
      if (random() % 3 == 0) b = a.substr(0, a.size() / 2) + word();
      // Copying unit by unit to wchar_t is correct because all the letters are in the BMP, so no
      // surrogate pairs occur.
      std::wstring wa(a.begin(), a.end()), wb(b.begin(), b.end());
      int expected = wcscoll_l(wa.c_str(), wb.c_str(), glibc);
      expected = expected < 0 ? -1 : expected > 0 ? 1 : 0;
      ASSERT_EQ(QXW_StrCollate(h, reinterpret_cast<const QXWCHAR*>(a.c_str()), reinterpret_cast<const QXWCHAR*>(b.c_str())),
                expected);
    }
    QX_SetCmpFlags(h, QX_NORM_IGNORECASE);
    for (int pair = 0; pair < 500; ++pair) {
      std::u16string a = word(), b = a;
      // A letter for which towupper_l has no single upper-case character stays as it is, so both
      // words keep the same length.
      for (char16_t& c : b) c = static_cast<char16_t>(towupper_l(c, glibc));
      ASSERT_EQ(_QXW_P_StrCollate(h, reinterpret_cast<const QXWCHAR*>(a.c_str()), reinterpret_cast<const QXWCHAR*>(b.c_str())), 0);
    }
    QX_CloseLocale(&h);
    freelocale(glibc);
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no host locale installed";
}

TEST_F(PlatformTest, PlainPlatformCompares) {
  // These rows pin a two-way answer: 1 when the first text is greater and -1 otherwise, equal
  // texts included. The null locale is accepted because the order does not come from a handle.
  EXPECT_EQ(_QXN_PlatformStrCollate(nullptr, "abc", "abc"), -1);
  EXPECT_EQ(_QXN_PlatformStrCollate(nullptr, "abd", "abc"), 1);
  EXPECT_EQ(_QXN_PlatformStrnCollate(nullptr, "abcx", "abcy", 3), -1);
  EXPECT_EQ(_QXN_PlatformStrnCollate(nullptr, "abz", "aby", 3), 1);
  EXPECT_EQ(_QXN_PlatformStrnCollate(nullptr, "ab", "abc", 3), -1);
  host::FailAllocationAfter(0);
  // With no memory the counted compare answers -32768 and the counted transform below 0x8000,
  // values kept apart from ordinary results.
  EXPECT_EQ(_QXN_PlatformStrnCollate(nullptr, "abcx", "abcy", 3), -32768);
  char key[8];
  EXPECT_EQ(_QXN_PlatformStrnTransform(nullptr, key, "abcdef", 3, 8), 0x8000);
}

TEST_F(PlatformTest, SystemSortKeys) {
  char key[10];
  std::memset(key, 'x', sizeof(key));
  // The result counts the terminator when it is copied: three letters and the zero make 4.
  EXPECT_EQ(_QXN_StrSysTransform(nullptr, key, "abc", 10), 4);
  EXPECT_STREQ(key, "abc");
  std::memset(key, 'x', sizeof(key));
  // When the room ends first, the key is cut without a terminator. The "x" left in the third byte
  // proves that nothing was written past the two allowed.
  EXPECT_EQ(_QXN_StrSysTransform(nullptr, key, "abc", 2), 2);
  EXPECT_EQ(std::string(key, 3), "abx");
  // The source count limits the copy in the same way, so two characters are stored and no
  // terminator is added although there is room for one.
  EXPECT_EQ(_QXM_StrnSysTransform(nullptr, key, "abc", 2, 10), 2);
  // Multibyte keys count bytes, as Narrow ones do, even where that parts a double-byte pair.
  std::memset(key, 'x', sizeof(key));
  EXPECT_EQ(_QXM_StrSysTransform(nullptr, key, "\x82\xA0\x82\xA2", 3), 3);
  EXPECT_EQ(std::string(key, 4), "\x82\xA0\x82x");
  EXPECT_EQ(_QXM_StrSysTransform(nullptr, key, "\x82\xA0\x82\xA2", 10), 5);
  // A count longer than the text stops at the terminator, which is copied and counted.
  EXPECT_EQ(_QXN_StrnSysTransform(nullptr, key, "abc", 10, 10), 4);
  // The room 0xFFFF is refused with 0, although the text itself would need just four bytes.
  EXPECT_EQ(_QXN_StrSysTransform(nullptr, key, "abc", 0xFFFF), 0);
  QXWCHAR wide[4] = {9, 9, 9, 9};
  EXPECT_EQ(_QXW_StrnSysTransform(nullptr, wide, reinterpret_cast<const QXWCHAR*>(u"abc"), 2, 4), 2);
  EXPECT_EQ(wide[1], u'b');
  EXPECT_EQ(wide[2], 9);
  EXPECT_EQ(_QXW_StrSysTransform(nullptr, wide, reinterpret_cast<const QXWCHAR*>(u"ab"), 4), 3);
  EXPECT_EQ(_QXN_PlatformStrTransform(nullptr, key, "abc", 10), 4);
  // Unlike the counted system key above, this one ends the three characters it takes with a
  // terminator and counts it, giving 4.
  EXPECT_EQ(_QXN_PlatformStrnTransform(nullptr, key, "abcdef", 3, 10), 4);
  EXPECT_STREQ(key, "abc");
}

// --- pictures ---

TEST(PlatformPictures, Conversion) {
  // Letters repeat to choose a form: "d" gives a bare day, "dd" a padded one and "dddd" the name.
  // Quoted text is copied without its quotes, a doubled quote gives one apostrophe, and a percent
  // sign is doubled so that it is not taken for a conversion. "GG" with one or two "n" becomes
  // %EY, and the picture of the era year goes to the second buffer.
  const struct {
    const char* picture;
    bool system_names;
    const char* format;
    const char* era_year;
  } rows[] = {
      {"dddd, MMMM dd, yyyy", false, "%A, %B %+0d, %Y", ""},
      {"M/d/yy", false, "%-m/%-d/%y", ""},
      {"ddd MMM", true, "%$Sa %$Sb", ""},
      {"dddd d' de 'MMMM' de 'yyyy", false, "%A %-d de %B de %Y", ""},
      {"yyyy'-'MM'-'dd WW", false, "%Y-%+0m-%+0d %A", ""},
      {"GGn'年'M'月'd'日'", false, "%EY年%-m月%-d日", "%EC%Ey"},
      {"GGnn", false, "%EY", "%EC%E+y"},
      {"GGnnn nn n", false, "%EY %+Ey %-Ey", ""},
      {"100% it''s", false, "100%% it's", ""},
      {"MMMMMM", false, "%B%-m", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.picture);
    // The era buffer is cleared for each row, so a picture without an era compares equal to an
    // empty string.
    char format[64], era_year[64] = {};
    ConvertPicture<char>(row.picture, {format, sizeof(format), era_year, sizeof(era_year)}, row.system_names, nullptr);
    EXPECT_STREQ(format, row.format);
    EXPECT_STREQ(era_year, row.era_year);
  }
  // Room for eight units: "%+0d." takes five, and the next conversion, "%+0m", needs four more
  // plus the terminator, so it is left out whole. A null era buffer of size 0 is accepted.
  char16_t format[8];
  ConvertPicture<char16_t>(u"dd.MM.yyyy", {format, 8, nullptr, 0}, false, nullptr);
  EXPECT_EQ(std::u16string(format), u"%+0d.");  // cut to fit, no conversion split
  EXPECT_TRUE(WantsSystemNames("ja_JP.WIN932"));
  EXPECT_FALSE(WantsSystemNames("jp_JP.WIN932"));
}

}  // namespace
}  // namespace qxw32
