/*
 * Exercises the character set calls from listing and naming down to the conversion objects and the
 * raw data behind them. Tests on the client fixture have a client to ask; a library added to it
 * stays visible to the calls that follow, so the order of additions decides both numbering and
 * search. CreateCharacterSet hands its caller an object to delete, even for a set it cannot load,
 * which is why the tests ask IsValid before they rely on a table. The resource tests read the
 * built-in blocks byte by byte, and the last test ties the shipped library file to the code that
 * generates it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "charset/character_set.h"
#include "charset_fixture.h"
#include "config/configuration.h"
#include "frame/client.h"
#include "platform/resources.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::CharsetClientTest;
using test_support::SingleByteBlock;

// Indexes run from 1 to the count, so 0 and 5 both lie outside the four built-in sets and give
// length 0.
TEST_F(CharsetClientTest, BuiltInNamesCountAndBounds) {
  EXPECT_EQ(QX_GetCharacterSetCount(), 4);
  // The size includes the terminator and the result is the copied length: size 4 cuts "WIN1252" to
  // "WIN" and returns 3, not 7.
  struct Row {
    unsigned short index, size, length;
    const char* name;
  } rows[] = {
      {1, 32, 7, "WIN1252"}, {2, 32, 7, "Unicode"}, {3, 32, 6, "DOS437"},
      {4, 32, 6, "DOS850"},  {1, 4, 3, "WIN"},      {0, 32, 0, ""},
      {5, 32, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    // Zeroed so that the string comparison below reads a terminated string even when a call writes
    // nothing.
    char buffer[32] = {};
    EXPECT_EQ(QX_GetCharacterSetName(row.index, buffer, row.size), row.length);
    EXPECT_STREQ(buffer, row.name);
  }
}

// A plain TEST rather than TEST_F, so no fixture provides a client. Even the built-in DOS437
// cannot be described then, although the object tests below create it with a null client.
TEST(CharsetWithoutClient, CountAndNameNeedAClient) {
  char buffer[32];
  EXPECT_EQ(QX_GetCharacterSetCount(), QXERR_NO_CLIENT);
  EXPECT_EQ(QX_GetCharacterSetName(1, buffer, sizeof(buffer)), QXERR_NO_CLIENT);
  CharacterSetInfo info;
  EXPECT_EQ(QX_GetCharacterSetInfo("DOS437", &info), QXERR_NO_CLIENT);
}

// The info carries the name as the caller spelled it: "unicode" comes back in small letters,
// although the list shows "Unicode". WIN1200 is answered as the Unicode set with family 14,
// whereas ClassifyCharacterSetName, which sees only the name, gives it 2.
TEST_F(CharsetClientTest, InfoOfBuiltInSets) {
  struct Row {
    const char* name;
    uint16_t width, family, source;
  } rows[] = {
      {"unicode", 2, 14, QX_CHARSET_SOURCE_UNICODE}, {"WIN1200", 2, 14, QX_CHARSET_SOURCE_UNICODE},
      {"DOS437", 1, 1, QX_CHARSET_SOURCE_RESOURCE},  {"DOS850", 1, 1, QX_CHARSET_SOURCE_RESOURCE},
      {"WIN1252", 1, 2, QX_CHARSET_SOURCE_RESOURCE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CharacterSetInfo info;
    // Asserted, not just expected, because the fields checked below mean something only after a
    // successful call.
    ASSERT_EQ(QX_GetCharacterSetInfo(row.name, &info), QXERR_OK);
    EXPECT_STREQ(info.name, row.name);
    EXPECT_EQ(std::vector<uint8_t>(info.attributes, info.attributes + 4), (std::vector<uint8_t>{1, 1, 1, 0}));
    EXPECT_EQ(info.width, row.width);
    EXPECT_EQ(info.family, row.family);
    EXPECT_EQ(info.source, row.source);
  }
  CharacterSetInfo info;
  EXPECT_EQ(QX_GetCharacterSetInfo("dos437", &info), QXERR_LIBRARY_NOT_FOUND);  // built-in names match exactly
}

// The family picks the form of the name. Families 1 and 3 put DOS before the code page and 2 puts
// WIN; 6, 11 and 14 have fixed names that ignore the code page; 0, -3 and 15 give the bare number;
// 4, 12 and 13 give an empty name. The result is 0 in each row, so a caller learns that there is
// no name only from the empty string.
TEST(CharsetNames, MakeCharacterSetName) {
  struct Row {
    short family;
    unsigned short code_page;
    const char* name;
  } rows[] = {
      {2, 1252, "WIN1252"}, {1, 437, "DOS437"}, {3, 850, "DOS850"}, {14, 1252, "Unicode"}, {6, 0, "ROMAN8"},
      {11, 10000, "MAC"},   {0, 437, "437"},    {-3, 65535, "65535"}, {15, 932, "932"},   {4, 437, ""},
      {12, 1, ""},          {13, 437, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.family);
    // The old content proves that the rows with an empty name really write a terminator.
    char buffer[32] = "junk";
    EXPECT_EQ(QX_MakeCharacterSetName(buffer, row.family, row.code_page), 0);
    EXPECT_STREQ(buffer, row.name);
  }
}

// Matching depends on case and on how the name starts: "WINDOS" gets the family of WIN although it
// also contains DOS, and "unicode" falls through to 13. ROMAN8 gives 13 here, while
// QX_MakeCharacterSetName builds that name from family 6, so the two functions are not inverses.
TEST(CharsetNames, FamilyClassification) {
  struct Row {
    const char* name;
    uint16_t family;
  } rows[] = {{"WIN1200", 2}, {"DOS437", 1}, {"Unicode", 14}, {"MACROMAN", 11},
              {"WINDOS", 2},  {"ROMAN8", 13}, {"unicode", 13}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ClassifyCharacterSetName(row.name), row.family);
  }
}

// The set name runs from the dot to '@', ';' or the end, so only the first locale of a list
// counts. Without a dot the call fails and empties the buffer, but a dot with nothing after it
// succeeds with an empty name. The call takes no size: the last row's 36 characters are cut to 31
// plus the terminator, so callers must provide 32 bytes.
TEST(CharsetNames, LocaleCharacterSetName) {
  struct Row {
    const char* locale;
    unsigned short status;
    const char* set;
  } rows[] = {
      {"en_US.DOS437@vela", 0, "DOS437"},
      {"C", QXERR_INVALID_HLOCALE, ""},
      {"ja_JP.WIN932", 0, "WIN932"},
      {"de_DE.WIN1252;fr_FR.DOS850", 0, "WIN1252"},
      {"xx.", 0, ""},
      {"xx.ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locale);
    char buffer[32] = "junk";
    EXPECT_EQ(QX_GetLocaleCharacterSetName(row.locale, buffer), row.status);
    EXPECT_STREQ(buffer, row.set);
  }
}

TEST_F(CharsetClientTest, HlocaleCharacterSetName) {
  HLOCALE h = test_support::BuildTestLocale("en_US.DOS437");
  char buffer[32] = "junk";
  EXPECT_EQ(QX_GetHlocaleCharacterSetName(h, buffer), 0);
  EXPECT_STREQ(buffer, "DOS437");
  // The buffer still holds "DOS437" from the call before, so the empty string checked next shows
  // that a null handle clears it.
  EXPECT_EQ(QX_GetHlocaleCharacterSetName(nullptr, buffer), QXERR_INVALID_HLOCALE);
  EXPECT_STREQ(buffer, "");
}

TEST(CharsetObjects, Dos437BytesAndReverseMap) {
  // A built-in set needs no client; the tests that use sets from libraries pass CurrentClient()
  // instead.
  TCharacterSet* set = CreateCharacterSet("DOS437", nullptr);
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(set->IsValid());
  EXPECT_EQ(set->Kind(), kSingleByteSet);
  EXPECT_EQ(set->ToUnicode(0x80), 0x00C7);
  EXPECT_EQ(set->ToUnicode(0xE1), 0x00DF);
  EXPECT_EQ(set->FromUnicode(0x00C7), 0x80);
  EXPECT_EQ(set->FromUnicode(0x00DF), 0xE1);
  EXPECT_EQ(set->FromUnicode(0x00C0), 0);  // À is not in code page 437
  EXPECT_EQ(set->FromUnicode(0x4E00), 0);
  delete set;
}

// The built-in WIN1252 is code page 1252, as the shipped WIN1252 locales are compiled from; its
// five unassigned bytes stand for the C1 controls of the same value, so that every byte has a
// character.
TEST(CharsetObjects, BuiltInWin1252IsCodePage1252) {
  TCharacterSet* set = CreateCharacterSet("WIN1252", nullptr);
  ASSERT_TRUE(set->IsValid());
  struct Row {
    uint16_t byte, unicode;
  } rows[] = {{0x80, 0x20AC}, {0x8C, 0x0152}, {0x93, 0x201C}, {0x9F, 0x0178}, {0x81, 0x0081}, {0x8D, 0x008D},
              {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D}, {0xC0, 0x00C0}, {0xFF, 0x00FF}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.byte);
    EXPECT_EQ(set->ToUnicode(row.byte), row.unicode);
    EXPECT_EQ(set->FromUnicode(row.unicode), row.byte);
  }
  // These C1 controls have no byte, because bytes 0x80, 0x8C and 0x9F are taken by other
  // characters: 0x80 is the euro sign, so U+0080 maps to 0, the answer for a character the set
  // lacks.
  for (uint16_t c1 : {0x80, 0x8C, 0x9F}) EXPECT_EQ(set->FromUnicode(c1), 0) << c1;
  delete set;
}

// The write calls return the bytes written, or 0 when the whole result does not fit. A Unicode
// code takes 2 bytes; its escaped form puts a backslash unit in front and takes 4, so a size of 3
// is refused.
TEST(CharsetObjects, KindsAndOperations) {
  uint8_t buffer[8] = {};
  // Object creation accepts the Unicode name in any mix of cases, unlike the exact match that
  // built-in names such as DOS437 need in QX_GetCharacterSetInfo.
  TCharacterSet* unicode = CreateCharacterSet("uNiCoDe", nullptr);
  EXPECT_EQ(unicode->Kind(), kUnicodeSet);
  EXPECT_TRUE(unicode->IsValid());
  EXPECT_FALSE(unicode->IsSingleByte());
  EXPECT_EQ(unicode->FromUnicode(0x4E00), 0x4E00);
  EXPECT_EQ(unicode->WriteCode(0x4E00, buffer, 1), 0u);
  EXPECT_EQ(unicode->WriteCode(0x4E00, buffer, 2), 2u);
  EXPECT_EQ(unicode->ReadChar(buffer), 0x4E00);
  EXPECT_EQ(unicode->WriteEscaped(0x41, buffer, 3), 0u);
  EXPECT_EQ(unicode->WriteEscaped(0x41, buffer, 4), 4u);
  EXPECT_EQ(unicode->ReadChar(buffer), 0x005C);
  EXPECT_EQ(unicode->ReadChar(buffer + 2), 0x0041);
  delete unicode;

  TCharacterSet* single = CreateCharacterSet("DOS850", nullptr);
  EXPECT_EQ(single->WriteCode(0x41, buffer, 0), 0u);
  EXPECT_EQ(single->WriteCode(0x41, buffer, 1), 1u);
  // The room of 8 bytes is ample, so the 0 means that a single-byte set does not write escapes.
  EXPECT_EQ(single->WriteEscaped(0x41, buffer, 8), 0u);
  delete single;

  // An unknown name still yields an object. It reports itself invalid and maps characters to 0,
  // and it must be deleted like the others.
  TCharacterSet* missing = CreateCharacterSet("NOSUCHSET", nullptr);
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->IsValid());
  EXPECT_EQ(missing->ToUnicode(0x41), 0);
  delete missing;
}

// The built-in resources are the exact blocks a library would carry.
TEST(CharsetResources, BlocksAndClasses) {
  for (const char* name : {"DOS437", "DOS850", "WIN1252"}) {
    SCOPED_TRACE(name);
    host::ResourceBlock block;
    ASSERT_TRUE(host::FindCustomResource(host::kCharacterSetResource, name, &block));
    EXPECT_EQ(block.size, 556u);
    EXPECT_STREQ(reinterpret_cast<const char*>(block.data), name);
    EXPECT_EQ(block.data[40], 1);
    EXPECT_EQ(block.data[42] | block.data[43] << 8, 0);
  }
  // A class block starts with three 16-bit fields, low byte first: kind, replacement and number of
  // pairs. Classes without pairs therefore end after 6 bytes; SUBLATIN has 4510 bytes of pair
  // strings behind the same header. The replacement 0x23 is '#'.
  struct Row {
    const char* name;
    uint16_t kind, replacement, pairs;
    uint32_t size;
  } rows[] = {{"DEFAULT", 3, 0, 0, 6},     {"EXCLUDE", 3, 0, 0, 6}, {"REPLACEWITH", 5, 0x23, 0, 6},
              {"BREAKWITHERROR", 4, 0, 0, 6}, {"ESCAPE", 6, 0, 0, 6},  {"SUBLATIN", 5, 0x23, 559, 4516}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host::ResourceBlock block;
    ASSERT_TRUE(host::FindCustomResource(host::kConversionClassResource, row.name, &block));
    EXPECT_EQ(block.size, row.size);
    EXPECT_EQ(block.data[0] | block.data[1] << 8, row.kind);
    EXPECT_EQ(block.data[2] | block.data[3] << 8, row.replacement);
    EXPECT_EQ(block.data[4] | block.data[5] << 8, row.pairs);
  }
}

TEST(CharsetResources, SubLatinPairs) {
  host::ResourceBlock block;
  ASSERT_TRUE(host::FindCustomResource(host::kConversionClassResource, "SUBLATIN", &block));
  std::vector<std::pair<char16_t, std::u16string>> pairs;
  // Skips the 6-byte header; the pairs follow as zero-terminated strings of 16-bit units, source
  // before target.
  size_t at = 6;
  auto string = [&] {
    std::u16string s;
    for (; at + 1 < block.size; at += 2) {
      char16_t unit = static_cast<char16_t>(block.data[at] | block.data[at + 1] << 8);
      if (unit == 0) break;
      s += unit;
    }
    // Steps over the terminator. If the last string had none, the loop would stop at the block's
    // end and this step would carry the offset 2 bytes past it, which the comparison with
    // block.size after the loop catches.
    at += 2;
    return s;
  };
  while (at < block.size) {
    std::u16string source = string();
    std::u16string target = string();
    // Must hold before source[0] is used below.
    ASSERT_EQ(source.size(), 1u);
    ASSERT_GE(target.size(), 1u);
    ASSERT_LE(target.size(), 3u);
    for (char16_t c : target) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    pairs.emplace_back(source[0], target);
  }
  EXPECT_EQ(at, block.size);
  // The same number that the block's header declares, counted here from the strings themselves.
  EXPECT_EQ(pairs.size(), 559u);
  std::pair<char16_t, std::u16string> expected[] = {
      {0x00C0, u"A"}, {0x00C6, u"AE"}, {0x00DF, u"ss"}, {0x0152, u"OE"}, {0xFB03, u"ffi"}, {0x00E9, u"e"}};
  for (const auto& pair : expected) {
    SCOPED_TRACE(static_cast<int>(pair.first));
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), pair), pairs.end());
  }
}

// Built-in sets keep indexes 1 to 4 and library sets follow, library by library in the order
// added, but within a library the last entry given comes first. Index 7, for example, is SECONDC,
// the first name from the second library.
TEST_F(CharsetClientTest, SetsOfLibrariesCountNameAndInfo) {
  AddSetLibrary("first.qxl", {{"FIRSTA", SingleByteBlock("FIRSTA", 13)}, {"FIRSTB", SingleByteBlock("FIRSTB", 13)}});
  AddSetLibrary("second.qxl", {{"SECONDA", SingleByteBlock("SECONDA", 11)},
                               {"SECONDB", SingleByteBlock("SECONDB", 11)},
                               {"SECONDC", SingleByteBlock("SECONDC", 11)}});
  EXPECT_EQ(QX_GetCharacterSetCount(), 4 + 2 + 3);
  const char* expected[] = {"FIRSTB", "FIRSTA", "SECONDC", "SECONDB", "SECONDA"};
  for (unsigned short index = 5; index <= 9; ++index) {
    SCOPED_TRACE(index);
    char buffer[32] = {};
    EXPECT_EQ(QX_GetCharacterSetName(index, buffer, sizeof(buffer)), std::strlen(expected[index - 5]));
    EXPECT_STREQ(buffer, expected[index - 5]);
  }
  char buffer[32] = "junk";
  // One past the nine sets, so there is no name.
  EXPECT_EQ(QX_GetCharacterSetName(10, buffer, sizeof(buffer)), 0);

  CharacterSetInfo info;
  ASSERT_EQ(QX_GetCharacterSetInfo("SECONDB", &info), QXERR_OK);
  EXPECT_STREQ(info.name, "SECONDB");
  EXPECT_EQ(info.family, 11);
  EXPECT_EQ(info.source, QX_CHARSET_SOURCE_LIBRARY);
  // With libraries open, an unknown name gives this status; with none added, the lookup of
  // "dos437" above ended in QXERR_LIBRARY_NOT_FOUND.
  EXPECT_EQ(QX_GetCharacterSetInfo("NOWHERE", &info), QXERR_LOCALE_NOT_FOUND);

  // A set found only in the second library drives an object.
  TCharacterSet* set = CreateCharacterSet("SECONDC", CurrentClient());
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsValid());
  EXPECT_EQ(set->ToUnicode('x'), 'x');
  delete set;
}

// Both libraries hold a set of the same name, and the family, 1 or 2, tells which copy was found.
// Adding the second library leaves the first one current; only the explicit switch changes the
// answer.
TEST_F(CharsetClientTest, CurrentLibraryIsSearchedFirst) {
  AddSetLibrary("one.qxl", {{"SHARED", SingleByteBlock("SHARED", 1)}});
  AddSetLibrary("two.qxl", {{"SHARED", SingleByteBlock("SHARED", 2)}});
  CharacterSetInfo info;
  ASSERT_EQ(QX_GetCharacterSetInfo("SHARED", &info), QXERR_OK);
  EXPECT_EQ(info.family, 1);
  {
    // Held while the client's libraries are walked and switched, and released at the closing brace
    // before the next public call.
    host::Lock lock;
    Client* client = CurrentClient();
    ASSERT_TRUE(MakeCurrentLibrary(client, NextLibrary(FirstLibrary(client))));
  }
  ASSERT_EQ(QX_GetCharacterSetInfo("SHARED", &info), QXERR_OK);
  EXPECT_EQ(info.family, 2);
}

// Bytes 0xC1 and 0xE1 both stand for U+00C1, and the way back gives the higher one, 0xE1. Byte
// 0x61 now means 'A', which leaves 'a' without a byte, so it maps to 0.
TEST_F(CharsetClientTest, LaterByteWinsInTheReverseMap) {
  AddSetLibrary("dup.qxl", {{"DUPS", SingleByteBlock("DUPS", 13, {{0x61, 'A'}, {0xC1, 0x00C1}, {0xE1, 0x00C1}})}});
  TCharacterSet* set = CreateCharacterSet("DUPS", CurrentClient());
  ASSERT_TRUE(set->IsValid());
  EXPECT_EQ(set->FromUnicode('A'), 0x61);
  EXPECT_EQ(set->FromUnicode(0x00C1), 0xE1);
  EXPECT_EQ(set->FromUnicode('a'), 0);
  delete set;
}

// Entries whose offsets or lengths leave the file, and blocks too short for their kind.
TEST_F(CharsetClientTest, MalformedSetEntries) {
  writer::LibraryPlan plan;
  plan.others = {{"GOOD", SingleByteBlock("GOOD", 1)}, {"SHORT", std::vector<uint8_t>(100, 0)}};
  std::vector<uint8_t> bytes = writer::BuildLibrary(plan);
  // The second entry's data starts with its u32 length: claim more than the file holds.
  size_t second_entry = 42 + 38;
  // Directory entries take 38 bytes and start at 42, so the second is at 80; its last four bytes,
  // 34 to 37, hold the data offset, low byte first. The cast keeps the shift by 24 out of the sign
  // bit of int.
  uint32_t offset = bytes[second_entry + 34] | bytes[second_entry + 35] << 8 | bytes[second_entry + 36] << 16 |
                    static_cast<uint32_t>(bytes[second_entry + 37]) << 24;
  std::vector<uint8_t> long_length = bytes;
  // Byte 2 of the length is worth 65536 a unit, so 0x10 claims at least 1048576 bytes: the start
  // of the data can be reached, but reading it runs out of file.
  long_length[offset + 2] = 0x10;
  std::vector<uint8_t> far_offset = bytes;
  // Sets the top byte of the offset, which then points at least 0x40000000 bytes into the file, so
  // the failure comes at the seek, before any read.
  far_offset[second_entry + 37] = 0x40;

  struct Row {
    const char* file;
    const std::vector<uint8_t>* bytes;
    unsigned short status;
  } rows[] = {{"short.qxl", &bytes, QXERR_OK}, {"long.qxl", &long_length, QXERR_LIBRARY_READ},
              {"far.qxl", &far_offset, QXERR_LIBRARY_SEEK}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    std::string path = dir_.Write(row.file, *row.bytes);
    ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    CharacterSetInfo info;
    // A block too short for a table is still enough to describe the set, so the first row succeeds
    // here and only the object below turns out invalid.
    EXPECT_EQ(QX_GetCharacterSetInfo("SHORT", &info), row.status);
    TCharacterSet* set = CreateCharacterSet("SHORT", CurrentClient());
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->IsValid());  // 100 bytes hold no table
    delete set;
  }
}

// A double-byte code is a single 16-bit value with the lead byte on top: bytes 0x82 0xA0 are code
// 0x82A0, which is U+3042. Single bytes such as 0x41 and 0xB1 keep their own value as code.
TEST_F(CharsetClientTest, Win932FromALibrary) {
  std::string path = dir_.Write("win932.qxl", test_support::Win932Library());
  ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  EXPECT_EQ(QX_GetCharacterSetCount(), 5);
  char buffer[32];
  EXPECT_EQ(QX_GetCharacterSetName(5, buffer, sizeof(buffer)), 6);
  EXPECT_STREQ(buffer, "WIN932");
  CharacterSetInfo info;
  ASSERT_EQ(QX_GetCharacterSetInfo("WIN932", &info), QXERR_OK);
  EXPECT_EQ(info.width, 2);
  EXPECT_EQ(info.family, 2);

  TCharacterSet* set = CreateCharacterSet("WIN932", CurrentClient());
  ASSERT_TRUE(set->IsValid());
  EXPECT_EQ(set->Kind(), kMultiByteSet);
  struct Row {
    uint16_t code, unicode;
  } rows[] = {{0x41, 0x41}, {0xB1, 0xFF71}, {0x82A0, 0x3042}, {0x8140, 0x3000}, {0x889F, 0x4E9C}, {0x8100, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(set->ToUnicode(row.code), row.unicode);
    // Code 0x8100 has no character, so there is nothing to map back.
    if (row.unicode != 0) {
      EXPECT_EQ(set->FromUnicode(row.unicode), row.code);
    }
  }
  const uint8_t text[] = {0x82, 0xA0, 0x41, 0x82, 0};
  EXPECT_EQ(set->ReadChar(text), 0x82A0);
  EXPECT_EQ(set->ReadChar(text + 2), 0x41);
  EXPECT_EQ(set->ReadChar(text + 3), 0x82);  // a lead byte before the terminator stands alone
  EXPECT_EQ(set->ReadChar(text + 4), 0);
  uint8_t out[2] = {};
  // A double-byte character is written whole or not at all; with room for one byte nothing is
  // written.
  EXPECT_EQ(set->WriteCode(0x82A0, out, 1), 0u);
  EXPECT_EQ(set->WriteCode(0x82A0, out, 2), 2u);
  EXPECT_EQ(out[0], 0x82);
  EXPECT_EQ(out[1], 0xA0);
  delete set;
}

// Compares the file in the source tree with freshly built bytes, so a change to the writer or to
// the set data fails here until the file is regenerated. With QXW32_WRITE_DATA set, the test first
// overwrites the shipped file and then compares.
TEST(CharsetData, ShippedCharsetsLibraryIsTheWritersOutput) {
  std::filesystem::path shipped = test_support::SourceDataDir() / "charsets.qxl";
  std::vector<uint8_t> built = test_support::CharsetsLibrary();
  if (std::getenv("QXW32_WRITE_DATA") != nullptr) {
    // Local to this block so that the stream is flushed and closed before the file is read back
    // below.
    std::ofstream out(shipped, std::ios::binary);
    out.write(reinterpret_cast<const char*>(built.data()), static_cast<std::streamsize>(built.size()));
  }
  // The double-byte set must be larger than the 556 bytes of a built-in single-byte block, so a
  // block without its double-byte part does not pass.
  ASSERT_GT(test_support::Win932Block().size(), 556u);
  EXPECT_EQ(test_support::ReadFileBytes(shipped), built) << "run the suite with QXW32_WRITE_DATA=1";
}

}  // namespace
}  // namespace qxw32
