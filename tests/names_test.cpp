/*
 * Checks how locale names are split, shortened and joined, and how they map to and from numeric
 * LDIDs. A name is a base alone, a base with one modifier after "@", or a base with eight fields
 * that are each closed by ";". The parser tests come first, then the predicates and derived names,
 * then lookups compared with the expected rows in kLdidRows. The last tests reach the same lookup
 * through the full name stored in a locale. No test leaves state behind for another, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "locale/ldid.h"
#include "locale/locale.h"
#include "locale/names.h"
#include "qxw32/names.h"

namespace qxw32 {
namespace {

// ---------------------------------------------------------------------------------------------
// Parsing

struct ParseCase {
  const char* name;
  const char* base;
  // Expected to be kPlainName for a bare base and, as later tests check, also after a failed
  // parse, so the form alone does not show that a name was accepted.
  uint16_t form;
  // One entry per category: "=" for a category that uses the base, else its modifier.
  std::vector<std::string> slots;
};

// Checks use_base together with the modifier, because an empty modifier has two meanings.
// "en_US.DOS437" gives use_base 1 in every slot, while "x@" gives use_base 0 with an empty
// modifier that was stated explicitly.
void ExpectSlots(const QXParsedLocaleName& parsed, const std::vector<std::string>& slots) {
  // Stops the loop from indexing past a short list. An ASSERT here ends only this helper; the
  // calling test carries on.
  ASSERT_EQ(slots.size(), static_cast<size_t>(kCategoryCount));
  for (int i = 0; i < kCategoryCount; ++i) {
    SCOPED_TRACE(i);
    if (slots[i] == "=") {
      EXPECT_EQ(parsed.slots[i].use_base, 1);
      EXPECT_STREQ(parsed.slots[i].modifier, "");
    } else {
      EXPECT_EQ(parsed.slots[i].use_base, 0);
      EXPECT_EQ(parsed.slots[i].modifier, slots[i]);
    }
  }
}

TEST(NameParse, ThreeForms) {
  const std::vector<std::string> all_base(8, "=");
  // A listed name needs nine semicolons: one ends the base and one closes each of the eight
  // fields. In "fr_FR;a;b;;;;;;;" slots 0 and 1 get "a" and "b", and the six empty fields fall
  // back to the base. After "@" there is a single modifier, which is copied into all eight slots
  // even when it is empty.
  const ParseCase cases[] = {
      {"en_US.DOS437", "en_US.DOS437", kPlainName, all_base},
      {"", "", kPlainName, all_base},
      {"en_US.DOS437@vela!1", "en_US.DOS437", kModifiedName, std::vector<std::string>(8, "vela!1")},
      {"de_DE.WIN1252@platform", "de_DE.WIN1252", kModifiedName, std::vector<std::string>(8, "platform")},
      // The modifier is everything after the first "@".
      {"a@b@c", "a", kModifiedName, std::vector<std::string>(8, "b@c")},
      {"x@", "x", kModifiedName, std::vector<std::string>(8, "")},
      {"@vela", "", kModifiedName, std::vector<std::string>(8, "vela")},
      {"fr_FR;a;b;;;;;;;", "fr_FR", kListedName, {"a", "b", "=", "=", "=", "=", "=", "="}},
      {"fr_FR;;;;;;;;u;", "fr_FR", kListedName, {"=", "=", "=", "=", "=", "=", "=", "u"}},
      {"b;0;1;2;3;4;5;6;7;", "b", kListedName, {"0", "1", "2", "3", "4", "5", "6", "7"}},
      // Text after the eighth field is not read.
      {"b;0;1;2;3;4;5;6;7;trailing", "b", kListedName, {"0", "1", "2", "3", "4", "5", "6", "7"}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    QXParsedLocaleName parsed;
    ASSERT_EQ(ParseLocaleName(c.name, &parsed), QXERR_OK);
    EXPECT_STREQ(parsed.base, c.base);
    EXPECT_EQ(parsed.form, c.form);
    ExpectSlots(parsed, c.slots);
    EXPECT_EQ(ParsedBaseLength(parsed), std::strlen(c.base));
  }
}

TEST(NameParse, ClearsTheRecordFirst) {
  QXParsedLocaleName parsed;
  // The 0xAA fill makes any byte the parser fails to clear visible to memcmp, including the unused
  // tail behind each short string.
  std::memset(&parsed, 0xAA, sizeof(parsed));
  ASSERT_EQ(ParseLocaleName("en@x", &parsed), QXERR_OK);
  QXParsedLocaleName expected;
  std::memset(&expected, 0, sizeof(expected));
  std::strcpy(expected.base, "en");
  expected.form = kModifiedName;
  // use_base stays 0 in the expected record, since a modified name sets a modifier for each
  // category.
  for (auto& slot : expected.slots) std::strcpy(slot.modifier, "x");
  EXPECT_EQ(std::memcmp(&parsed, &expected, sizeof(parsed)), 0);

  // Filled again so that the refused name is also seen to clear the record: mixing both separators
  // leaves nothing but zeros, not even the base.
  std::memset(&parsed, 0xAA, sizeof(parsed));
  EXPECT_EQ(ParseLocaleName("a@b;", &parsed), QXERR_INVALID_ARGUMENT);
  std::memset(&expected, 0, sizeof(expected));
  EXPECT_EQ(std::memcmp(&parsed, &expected, sizeof(parsed)), 0);
}

TEST(NameParse, RejectsBadNames) {
  // The two separators exclude each other wherever they stand: after the modifier, inside a field,
  // or with no other text at all.
  const char* const names[] = {
      "en_US.DOS437@vela!1;",  // both separators
      "fr_FR;a;b@c;;;;;;;",
      ";@",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    QXParsedLocaleName parsed;
    EXPECT_EQ(ParseLocaleName(name, &parsed), QXERR_INVALID_ARGUMENT);
  }
  QXParsedLocaleName parsed;
  EXPECT_EQ(ParseLocaleName(nullptr, &parsed), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(ParseLocaleName("en", nullptr), QXERR_INVALID_ARGUMENT);
}

TEST(NameParse, ListedNameMissingASemicolonKeepsTheFilledSlots) {
  QXParsedLocaleName parsed;
  // Fields are stored as they are closed. "a", "b" and two empty ones have their semicolon, but
  // "x" does not, so it is dropped and slots 4 to 7 keep the cleared state. The base and the first
  // slots are already filled when the call fails, so a caller has to go by the status and not by
  // the contents.
  EXPECT_EQ(ParseLocaleName("fr_FR;a;b;;;x", &parsed), QXERR_INVALID_ARGUMENT);
  EXPECT_STREQ(parsed.base, "fr_FR");
  EXPECT_EQ(parsed.form, kPlainName);
  EXPECT_STREQ(parsed.slots[0].modifier, "a");
  EXPECT_STREQ(parsed.slots[1].modifier, "b");
  EXPECT_EQ(parsed.slots[2].use_base, 1);
  EXPECT_EQ(parsed.slots[3].use_base, 1);
  // A cleared slot has use_base 0, unlike slots 2 and 3, whose empty fields were read and set it
  // to 1.
  for (int i = 4; i < kCategoryCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parsed.slots[i].use_base, 0);
    EXPECT_STREQ(parsed.slots[i].modifier, "");
  }
  // Seven closed fields are one short.
  EXPECT_EQ(ParseLocaleName("b;0;1;2;3;4;5;6;", &parsed), QXERR_INVALID_ARGUMENT);
  // The seventh field was still stored. Only the eighth closing semicolon turns the form into
  // kListedName.
  EXPECT_STREQ(parsed.slots[6].modifier, "6");
  EXPECT_EQ(parsed.form, kPlainName);
}

TEST(NameParse, BaseAndModifierMustFitTheirFields) {
  // 31 characters are the longest text accepted for a base or a modifier; 32 are refused, not cut.
  // The listed names below all have their nine semicolons, so length is the only reason for a
  // refusal.
  const std::string fits(31, 'b');
  const std::string too_long(32, 'b');
  struct {
    std::string name;
    int32_t status;
  } cases[] = {
      {fits, QXERR_OK},
      {too_long, QXERR_INVALID_ARGUMENT},
      {fits + "@" + fits, QXERR_OK},
      {too_long + "@m", QXERR_INVALID_ARGUMENT},
      {"b@" + too_long, QXERR_INVALID_ARGUMENT},
      {fits + ";" + fits + ";;;;;;;" + fits + ";", QXERR_OK},
      {too_long + ";;;;;;;;;", QXERR_INVALID_ARGUMENT},
      {"b;;;;" + too_long + ";;;;;", QXERR_INVALID_ARGUMENT},
  };
  // Names are built at run time here, so c_str() is valid only while the table lives, which covers
  // the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QXParsedLocaleName parsed;
    EXPECT_EQ(ParseLocaleName(c.name.c_str(), &parsed), c.status);
    if (c.status == QXERR_OK) {
      EXPECT_EQ(ParsedBaseLength(parsed), fits.size());
    } else {
      EXPECT_EQ(parsed.form, kPlainName);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Predicates and derived names

TEST(NamePredicates, Forms) {
  // IsPlatformName wants the text after the first "@" to be exactly "platform", in lower case. An
  // empty base is accepted, but "platform!5", "Platform" and "x@platform" are not. HasNoModifier
  // is true when neither separator occurs, so "platform" glued to the base does not count as a
  // modifier. Null answers false to all three, which means that a false HasNoModifier does not
  // prove there is a modifier.
  struct {
    const char* name;
    bool listed;
    bool no_modifier;
    bool platform;
  } cases[] = {
      {"en_US.DOS437", false, true, false},
      {"en_US.DOS437@vela!1", false, false, false},
      {"fr_FR;a;b;;;;;;;", true, false, false},
      {"de_DE.WIN1252@platform", false, false, true},
      {"@platform", false, false, true},
      {"fr_FR.WIN1252@platform!5", false, false, false},
      {"de_DE.WIN1252@Platform", false, false, false},
      {"de_DE.WIN1252@x@platform", false, false, false},
      {"de_DE.WIN1252platform", false, true, false},
      {"", false, true, false},
      {nullptr, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    EXPECT_EQ(IsListedName(c.name), c.listed);
    EXPECT_EQ(HasNoModifier(c.name), c.no_modifier);
    EXPECT_EQ(IsPlatformName(c.name), c.platform);
  }
}

TEST(NamePerCategory, BaseAtField) {
  // The field at the index is joined to the base with "@". A field that is closed but empty keeps
  // the "@", as in "fr_FR@", whereas a field that is absent or not closed gives the base alone: in
  // "fr_FR;a;b" the "b" lacks its semicolon and is ignored. All of these return true.
  struct {
    const char* name;
    int index;
    const char* expected;
  } cases[] = {
      {"fr_FR;a;b;;;;;;;", 0, "fr_FR@a"},
      {"fr_FR;a;b;;;;;;;", 1, "fr_FR@b"},
      {"fr_FR;a;b;;;;;;;", 2, "fr_FR@"},
      {"fr_FR;a;b;;;;;;z;", 7, "fr_FR@z"},
      // Fewer fields than the index needs: the base alone.
      {"fr_FR;a;b;", 2, "fr_FR"},
      {"fr_FR;a;b", 1, "fr_FR"},
      {"fr_FR", 0, "fr_FR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " #" << c.index);
    char out[64];
    ASSERT_TRUE(PerCategoryName(c.name, c.index, out, sizeof(out)));
    EXPECT_STREQ(out, c.expected);
  }
}

TEST(NamePerCategory, RefusesWhatDoesNotFit) {
  char out[8];
  ASSERT_TRUE(PerCategoryName("fr_FR;a;b;;;;;;;", 1, out, 8));  // "fr_FR@b" exactly fits
  EXPECT_STREQ(out, "fr_FR@b");
  // One character more than the 7 plus terminator that fit. The result is refused and the buffer
  // emptied, not filled with a shortened name that could pass for another category.
  EXPECT_FALSE(PerCategoryName("fr_FR;a;bc;;;;;;;", 1, out, 8));
  EXPECT_STREQ(out, "");
  // Valid indexes run from 0 to 7, so 8 and -1 are the nearest values outside on either side.
  EXPECT_FALSE(PerCategoryName("fr_FR;a;b;;;;;;;", 8, out, sizeof(out)));
  EXPECT_FALSE(PerCategoryName("fr_FR;a;b;;;;;;;", -1, out, sizeof(out)));
  EXPECT_FALSE(PerCategoryName(nullptr, 0, out, sizeof(out)));
  // A buffer of size zero has no room even for the terminator, so the call can only refuse.
  EXPECT_FALSE(PerCategoryName("fr_FR;a;", 0, out, 0));
}

TEST(NameShort, CategoryNames) {
  // The short name is whatever follows the first "@". Without one, only the exact names "POSIX"
  // and "WIN" stand for themselves; anything else, "POSIXX" and "WINDOWS" included, gives an empty
  // string.
  struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"POSIX", "POSIX"},
      {"WIN", "WIN"},
      {"en_US.DOS437@vela!1", "vela!1"},
      {"a@b@c", "b@c"},
      {"POSIX@x", "x"},
      {"en_US.DOS437@", ""},
      {"en_US.DOS437", ""},
      {"POSIXX", ""},
      {"WINDOWS", ""},
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    char out[32];
    // Filled with a letter so that the empty results, the one for null among them, are known to be
    // written by the call.
    std::memset(out, 'Z', sizeof(out));
    ShortCategoryName(c.name, out, sizeof(out));
    EXPECT_STREQ(out, c.expected);
  }
}

TEST(NameShort, BoundedOnBothSides) {
  char out[4];
  // Unlike PerCategoryName, this one truncates: four bytes hold three characters of "vela!1" and
  // the terminator.
  ShortCategoryName("en_US.DOS437@vela!1", out, sizeof(out));
  EXPECT_STREQ(out, "vel");

  // A name field filled to its last byte without a terminator is read no further.
  std::unique_ptr<char[]> field(new char[kNameFieldSize]);
  std::memset(field.get(), 'm', kNameFieldSize);
  // With the "@" at index 3, the short name is everything from index 4 to the end of the field,
  // which is kNameFieldSize - 4 letters. The field is a heap block of exactly that size, so a
  // memory checker can notice a read beyond it.
  field[3] = '@';
  char wide[64];
  ShortCategoryName(field.get(), wide, sizeof(wide));
  EXPECT_EQ(std::string(wide), std::string(kNameFieldSize - 4, 'm'));
}

TEST(NameFull, SystemLocale) {
  const char* const names[kCategoryCount] = {"POSIX", "POSIX", "POSIX", "POSIX",
                                             "POSIX", "POSIX", "POSIX", "POSIX"};
  char out[QX_FULL_LOCALE_NAME_SIZE];
  // The full name is the description followed by eight short names, each of the nine parts closed
  // by ";". This is the listed form that ParseLocaleName reads.
  BuildFullLocaleName("POSIX", names, out, sizeof(out));
  EXPECT_STREQ(out, "POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;");
}

TEST(NameFull, ShortNamesOfMixedCategories) {
  const char* const names[kCategoryCount] = {"en_US.DOS437@vela!1", "WIN", "POSIX", "en_US.DOS437",
                                             nullptr, "x@y", "", "en_US.DOS437@zen"};
  char out[QX_FULL_LOCALE_NAME_SIZE];
  // A null name, an empty one and one without a modifier each still produce an empty field. The
  // nine semicolons must all be there, because a field's position is what ties it to its category.
  BuildFullLocaleName("en_US.DOS437", names, out, sizeof(out));
  EXPECT_STREQ(out, "en_US.DOS437;vela!1;WIN;POSIX;;;y;;zen;");

  // A null description leaves an empty first part, so the fields behind it do not shift.
  BuildFullLocaleName(nullptr, names, out, sizeof(out));
  EXPECT_STREQ(out, ";vela!1;WIN;POSIX;;;y;;zen;");
}

TEST(NameFull, TruncatesAtTheBuffer) {
  const std::string description(31, 'd');
  const std::string category = "b@" + std::string(29, 'c');
  const char* names[kCategoryCount];
  for (const char*& name : names) name = category.c_str();
  // The uncut text has 31 + 1 characters for the description and 8 times 29 + 1 for the
  // categories, 272 in total. The assertion below makes sure that this exceeds the buffer, as the
  // test would otherwise check no truncation.
  std::string untruncated = description + ";";
  for (int i = 0; i < kCategoryCount; ++i) untruncated += std::string(29, 'c') + ";";
  ASSERT_GT(untruncated.size(), static_cast<size_t>(QX_FULL_LOCALE_NAME_SIZE));

  // The eight extra bytes lie past the size given to the call and must keep their 'Z'.
  char out[QX_FULL_LOCALE_NAME_SIZE + 8];
  std::memset(out, 'Z', sizeof(out));
  BuildFullLocaleName(description.c_str(), names, out, QX_FULL_LOCALE_NAME_SIZE);
  // The text is cut at a byte count, wherever that falls, and the last byte is kept for the
  // terminator.
  EXPECT_EQ(std::string(out), untruncated.substr(0, QX_FULL_LOCALE_NAME_SIZE - 1));
  for (size_t i = QX_FULL_LOCALE_NAME_SIZE; i < sizeof(out); ++i) EXPECT_EQ(out[i], 'Z') << i;

  // A one-byte buffer has room for the terminator only.
  char tiny[1] = {'Z'};
  BuildFullLocaleName(description.c_str(), names, tiny, sizeof(tiny));
  EXPECT_EQ(tiny[0], '\0');
}

// ---------------------------------------------------------------------------------------------
// The LDID table

struct LdidRow {
  short ldid;
  // Counts from 1 without gaps although the LDIDs have gaps: LDID 8 has index 7, because 7 is not
  // listed. Index 0 is kept for "not found".
  uint16_t index;
  const char* ld_name;
  const char* locale_name;
  // Not the character set in the locale name: LDID 1 is a DOS437 locale with WIN1252 here, and
  // LDID 39 a WIN1252 locale with DOS850. For some rows, such as LDID 3 with WIN932, the two are
  // the same.
  const char* alt_char_set;
};

// The expected table, sorted by LDID. LD names and locale names must each be unique, because the
// round trip below looks every one up and wants its own row back. A change in the number of rows
// also affects the 98 in LdidsWithoutALocale and the index 99 in SearchesStayInTheirOwnTable.
const LdidRow kLdidRows[] = {
    {1, 1, "ASCII", "en_US.DOS437@vela!1", "WIN1252"},
    {2, 2, "INTL", "en_GB.DOS437@vela!2", "WIN1252"},
    {3, 3, "JAPAN", "ja_JP.WIN932@vela!3", "WIN932"},
    {4, 4, "NORDAN", "no_NO.DOS865@vela!4", "WIN1252"},
    {5, 5, "NORDAN40", "no_NO.DOS865@vela!5", "WIN1252"},
    {6, 6, "SWEDFIN", "sv_SE.DOS437@vela!6", "WIN1252"},
    {8, 7, "NX865DA0", "da_DK.DOS865@norix!8", "WIN1252"},
    {9, 8, "NX437NL0", "nl_NL.DOS437@norix!9", "WIN1252"},
    {10, 9, "NX850NL0", "nl_NL.DOS850@norix!10", "WIN1252"},
    {11, 10, "NX437FI0", "fi_FI.DOS437@norix!11", "WIN1252"},
    {13, 11, "NX437FR0", "fr_FR.DOS437@norix!13", "WIN1252"},
    {14, 12, "NX850FR0", "fr_FR.DOS850@norix!14", "WIN1252"},
    {15, 13, "NX437DE0", "de_DE.DOS437@norix!15", "WIN1252"},
    {16, 14, "NX850DE0", "de_DE.DOS850@norix!16", "WIN1252"},
    {17, 15, "NX437IT0", "it_IT.DOS437@norix!17", "WIN1252"},
    {18, 16, "NX850IT1", "it_IT.DOS850@norix!18", "WIN1252"},
    {19, 17, "NX932JP0", "ja_JP.WIN932@norix!19", "WIN932"},
    {20, 18, "NX850ES0", "es_ES.DOS850@norix!20", "WIN1252"},
    {21, 19, "NX437SV0", "sv_SE.DOS437@norix!21", "WIN1252"},
    {22, 20, "NX850SV1", "sv_SE.DOS850@norix!22", "WIN1252"},
    {23, 21, "NX865NO0", "no_NO.DOS865@norix!23", "WIN1252"},
    {24, 22, "NX437ES1", "es_ES.DOS437@norix!24", "WIN1252"},
    {25, 23, "NX437UK0", "en_GB.DOS437@norix!25", "WIN1252"},
    {26, 24, "NX850UK0", "en_GB.DOS850@norix!26", "WIN1252"},
    {27, 25, "NX437US0", "en_US.DOS437@norix!27", "WIN1252"},
    {28, 26, "NX863CF1", "fr_CA.DOS863@norix!28", "WIN1252"},
    {29, 27, "NX850CF0", "fr_CA.DOS850@norix!29", "WIN1252"},
    {31, 28, "NX852CZ0", "cs_CS.DOS852@norix!31", "WIN1250"},
    {32, 29, "NX867CZ0", "cs_CS.DOS867@norix!32", "WIN1250"},
    {34, 30, "NX852HDC", "hu_HU.DOS852@norix!34", "WIN1250"},
    {35, 31, "NX852PO0", "pl_PL.DOS852@norix!35", "WIN1250"},
    {36, 32, "NX860PT0", "pt_PT.DOS860@norix!36", "WIN1252"},
    {37, 33, "NX850PT0", "pt_BR.DOS850@norix!37", "WIN1252"},
    {38, 34, "NX866RU0", "ru_SU.DOS866@norix!38", "WIN1251"},
    {39, 35, "QXLT1DA0", "da_DK.WIN1252@quil!39", "DOS850"},
    {40, 36, "QXLT1NL0", "nl_NL.WIN1252@quil!40", "DOS850"},
    {41, 37, "QXLT1FI0", "fi_FI.WIN1252@quil!41", "DOS850"},
    {42, 38, "QXLT1FR0", "fr_FR.WIN1252@quil!42", "DOS850"},
    {43, 39, "QXLT1CA0", "fr_CA.WIN1252@quil!43", "DOS850"},
    {44, 40, "QXLT1DE0", "de_DE.WIN1252@quil!44", "DOS850"},
    {45, 41, "QXLT1IS0", "is_IS.WIN1252@quil!45", "DOS850"},
    {46, 42, "QXLT1IT0", "it_IT.WIN1252@quil!46", "DOS850"},
    {48, 43, "QXLT1NO0", "no_NO.WIN1252@quil!48", "DOS850"},
    {49, 44, "QXLT1ES0", "es_ES.WIN1252@quil!49", "DOS850"},
    {51, 45, "QXLT1SV0", "sv_SE.WIN1252@quil!51", "DOS850"},
    {52, 46, "QXLT1UK0", "en_GB.WIN1252@quil!52", "DOS850"},
    {53, 47, "QXLT1US0", "en_US.WIN1252@quil!53", "DOS437"},
    {54, 48, "QXLT1PT0", "pt_PT.WIN1252@quil!54", "DOS850"},
    {55, 49, "NX850US0", "en_US.DOS850@norix!55", "WIN1252"},
    {57, 50, "INTL850", "en_GB.DOS850@vela!57", "WIN1252"},
    {58, 51, "SPANISH", "es_ES.DOS437@vela!58", "WIN1252"},
    {59, 52, "ICELAND", "is_IS.DOS861@vela!59", "WIN1252"},
    {60, 53, "ANSIINTL", "en_GB.WIN1252@vela!60", "DOS437"},
    {61, 54, "ANSII850", "en_GB.WIN1252@vela!61", "DOS850"},
    {62, 55, "ANSISPAN", "es_ES.WIN1252@vela!62", "DOS437"},
    {63, 56, "ANSISWFN", "sv_SE.WIN1252@vela!63", "DOS437"},
    {64, 57, "ANSINOR4", "no_NO.WIN1252@vela!64", "DOS865"},
    {69, 58, "CHINA", "zh_CN.WIN936@vela!69", "WIN936"},
    {70, 59, "KOREA", "ko_KR.WIN949@vela!70", "WIN949"},
    {71, 60, "TAIWAN", "zh_TW.WIN950@vela!71", "WIN950"},
    {72, 61, "THAI", "th_TH.DOS437@vela!72", "WIN1252"},
    {73, 62, "ANCHINA", "zh_CN.WIN936@vela!73", "WIN936"},
    {74, 63, "ANKOREA", "ko_KR.WIN949@vela!74", "WIN949"},
    {75, 64, "ANTAIWAN", "zh_TW.WIN950@vela!75", "WIN950"},
    {76, 65, "ANTHAI", "th_TH.WIN1252@vela!76", "DOS437"},
    {77, 66, "NX936CN0", "zh_CN.WIN936@norix!77", "WIN936"},
    {78, 67, "NX949KO0", "ko_KR.WIN949@norix!78", "WIN949"},
    {79, 68, "NX950TW0", "zh_TW.WIN950@norix!79", "WIN950"},
    {80, 69, "NX437TH0", "th_TH.DOS437@norix!80", "WIN1252"},
    {86, 70, "NX932JP1", "ja_JP.WIN932@norix!86", "WIN932"},
    {87, 71, "NXWINUS0", "en_US.WIN1252@norix!87", "DOS437"},
    {88, 72, "NXWINWE0", "en_GB.WIN1252@norix!88", "DOS850"},
    {89, 73, "NXWINES0", "es_ES.WIN1252@norix!89", "DOS850"},
    {100, 74, "CZECH", "cs_CS.DOS852@vela!100", "WIN1250"},
    {102, 75, "POLISH", "pl_PL.DOS852@vela!102", "WIN1250"},
    {103, 76, "CYRR", "ru_SU.DOS866@vela!103", "WIN1251"},
    {104, 77, "HUN852DC", "hu_HU.DOS852@vela!104", "WIN1250"},
    {105, 78, "GRCP437", "el_GR.DOS430@vela!105", "WIN1253"},
    {107, 79, "HEBREW", "iw_IL.DOS437@vela!107", "WIN1252"},
    {109, 80, "SLOVENE", "sl_SL.DOS852@vela!109", "WIN1250"},
    {110, 81, "TURK", "tr_TR.DOS857@vela!110", "WIN1254"},
    {117, 82, "ANHEBREW", "iw_IL.WIN1252@vela!117", "DOS437"},
    {120, 83, "ANCZECH", "cs_CS.WIN1250@vela!120", "DOS852"},
    {123, 84, "CSKAMEN", "cs_CS.DOS867@vela!123", "WIN1250"},
    {125, 85, "ANPOLISH", "pl_PL.WIN1250@vela!125", "DOS852"},
    {126, 86, "ANCYRR", "ru_SU.WIN1251@vela!126", "DOS866"},
    {127, 87, "ANHUNDC", "hu_HU.WIN1250@vela!127", "DOS852"},
    {128, 88, "ANGREEK1", "el_GR.WIN1253@vela!128", "DOS430"},
    {130, 89, "ANSISLOV", "sl_SL.WIN1250@vela!130", "DOS852"},
    {131, 90, "ANTURK", "tr_TR.WIN1254@vela!131", "DOS857"},
    {133, 91, "NXHEBREW", "iw_IL.DOS437@norix!133", "WIN1252"},
    {134, 92, "NX437GR0", "el_GR.DOS430@norix!134", "WIN1253"},
    {135, 93, "NX852SL0", "sl_SL.DOS852@norix!135", "WIN1250"},
    {136, 94, "NX857TR0", "tr_TR.DOS857@norix!136", "WIN1254"},
    {201, 95, "QXROM800", "en_US.ROMAN8@kt", "WIN1252"},
    {202, 96, "ZENWE850", "en_US.DOS850@zen", "WIN1252"},
    {203, 97, "LYDC850", "en_US.DOS850@lyn", "WIN1252"},
    {204, 98, "LYDC437", "en_US.DOS437@lyn", "WIN1252"},
};

// Searches the expected rows instead of asking IndexOfLdid, so that the test using it does not
// depend on the function it checks.
bool IsListedLdid(int ldid) {
  for (const LdidRow& row : kLdidRows) {
    if (row.ldid == ldid) return true;
  }
  return false;
}

TEST(LdidTable, EveryRowThroughTheExportedFunctions) {
  for (const LdidRow& row : kLdidRows) {
    SCOPED_TRACE(row.ld_name);
    EXPECT_EQ(IndexOfLdid(row.ldid), row.index);
    EXPECT_EQ(LdidOfIndex(row.index), row.ldid);

    char locale_name[QX_LOCALE_NAME_SIZE] = {};
    EXPECT_EQ(QX_GetLocaleNameFromLDID(locale_name, row.ldid), QXERR_OK);
    EXPECT_STREQ(locale_name, row.locale_name);

    char ld_name[QX_LDNAME_SIZE] = {};
    EXPECT_EQ(QX_GetLDNameFromLDID(ld_name, row.ldid), QXERR_OK);
    EXPECT_STREQ(ld_name, row.ld_name);

    char alt[QX_LOCALE_NAME_SIZE] = {};
    EXPECT_EQ(QX_GetAltCharSetNameFromLDID(alt, row.ldid), QXERR_OK);
    EXPECT_STREQ(alt, row.alt_char_set);

    char short_name[QX_LOCALE_NAME_SIZE] = {};
    EXPECT_EQ(QX_GetShortCategoryNameFromLDID(short_name, row.ldid), QXERR_OK);
    // The exported call keeps the "@", so LDID 1 gives "@vela!1", while ShortCategoryName would
    // give "vela!1" for the same locale.
    EXPECT_STREQ(short_name, std::strchr(row.locale_name, '@'));

    // Set to -1 before each lookup because a name that is not found also returns QXERR_OK, with 0
    // as the LDID. Only the value tells a hit from a miss.
    short ldid = -1;
    EXPECT_EQ(QX_GetLDIDFromLDName(row.ld_name, &ldid), QXERR_OK);
    EXPECT_EQ(ldid, row.ldid);
    ldid = -1;
    EXPECT_EQ(QX_GetLDIDFromLocaleName(row.locale_name, &ldid), QXERR_OK);
    EXPECT_EQ(ldid, row.ldid);

    char by_ld_name[QX_LOCALE_NAME_SIZE] = {};
    EXPECT_EQ(QX_GetLocaleNameFromLDName(by_ld_name, row.ld_name), QXERR_OK);
    EXPECT_STREQ(by_ld_name, row.locale_name);
  }
}

TEST(LdidTable, LdidsWithoutALocale) {
  int empty = 0;
  for (short ldid = 0; ldid < kLdidLimit; ++ldid) {
    if (IsListedLdid(ldid)) continue;
    ++empty;
    SCOPED_TRACE(ldid);
    EXPECT_EQ(IndexOfLdid(ldid), 0);
    // Preset text shows whether a call wrote to its output. For an unlisted LDID the locale name
    // and character set calls report an error and leave the buffer alone.
    char out[QX_LOCALE_NAME_SIZE] = "untouched";
    EXPECT_EQ(QX_GetLocaleNameFromLDID(out, ldid), QXERR_LOCALE_NOT_FOUND);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(QX_GetAltCharSetNameFromLDID(out, ldid), QXERR_LOCALE_NOT_FOUND);
    EXPECT_STREQ(out, "untouched");
    char ld_name[QX_LDNAME_SIZE] = "keep";
    // Here the status is QXERR_OK although no name was written, so a caller that needs to notice
    // this must clear the buffer beforehand.
    EXPECT_EQ(QX_GetLDNameFromLDID(ld_name, ldid), QXERR_OK);
    EXPECT_STREQ(ld_name, "keep");
    // This call also returns QXERR_OK but does write, replacing the preset text with an empty
    // string.
    EXPECT_EQ(QX_GetShortCategoryNameFromLDID(out, ldid), QXERR_OK);
    EXPECT_STREQ(out, "");
  }
  // Guards the loop itself: were a listed LDID outside the range, the count of unlisted ones would
  // not come out at the limit less the 98 rows.
  EXPECT_EQ(empty, kLdidLimit - 98);  // LDIDs 0 and 7 among them
}

TEST(LdidTable, OutOfRange) {
  // Past the end and below zero are told apart: 205 and above are not found, negative values are
  // invalid arguments. The LD name and short name calls fail here as well, though they return
  // QXERR_OK for a gap inside the range such as 7.
  struct {
    short ldid;
    int32_t status;
  } cases[] = {
      {205, QXERR_LOCALE_NOT_FOUND},
      {207, QXERR_LOCALE_NOT_FOUND},
      {32767, QXERR_LOCALE_NOT_FOUND},
      {-1, QXERR_INVALID_ARGUMENT},
      {-32768, QXERR_INVALID_ARGUMENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ldid);
    char out[QX_LOCALE_NAME_SIZE] = "untouched";
    EXPECT_EQ(QX_GetLocaleNameFromLDID(out, c.ldid), c.status);
    EXPECT_EQ(QX_GetAltCharSetNameFromLDID(out, c.ldid), c.status);
    EXPECT_STREQ(out, "untouched");
    char ld_name[QX_LDNAME_SIZE] = "keep";
    EXPECT_EQ(QX_GetLDNameFromLDID(ld_name, c.ldid), c.status);
    EXPECT_STREQ(ld_name, "keep");
    EXPECT_EQ(QX_GetShortCategoryNameFromLDID(out, c.ldid), c.status);
    EXPECT_EQ(IndexOfLdid(c.ldid), 0);
  }
}

TEST(LdidTable, NamesWithoutAnLdidSuffix) {
  // The modifiers of these four do not contain their number, so the LDID has to come from the
  // table and cannot be read off the name.
  const char* const expected[] = {"en_US.ROMAN8@kt", "en_US.DOS850@zen", "en_US.DOS850@lyn",
                                  "en_US.DOS437@lyn"};
  for (short ldid = 201; ldid <= 204; ++ldid) {
    SCOPED_TRACE(ldid);
    char out[QX_LOCALE_NAME_SIZE] = {};
    ASSERT_EQ(QX_GetLocaleNameFromLDID(out, ldid), QXERR_OK);
    EXPECT_STREQ(out, expected[ldid - 201]);
  }
}

TEST(LdidLookup, CaseRules) {
  // LD names match in any ASCII case, locale names only exactly. Both compare the whole string, so
  // a trailing space or a missing last digit is a miss. A miss, an empty name and a null name all
  // give LDID 0 with QXERR_OK.
  struct {
    const char* name;
    short ld_name_ldid;      // through QX_GetLDIDFromLDName
    short locale_name_ldid;  // through QX_GetLDIDFromLocaleName
  } cases[] = {
      {"ascii", 1, 0},
      {"Nordan40", 5, 0},
      {"nx865da0", 8, 0},
      {"EN_US.DOS437@vela!1", 0, 0},
      {"en_US.DOS437@VELA!1", 0, 0},
      {"en_US.DOS437@vela!1", 0, 1},
      {"en_US.DOS437@vela!", 0, 0},
      {"ASCII ", 0, 0},
      {"", 0, 0},
      {nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    short ldid = -1;
    EXPECT_EQ(QX_GetLDIDFromLDName(c.name, &ldid), QXERR_OK);
    EXPECT_EQ(ldid, c.ld_name_ldid);
    ldid = -1;
    EXPECT_EQ(QX_GetLDIDFromLocaleName(c.name, &ldid), QXERR_OK);
    EXPECT_EQ(ldid, c.locale_name_ldid);
  }
  // Folding is ASCII only: a Latin-1 lower-case letter is not the upper-case one.
  EXPECT_EQ(IndexOfLdName("\xe1scii"), 0);
}

TEST(LdidLookup, LocaleNameForms) {
  // For a listed name only the first field counts. It is joined to the base with "@", so
  // "en_US.ROMAN8;kt;x;y;;;;;;" is looked up as "en_US.ROMAN8@kt" and gives 201, whatever the
  // later fields say. Names that ParseLocaleName refuses, through mixed separators or too few
  // fields, give 0 and still return QXERR_OK.
  struct {
    const char* name;
    short ldid;
  } cases[] = {
      {"en_US.DOS437;vela!1;;;;;;;;", 1},
      {"en_US.ROMAN8;kt;x;y;;;;;;", 201},
      {"en_US.DOS437;;vela!1;;;;;;;", 0},  // the first category uses the bare base
      {"en_US.DOS437", 0},
      {"en_US.DOS437@vela!1;", 0},
      {"en_US.DOS437;vela!1;;", 0},  // too few fields
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    short ldid = -1;
    EXPECT_EQ(QX_GetLDIDFromLocaleName(c.name, &ldid), QXERR_OK);
    EXPECT_EQ(ldid, c.ldid);
  }
}

TEST(LdidLookup, TestEntryIsNeverReached) {
  EXPECT_EQ(IndexOfLdName("LDTEST"), 0);
  EXPECT_EQ(IndexOfLocaleName("en_GB.DOS437@test"), 0);
  // 0 serves as index and as LDID for "nothing found", so these names get the same answer as an
  // unknown one.
  EXPECT_EQ(LdidOfIndex(0), 0);
  short ldid = -1;
  EXPECT_EQ(QX_GetLDIDFromLDName("LDTEST", &ldid), QXERR_OK);
  EXPECT_EQ(ldid, 0);
  ldid = -1;
  EXPECT_EQ(QX_GetLDIDFromLocaleName("en_GB.DOS437@test", &ldid), QXERR_OK);
  EXPECT_EQ(ldid, 0);
  char out[QX_LOCALE_NAME_SIZE] = "untouched";
  // An LD name that leads nowhere returns QXERR_OK and leaves the output as it was, so the status
  // does not tell whether a name was written.
  EXPECT_EQ(QX_GetLocaleNameFromLDName(out, "LDTEST"), QXERR_OK);
  EXPECT_STREQ(out, "untouched");
}

TEST(LdidLookup, SearchesStayInTheirOwnTable) {
  // Each table's first string follows the previous table's last one; neither search may run
  // into its neighbour.
  EXPECT_EQ(IndexOfLdName("en_GB.DOS437@test"), 0);
  EXPECT_EQ(IndexOfLocaleName("WIN1252"), 0);
  // 99 is the first index past the 98 rows, where null is required instead of a string from the
  // neighbouring table.
  EXPECT_EQ(LdNameOfIndex(99), nullptr);
  EXPECT_EQ(LocaleNameOfIndex(99), nullptr);
  char out[QX_LOCALE_NAME_SIZE] = "untouched";
  EXPECT_EQ(QX_GetLocaleNameFromLDName(out, "en_GB.DOS437@test"), QXERR_OK);
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(QX_GetLocaleNameFromLDName(out, "unknown"), QXERR_OK);
  EXPECT_STREQ(out, "untouched");
}

TEST(LdidLookup, NullOutputs) {
  // Apart from the handle call, the other arguments are ones that succeed elsewhere, so the null
  // output is the only cause for the refusal.
  EXPECT_EQ(QX_GetLDIDFromLDName("ASCII", nullptr), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_GetLDIDFromLocaleName("en_US.DOS437@vela!1", nullptr), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_GetLDIDFromHlocale(nullptr, nullptr), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_GetLocaleNameFromLDID(nullptr, 1), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_GetLDNameFromLDID(nullptr, 1), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_GetAltCharSetNameFromLDID(nullptr, 1), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_GetShortCategoryNameFromLDID(nullptr, 1), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_GetLocaleNameFromLDName(nullptr, "ASCII"), QXERR_INVALID_ARGUMENT);
}

// ---------------------------------------------------------------------------------------------
// From a locale handle: the full name is taken apart like any locale name.

struct LocaleDeleter {
  // Each case owns the locale it gets from CreateLocale, and this releases it at the end of the
  // loop body.
  void operator()(TLocale* locale) const { delete locale; }
};

TEST(LdidHlocale, FromTheFullName) {
  // The categories after the first have no influence: the second name is looked up as
  // "en_US.DOS850@zen" and gives 202 despite its seven POSIX fields. The last becomes
  // "POSIX@POSIX", which no row contains, so it gives 0.
  struct {
    const char* full_name;
    short ldid;
  } cases[] = {
      {"en_US.DOS437;vela!1;vela!1;vela!1;vela!1;vela!1;vela!1;vela!1;vela!1;", 1},
      {"en_US.DOS850;zen;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;", 202},
      {"POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full_name);
    std::unique_ptr<TLocale, LocaleDeleter> locale(CreateLocale(Variant::kNarrow));
    ASSERT_NE(locale, nullptr);
    // Writes the full name straight into the locale, so the result depends on this text alone and
    // no categories have to be loaded.
    std::snprintf(locale->full_name, sizeof(locale->full_name), "%s", c.full_name);
    short ldid = -1;
    EXPECT_EQ(QX_GetLDIDFromHlocale(ToHandle(locale.get()), &ldid), QXERR_OK);
    EXPECT_EQ(ldid, c.ldid);
  }
}

TEST(LdidHlocale, NullHandle) {
  short ldid = -1;
  EXPECT_EQ(QX_GetLDIDFromHlocale(nullptr, &ldid), QXERR_INVALID_ARGUMENT);
  // The output is set to 0 even though the call fails, so a caller that ignores the status sees
  // "no LDID" and not its old value.
  EXPECT_EQ(ldid, 0);
}

}  // namespace
}  // namespace qxw32
