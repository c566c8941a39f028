// The conventions record of each variant, the numeric and monetary items of QX_GetLocaleItem,
// and the currency placement patterns.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "numeric/conventions.h"
#include "numeric_fixture.h"
#include "qxw32.h"

namespace qxw32 {
namespace {

using test_support::ConventionsFixture;
using test_support::InEveryVariant;
using writer::MonetaryPlan;
using writer::NumericPlan;

// The record a variant fills, byte for byte, from its field values: every other byte zero.
template <class Layout>
std::vector<uint8_t> Bytes(const Layout& record) {
  // Comparing raw bytes covers the unused tails of the text slots as well, so a stray write behind
  // a short text makes two records differ.
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  return std::vector<uint8_t>(p, p + sizeof(record));
}

// N comes from the slot's array type, so one helper serves slots of any length in 8-bit or 16-bit
// units. It adds no terminator: the record must be zeroed beforehand, and a text of N or more
// units leaves no zero in the slot.
template <class Unit, size_t N>
void Put(Unit (&slot)[N], const std::u16string& text) {
  // The texts passed here stay below 0x80, so narrowing a 16-bit unit to a char keeps its value.
  for (size_t i = 0; i < text.size() && i < N; ++i) slot[i] = static_cast<Unit>(text[i]);
}

// Overwrites eight consecutive bytes from the start of the monetary member, so each layout must
// keep those values as single bytes in the same order.
template <class Layout>
void PutBytes(Layout& record, const uint8_t (&bytes)[8]) {
  std::memcpy(&record.monetary, bytes, 8);
}

// What the library locale of LibraryRecordsCopyFirstCharactersAndSingleByteGroupings reports,
// in any layout.
template <class Layout>
Layout LibraryRecord(const uint8_t (&bytes)[8]) {
  Layout r{};
  Put(r.decimalPoint, u".");
  // The test's plan holds "ab"; the record takes the first character alone.
  Put(r.thousandsSeparator, u"a");
  // Group sizes are byte values, not digit characters: 3, then 2, ended by the zero already in the
  // slot.
  Put(r.grouping, u"\x03\x02");
  Put(r.internationalCurrencySymbol, u"EUR ");
  Put(r.currencySymbol, u"E");
  Put(r.monetaryDecimalPoint, u",");
  Put(r.monetaryThousandsSeparator, u".");
  Put(r.monetaryGrouping, u"\x03");
  Put(r.positiveSign, u"+");
  Put(r.negativeSign, u"-");
  PutBytes(r, bytes);
  Put(r.exponentCharacter, u"x10^");
  Put(r.listSeparator, u";");
  return r;
}

// The C/POSIX record in any layout.
template <class Layout>
Layout PosixRecord() {
  // 255 marks a value the locale does not define. Zero could not do so, because 0 is a real
  // setting, for example of a sign position.
  const uint8_t not_available[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  Layout r{};
  Put(r.decimalPoint, u".");
  Put(r.exponentCharacter, u"E");
  PutBytes(r, not_available);
  return r;
}

class Conventions : public ConventionsFixture {};

TEST_F(Conventions, PosixRecordInEveryVariant) {
  QXConvInfo info;
  // 0xAB occurs nowhere in the expected record, so a byte the call fails to write shows up in the
  // comparison.
  std::memset(&info, 0xAB, sizeof(info));
  ASSERT_EQ(QXN_GetConvInfo(QXN_GetSysLocale(), &info), QXERR_OK);
  EXPECT_EQ(Bytes(info.narrow), Bytes(PosixRecord<QXNConvInfo>()));
  // Narrow fills its 66 bytes and nothing behind them.
  for (size_t i = sizeof(QXNConvInfo); i < sizeof(info); ++i) {
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&info)[i], 0xAB) << "byte " << i;
  }
  // Filled again for each variant, so that zeros left by the previous call cannot pass for zeros
  // this one should have written.
  std::memset(&info, 0xAB, sizeof(info));
  ASSERT_EQ(QXW_GetConvInfo(QXW_GetSysLocale(), &info), QXERR_OK);
  EXPECT_EQ(Bytes(info.wide), Bytes(PosixRecord<QXWConvInfo>()));
  std::memset(&info, 0xAB, sizeof(info));
  ASSERT_EQ(QXM_GetConvInfo(QXM_GetSysLocale(), &info), QXERR_OK);
  EXPECT_EQ(Bytes(info.multi), Bytes(PosixRecord<QXMConvInfo>()));

