// BCD numbers: packing and unpacking the two records, reading them out of locale text, the
// printer's rounding of their digits, and random round trips checked against decimal text
// written by the test itself.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "numeric/decimal_digits.h"
#include "numeric_fixture.h"
#include "qxw32.h"

namespace qxw32 {
namespace {

using test_support::ConventionsFixture;
using test_support::InEveryVariant;
using test_support::TextIn;

// Fills a record without checking it, so that tests can also build invalid ones. Clearing it first
// terminates short digit strings and gives unused bytes a known value, which the whole-record
// memcmp of the round trips depends on. The copy is capped, while digitCount takes the full size
// cut to 8 bits.
QXBCDStr StrRecord(int sign, int flag, int scale, const std::string& digits) {
  QXBCDStr str;
  std::memset(&str, 0, sizeof(str));
  str.sign = sign;
  str.flag = flag;
  str.scale = static_cast<uint8_t>(scale);
  str.digitCount = static_cast<uint8_t>(digits.size());
  std::memcpy(str.digits, digits.data(), std::min<size_t>(digits.size(), QX_BCD_MAX_DIGITS + 1));
  return str;
}

// Takes the whole object, unused digit bytes included, so a comparison also catches leftovers
// behind the last digit.
std::vector<uint8_t> Bytes(const QXBCD& bcd) {
  const auto* p = reinterpret_cast<const uint8_t*>(&bcd);
  return std::vector<uint8_t>(p, p + sizeof(bcd));
}

// Only the leading bytes are spelled out; the rest of the expected record is zero.
std::vector<uint8_t> Packed(std::initializer_list<uint8_t> head) {
  std::vector<uint8_t> bytes(head);
  bytes.resize(sizeof(QXBCD), 0);
  return bytes;
}

TEST(BCDRecords, PackAndUnpack) {
  QXBCD bcd;
  QXBCDStr str = StrRecord(1, 0, 2, "12345");
  ASSERT_EQ(QX_BCDFromBCDStr(&bcd, &str), QXERR_OK);
  // 5 is the digit count, 0x82 is the sign bit 0x80 with scale 2, and the digits go two to a byte,
  // high nibble first. The odd fifth digit leaves a pad nibble of 0.
  EXPECT_EQ(Bytes(bcd), Packed({5, 0x82, 0x12, 0x34, 0x50}));
  QXBCDStr back;
  // Filled with junk so that a field the conversion fails to write shows up.
  std::memset(&back, 0xAB, sizeof(back));
  ASSERT_EQ(QX_BCDToBCDStr(&back, &bcd), QXERR_OK);
  EXPECT_EQ(back.sign, 1);
  EXPECT_EQ(back.flag, 0);
  EXPECT_EQ(back.scale, 2);
  EXPECT_EQ(back.digitCount, 5);
  EXPECT_STREQ(back.digits, "12345");

  // The flag of bit 6 survives both ways.
  str = StrRecord(0, 1, 63, "9");
  ASSERT_EQ(QX_BCDFromBCDStr(&bcd, &str), QXERR_OK);
  // 0x7F is the flag 0x40 with the largest scale, 63, and a clear sign bit.
  EXPECT_EQ(Bytes(bcd), Packed({1, 0x7F, 0x90}));
  ASSERT_EQ(QX_BCDToBCDStr(&back, &bcd), QXERR_OK);
  EXPECT_EQ(back.flag, 1);
  EXPECT_EQ(back.sign, 0);
  EXPECT_EQ(back.scale, 63);

  // No digits at all, and all 64.
  str = StrRecord(0, 0, 0, "");
  ASSERT_EQ(QX_BCDFromBCDStr(&bcd, &str), QXERR_OK);
  EXPECT_EQ(Bytes(bcd), Packed({}));
  std::string all(64, '7');
  str = StrRecord(0, 0, 0, all);
  ASSERT_EQ(QX_BCDFromBCDStr(&bcd, &str), QXERR_OK);
  // 64 digits take up all 32 bytes, so this is the last one.
  EXPECT_EQ(bcd.digits[31], 0x77);
  ASSERT_EQ(QX_BCDToBCDStr(&back, &bcd), QXERR_OK);
  EXPECT_EQ(std::string(back.digits), all);
}

// Out-of-range fields of a caller's record give a status, and nothing outside either record is
// read or written (the records below are heap blocks of exactly their size).
TEST(BCDRecords, FieldsOutOfRange) {
  auto bcd = std::make_unique<QXBCD>();
  auto str = std::make_unique<QXBCDStr>();

  // Each row breaks one field of an otherwise valid record. In the last row the literal is split
  // because "\04" would be read as a single octal escape, and the length of 4 keeps the zero byte
  // inside the string.
  struct StrRow {
    const char* what;
    QXBCDStr record;
    int32_t status;
  } str_rows[] = {
      {"sign 2", StrRecord(2, 0, 0, "1"), QXERR_INVALID_ARGUMENT},
      {"flag -1", StrRecord(0, -1, 0, "1"), QXERR_INVALID_ARGUMENT},
      {"scale 64", StrRecord(0, 0, 64, "1"), QXERR_INVALID_ARGUMENT},
      {"a letter", StrRecord(0, 0, 0, "12A4"), QXERR_INVALID_ARGUMENT},
      {"a terminator among the digits", StrRecord(0, 0, 0, std::string("12\0" "4", 4)), QXERR_INVALID_ARGUMENT},
  };
  for (StrRow& row : str_rows) {
    SCOPED_TRACE(row.what);
    // Junk beforehand proves that a refused conversion clears the output rather than leaving it
    // alone.
    std::memset(bcd.get(), 0xAB, sizeof(QXBCD));
    EXPECT_EQ(QX_BCDFromBCDStr(bcd.get(), &row.record), row.status);
    EXPECT_EQ(Bytes(*bcd), Packed({}));
  }
  // A count beyond 64: the first 64 digits, and overflow.
  QXBCDStr long_str = StrRecord(0, 0, 1, std::string(64, '3'));
  // The record really holds 64 digits; only its count claims more.
  long_str.digitCount = 255;
  EXPECT_EQ(QX_BCDFromBCDStr(bcd.get(), &long_str), QXERR_CONVERSION_OVERFLOW);
  EXPECT_EQ(bcd->digitCount, 64);
  EXPECT_EQ(bcd->digits[31], 0x33);

  // A packed count beyond 64, a nibble above 9, and a pad nibble that is not 0.
  std::memset(bcd.get(), 0x11, sizeof(QXBCD));
  bcd->digitCount = 200;
  bcd->signScale = 0x80;
  EXPECT_EQ(QX_BCDToBCDStr(str.get(), bcd.get()), QXERR_CONVERSION_OVERFLOW);
  EXPECT_EQ(str->digitCount, 64);
  EXPECT_EQ(std::string(str->digits), std::string(64, '1'));
  EXPECT_EQ(str->sign, 1);
  bcd->digitCount = 3;
  // With three digits, the third is the high nibble of this byte, here A, which is no decimal
  // digit.
  bcd->digits[1] = 0xA1;
  std::memset(str.get(), 0xAB, sizeof(QXBCDStr));
  EXPECT_EQ(QX_BCDToBCDStr(str.get(), bcd.get()), QXERR_INVALID_ARGUMENT);
  QXBCDStr zero;
  std::memset(&zero, 0, sizeof(zero));
  EXPECT_EQ(std::memcmp(str.get(), &zero, sizeof(zero)), 0);
  // Now the third digit is 1 and the F sits in the pad nibble, which is not looked at, so the
  // result is "111".
  bcd->digits[1] = 0x1F;
  EXPECT_EQ(QX_BCDToBCDStr(str.get(), bcd.get()), QXERR_OK);
  EXPECT_STREQ(str->digits, "111");

  EXPECT_EQ(QX_BCDToBCDStr(nullptr, bcd.get()), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_BCDToBCDStr(str.get(), nullptr), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_BCDFromBCDStr(nullptr, str.get()), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_BCDFromBCDStr(bcd.get(), nullptr), QXERR_INVALID_ARGUMENT);
}

// What a packed record says, for comparing.
struct Number {
  // The status of the read that produced the record, not of unpacking it.
  int32_t status;
  int sign;
  int scale;
  std::string digits;
};

// EXPECT_EQ on Number needs this operator, and the one below lets a failure print the fields
// instead of raw bytes.
bool operator==(const Number& a, const Number& b) {
  return a.status == b.status && a.sign == b.sign && a.scale == b.scale && a.digits == b.digits;
}
std::ostream& operator<<(std::ostream& out, const Number& n) {
  return out << "{status " << n.status << ", sign " << n.sign << ", scale " << n.scale << ", " << n.digits << "}";
}

// Carries the status of the read through unchanged. The record itself must unpack cleanly even
// when that status is overflow, since a cut number is still a valid record.
Number Unpacked(int32_t status, const QXBCD& bcd) {
  QXBCDStr str;
  EXPECT_EQ(QX_BCDToBCDStr(&str, &bcd), QXERR_OK);
  return {status, str.sign, str.scale, str.digits};
}

// Reads the bytes through the entry point of one variant, chosen at compile time because each
// takes its own text type. Any status but QXERR_INVALID_ARGUMENT goes on to be unpacked, so
// overflow rows can check the digits that were kept.
template <Variant V>
Number ReadAs(HLOCALE h, const std::string& bytes) {
  auto text = TextIn<V>(bytes);
  QXBCD bcd;
  std::memset(&bcd, 0xAB, sizeof(bcd));
  int32_t status;
  if constexpr (V == Variant::kNarrow) {
    status = QXN_StrBCD(h, text.c_str(), &bcd);
  } else if constexpr (V == Variant::kWide) {
    status = QXW_StrBCD(h, text.c_str(), &bcd);
  } else {
    status = QXM_StrBCD(h, text.c_str(), &bcd);
  }
  if (status == QXERR_INVALID_ARGUMENT) {
    EXPECT_EQ(Bytes(bcd), Packed({})) << "a failed read leaves a zero-filled record";
    return {status, 0, 0, ""};
  }
  return Unpacked(status, bcd);
}

// Turns the variant a locale has at run time into the template argument ReadAs needs.
Number ReadIn(HLOCALE h, const std::string& bytes) {
  switch (ToLocale(h)->variant()) {
    case Variant::kNarrow: return ReadAs<Variant::kNarrow>(h, bytes);
    case Variant::kWide: return ReadAs<Variant::kWide>(h, bytes);
    case Variant::kMulti: return ReadAs<Variant::kMulti>(h, bytes);
  }
  return {};
}

class StrBCD : public ConventionsFixture {};

TEST_F(StrBCD, PosixTextsInEveryVariant) {
  constexpr int32_t kOk = QXERR_OK, kBad = QXERR_INVALID_ARGUMENT, kOver = QXERR_CONVERSION_OVERFLOW;
  const std::string seventy(70, '8');
  // The exponent is subtracted from the scale. "1.25E1" has scale 2 - 1 = 1; "1.5E3" would have 1
  // - 3 = -2, so two zeros are appended and the scale is 0. "1.2000E-62" would need scale 66, and
  // dropping its three trailing zeros brings that to 63. "12E-70" has no zeros to drop and
  // overflows with no digits left. "5E64" needs 65 digits, so 64 are kept and the status is
  // overflow.
  const struct Row {
    std::string text;
    Number number;
  } rows[] = {
      {"(12.50)", {kOk, 1, 2, "1250"}},
      {"-12.50", {kOk, 1, 2, "1250"}},
      {"+-7", {kOk, 0, 0, "7"}},
      {"no digits", {kBad, 0, 0, ""}},
      {"", {kBad, 0, 0, ""}},
      {"1.", {kBad, 0, 0, ""}},
      {"0", {kOk, 0, 0, "0"}},
      {"0.000", {kOk, 0, 3, "0000"}},
      {"  42 apples", {kOk, 0, 0, "42"}},
      {seventy, {kOver, 0, 0, std::string(64, '8')}},
      {"1." + seventy, {kOver, 0, 63, "1" + std::string(63, '8')}},
      // Leading zeros carry no value: they make room rather than cut the number.
      {std::string(70, '0') + "12.5", {kOk, 0, 1, std::string(61, '0') + "125"}},
      // The exponent moves into the scale, into zeros after the digits, or into zeros before
      // them up to the decimal point.
      {"1.5E3", {kOk, 0, 0, "1500"}},
      {"1.5e3", {kOk, 0, 0, "1500"}},
      {"1.25E1", {kOk, 0, 1, "125"}},
      {"1.5E-2", {kOk, 0, 3, "015"}},
      {"-1.5E-2", {kOk, 1, 3, "015"}},
      {"1.5E+2", {kOk, 0, 0, "150"}},
      {"5E63", {kOk, 0, 0, "5" + std::string(63, '0')}},
      {"5E64", {kOver, 0, 0, "5" + std::string(63, '0')}},
      {"1.2000E-62", {kOk, 0, 63, std::string(61, '0') + "12"}},
      {"12E-70", {kOver, 0, 0, ""}},
      // An exponent text without digits is not read; one the number does not end at neither.
      {"1.5E", {kOk, 0, 1, "15"}},
      {"1.5 E3", {kOk, 0, 1, "15"}},
  };
  for (HLOCALE h : {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()}) {
    SCOPED_TRACE(test_support::VariantName(ToLocale(h)->variant()));
    for (const Row& row : rows) {
      // Shortened because some rows are more than 70 characters long.
      SCOPED_TRACE(row.text.substr(0, 40));
      EXPECT_EQ(ReadIn(h, row.text), row.number);
    }
  }
  QXBCD bcd;
  EXPECT_EQ(QXN_StrBCD(QXN_GetSysLocale(), nullptr, &bcd), kBad);
  EXPECT_EQ(QXN_StrBCD(QXN_GetSysLocale(), "1", nullptr), kBad);
}

// The plain and monetary conventions share the decimal comma but differ in the thousands
// separator, so "1.234.567,89" exercises the first set and "1 234,5 DM" the second.
TEST_F(StrBCD, LocaleSeparatorsMoneyAndDigits) {
  writer::NumericPlan numeric;
  numeric.decimal_point = ",";
  numeric.thousands_separator = ".";
  writer::MonetaryPlan monetary;
  monetary.currency_symbol = "DM";
  monetary.monetary_decimal_point = ",";
  monetary.monetary_thousands_separator = " ";
  monetary.negative_sign = "-";
  for (HLOCALE h : OpenAll(InEveryVariant("de_DE", numeric, monetary))) {
    ASSERT_NE(h, nullptr);
    SCOPED_TRACE(test_support::VariantName(ToLocale(h)->variant()));
    EXPECT_EQ(ReadIn(h, "1.234.567,89"), (Number{QXERR_OK, 0, 2, "123456789"}));
    EXPECT_EQ(ReadIn(h, "-1,5E2"), (Number{QXERR_OK, 1, 0, "150"}));
    EXPECT_EQ(ReadIn(h, "1 234,5 DM"), (Number{QXERR_OK, 0, 1, "12345"}));
    // Money has no exponent.
    EXPECT_EQ(ReadIn(h, "DM 1,5E2"), (Number{QXERR_OK, 0, 1, "15"}));
  }
  // Only "0".."9" are digits, whatever the locale classes: not the full-width digits.
  EXPECT_EQ(ReadAs<Variant::kWide>(QXW_GetSysLocale(), "\xEF\xBC\x91\xEF\xBC\x92"), (Number{QXERR_INVALID_ARGUMENT}));
}

TEST(DecimalDigits, RoundingOfTheBCDPrinter) {
  struct Row {
    const char* digits;
    int scale;
    bool fraction;  // round to fraction digits, else to significant digits
    int keep;
    const char* expected;
    // Where the decimal point falls, counted from the first digit: "125" at 2 is 12.5, "123" at 6
    // is 123000, and "2" at -1 is 0.02.
    int point;
  } rows[] = {
      {"999", 2, true, 1, "100", 2},     // 9.99 to one fraction digit: 10.0
      {"1250", 2, true, 1, "125", 2},    // 12.50 -> 12.5
      {"1249", 2, true, 1, "125", 2},    // 12.49 -> 12.5 (half up on the first dropped digit)
      {"1244", 2, true, 1, "124", 2},
      {"1250", 2, true, 4, "1250", 2},   // nothing dropped
      {"5", 1, true, 0, "1", 1},         // 0.5 -> 1
      {"4", 1, true, 0, "", 0},          // 0.4 -> 0
      {"5", 3, true, 1, "", 0},          // 0.005 -> 0.0
      {"0015", 3, true, 2, "2", -1},     // 0.015 -> 0.02
      {"123456", 0, false, 3, "123", 6}, // 123456 to 3 significant digits: 123000
      {"999999", 3, false, 2, "10", 4},  // 999.999 -> 1.0e3
      {"000", 2, true, 1, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.digits) + " scale " + std::to_string(row.scale));
    QXBCD bcd;
    // Every row is negative, so the check below also shows that the sign outlives rounding to
    // nothing.
    QXBCDStr str = StrRecord(1, 0, row.scale, row.digits);
    ASSERT_EQ(QX_BCDFromBCDStr(&bcd, &str), QXERR_OK);
    DecimalDigits number;
    ASSERT_EQ(DigitsFromBCD(bcd, &number), QXERR_OK);
    if (row.fraction) {
      RoundToFractionDigits(number, row.keep);
    } else {
      RoundToSignificantDigits(number, row.keep);
    }
    EXPECT_TRUE(number.negative);
    // The length comes from count, so the digits need no terminator.
    std::string digits(number.digits, static_cast<size_t>(number.count));
    // A carry's zeros stay where fraction digits were asked for: "100" at point 2 is 10.0.
    EXPECT_EQ(digits, row.expected);
    // With no digits left the value is zero and its point is not compared.
    if (number.count != 0) {
      EXPECT_EQ(number.point, row.point);
    }
  }
}

// --- Random round trips ---

// A decimal value written by the test: sign, digits and scale, and its plain text.
struct Decimal {
  int sign;
  std::string digits;
  // Digits after the decimal point; it may exceed the number of digits, as in "15" with scale 3
  // for 0.015.
  int scale;

