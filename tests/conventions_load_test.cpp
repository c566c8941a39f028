// The numeric and monetary payloads: the builder's layout, and Load of every variant.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/writer/conventions_payload.h"
#include "numeric/monetary_category.h"
#include "numeric/numeric_category.h"
#include "payload_load_support.h"

namespace qxw32 {
namespace {

using test_support::AllVariants;
using test_support::CategoryPtr;
using test_support::Expected;
using test_support::LoadCategory;
using test_support::RecordFor;
using test_support::SlotString;
using writer::BuildMonetaryPayload;
using writer::BuildNumericPayload;
using writer::MonetaryPlan;
using writer::NumericPlan;
using writer::SlotText;

// A field's byte offset in the narrow layout and in the one shared by the wide and multi variants.
// Text slots are twice as large there, but grouping keeps its 10 bytes: the numeric slots take 2 +
// 2 + 10 + 5 + 5 = 24 bytes in the narrow layout and 4 + 4 + 10 + 10 + 10 = 38 in the other.
struct LayoutRow {
  const char* field;
  size_t narrow_offset;
  size_t double_offset;
  char mark;
};

// Each text field gets a letter of its own within its payload, so a field written to another one's
// place shows up as the wrong mark.
TEST(ConventionsPayloadLayout, FieldsSitAtTheirOffsets) {
  NumericPlan numeric;
  numeric.decimal_point = "d";
  numeric.thousands_separator = "t";
  numeric.grouping = "g";
  numeric.exponent_character = "e";
  numeric.list_separator = "l";
  const LayoutRow numeric_rows[] = {{"decimal point", 0, 0, 'd'},   {"thousands separator", 2, 4, 't'},
                                    {"grouping", 4, 8, 'g'},        {"exponent", 14, 18, 'e'},
                                    {"list separator", 19, 28, 'l'}};
  MonetaryPlan monetary;
  monetary.international_currency_symbol = "i";
  monetary.currency_symbol = "c";
  monetary.monetary_decimal_point = "d";
  monetary.monetary_thousands_separator = "t";
  monetary.monetary_grouping = "g";
  monetary.positive_sign = "p";
  monetary.negative_sign = "n";
  const LayoutRow monetary_rows[] = {{"international symbol", 0, 0, 'i'}, {"currency symbol", 5, 10, 'c'},
                                     {"decimal point", 10, 20, 'd'},      {"thousands separator", 12, 24, 't'},
                                     {"grouping", 14, 28, 'g'},           {"positive sign", 24, 38, 'p'},
                                     {"negative sign", 29, 48, 'n'}};
  const uint8_t byte_fields[8] = {2, 3, 1, 0, 1, 1, 4, 0};
  monetary.international_fraction_digits = byte_fields[0];
  monetary.fraction_digits = byte_fields[1];
  monetary.positive_symbol_precedes = byte_fields[2];
  monetary.positive_separated_by_space = byte_fields[3];
  monetary.negative_symbol_precedes = byte_fields[4];
  monetary.negative_separated_by_space = byte_fields[5];
  monetary.positive_sign_position = byte_fields[6];
  monetary.negative_sign_position = byte_fields[7];

  for (Variant variant : {Variant::kNarrow, Variant::kWide, Variant::kMulti}) {
    SCOPED_TRACE(test_support::VariantName(variant));
    const bool narrow = variant == Variant::kNarrow;
    std::vector<uint8_t> n = BuildNumericPayload(variant, numeric);
    ASSERT_EQ(n.size(), narrow ? 24u : 38u);
    for (const LayoutRow& row : numeric_rows) {
      SCOPED_TRACE(row.field);
      size_t at = narrow ? row.narrow_offset : row.double_offset;
      EXPECT_EQ(n[at], row.mark);
      // In the narrow variant this is the terminator. In the wide one it is the high byte of the
      // first unit, which shows that units are stored low byte first.
      EXPECT_EQ(n[at + 1], 0);
    }
    std::vector<uint8_t> m = BuildMonetaryPayload(variant, monetary);
    ASSERT_EQ(m.size(), narrow ? 42u : 66u);
    for (const LayoutRow& row : monetary_rows) {
      SCOPED_TRACE(row.field);
      size_t at = narrow ? row.narrow_offset : row.double_offset;
      EXPECT_EQ(m[at], row.mark);
      EXPECT_EQ(m[at + 1], 0);
    }
    // The eight byte fields follow the last slot directly and are not doubled: 34 + 8 = 42 bytes
    // in the narrow layout, 58 + 8 = 66 in the others.
    const size_t bytes_at = narrow ? 34 : 58;
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(m[bytes_at + i], byte_fields[i]) << "byte field " << i;
  }
}

// A plan without settings gives a monetary payload whose text is all zero and whose eight byte
// fields are 255. Zero would not do as the default there, because it is a real value, as in no
// fraction digits.
TEST(ConventionsPayloadLayout, DefaultsAreTheBuiltinValues) {
  std::vector<uint8_t> n = BuildNumericPayload(Variant::kNarrow, NumericPlan{});
  EXPECT_EQ(n[0], '.');
  EXPECT_EQ(n[14], 'E');
  std::vector<uint8_t> m = BuildMonetaryPayload(Variant::kWide, MonetaryPlan{});
  for (size_t i = 0; i < 58; ++i) EXPECT_EQ(m[i], 0) << "byte " << i;
  for (size_t i = 58; i < 66; ++i) EXPECT_EQ(m[i], 255) << "byte " << i;
}

template <class Tag>
class ConventionsLoad : public ::testing::Test {
 protected:
  // Each test runs once per variant, with the variant carried by a tag type. Test bodies fetch it
  // through TestFixture because the base class depends on a template parameter.
  static constexpr Variant V = Tag::value;
  using Numeric = NumericData<V>;
  using Monetary = MonetaryData<V>;

