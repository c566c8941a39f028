/*
 * Tests stepping through and reading locale text one character at a time, where a character is one
 * byte (Narrow), a byte pair (Wide), or one or two bytes as the lead byte map decides (Multibyte).
 * The Navigation fixture supplies one handle of each kind, and tables of expected codes and byte
 * offsets are run against them. Single steps are checked first, then the composite readers that
 * combine a read with a move, then whole walks in both directions. NavigationFromLibrary writes a
 * library file, registers it and opens locales from it, in that order, so that the maps under test
 * are the file's.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library_fixture.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::BuildTestLocale;
using test_support::ClientTest;
using test_support::TempDir;

enum Which { kNarrowSys, kWideSys, kMultiSjis };

const char* NameOf(Which which) {
  switch (which) {
    case kNarrowSys: return "narrow";
    case kWideSys: return "wide";
    case kMultiSjis: return "multibyte";
  }
  return "?";
}

// Sets one bit per byte value, lowest bit first: 0x81 is bit 1 of map[16]. Both ends are included,
// and bits are only added, so several ranges can be built up by repeated calls. The map needs 32
// bytes to cover values up to 0xFF.
void SetLeadBytes(uint8_t* map, unsigned first, unsigned last) {
  for (unsigned b = first; b <= last; ++b) map[b >> 3] |= static_cast<uint8_t>(1u << (b & 7));
}

// The system locales for Narrow and Wide, and a Multibyte locale whose lead bytes are
// 0x81..0x9F as in the first half of Shift JIS.
class Navigation : public ClientTest {
 protected:
  void SetUp() override {
    // The base fixture is set up before the locale is built; a failed assertion below ends SetUp,
    // and gtest then skips the test body.
    ClientTest::SetUp();
    multi_ = BuildTestLocale("ja_JP.TEST", Variant::kMulti);
    ASSERT_NE(multi_, nullptr);
    // Changes the map of the open locale in place, so the tests see these lead bytes without a
    // library file.
    SetLeadBytes(ToLocale(multi_)->lead_byte_map, 0x81, 0x9F);
  }
  HLOCALE Handle(Which which) const {
    switch (which) {
      case kNarrowSys: return QXN_GetSysLocale();
      case kWideSys: return QXW_GetSysLocale();
      case kMultiSjis: return multi_;
    }
    return nullptr;
  }
  HLOCALE multi_ = nullptr;
};

// 'A', the double-byte 0x82A0, 'B', a lead byte left alone before the terminator.
const char kMixed[] = "A\x82\xA0" "B\x82";
// The same text for Wide handles: byte pairs, high byte first; 0x4100 has a zero low byte.
const char kPairs[] = {0x00, 0x41, 0x30, 0x42, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00};

// Offsets count bytes. Wide steps are two bytes from wherever the pointer stands, so offset 1 of
// kPairs reads 0x4130 and moves to 3, while a step back from there stops at 0 instead of leaving
// the text.
TEST_F(Navigation, OneCharacterAtEachPosition) {
  struct Case {
    Which which;
    const char* text;
    int at;
    unsigned short first_byte;
    unsigned short code;
    int next;
    int previous;
  } cases[] = {
      {kMultiSjis, kMixed, 0, 0, 0x41, 1, 0},
      {kMultiSjis, kMixed, 1, 1, 0x82A0, 3, 0},
      {kMultiSjis, kMixed, 3, 0, 0x42, 4, 1},
      {kMultiSjis, kMixed, 4, 1, 0x82, 5, 3},  // lead byte before the terminator
      {kNarrowSys, kMixed, 0, 0, 0x41, 1, 0},
      {kNarrowSys, kMixed, 1, 0, 0x82, 2, 0},
      {kNarrowSys, kMixed, 2, 0, 0xA0, 3, 1},
      {kNarrowSys, kMixed, 4, 0, 0x82, 5, 3},
      {kWideSys, kPairs, 0, 1, 0x0041, 2, 0},
      {kWideSys, kPairs, 1, 1, 0x4130, 3, 0},
      {kWideSys, kPairs, 2, 1, 0x3042, 4, 0},
      // The byte after the high byte is the terminator, so the high byte is read alone.
      {kWideSys, kPairs, 4, 1, 0x41, 6, 2},
      {kWideSys, kPairs, 6, 1, 0, 8, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << NameOf(c.which) << " at " << c.at);
    HLOCALE h = Handle(c.which);
    const char* p = c.text + c.at;
    EXPECT_EQ(QX_IsFirstByte(h, p), c.first_byte);
    EXPECT_EQ(QX_GetChar(h, p), c.code);
    EXPECT_EQ(QX_NextChar(h, p), c.text + c.next);
    EXPECT_EQ(QX_PrevChar(h, c.text, p), c.text + c.previous);

    const char* q = p;
    // Reads the character at the pointer, then moves, so the code is the one at the old position.
    // Each composite call changes q, which is why it is set back to p in between.
    EXPECT_EQ(QX_GetCharNext(h, &q), c.code);
    EXPECT_EQ(q, c.text + c.next);
    q = p;
    EXPECT_EQ(QX_GetCharPrev(h, c.text, &q), c.code);
    EXPECT_EQ(q, c.text + c.previous);
    q = p;
    // Moves first and then reads, so the code belongs to the new position. The Wide row at 6 lands
    // on offset 8, where the second zero pair of kPairs keeps the read inside the array.
    EXPECT_EQ(QX_NextGetChar(h, &q), QX_GetChar(h, c.text + c.next));
    EXPECT_EQ(q, c.text + c.next);
    q = p;
    EXPECT_EQ(QX_PrevGetChar(h, c.text, &q), QX_GetChar(h, c.text + c.previous));
    EXPECT_EQ(q, c.text + c.previous);
  }
}

TEST_F(Navigation, AtTheStartNothingMovesBack) {
  for (Which which : {kNarrowSys, kWideSys, kMultiSjis}) {
    SCOPED_TRACE(NameOf(which));
    HLOCALE h = Handle(which);
    const char* text = which == kWideSys ? kPairs : kMixed;
    EXPECT_EQ(QX_PrevChar(h, text, text), text);
    const char* q = text;
    // With no room to step back, moving before reading and reading before moving give the same
    // first character, and q stays put for the next call.
    EXPECT_EQ(QX_PrevGetChar(h, text, &q), QX_GetChar(h, text));
    EXPECT_EQ(q, text);
    EXPECT_EQ(QX_GetCharPrev(h, text, &q), QX_GetChar(h, text));
    EXPECT_EQ(q, text);
  }
}

// Walks the whole string forwards and then backwards with the composite readers.
TEST_F(Navigation, CompositeReadersWalkAMixedString) {
  // 'A', 0x82A0, 'B', 0x9F40, 'C', a lone lead byte 0x82.
  static const char kText[] = "A\x82\xA0" "B\x9F\x40" "C\x82";
  // The bytes from 0x80 up are character literals because a plain 0x82 would be a narrowing error
  // in this list where char is signed.
  static const char kWideText[] = {0x00, 0x41, '\x82', '\xA0', 0x00, 0x42, 0x00, 0x00};
  struct Case {
    Which which;
    const char* text;
    // Wide text ends in a two-byte terminator, so its count is 6 of 8 bytes, not the array size
    // less one.
    size_t n_bytes;  // terminator excluded
    std::vector<unsigned short> codes;
  } cases[] = {
      {kMultiSjis, kText, sizeof(kText) - 1, {0x41, 0x82A0, 0x42, 0x9F40, 0x43, 0x82}},
      {kNarrowSys, kText, sizeof(kText) - 1, {0x41, 0x82, 0xA0, 0x42, 0x9F, 0x40, 0x43, 0x82}},
      {kWideSys, kWideText, 6, {0x0041, 0x82A0, 0x0042}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.which));
    HLOCALE h = Handle(c.which);
    const char* end = c.text + c.n_bytes;

    std::vector<unsigned short> forwards;
    // The size limit ends a walk that fails to advance: it stops one element past the expected
    // count, and the comparison then fails instead of the loop running on.
    for (const char* p = c.text; p < end && forwards.size() <= c.codes.size();) forwards.push_back(QX_GetCharNext(h, &p));
    EXPECT_EQ(forwards, c.codes);

    std::vector<unsigned short> after_first;
    const char* p = c.text;
    while (p < end && after_first.size() <= c.codes.size()) after_first.push_back(QX_NextGetChar(h, &p));
    // Moving before reading skips the first character and ends by reading the terminator, so the
    // Wide text gives 0x82A0, 0x42, 0.
    std::vector<unsigned short> expected_after(c.codes.begin() + 1, c.codes.end());
    expected_after.push_back(0);
    EXPECT_EQ(after_first, expected_after);
    EXPECT_EQ(p, end) << "the last step stops at the terminator";

    std::vector<unsigned short> backwards;
    // Starts on the terminator, because PrevGetChar steps back before it reads and so returns the
    // last character first.
    p = end;
    while (p > c.text && backwards.size() <= c.codes.size()) backwards.push_back(QX_PrevGetChar(h, c.text, &p));
    EXPECT_EQ(backwards, std::vector<unsigned short>(c.codes.rbegin(), c.codes.rend()));
    EXPECT_EQ(p, c.text);

    // From the last character: each read is followed by one step back, which stops at start.
    std::vector<unsigned short> read_then_back;
    p = QX_PrevChar(h, c.text, end);
    // Counts characters instead of testing p against the start: the first character is read when p
    // is already there, and a pointer test would leave it out.
    for (size_t i = 0; i < c.codes.size(); ++i) read_then_back.push_back(QX_GetCharPrev(h, c.text, &p));
    EXPECT_EQ(read_then_back, std::vector<unsigned short>(c.codes.rbegin(), c.codes.rend()));
    EXPECT_EQ(p, c.text);
  }
}

TEST_F(Navigation, LeadBytesComeFromTheMap) {
  HLOCALE h = multi_;
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    // The second byte is not zero, so a lead byte has something to pair with; a zero there would
    // make it a lone byte.
    const char pair[3] = {static_cast<char>(b), 0x40, 0};
    unsigned short lead = b >= 0x81 && b <= 0x9F ? 1 : 0;
    EXPECT_EQ(QX_IsFirstByte(h, pair), lead);
    EXPECT_EQ(QX_IsCharFirstByte(h, static_cast<unsigned short>(b << 8 | 0x40)), lead);
    // Holds even when b is itself a lead byte: 0x82 passed as a code is 0x0082, whose high byte is
    // 0.
    EXPECT_EQ(QX_IsCharFirstByte(h, static_cast<unsigned short>(b)), 0) << "a code below 256 has high byte 0";
    // A lead byte takes its trail byte along: 0x9F moves two bytes, 0xA0 just past the range moves
    // one.
    EXPECT_EQ(QX_NextChar(h, pair), pair + 1 + lead);
  }
  for (Which which : {kNarrowSys, kWideSys}) {
    SCOPED_TRACE(NameOf(which));
    // Narrow and Wide answer the same for whatever bytes they get, even for a zero code, so the
    // map plays no part here.
    unsigned short constant = which == kWideSys ? 1 : 0;
    for (unsigned short code : {0x0000, 0x0041, 0x8140, 0xFFFF}) {
      EXPECT_EQ(QX_IsCharFirstByte(Handle(which), code), constant);
      const char bytes[3] = {static_cast<char>(code >> 8), static_cast<char>(code), 0};
      EXPECT_EQ(QX_IsFirstByte(Handle(which), bytes), constant);
    }
  }
}

// Without a library file, the codes tried below 256 are defined and those from 256 up are not,
// also in the Multibyte locale, where 0x82A0 is a well-formed double-byte code.
TEST_F(Navigation, DefinedCharactersByDefault) {
  struct Case {
    Which which;
    unsigned short code;
    unsigned short defined;
  } cases[] = {
      {kNarrowSys, 0x00, 1},   {kNarrowSys, 0x7F, 1},   {kNarrowSys, 0xFF, 1},
      {kNarrowSys, 0x100, 0},  {kNarrowSys, 0xFFFF, 0},  // beyond the 256-bit map
      {kWideSys, 0x00, 1},     {kWideSys, 0xFF, 1},     {kWideSys, 0x100, 0},
      {kWideSys, 0x82A0, 0},   {kWideSys, 0xFFFF, 0},   {kMultiSjis, 0xFF, 1},
      {kMultiSjis, 0x100, 0},  {kMultiSjis, 0x82A0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << NameOf(c.which) << " code " << std::hex << c.code);
    EXPECT_EQ(QX_IsCharDefined(Handle(c.which), c.code), c.defined);
  }
  for (unsigned code = 0; code < 256; ++code) {
    EXPECT_EQ(QX_IsCharDefined(QXN_GetSysLocale(), static_cast<unsigned short>(code)), 1) << code;
  }
}

TEST_F(Navigation, PutCharWritesOnlyTheBytesOfTheCode) {
  struct Case {
    Which which;
    unsigned short code;
    // A std::string with an explicit length can hold the leading zero byte of Wide 0x0041, which a
    // plain literal would end at.
    std::string bytes;
  } cases[] = {
      {kMultiSjis, 0x82A0, "\x82\xA0"},
      {kMultiSjis, 0x0041, "A"},
      {kMultiSjis, 0x4142, "B"},  // high byte not a lead byte: the low byte alone
      {kNarrowSys, 0x0041, "A"},
      {kNarrowSys, 0x82A0, "\xA0"},
      {kWideSys, 0x0041, std::string("\0A", 2)},
      {kWideSys, 0x82A0, "\x82\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << NameOf(c.which) << " code " << std::hex << c.code);
    char out[4];
    // The filler 0x7E occurs in none of the expected results, so a byte written too far shows up
    // in the last check.
    std::memset(out, 0x7E, sizeof(out));
    char* end = QX_PutChar(Handle(c.which), out, c.code);
    // Fatal on a mismatch, since the lines below rely on this length.
    ASSERT_EQ(end, out + c.bytes.size());
    EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes);
    EXPECT_EQ(out[c.bytes.size()], 0x7E) << "no terminator or other byte is written";
  }
  // What PutChar writes, GetChar reads back.
  char out[4] = {};
  QX_PutChar(multi_, out, 0x9F40);
  EXPECT_EQ(QX_GetChar(multi_, out), 0x9F40);
}

TEST_F(Navigation, NullPointersNeitherReadNorMove) {
  for (Which which : {kNarrowSys, kWideSys, kMultiSjis}) {
    SCOPED_TRACE(NameOf(which));
    HLOCALE h = Handle(which);
    EXPECT_EQ(QX_IsFirstByte(h, nullptr), 0);
    EXPECT_EQ(QX_GetChar(h, nullptr), 0);
    EXPECT_EQ(QX_NextChar(h, nullptr), nullptr);
    EXPECT_EQ(QX_PrevChar(h, kMixed, nullptr), nullptr);
    // Without a start there is no limit to step back to, so the position comes back unchanged.
    EXPECT_EQ(QX_PrevChar(h, nullptr, kMixed + 2), kMixed + 2);
    EXPECT_EQ(QX_PutChar(h, nullptr, 0x41), nullptr);
    EXPECT_EQ(QX_GetCharNext(h, nullptr), 0);
    EXPECT_EQ(QX_NextGetChar(h, nullptr), 0);
    EXPECT_EQ(QX_GetCharPrev(h, kMixed, nullptr), 0);
    EXPECT_EQ(QX_PrevGetChar(h, kMixed, nullptr), 0);
    // A valid pointer to a null text pointer, as opposed to the null argument itself tested above.
    const char* none = nullptr;
    EXPECT_EQ(QX_GetCharNext(h, &none), 0);
    EXPECT_EQ(none, nullptr);
    const char* q = kMixed + 1;
    // The read does not need the start, only the step does: the character is returned and q stays
    // where it was.
    EXPECT_EQ(QX_GetCharPrev(h, nullptr, &q), QX_GetChar(h, kMixed + 1));
    EXPECT_EQ(q, kMixed + 1);
  }
}

// The character maps of a locale opened from a library file are the file's.
class NavigationFromLibrary : public ClientTest {
 protected:
  // EXPECT is used because a fatal assertion cannot return a value; callers must check the handle
  // for null before using it.
  HLOCALE Open(const char* name) {
    HLOCALE h = nullptr;
    EXPECT_EQ(QX_OpenLocale(&h, 0, name), QXERR_OK);
    return h;
  }
  // Call this before Open. A fatal failure here leaves only this helper, not the calling test.
  void AddLibrary(const writer::LibraryPlan& plan) {
    std::string path = dir_.File("nav.qxl");
    ASSERT_TRUE(writer::WriteLibraryFile(plan, path));
    ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  }
  TempDir dir_;
};

TEST_F(NavigationFromLibrary, MapsAreReadFromTheFile) {
  writer::LocalePlan sjis = test_support::Locale("xx_XX.WIN932", Variant::kMulti);
  sjis.lead_byte_map.assign(32, 0);
  SetLeadBytes(sjis.lead_byte_map.data(), 0x81, 0x9F);
  SetLeadBytes(sjis.lead_byte_map.data(), 0xE0, 0xFC);
  SetLeadBytes(sjis.lead_byte_map.data(), 0x00, 0x00);  // a map that claims the terminator
  // One bit for each 16-bit code: 8192 bytes are 65536 bits. The lead byte map needs just 32
  // bytes, as does the Narrow locale's defined map below.
  sjis.defined_map.assign(8192, 0);
  for (unsigned code = 0; code < 0x80; ++code) writer::SetBit(sjis.defined_map, code);
  writer::SetBit(sjis.defined_map, 0x82A0);
  writer::SetBit(sjis.defined_map, 0xE040);
  writer::LocalePlan dos = test_support::Locale("xx_XX.DOS437", Variant::kNarrow);
  dos.defined_map.assign(32, 0xFF);
  // 0x80 >> 3 is byte 16, and 0xFE clears its lowest bit, so the neighbours 0x7F and 0x81 stay
  // defined.
  dos.defined_map[0x80 >> 3] = 0xFE;  // 0x80 undefined
  writer::LibraryPlan plan;
  plan.locales = {sjis, dos};
  AddLibrary(plan);

  HLOCALE h = Open("xx_XX.WIN932");
  ASSERT_NE(h, nullptr);
  // The two maps are independent: 0x82A1 and 0xFC40 start with lead bytes but are undefined.
  // 0xA040 falls between the lead ranges and 0xFD40 just after them.
  struct Case {
    unsigned short code;
    unsigned short lead;
    unsigned short defined;
  } cases[] = {{0x0041, 0, 1}, {0x0080, 0, 0}, {0x00A1, 0, 0}, {0x82A0, 1, 1}, {0x82A1, 1, 0},
               {0xE040, 1, 1}, {0xA040, 0, 0}, {0xFD40, 0, 0}, {0xFC40, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.code);
    EXPECT_EQ(QX_IsCharFirstByte(h, c.code), c.lead);
    EXPECT_EQ(QX_IsCharDefined(h, c.code), c.defined);
    const char bytes[3] = {static_cast<char>(c.code >> 8), static_cast<char>(c.code), 0};
    EXPECT_EQ(QX_IsFirstByte(h, bytes), c.lead);
    // Without a lead byte only the first byte is read: 0xA040 gives 0xA0, and 0x0041 gives 0
    // because its first byte is the terminator.
    EXPECT_EQ(QX_GetChar(h, bytes), c.lead ? c.code : c.code >> 8);
  }
  // The terminator stays a one-byte character even though the file marks it a lead byte.
  const char terminated[] = {0x00, 0x41, 0x00};
  EXPECT_EQ(QX_IsFirstByte(h, terminated), 0);
  EXPECT_EQ(QX_GetChar(h, terminated), 0);
  EXPECT_EQ(QX_NextChar(h, terminated), terminated + 1);

  HLOCALE narrow = Open("xx_XX.DOS437");
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(QX_IsCharDefined(narrow, 0x7F), 1);
  EXPECT_EQ(QX_IsCharDefined(narrow, 0x80), 0);
  EXPECT_EQ(QX_IsCharDefined(narrow, 0x81), 1);
  // 0x82 is a lead byte in the other locale of the same file, but a Narrow handle still treats it
  // as a whole character.
  EXPECT_EQ(QX_IsFirstByte(narrow, "\x82\xA0"), 0);
}

}  // namespace
}  // namespace qxw32