  // Without leading zeros, for comparing values.
  std::string Significant() const {
    // Zero gives an empty string however many zeros were written.
    size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "" : digits.substr(first);
  }
  std::string Fixed(const std::string& decimal, const std::string& group) const {
    std::string padded = digits;
    // Guarantees at least one integer digit: "15" with scale 3 gains two zeros, and "0015" is then
    // split into "0" and "015".
    if (static_cast<int>(padded.size()) <= scale) padded.insert(0, scale + 1 - padded.size(), '0');
    std::string integer = padded.substr(0, padded.size() - scale);
    std::string text = sign != 0 ? "-" : "";
    for (size_t i = 0; i < integer.size(); ++i) {
      // A separator goes in wherever a multiple of three integer digits is still to come: in
      // 1234567 before the 2 and before the 5.
      if (i != 0 && !group.empty() && (integer.size() - i) % 3 == 0) text += group;
      text += integer[i];
    }
    // Scale 0 writes no decimal point, because the reader refuses a text such as "1.".
    if (scale > 0) text += decimal + padded.substr(padded.size() - scale);
    return text;
  }
  // d.ddd E x, with the scale it stands for unchanged.
  std::string Scientific() const {
    std::string s = Significant();
    // Zero has no leading nonzero digit to put before the point, so the fixed text is used, which
    // keeps the scale.
    if (s.empty()) return Fixed(".", "");
    // For "01234" with scale 2 the exponent is 4 - 1 - 2 = 1 and the text 1.234E1. Reading it back
    // gives three fraction digits less 1, which is scale 2 again.
    int exponent = static_cast<int>(s.size()) - 1 - scale;
    std::string text = sign != 0 ? "-" : "";
    text += s.substr(0, 1);
    if (s.size() > 1) text += "." + s.substr(1);
    return text + "E" + std::to_string(exponent);
  }
};

// Stays within what a record can hold, 1 to 64 digits and scale 0 to 63, so each conversion is
// expected to succeed without overflow. Leading zeros and all-zero numbers do occur.
Decimal RandomDecimal(std::mt19937_64& random) {
  Decimal d;
  d.sign = static_cast<int>(random() % 2);
  size_t count = 1 + random() % 64;
  for (size_t i = 0; i < count; ++i) d.digits += static_cast<char>('0' + random() % 10);
  d.scale = static_cast<int>(random() % 64);
  return d;
}

// Digits are compared without leading zeros, since the fixed text may add some and the scientific
// text drops them. Scale and sign must match exactly, for zero as well.
void ExpectSameValue(const Number& read, const Decimal& d, const std::string& text, long* mismatches) {
  Decimal got{read.sign, read.digits, read.scale};
  if (read.status == QXERR_OK && got.Significant() == d.Significant() && read.scale == d.scale &&
      (read.sign == d.sign)) {
    return;
  }
  // All mismatches are counted but only the first five are reported, so a broken conversion does
  // not flood the log.
  if (++*mismatches <= 5) ADD_FAILURE() << text << " reads as " << read;
}

class BCDRoundTrips : public ConventionsFixture, public ::testing::WithParamInterface<int> {};
// Splits the million iterations into separate tests of 250,000 each, which can run in parallel
// processes.
constexpr int kShards = 4;

TEST_P(BCDRoundTrips, ThroughTextAndBothRecords) {
  writer::NumericPlan numeric;
  numeric.decimal_point = ",";
  numeric.thousands_separator = ".";
  std::vector<HLOCALE> de = OpenAll(InEveryVariant("de_DE", numeric, {}));
  ASSERT_EQ(de.size(), 3u);
  HLOCALE c = QXN_GetSysLocale();
  // A fixed seed per shard makes a failure repeatable while each shard draws its own sequence.
  std::mt19937_64 random(1995 + GetParam());
  long mismatches = 0;
  for (int i = 0; i < 1000000 / kShards; ++i) {
    Decimal d = RandomDecimal(random);
    // Both records, both ways.
    QXBCDStr str = StrRecord(d.sign, static_cast<int>(i & 1), d.scale, d.digits);
    QXBCD bcd;
    QXBCDStr back;
    // Compares whole records, so the conversion back must also clear the digits behind the last
    // one. The flag alternates with i to cover both of its values.
    if (QX_BCDFromBCDStr(&bcd, &str) != QXERR_OK || QX_BCDToBCDStr(&back, &bcd) != QXERR_OK ||
        std::memcmp(&back, &str, sizeof(str)) != 0) {
      if (++mismatches <= 5) ADD_FAILURE() << "records of " << d.digits << " scale " << d.scale;
      // With the records already wrong, the text checks for this number are skipped.
      continue;
    }
    // Text, in the C/POSIX locale and under separators, in fixed and in scientific notation.
    std::string fixed = d.Fixed(".", "");
    ExpectSameValue(ReadAs<Variant::kNarrow>(c, fixed), d, fixed, &mismatches);
    std::string scientific = d.Scientific();
    ExpectSameValue(ReadAs<Variant::kNarrow>(c, scientific), d, scientific, &mismatches);
    // Grouped text is read in all three variants, so it runs on one number in sixteen to limit the
    // cost.
    if (i % 16 == 0) {
      std::string grouped = d.Fixed(",", ".");
      for (HLOCALE h : de) ExpectSameValue(ReadIn(h, grouped), d, grouped, &mismatches);
    }
  }
  // The counter covers records and texts alike, including the mismatches that were not printed.
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, BCDRoundTrips, ::testing::Range(0, kShards));

}  // namespace
}  // namespace qxw32