  // The cast is unchecked, so the category must have been loaded as kNumeric and for this same
  // variant. MonetaryBlock needs kMonetary in the same way.
  static Numeric* NumericBlock(const CategoryPtr& c) { return static_cast<NumericCategory<V>*>(c.get())->block(); }
  static Monetary* MonetaryBlock(const CategoryPtr& c) {
    return static_cast<MonetaryCategory<V>*>(c.get())->block();
  }
  // A separator in the variant's own characters: a code-page byte, a 16-bit unit, a byte pair.
  static SlotText Local(const char* narrow, const char16_t* wide, const char* multi) {
    // Callers pass all three spellings and one is chosen. The wide text has its own character
    // type, so it needs a separate SlotText.
    if (V == Variant::kWide) return SlotText(wide);
    return SlotText(V == Variant::kNarrow ? narrow : multi);
  }
};

TYPED_TEST_SUITE(ConventionsLoad, AllVariants);

TYPED_TEST(ConventionsLoad, NumericRoundTrip) {
  constexpr Variant V = TestFixture::V;
  NumericPlan plan;
  plan.decimal_point = ",";
  plan.thousands_separator = TestFixture::Local("\xA0", u"\u00A0", "\x81\x44");
  plan.grouping = "\x03\x02";
  // SlotUnits takes the slot's size in the narrow layout. One unit is left for the terminator, so
  // this is the longest text that fits without being cut.
  plan.exponent_character = std::string(SlotUnits<V>(5) - 1, 'x');  // fills its slot
  plan.list_separator = ";";
  std::vector<uint8_t> payload = BuildNumericPayload(V, plan);
  // Starts at a value that is not success, so the check below passes only if loading really sets
  // the status.
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kNumeric, V, payload, &status);
  ASSERT_EQ(status, QXERR_OK);
  const auto& d = *TestFixture::NumericBlock(category);
  EXPECT_EQ(SlotString(d.decimal_point), u",");
  // SlotString shows what is stored without converting it. The double-byte character therefore
  // appears as two units, one for each of its bytes.
  EXPECT_EQ(SlotString(d.thousands_separator), V == Variant::kMulti ? u"\u0081\u0044" : u"\u00A0");
  EXPECT_EQ(SlotString(d.exponent_character), Expected<V>(plan.exponent_character));
  EXPECT_EQ(SlotString(d.list_separator), u";");
  // Single-byte text in every variant.
  EXPECT_EQ(std::string(d.grouping), "\x03\x02");
  QXCategoryRecord record = RecordFor(payload.size());
  // The block also carries a category record, which has to agree with the payload size in every
  // byte.
  EXPECT_EQ(std::memcmp(&d.record, &record, sizeof(record)), 0);
}

// An empty decimal point becomes "." and an empty exponent becomes "E" in the loaded block. The
// thousands separator is the counterexample: empty is a valid setting for it and stays empty.
TYPED_TEST(ConventionsLoad, NumericEmptyDecimalPointAndExponentGetDefaults) {
  constexpr Variant V = TestFixture::V;
  NumericPlan plan;
  plan.decimal_point = "";
  plan.exponent_character = "";
  plan.thousands_separator = "";
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kNumeric, V, BuildNumericPayload(V, plan), &status);
  ASSERT_EQ(status, QXERR_OK);
  const auto& d = *TestFixture::NumericBlock(category);
  EXPECT_EQ(SlotString(d.decimal_point), u".");
  EXPECT_EQ(SlotString(d.exponent_character), u"E");
  EXPECT_EQ(SlotString(d.thousands_separator), u"");
}

