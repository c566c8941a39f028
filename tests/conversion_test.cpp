/*
 * Drives the conversion API from end to end: opening a conversion by source set, target set and
 * class, converting terminated, counted, raw and in-place text through it, and closing it.
 * Expected bytes are written out by hand, and destinations are often prefilled with 0x7F to show
 * where writing stopped. Conversions belong to the current client, whose list the tests count to
 * see that handles are shared and that failed opens leave nothing behind. The later tests make
 * allocations and resource releases fail on purpose. Where the build supplies a tool path, the
 * command-line converter is run as a separate process too.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "charset/conversion.h"
#include "charset/resource_release.h"
#include "charset_fixture.h"
#include "frame/client.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::CharsetClientTest;

// Closes the handles a test registers with Keep before the base fixture tears the client down.
// Handles from a bare Open stay with the test, which closes them itself or leaves them to the
// client's exit.
class ConversionTest : public CharsetClientTest {
 protected:
  // A failed open is recorded without ending the test, so the caller may go on with an unusable
  // handle; the message names the two sets.
  HCONVERSION Open(const char* source, const char* target, const char* class_name) {
    HCONVERSION h = nullptr;
    EXPECT_EQ(QX_OpenConversion(&h, source, target, class_name), QXERR_OK) << source << " " << target;
    return h;
  }
  // The order matters: handles mean something only while their client exists, so they are closed
  // before the base class ends it. Close statuses are ignored, because a test may already have
  // ended the client that owned a kept handle.
  void TearDown() override {
    for (HCONVERSION h : opened_) QX_CloseConversion(h);
    CharsetClientTest::TearDown();
  }
  // Call it once for each Open. Equal opens share one counted handle, so a handle opened twice has
  // to be kept twice.
  HCONVERSION Keep(HCONVERSION h) {
    opened_.push_back(h);
    return h;
  }

  std::vector<HCONVERSION> opened_;
};

// The length is in bytes and includes any terminator the caller wants to see: 8 bytes give 4
// units, and an odd last byte is dropped. Copying avoids reading 16-bit units through a byte
// pointer.
std::u16string Units(const uint8_t* bytes, size_t n_bytes) {
  std::u16string units(n_bytes / 2, u'\0');
  std::memcpy(units.data(), bytes, units.size() * 2);
  return units;
}

TEST_F(ConversionTest, CountAndNames) {
  EXPECT_EQ(QX_GetConversionCount(), 6);
  const char* names[] = {"DEFAULT", "EXCLUDE", "REPLACEWITH", "BREAKWITHERROR", "ESCAPE", "SUBLATIN"};
  for (unsigned short i = 0; i < 6; ++i) {
    char buffer[32] = {};
    // The result is the length without the terminator.
    EXPECT_EQ(QX_GetConversionName(i, buffer, sizeof(buffer)), std::strlen(names[i]));
    EXPECT_STREQ(buffer, names[i]);
  }
  char buffer[4] = "xx";
  // Six names have indexes 0 to 5, so 6 is the first one out of range and yields length 0.
  EXPECT_EQ(QX_GetConversionName(6, buffer, sizeof(buffer)), 0);
  // Four bytes hold three characters and the terminator, so the name is cut to "SUB" and the
  // result counts what was written.
  EXPECT_EQ(QX_GetConversionName(5, buffer, sizeof(buffer)), 3);
  EXPECT_STREQ(buffer, "SUB");
}

// WIN1252 -> DOS437 under each class: é has an equivalent, À has none.
TEST_F(ConversionTest, SingleByteUnderEachClass) {
  // The source is x, é, À, y. A null class acts as DEFAULT, which drops À; REPLACEWITH writes #
  // for it and BREAKWITHERROR stops before it. SUBLATIN writes plain letters for both, even though
  // é has a direct equivalent. ESCAPE drops À here, since the target is not Unicode.
  struct Row {
    const char* class_name;
    int32_t status;
    std::string expected;
  } rows[] = {
      {nullptr, QXERR_OK, "x\x82y"},
      {"DEFAULT", QXERR_OK, "x\x82y"},
      {"EXCLUDE", QXERR_OK, "x\x82y"},
      {"REPLACEWITH", QXERR_OK, "x\x82#y"},
      {"BREAKWITHERROR", QXERR_CONVERSION_BREAK, "x\x82"},
      {"ESCAPE", QXERR_OK, "x\x82y"},
      {"SUBLATIN", QXERR_OK, "xeAy"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.class_name != nullptr ? row.class_name : "null");
    HCONVERSION h = Keep(Open("WIN1252", "DOS437", row.class_name));
    char out[16];
    std::memset(out, 0x7F, sizeof(out));
    EXPECT_EQ(QX_StrConvert(h, out, "x\xE9\xC0y", sizeof(out)), row.status);
    // Compared by length, because the output has no terminator after a break.
    EXPECT_EQ(std::string(out, row.expected.size()), row.expected);
    if (row.status == QXERR_OK) EXPECT_EQ(out[row.expected.size()], 0);
    else EXPECT_EQ(out[row.expected.size()], 0x7F);  // no terminator after a failure
  }
}

TEST_F(ConversionTest, BuiltInWin1252RoundTripsEveryByte) {
  HCONVERSION to_unicode = Keep(Open("WIN1252", "Unicode", "BREAKWITHERROR"));
  HCONVERSION back = Keep(Open("Unicode", "WIN1252", "BREAKWITHERROR"));
  uint8_t all[256];
  // Zero would end the text, so byte b sits at index b - 1 and the terminator takes index 255.
  for (int b = 1; b < 256; ++b) all[b - 1] = static_cast<uint8_t>(b);
  all[255] = 0;
  // Exact sizes: 255 characters and a terminator need 512 bytes as Unicode and 256 as single
  // bytes.
  uint8_t wide[512], again[256];
  ASSERT_EQ(QX_StrConvert(to_unicode, wide, all, sizeof(wide)), QXERR_OK);
  EXPECT_EQ(Units(wide, 2)[0], 0x0001);
  // Byte 0x80 is at index 0x7F, and each unit takes two bytes.
  EXPECT_EQ(Units(wide + 2 * 0x7F, 2)[0], 0x20AC);  // byte 0x80, the euro sign
  EXPECT_EQ(Units(wide + 2 * 0x80, 2)[0], 0x0081);  // unassigned in code page 1252
  ASSERT_EQ(QX_StrConvert(back, again, wide, sizeof(again)), QXERR_OK);
  EXPECT_EQ(std::memcmp(all, again, 256), 0);
}

TEST_F(ConversionTest, UnicodeToWin1252SubLatin) {
  HCONVERSION h = Keep(Open("Unicode", "WIN1252", "SUBLATIN"));
  // Œ gives OE, Æ gives AE, é gives e and the ligature U+FB03 gives ffi. U+4E00 has neither a
  // substitution nor an equivalent and becomes #.
  const char16_t source[] = {u'a', 0x0152, 0x00C6, 0x4E00, 0x00E9, 0xFB03, u'z', 0};
  char out[32] = {};
  ASSERT_EQ(QX_StrConvert(h, out, source, sizeof(out)), QXERR_OK);
  EXPECT_STREQ(out, "aOEAE#effiz");
}

TEST_F(ConversionTest, EscapeDependsOnTheTarget) {
  HCONVERSION to_unicode = Keep(Open("WIN1252", "Unicode", "ESCAPE"));
  uint8_t wide[16];
  ASSERT_EQ(QX_StrConvert(to_unicode, wide, "\xC0\x80\x81", sizeof(wide)), QXERR_OK);
  EXPECT_EQ(Units(wide, 8), (std::u16string{0x00C0, 0x20AC, 0x0081, 0}));

  // With a target other than Unicode, the missing U+4E00 is dropped and no escape is written.
  HCONVERSION to_dos = Keep(Open("Unicode", "DOS437", "ESCAPE"));
  const char16_t source[] = {u'a', 0x4E00, u'b', 0};
  char out[8] = {};
  ASSERT_EQ(QX_StrConvert(to_dos, out, source, sizeof(out)), QXERR_OK);
  EXPECT_STREQ(out, "ab");

  HCONVERSION to_self = Keep(Open("Unicode", "Unicode", "ESCAPE"));
  ASSERT_EQ(QX_StrConvert(to_self, wide, source, sizeof(wide)), QXERR_OK);
  EXPECT_EQ(Units(wide, 8), (std::u16string{u'a', 0x4E00, u'b', 0}));

  // Unicode -> a set with a missing character escapes into Unicode only: DOS437 -> Unicode has
  // every byte, so a 437 source needs no escape either.
  HCONVERSION dos_to_unicode = Keep(Open("DOS437", "Unicode", "ESCAPE"));
  ASSERT_EQ(QX_StrConvert(dos_to_unicode, wide, "\x80", sizeof(wide)), QXERR_OK);
  EXPECT_EQ(Units(wide, 4), (std::u16string{0x00C7, 0}));
}

TEST_F(ConversionTest, EscapeWritesBackslashAndCode) {
  // A library set with an undefined byte 0x80 escapes into Unicode.
  AddSetLibrary("holes.qxl", {{"HOLES", test_support::SingleByteBlock("HOLES", 13)}}, true);
  HCONVERSION h = Keep(Open("HOLES", "Unicode", "ESCAPE"));
  uint8_t wide[16];
  ASSERT_EQ(QX_StrConvert(h, wide, "a\x80", sizeof(wide)), QXERR_OK);
  // The escape is a backslash unit followed by the source code itself as a 16-bit unit, not as hex
  // digits.
  EXPECT_EQ(Units(wide, 8), (std::u16string{u'a', u'\\', 0x0080, 0}));
  // The letter a takes 2 of the 5 bytes. The remaining 3 cannot hold the pair, so the call
  // overflows.
  EXPECT_EQ(QX_StrConvert(h, wide, "a\x80", 5), QXERR_CONVERSION_OVERFLOW);  // the pair needs 4 bytes
}

TEST_F(ConversionTest, DestinationSizes) {
  HCONVERSION h = Keep(Open("WIN1252", "DOS437", "DEFAULT"));
  char out[8];
  // Sizes are in bytes and include the terminator, so "abc" needs 4.
  EXPECT_EQ(QX_StrConvert(h, out, "abc", 3), QXERR_CONVERSION_OVERFLOW);
  EXPECT_EQ(QX_StrConvert(h, out, "abc", 4), QXERR_OK);
  EXPECT_STREQ(out, "abc");
  // Even an empty text needs room for its terminator.
  EXPECT_EQ(QX_StrConvert(h, out, "", 0), QXERR_CONVERSION_OVERFLOW);
  EXPECT_EQ(QX_StrConvert(h, out, "", 1), QXERR_OK);

  HCONVERSION wide = Keep(Open("WIN1252", "Unicode", "DEFAULT"));
  uint8_t units[8];
  EXPECT_EQ(QX_StrConvert(wide, units, "abc", 6), QXERR_CONVERSION_OVERFLOW);
  EXPECT_EQ(QX_StrConvert(wide, units, "abc", 7), QXERR_CONVERSION_OVERFLOW);  // half a terminator
  EXPECT_EQ(QX_StrConvert(wide, units, "abc", 8), QXERR_OK);
  // One character and its terminator need 4 bytes in Unicode; 3 would split the terminator.
  EXPECT_EQ(QX_StrConvert(wide, units, "a", 3), QXERR_CONVERSION_OVERFLOW);
}

TEST_F(ConversionTest, StrnConvertCountsCharactersConsumed) {
  HCONVERSION sub = Keep(Open("Unicode", "WIN1252", "SUBLATIN"));
  // Æ, b, the ffi ligature and c: four source characters that SUBLATIN turns into seven bytes, so
  // that characters consumed and bytes written differ.
  const char16_t source[] = {0x00C6, u'b', 0xFB03, u'c', 0};
  struct Row {
    // Size is the destination in bytes; count is the limit in source characters and is overwritten
    // with the number consumed.
    unsigned short size, count;
    int32_t status;
    unsigned short consumed;
    std::string written;
    bool terminated;
  } rows[] = {
      {16, 10, QXERR_OK, 4, "AEbffic", true},
      {16, 2, QXERR_OK, 2, "AEb", true},
      {3, 2, QXERR_OK, 2, "AEb", false},                 // count reached with a full destination
      {16, 0, QXERR_OK, 0, "", true},
      // A substitution that does not fit gives way to the direct equivalent or the class.
      {1, 10, QXERR_CONVERSION_OVERFLOW, 1, "\xC6", false},
      {4, 10, QXERR_CONVERSION_OVERFLOW, 3, "AEb#", false},
  };
  // In the row 1/10, AE does not fit, so Æ goes out as its own byte 0xC6 and b then overflows: 1
  // consumed. In the row 4/10, AEb leaves one byte, too little for ffi, which has no direct byte
  // and becomes #; c then overflows: 3 consumed.
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.size << "/" << row.count);
    char out[16];
    std::memset(out, 0x7F, sizeof(out));
    unsigned short count = row.count;
    EXPECT_EQ(QX_StrnConvert(sub, out, row.size, source, &count), row.status);
    EXPECT_EQ(count, row.consumed);
    EXPECT_EQ(std::string(out, row.written.size()), row.written);
    // The byte after the text is 0 if a terminator was written and still 0x7F if not.
    EXPECT_EQ(out[row.written.size()] == 0, row.terminated);
  }
}

TEST_F(ConversionTest, BufferConvertKeepsZeros) {
  HCONVERSION h = Keep(Open("WIN1252", "Unicode", "DEFAULT"));
  // The source has no terminator, so count alone bounds the read; the zero inside converts like
  // any other character.
  const char source[] = {'a', 0, 'b', 'c'};
  uint8_t out[16];
  std::memset(out, 0x7F, sizeof(out));
  unsigned short count = 3;
  ASSERT_EQ(QX_BufferConvert(h, out, sizeof(out), source, &count), QXERR_OK);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Units(out, 6), (std::u16string{u'a', 0, u'b'}));
  // Buffer mode appends no terminator: byte 6, right after the three units, is untouched.
  EXPECT_EQ(out[6], 0x7F);
  count = 4;
  // Four characters need 8 bytes. Three fit in 6, and count reports those three even though the
  // call fails.
  EXPECT_EQ(QX_BufferConvert(h, out, 6, source, &count), QXERR_CONVERSION_OVERFLOW);
  EXPECT_EQ(count, 3);
  count = 3;
  EXPECT_EQ(QX_BufferConvert(h, out, 6, source, &count), QXERR_OK);  // exactly full
}

TEST_F(ConversionTest, SharedHandlesAndCloses) {
  // The same source, target and class give the same handle and add one to its open count. Null
  // counts as DEFAULT, so first, second and by_null are one conversion opened three times.
  HCONVERSION first = Open("WIN1252", "DOS437", "DEFAULT");
  HCONVERSION second = Open("WIN1252", "DOS437", "DEFAULT");
  HCONVERSION by_null = Open("WIN1252", "DOS437", nullptr);
  HCONVERSION other = Open("WIN1252", "DOS437", "SUBLATIN");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, by_null);
  EXPECT_NE(first, other);
  // Two list entries for four opens: the shared conversion and the SUBLATIN one.
  EXPECT_EQ(CountLinks(CurrentClient()->conversion_head), 2);
  // Two of three closes leave the conversion usable; the third removes it from the client's list.
  EXPECT_EQ(QX_CloseConversion(first), QXERR_OK);
  EXPECT_EQ(QX_CloseConversion(first), QXERR_OK);
  char out[8];
  EXPECT_EQ(QX_StrConvert(first, out, "\xE9", sizeof(out)), QXERR_OK);
  EXPECT_STREQ(out, "\x82");
  EXPECT_EQ(QX_CloseConversion(first), QXERR_OK);
  EXPECT_EQ(CountLinks(CurrentClient()->conversion_head), 1);
  // Once the last open is closed, converting and closing report different errors for the same dead
  // handle.
  EXPECT_EQ(QX_StrConvert(first, out, "a", sizeof(out)), QXERR_CONVERSION_NOT_READY);
  EXPECT_EQ(QX_CloseConversion(first), QXERR_INVALID_CONVERSION);
  // Closing null succeeds and does nothing, unlike closing an unknown handle.
  EXPECT_EQ(QX_CloseConversion(nullptr), QXERR_OK);
  EXPECT_EQ(QX_CloseConversion(other), QXERR_OK);
}

TEST_F(ConversionTest, OpenFailures) {
  struct Row {
    const char* source;
    const char* target;
    const char* class_name;
  } rows[] = {
      {"WIN1252", "NOSUCH", "DEFAULT"}, {"NOSUCH", "DOS437", "DEFAULT"}, {"WIN1252", "DOS437", "NOCLASS"},
      {nullptr, "DOS437", "DEFAULT"},   {"WIN1252", nullptr, "DEFAULT"},
      {"WIN1252", "DOS437AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "DEFAULT"},
  };
  for (const Row& row : rows) {
    int dummy = 0;
    // The handle starts out non-null, so the null check below proves that a failed open clears it.
    HCONVERSION h = reinterpret_cast<HCONVERSION>(&dummy);
    EXPECT_EQ(QX_OpenConversion(&h, row.source, row.target, row.class_name), QXERR_INVALID_CONVERSION);
    EXPECT_EQ(h, nullptr);
  }
  EXPECT_EQ(CurrentClient()->conversion_head, nullptr);
}

TEST_F(ConversionTest, NotReadyHandles) {
  char out[8];
  unsigned short count = 1;
  int dummy = 0;
  // The address of a local variable was never returned by an open, so it stands for any unknown
  // handle. The calls must recognize it as such and not treat it as a conversion.
  HCONVERSION stranger = reinterpret_cast<HCONVERSION>(&dummy);
  for (HCONVERSION h : {static_cast<HCONVERSION>(nullptr), stranger}) {
    EXPECT_EQ(QX_StrConvert(h, out, "a", sizeof(out)), QXERR_CONVERSION_NOT_READY);
    EXPECT_EQ(QX_StrnConvert(h, out, sizeof(out), "a", &count), QXERR_CONVERSION_NOT_READY);
    EXPECT_EQ(QX_BufferConvert(h, out, sizeof(out), "a", &count), QXERR_CONVERSION_NOT_READY);
    EXPECT_EQ(QX_QStrConvert(h, out), QXERR_CONVERSION_NOT_READY);
    ConversionInfo info;
    EXPECT_EQ(QX_GetConversionInfo(h, &info, 0), QXERR_CONVERSION_NOT_READY);
  }
  // Tested outside the loop because closing null is not an error.
  EXPECT_EQ(QX_CloseConversion(stranger), QXERR_INVALID_CONVERSION);
}

// In-place conversion writes over its own source, so one byte must become exactly one byte. That
// excludes substitutions that grow, such as AE, and classes that drop characters.
TEST_F(ConversionTest, InPlaceStatuses) {
  HCONVERSION h = Keep(Open("WIN1252", "DOS437", "SUBLATIN"));
  char text[] = "a\xE9z";
  EXPECT_EQ(QX_QStrConvert(h, text), QXERR_OK);
  EXPECT_STREQ(text, "a\x82z");  // in place the direct equivalent, not the substitution
  char partial[] = "a\xC0z";
  EXPECT_EQ(QX_QStrConvert(h, partial), QXERR_OK);  // SUBLATIN replaces what it cannot render
  EXPECT_STREQ(partial, "a#z");

  HCONVERSION dropping = Keep(Open("WIN1252", "DOS437", "DEFAULT"));
  char dropped[] = "a\xC0z\xE9";
  // DEFAULT would drop À and shorten the text, which is impossible in place, so À stays and the
  // status says INCOMPLETE. The length 3 ends before é, which would otherwise become 0x82.
  EXPECT_EQ(QX_QStrnConvert(dropping, dropped, 3), QXERR_CONVERSION_INCOMPLETE);
  EXPECT_STREQ(dropped, "a\xC0z\xE9");  // left alone, and nothing past the length

  HCONVERSION wide = Keep(Open("Unicode", "WIN1252", "DEFAULT"));
  char any[] = "a";
  // Unicode units are two bytes wide, so such a conversion is refused before the text matters.
  EXPECT_EQ(QX_QStrConvert(wide, any), QXERR_CONVERSION_NOT_SINGLE_BYTE);
}

TEST_F(ConversionTest, InfoReadsAndStores) {
  // The lower-case name still opens the Unicode set, and the info returns the caller's spelling.
  HCONVERSION h = Keep(Open("WIN1252", "unicode", "REPLACEWITH"));
  ConversionInfo info;
  ASSERT_EQ(QX_GetConversionInfo(h, &info, 0), QXERR_OK);
  EXPECT_STREQ(info.className, "REPLACEWITH");
  EXPECT_STREQ(info.sourceName, "WIN1252");
  EXPECT_STREQ(info.targetName, "unicode");
  EXPECT_EQ(info.sourceKind, QX_CHARSET_SINGLE_BYTE);
  EXPECT_EQ(info.targetKind, QX_CHARSET_UNICODE);
  EXPECT_EQ(info.sourceFamily, 2);
  EXPECT_EQ(info.targetFamily, 13);  // the classification is case-sensitive
  EXPECT_EQ(info.replacement, 0x23);
  EXPECT_EQ(info.text1[0], 0);

  // With the SET flag the same structure is input. This first store must change nothing: its
  // replacement is zero and its second text is empty.
  ConversionInfo set{};
  set.replacement = 0;
  set.text1[0] = u'x';
  set.text2[0] = 0;
  ASSERT_EQ(QX_GetConversionInfo(h, &set, QX_CONVERSION_INFO_SET), QXERR_OK);
  ASSERT_EQ(QX_GetConversionInfo(h, &info, 0), QXERR_OK);
  EXPECT_EQ(info.replacement, 0x23);  // a zero replacement is not stored
  EXPECT_EQ(info.text1[0], 0);        // text1 needs both texts

  // Now the replacement is nonzero and both texts are present, so the three values are stored and
  // read back.
  set.replacement = '?';
  set.text2[0] = u'y';
  ASSERT_EQ(QX_GetConversionInfo(h, &set, QX_CONVERSION_INFO_SET), QXERR_OK);
  ASSERT_EQ(QX_GetConversionInfo(h, &info, 0), QXERR_OK);
  EXPECT_EQ(info.replacement, '?');
  EXPECT_EQ(info.text1[0], u'x');
  EXPECT_EQ(info.text2[0], u'y');

  // Characters met undecided take the new replacement.
  HCONVERSION back = Keep(Open("Unicode", "WIN1252", "REPLACEWITH"));
  // Set before this handle converts anything, so U+4E00 has not yet been given the old
  // replacement.
  set.replacement = '!';
  ASSERT_EQ(QX_GetConversionInfo(back, &set, QX_CONVERSION_INFO_SET), QXERR_OK);
  const char16_t source[] = {0x4E00, 0};
  char out[4];
  ASSERT_EQ(QX_StrConvert(back, out, source, sizeof(out)), QXERR_OK);
  EXPECT_STREQ(out, "!");
}

// WIN932 has two codes for some characters, the JIS one and the NEC one: both convert into a
// single-byte set that has the character, whichever the reverse map keeps.
TEST_F(ConversionTest, EveryCodeOfACharacterConvertsToASingleByteSet) {
  std::string path = dir_.Write("win932.qxl", test_support::Win932Library());
  ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  // BREAKWITHERROR turns a code without an equivalent into a failure, so neither of the two codes
  // can be lost silently.
  HCONVERSION h = Keep(Open("WIN932", "DOS437", "BREAKWITHERROR"));
  char out[8] = {};
  // 0x81BF and 0x879B are both ∩, 0xEF in DOS437; 0x81E3 and 0x8795 are both √, 0xFB.
  ASSERT_EQ(QX_StrConvert(h, out, "\x81\xBF\x87\x9B\x81\xE3\x87\x95", sizeof(out)), QXERR_OK);  // ∩ ∩ √ √
  EXPECT_STREQ(out, "\xEF\xEF\xFB\xFB");
}

TEST_F(ConversionTest, Win932ThroughALibrary) {
  std::string path = dir_.Write("win932.qxl", test_support::Win932Library());
  ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  HCONVERSION to_unicode = Keep(Open("WIN932", "Unicode", "BREAKWITHERROR"));
  HCONVERSION from_unicode = Keep(Open("Unicode", "WIN932", "REPLACEWITH"));
  HCONVERSION to_1252 = Keep(Open("WIN932", "WIN1252", "REPLACEWITH"));
  const char sjis[] = "A\x82\xA0\x88\x9F\xB1z";  // A, あ, 亜, ｱ, z
  uint8_t wide[32];
  ASSERT_EQ(QX_StrConvert(to_unicode, wide, sjis, sizeof(wide)), QXERR_OK);
  // Seven source bytes are five characters, because あ and 亜 take two bytes each; with the
  // terminator that makes 6 units or 12 bytes.
  EXPECT_EQ(Units(wide, 12), (std::u16string{u'A', 0x3042, 0x4E9C, 0xFF71, u'z', 0}));
  char back[16] = {};
  ASSERT_EQ(QX_StrConvert(from_unicode, back, wide, sizeof(back)), QXERR_OK);
  EXPECT_STREQ(back, sjis);
  // WIN932 has no é, so REPLACEWITH writes # for it, while あ converts to its two bytes.
  const char16_t missing[] = {0x00E9, 0x3042, 0};
  ASSERT_EQ(QX_StrConvert(from_unicode, back, missing, sizeof(back)), QXERR_OK);
  EXPECT_STREQ(back, "#\x82\xA0");
  char latin[16] = {};
  ASSERT_EQ(QX_StrConvert(to_1252, latin, sjis, sizeof(latin)), QXERR_OK);
  // One # for each character, not for each byte: あ and 亜 give one apiece, as the single-byte ｱ
  // does.
  EXPECT_STREQ(latin, "A###z");

  // A double-byte character is written whole or not at all.
  EXPECT_EQ(QX_StrConvert(from_unicode, back, wide, 2), QXERR_CONVERSION_OVERFLOW);
  // Two characters, A and あ, are three source bytes; the count is in characters.
  unsigned short count = 2;
  ASSERT_EQ(QX_StrnConvert(to_unicode, wide, sizeof(wide), sjis, &count), QXERR_OK);
  EXPECT_EQ(Units(wide, 6), (std::u16string{u'A', 0x3042, 0}));
  // A lead byte before the terminator is a character of its own, and unconvertible.
  EXPECT_EQ(QX_StrConvert(to_unicode, wide, "a\x82", sizeof(wide)), QXERR_CONVERSION_BREAK);

  ConversionInfo info;
  ASSERT_EQ(QX_GetConversionInfo(to_unicode, &info, 0), QXERR_OK);
  EXPECT_EQ(info.sourceKind, QX_CHARSET_MULTIBYTE);
}

TEST_F(ConversionTest, LocaleConversionPair) {
  HLOCALE h = test_support::BuildTestLocale("en_US.DOS437");
  // One call opens both directions between the locale's own code page, DOS437, and WIN1252.
  EXPECT_EQ(QX_OpenLocaleConversions(h, "WIN1252", "REPLACEWITH"), QXERR_OK);
  char out[8];
  ASSERT_EQ(QX_StrConvertFromLocale(h, out, "\x82\xE1", sizeof(out)), QXERR_OK);
  EXPECT_STREQ(out, "\xE9\xDF");
  ASSERT_EQ(QX_StrConvertToLocale(h, out, "\xE9\xC0", sizeof(out)), QXERR_OK);
  EXPECT_STREQ(out, "\x82#");
  // The limit of one character stops before À, so no # is written.
  unsigned short count = 1;
  ASSERT_EQ(QX_StrnConvertToLocale(h, out, "\xE9\xC0", sizeof(out), &count), QXERR_OK);
  EXPECT_STREQ(out, "\x82");
  count = 5;
  ASSERT_EQ(QX_StrnConvertFromLocale(h, out, "\x82", sizeof(out), &count), QXERR_OK);
  // The text ended before the limit of 5; count comes back as the one character consumed.
  EXPECT_EQ(count, 1);

  // Replacing the pair closes the old one.
  EXPECT_EQ(QX_OpenLocaleConversions(h, "Unicode", nullptr), QXERR_OK);
  // Still two entries: the new pair has replaced the WIN1252 pair and not joined it.
  EXPECT_EQ(CountLinks(CurrentClient()->conversion_head), 2);
  EXPECT_EQ(QX_OpenLocaleConversions(h, "NOSUCH", nullptr), QXERR_INVALID_CONVERSION);
  // A failed open leaves the existing pair in place.
  EXPECT_EQ(CountLinks(CurrentClient()->conversion_head), 2);
  EXPECT_EQ(QX_CloseLocaleConversions(h), QXERR_OK);
  EXPECT_EQ(CurrentClient()->conversion_head, nullptr);
  EXPECT_EQ(QX_StrConvertFromLocale(h, out, "a", sizeof(out)), QXERR_CONVERSION_NOT_READY);
  // Closing again, with no pair open, still succeeds.
  EXPECT_EQ(QX_CloseLocaleConversions(h), QXERR_OK);

  // The name "C" carries no code page to convert from, so the locale is refused with the same
  // status as a null one.
  HLOCALE plain = test_support::BuildTestLocale("C");
  EXPECT_EQ(QX_OpenLocaleConversions(plain, "WIN1252", nullptr), QXERR_INVALID_HLOCALE);
  EXPECT_EQ(QX_OpenLocaleConversions(nullptr, "WIN1252", nullptr), QXERR_INVALID_HLOCALE);
}

// A handle kept past its close, or past QX_Exit, names nothing: not even a conversion opened
// later in its place (which, with handles that were addresses, could sit at the same address).
TEST_F(ConversionTest, StaleHandlesNameNothing) {
  char out[8] = {};
  HCONVERSION closed = Open("WIN1252", "DOS437", "DEFAULT");
  ASSERT_EQ(QX_CloseConversion(closed), QXERR_OK);
  // Differs from the closed conversion in target and class, so a stale handle that reached it
  // would succeed and write 0xB7 where NOT_READY is expected.
  HCONVERSION later = Keep(Open("WIN1252", "DOS850", "REPLACEWITH"));
  EXPECT_NE(later, closed);
  EXPECT_EQ(QX_StrConvert(closed, out, "\xC0", sizeof(out)), QXERR_CONVERSION_NOT_READY);
  char text[] = "\xE9";
  EXPECT_EQ(QX_QStrConvert(closed, text), QXERR_CONVERSION_NOT_READY);
  EXPECT_EQ(QX_CloseConversion(closed), QXERR_INVALID_CONVERSION);
  ASSERT_EQ(QX_StrConvert(later, out, "\xC0", sizeof(out)), QXERR_OK) << "the other owner's conversion stays";
  EXPECT_STREQ(out, "\xB7");

  ASSERT_EQ(QX_Exit(), 0);
  // The exit ended the client, so a new one is needed for the opens below and for the fixture's
  // teardown.
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  HCONVERSION fresh = Keep(Open("WIN1252", "DOS850", "REPLACEWITH"));
  EXPECT_EQ(QX_StrConvert(later, out, "\xC0", sizeof(out)), QXERR_CONVERSION_NOT_READY);
  EXPECT_EQ(QX_CloseConversion(later), QXERR_INVALID_CONVERSION);
  EXPECT_EQ(QX_StrConvert(fresh, out, "\xC0", sizeof(out)), QXERR_OK);
  QXClientInfo info;
  ASSERT_EQ(QX_GetClientInfo(&info), QXERR_OK);
  // The refused close of the old handle has not closed the new client's conversion.
  EXPECT_EQ(info.conversionCount, 1);
}

TEST_F(ConversionTest, ClientExitClosesConversions) {
  // Not passed to Keep on purpose: the client's exit has to release these two.
  Open("WIN1252", "DOS437", "SUBLATIN");
  Open("Unicode", "WIN1252", "SUBLATIN");
  // TearDown's QX_Exit destroys the client; the sanitizer reports anything left behind.
}

TEST_F(ConversionTest, FailedAllocationsReleaseEverything) {
  struct Row {
    const char* source;
    const char* target;
    const char* class_name;
  } rows[] = {{"WIN1252", "DOS437", "SUBLATIN"}, {"Unicode", "WIN1252", "SUBLATIN"}, {"DOS850", "Unicode", "ESCAPE"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    bool opened = false;
    // Each round lets one more allocation succeed before failing, so each step of the open gets
    // its turn to fail. The loop ends at the first open that needs no more than n allocations.
    for (long n = 0; n < 400 && !opened; ++n) {
      HCONVERSION h = nullptr;
      host::FailAllocationAfter(n);
      int32_t status = QX_OpenConversion(&h, row.source, row.target, row.class_name);
      // Switched off before any checks, so that the close and the assertions run with working
      // allocations.
      host::StopFailingAllocations();
      if (status == QXERR_OK) {
        opened = true;
        EXPECT_EQ(QX_CloseConversion(h), QXERR_OK);
      } else {
        EXPECT_EQ(status, QXERR_INVALID_CONVERSION);
        EXPECT_EQ(h, nullptr);
        // No half-built conversion may stay in the client's list.
        EXPECT_EQ(CurrentClient()->conversion_head, nullptr);
      }
    }
    // Catches an open that still fails after 400 rounds, in which case the success path was never
    // reached.
    EXPECT_TRUE(opened);
  }
}

TEST_F(ConversionTest, RefusedResourceReleaseIsReported) {
  std::string captured;
  // A lambda without captures converts to a plain function pointer, so the string travels through
  // the context argument and must outlive the sink.
  host::SetDebugSink([](const char* text, void* context) { *static_cast<std::string*>(context) += text; }, &captured);
  // The stub refuses every release, which forces the message path. The close itself still returns
  // success.
  SetResourceReleaseForTesting([](const host::ResourceBlock&) { return false; });
  HCONVERSION h = Open("WIN1252", "Unicode", "DEFAULT");
  EXPECT_EQ(QX_CloseConversion(h), QXERR_OK);
  // Both hooks are reset before captured goes out of scope, so that later tests neither use the
  // stub nor write to a dead string.
  SetResourceReleaseForTesting(nullptr);
  host::SetDebugSink(nullptr, nullptr);
  // Two refused releases, one for a character set and one for a conversion definition, each
  // reported with two lines and in this order.
  EXPECT_EQ(captured,
            "Unlock brings reference count to zero\nCannot free CharacterSet Resource\n"
            "Unlock brings reference count to zero\nCannot free ConversionDefinition Resource\n");
}

}  // namespace
}  // namespace qxw32

namespace qxw32 {
namespace {

#ifdef QXW32_TOOL_PATH
// Runs the tool with stdin from a file; answers its exit status and output.
int RunTool(const std::string& args, const std::string& input_path, std::string* output) {
  // The shell splits args into words as they stand, so they must hold no blanks or special
  // characters of their own, library path included. The tool's error output is discarded.
  std::string command = std::string(QXW32_TOOL_PATH) + " " + args + " < '" + input_path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char chunk[4096];
  size_t n;
  // Appending by length keeps zero bytes, which Unicode output is full of.
  output->clear();
  while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0) output->append(chunk, n);
  int status = pclose(pipe);
  // Death by a signal gives -1, as a failed start does, so neither can pass for an exit status a
  // test expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConvertTool, RoundTripsAndReportsBreaks) {
  test_support::TempDir dir;
  std::string library = dir.Write("win932.qxl", test_support::Win932Library());
  // Longer than one read of the tool, with a double-byte character across every boundary.
  std::string sjis;
  for (int i = 0; i < 40000; ++i) sjis += "a\x82\xA0\x88\x9F\xB1";
  std::string input = dir.Write("in.txt", std::vector<uint8_t>(sjis.begin(), sjis.end()));
  std::string wide;
  ASSERT_EQ(RunTool("convert --library " + library + " --from WIN932 --to Unicode --class BREAKWITHERROR", input,
                    &wide),
            0);
  // Each repeat is four characters in six bytes, a, あ, 亜 and ｱ, and each becomes one two-byte
  // unit; no terminator is added.
  ASSERT_EQ(wide.size(), 40000u * 4 * 2);
  std::string wide_path = dir.Write("wide.txt", std::vector<uint8_t>(wide.begin(), wide.end()));
  std::string back;
  ASSERT_EQ(RunTool("convert --library " + library + " --from Unicode --to WIN932", wide_path, &back), 0);
  EXPECT_EQ(back, sjis);

  // The zero followed by x shows that the tool converts the file as a buffer and does not stop at
  // a zero.
  std::string latin = dir.Write("latin.txt", {'C', 'a', 'f', 0xE9, ' ', 0xC0, 0, 'x'});
  std::string out;
  // À has no equivalent in DOS437: SUBLATIN writes A, and the count of such characters makes
  // the exit status 1.
  EXPECT_EQ(RunTool("convert --from WIN1252 --to DOS437 --class SUBLATIN", latin, &out), 1);
  // The explicit length 8 keeps the zero and the x, which a plain C string would cut off.
  EXPECT_EQ(out, std::string("Cafe A\0x", 8));
  EXPECT_EQ(RunTool("convert --from WIN1252 --to DOS437 --class BREAKWITHERROR", latin, &out), 1);
  // The break comes at À, and what was converted before it is still written.
  EXPECT_EQ(out, "Caf\x82 ");
  // Leaving out --to is a usage error with status 2; an unknown set gives 1, the same status as a
  // conversion that fails.
  EXPECT_EQ(RunTool("convert --from WIN1252", latin, &out), 2);
  EXPECT_EQ(RunTool("convert --from WIN1252 --to NOSUCH", latin, &out), 1);
}
#endif

}  // namespace
}  // namespace qxw32