  EXPECT_EQ(QXN_GetConvInfo(QXN_GetSysLocale(), nullptr), QXERR_INVALID_ARGUMENT);
}

TEST_F(Conventions, LibraryRecordsCopyFirstCharactersAndSingleByteGroupings) {
  NumericPlan numeric;
  numeric.decimal_point = "";  // a library without one reports "."
  numeric.thousands_separator = "ab";
  numeric.grouping = "\x03\x02";
  numeric.exponent_character = "x10^";
  numeric.list_separator = ";";
  MonetaryPlan monetary;
  monetary.international_currency_symbol = "EUR ";
  monetary.currency_symbol = "E";
  monetary.monetary_decimal_point = ",";
  monetary.monetary_thousands_separator = ".";
  monetary.monetary_grouping = "\x03";
  monetary.positive_sign = "+";
  monetary.negative_sign = "-";
  monetary.international_fraction_digits = 2;
  monetary.fraction_digits = 3;
  monetary.positive_symbol_precedes = 1;
  monetary.positive_separated_by_space = 0;
  monetary.negative_symbol_precedes = 0;
  monetary.negative_separated_by_space = 1;
  monetary.positive_sign_position = 4;
  monetary.negative_sign_position = 0;
  // The monetary numbers above in record order: fraction digits 2 and 3, precedes and space for
  // positive amounts (1, 0) and for negative ones (0, 1), then sign positions 4 and 0.
  const uint8_t bytes[8] = {2, 3, 1, 0, 0, 1, 4, 0};
  // The indexes below rely on the order Narrow, Wide, Multibyte.
  std::vector<HLOCALE> h = OpenAll(InEveryVariant("de_DE", numeric, monetary));
  ASSERT_EQ(h.size(), 3u);

  QXConvInfo info;
  ASSERT_EQ(QXN_GetConvInfo(h[0], &info), QXERR_OK);
  EXPECT_EQ(Bytes(info.narrow), Bytes(LibraryRecord<QXNConvInfo>(bytes)));
  // The Wide record holds the same texts in 16-bit units; its groupings stay single bytes.
  ASSERT_EQ(QXW_GetConvInfo(h[1], &info), QXERR_OK);
  EXPECT_EQ(Bytes(info.wide), Bytes(LibraryRecord<QXWConvInfo>(bytes)));
  // Pins the binary layout: callers compiled against the header look for grouping at byte 8.
  EXPECT_EQ(offsetof(QXWConvInfo, grouping), 8u);
  EXPECT_EQ(std::string(info.wide.grouping), "\x03\x02");
  ASSERT_EQ(QXM_GetConvInfo(h[2], &info), QXERR_OK);
  EXPECT_EQ(Bytes(info.multi), Bytes(LibraryRecord<QXMConvInfo>(bytes)));
}

// A Multibyte separator is its first character: two bytes for a lead byte and its trail, one
// for a lead byte that ends the slot.
TEST_F(Conventions, MultibyteSeparatorsAreWholeCharacters) {
  NumericPlan numeric;
  // 0x81 0x43 is one character here, so the answer has two bytes and the x is dropped.
  numeric.decimal_point = "\x81\x43" "x";
  numeric.thousands_separator = "\x81";
  std::vector<HLOCALE> h = OpenAll({{"ja_JP.MTEST", Variant::kMulti, numeric, MonetaryPlan{}}});
  ASSERT_EQ(h.size(), 1u);
  QXConvInfo info;
  ASSERT_EQ(QXM_GetConvInfo(h[0], &info), QXERR_OK);
  EXPECT_EQ(std::string(info.multi.decimalPoint), "\x81\x43");
  // The string comparison stops at the zero in byte 2, so byte 3 needs a check of its own.
  EXPECT_EQ(info.multi.decimalPoint[3], 0);
  EXPECT_EQ(std::string(info.multi.thousandsSeparator), "\x81");
}

// The answer as 16-bit units, and the unit after its terminator, which must be untouched.
struct ItemAnswer {
  // Unless this is QXERR_OK, text is empty and the flag false, whatever the call did to the
  // buffer.
  int32_t status;
  std::u16string text;
  bool wrote_past_terminator;
};

// Reads the answer in the unit size of the handle's variant, so that one expected text serves the
// three variants. The handle must be valid, because its variant is looked up through it.
ItemAnswer Item(HLOCALE h, uint16_t item) {
  constexpr unsigned char kMark = 0x7F;
  // One 64-byte block seen as bytes, chars or 16-bit units. The call is told no size, so an item
  // must fit with its terminator: at most 31 units of text for Wide.
  union {
    unsigned char bytes[64];
    char narrow[64];
    char16_t wide[32];
  } out;
  std::memset(&out, kMark, sizeof(out));
  ItemAnswer answer{QX_GetLocaleItem(h, &out, item), u"", false};
  // Without a successful answer there may be no terminator to stop the loops below.
  if (answer.status != QXERR_OK) return answer;
  size_t unit_bytes = ToLocale(h)->variant() == Variant::kWide ? 2 : 1;
  size_t n = 0;
  if (unit_bytes == 2) {
    for (; out.wide[n] != 0; ++n) answer.text += out.wide[n];
  } else {
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9 where plain char is signed.
    for (; out.narrow[n] != 0; ++n) answer.text += static_cast<char16_t>(static_cast<unsigned char>(out.narrow[n]));
  }
  // n is the terminator's index in units. For "EUR " it is 4, so the byte checked is 5 in Narrow
  // and 10 in Wide.
  answer.wrote_past_terminator = out.bytes[(n + 1) * unit_bytes] != kMark;
  return answer;
}

TEST_F(Conventions, ItemsInEveryVariant) {
  NumericPlan numeric;
  // The two numeric separators carry a second character that must not come back, while signs,
  // symbols and the exponent text come back whole.
  numeric.decimal_point = ",x";
  numeric.thousands_separator = ".y";
  numeric.exponent_character = "x10^";
  numeric.list_separator = ";";
  MonetaryPlan monetary;
  monetary.international_currency_symbol = "EUR ";
  monetary.currency_symbol = "DM";
  monetary.monetary_decimal_point = "'";
  monetary.monetary_thousands_separator = "_";
  monetary.positive_sign = "pos";
  monetary.negative_sign = "neg";
  struct Row {
    uint16_t item;
    std::u16string text;
  } rows[] = {
      {QX_ITEM_DECIMAL_POINT, u","},  // one character
      {QX_ITEM_THOUSANDS_SEPARATOR, u"."},
      {QX_ITEM_EXPONENT_CHARACTER, u"x10^"},
      {QX_ITEM_LIST_SEPARATOR, u";"},
      {QX_ITEM_INTERNATIONAL_CURRENCY_SYMBOL, u"EUR "},
      {QX_ITEM_CURRENCY_SYMBOL, u"DM"},
      {QX_ITEM_MONETARY_DECIMAL_POINT, u"'"},
      {QX_ITEM_MONETARY_THOUSANDS_SEPARATOR, u"_"},
      {QX_ITEM_POSITIVE_SIGN, u"pos"},
      {QX_ITEM_NEGATIVE_SIGN, u"neg"},
  };
  for (HLOCALE h : OpenAll(InEveryVariant("de_DE", numeric, monetary))) {
    // The trace and Item both look into the handle, so a failed open has to end the test here.
    ASSERT_NE(h, nullptr);
    SCOPED_TRACE(test_support::VariantName(ToLocale(h)->variant()));
    for (const Row& row : rows) {
      SCOPED_TRACE(row.item);
      ItemAnswer answer = Item(h, row.item);
      EXPECT_EQ(answer.status, QXERR_OK);
      EXPECT_EQ(answer.text, row.text);
      EXPECT_FALSE(answer.wrote_past_terminator);
    }
    for (unsigned item = 132; item <= 147; ++item) {
      EXPECT_EQ(Item(h, static_cast<uint16_t>(item)).status, QXERR_INVALID_CATEGORY) << item;
    }
    EXPECT_EQ(Item(h, 127).status, QXERR_INVALID_CATEGORY);
    EXPECT_EQ(Item(h, 154).status, QXERR_INVALID_CATEGORY);
  }
  // The built-in data: "." and "E", the rest empty.
  for (HLOCALE h : {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()}) {
    EXPECT_EQ(Item(h, QX_ITEM_DECIMAL_POINT).text, u".");
    EXPECT_EQ(Item(h, QX_ITEM_EXPONENT_CHARACTER).text, u"E");
    EXPECT_EQ(Item(h, QX_ITEM_THOUSANDS_SEPARATOR).text, u"");
    EXPECT_EQ(Item(h, QX_ITEM_NEGATIVE_SIGN).text, u"");
  }
}

TEST(CurrencyPatterns, EveryRowAndColumn) {
  // Rows are sign positions and columns are precedes * 2 + space; v is the value and $ the symbol.
  // Sign position 1 with precedes 1 and space 0 is row 1, column 2: "-$v".
  const char* const expected[5][4] = {
      {"(v$)", "(v $)", "($v)", "($ v)"}, {"-v$", "-v $", "-$v", "-$ v"}, {"v$-", "v $-", "$v-", "$ v-"},
      {"v-$", "v -$", "-$v", "-$ v"},     {"v$-", "v $-", "$-v", "$ -v"},
  };
  for (uint8_t sign = 0; sign < 5; ++sign) {
    for (uint8_t precedes = 0; precedes < 2; ++precedes) {
      for (uint8_t space = 0; space < 2; ++space) {
        EXPECT_STREQ(CurrencyPattern(sign, precedes, space), expected[sign][precedes * 2 + space]);
      }
    }
  }
  // A sign position of 7 (or no value) reads as parentheses; no value for precedes or spacing
  // reads as 0.
  EXPECT_STREQ(CurrencyPattern(7, 1, 0), "($v)");
  // 255 as sign position falls to row 0, and 255 for the other two falls to column 0.
  EXPECT_STREQ(CurrencyPattern(255, 255, 255), "(v$)");
  // A host's negative currency format 9 (-$ 1.1) is precedes 1, space 1, sign position 1.
  EXPECT_STREQ(CurrencyPattern(1, 1, 1), "-$ v");
}

}  // namespace
}  // namespace qxw32