TYPED_TEST(ConventionsLoad, MonetaryRoundTrip) {
  constexpr Variant V = TestFixture::V;
  MonetaryPlan plan;
  plan.international_currency_symbol = std::string(SlotUnits<V>(5) - 1, 'I');  // fills its slot
  plan.currency_symbol = TestFixture::Local("\x80", u"\u20AC", "\x81\x8F");
  plan.monetary_decimal_point = ",";
  plan.monetary_thousands_separator = ".";
  plan.monetary_grouping = "\x03\x03";
  plan.positive_sign = "+";
  plan.negative_sign = "-";
  plan.international_fraction_digits = 2;
  // Zero is a real setting and has to come back as 0, not as the 255 an unset field has. The 255
  // further down has to survive as an unsigned byte.
  plan.fraction_digits = 0;
  plan.positive_symbol_precedes = 1;
  plan.positive_separated_by_space = 0;
  plan.negative_symbol_precedes = 0;
  plan.negative_separated_by_space = 1;
  plan.positive_sign_position = 255;
  plan.negative_sign_position = 4;
  std::vector<uint8_t> payload = BuildMonetaryPayload(V, plan);
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kMonetary, V, payload, &status);
  ASSERT_EQ(status, QXERR_OK);
  const auto& d = *TestFixture::MonetaryBlock(category);
  EXPECT_EQ(SlotString(d.international_currency_symbol), Expected<V>(plan.international_currency_symbol));
  // The narrow byte 0x80 is expected as U+0080 and not as the euro sign, since the stored byte is
  // only widened and no code page is applied.
  EXPECT_EQ(SlotString(d.currency_symbol),
            V == Variant::kWide ? u"\u20AC" : V == Variant::kNarrow ? u"\u0080" : u"\u0081\u008F");
  EXPECT_EQ(SlotString(d.monetary_decimal_point), u",");
  EXPECT_EQ(SlotString(d.monetary_thousands_separator), u".");
  EXPECT_EQ(std::string(d.monetary_grouping), "\x03\x03");
  EXPECT_EQ(SlotString(d.positive_sign), u"+");
  EXPECT_EQ(SlotString(d.negative_sign), u"-");
  EXPECT_EQ(d.international_fraction_digits, 2);
  EXPECT_EQ(d.fraction_digits, 0);
  EXPECT_EQ(d.positive_symbol_precedes, 1);
  EXPECT_EQ(d.positive_separated_by_space, 0);
  EXPECT_EQ(d.negative_symbol_precedes, 0);
  EXPECT_EQ(d.negative_separated_by_space, 1);
  EXPECT_EQ(d.positive_sign_position, 255);
  EXPECT_EQ(d.negative_sign_position, 4);
  QXCategoryRecord record = RecordFor(payload.size());
  EXPECT_EQ(std::memcmp(&d.record, &record, sizeof(record)), 0);
}

// A file that fills every slot, grouping included, to its last byte.
TYPED_TEST(ConventionsLoad, UnterminatedSlotsAreTerminatedInPlace) {
  constexpr Variant V = TestFixture::V;
  // Every payload byte is 0x41, so a wide unit is made of two of them and reads 0x4141, while the
  // other variants see single letters.
  const char16_t a = V == Variant::kWide ? u'\u4141' : u'A';
  // The expected text is one unit shorter than the slot, because loading overwrites the last unit
  // with the terminator instead of reading on into the next slot.
  auto full = [&](size_t narrow_bytes) { return std::u16string(SlotUnits<V>(narrow_bytes) - 1, a); };
  {
    // An empty plan is built only for its size, which differs between the variants.
    std::vector<uint8_t> payload(BuildNumericPayload(V, NumericPlan{}).size(), 'A');
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kNumeric, V, payload, &status);
    ASSERT_EQ(status, QXERR_OK);
    const auto& d = *TestFixture::NumericBlock(category);
    EXPECT_EQ(SlotString(d.decimal_point), full(2));
    EXPECT_EQ(SlotString(d.thousands_separator), full(2));
    // Grouping has 10 bytes in every variant, so nine letters remain and the count does not go
    // through SlotUnits.
    EXPECT_EQ(std::string(d.grouping), std::string(9, 'A'));
    EXPECT_EQ(SlotString(d.exponent_character), full(5));
    EXPECT_EQ(SlotString(d.list_separator), full(5));
  }
  {
    std::vector<uint8_t> payload(BuildMonetaryPayload(V, MonetaryPlan{}).size(), 'A');
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kMonetary, V, payload, &status);
    ASSERT_EQ(status, QXERR_OK);
    const auto& d = *TestFixture::MonetaryBlock(category);
    EXPECT_EQ(SlotString(d.international_currency_symbol), full(5));
    EXPECT_EQ(SlotString(d.currency_symbol), full(5));
    EXPECT_EQ(SlotString(d.monetary_decimal_point), full(2));
    EXPECT_EQ(SlotString(d.monetary_thousands_separator), full(2));
    EXPECT_EQ(std::string(d.monetary_grouping), std::string(9, 'A'));
    EXPECT_EQ(SlotString(d.positive_sign), full(5));
    EXPECT_EQ(SlotString(d.negative_sign), full(5));
    // The byte fields are not text, so no terminator is written there and even the last byte of
    // the payload is kept.
    EXPECT_EQ(d.negative_sign_position, 'A');
  }
}

// Every prefix: a library read failure, and the block exactly as built in.
TYPED_TEST(ConventionsLoad, TruncationAtEveryLengthLeavesTheBuiltinBlock) {
  constexpr Variant V = TestFixture::V;
  struct Kind {
    int index;
    std::vector<uint8_t> payload;
    // The plans differ from the defaults, so that a block filled only in part would not compare
    // equal to the built-in one.
    size_t block_size;
  } kinds[] = {{kNumeric, BuildNumericPayload(V, NumericPlan{",", ".", "\x03", "e", ";"}), sizeof(NumericData<V>)},
               {kMonetary, BuildMonetaryPayload(V, MonetaryPlan{"EUR", "E", ",", ".", "\x03", "+", "-", 2, 2}),
                sizeof(MonetaryData<V>)}};
  for (const Kind& kind : kinds) {
    CategoryPtr builtin(CreateBuiltinCategory(kind.index, V));
    ASSERT_NE(builtin, nullptr);
    for (bool sized : {true, false}) {
      // Stops one short of the full payload, which would load. For the narrow numeric payload the
      // lengths run from 0 to 23, so the data ends at every slot boundary and inside every slot.
      for (size_t length = 0; length < kind.payload.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "index " << kind.index << ", length " << length);
        int32_t status = -1;
        CategoryPtr category = LoadCategory(kind.index, V, kind.payload, &status, sized, length);
        ASSERT_EQ(status, QXERR_LIBRARY_READ);
        // Compares the whole block, so a failed load must leave nothing behind, not even the
        // fields that were complete before the data ended. The category itself still exists and
        // can be used with its built-in values.
        ASSERT_EQ(std::memcmp(category->data(), builtin->data(), kind.block_size), 0);
      }
    }
  }
}

}  // namespace
}  // namespace qxw32
