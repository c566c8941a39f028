// The time payload: the builder's layout, and Load of every variant from good and broken files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ctype/messages_category.h"
#include "library/writer/conventions_payload.h"
#include "library/writer/messages_payload.h"
#include "library/writer/time_payload.h"
#include "library_fixture.h"
#include "numeric/monetary_category.h"
#include "numeric/numeric_category.h"
#include "payload_load_support.h"
#include "test_support.h"
#include "time/time_category.h"

namespace qxw32 {
namespace {

using test_support::AllVariants;
using test_support::CategoryPtr;
using test_support::Expected;
using test_support::Filler;
using test_support::LoadCategory;
using test_support::RecordFor;
using test_support::SlotString;
using writer::BuildTimePayload;
using writer::EraPlan;
using writer::SlotText;
using writer::TimePlan;

// Offsets of the fields in a payload (block offset less the 70-byte record).
struct LayoutRow {
  const char* field;
  size_t narrow_offset;
  // Shared by Wide and Multi, whose slots take twice the narrow bytes, so each value here is twice
  // the narrow one.
  size_t double_offset;
};

// The offsets add up from the slot sizes. In Narrow, seven 16-byte abbreviated day names end at
// 112, seven 32-byte day names at 336, twelve 16-byte abbreviated months at 528 and twelve 32-byte
// months at 912. The last label ends at 1232, where five more bytes (one flag byte and two 16-bit
// sizes) bring the fixed part to 1237. The same sum with doubled slots gives 2464 + 5 = 2469.
constexpr LayoutRow kLayout[] = {
    {"abbreviated day 0", 0, 0},       {"day 0", 112, 224},          {"abbreviated month 0", 336, 672},
    {"month 0", 528, 1056},            {"AM", 912, 1824},            {"PM", 928, 1856},
    {"date-time format", 944, 1888},   {"date format", 976, 1952},   {"time format", 1008, 2016},
    {"12-hour format", 1040, 2080},    {"era date format", 1072, 2144}, {"era year format", 1104, 2208},
    {"short date format", 1136, 2272}, {"before eras", 1168, 2336},  {"after eras", 1200, 2400},
};

// Gives each row of kLayout a two-character text of its own, so a field written to another field's
// offset shows up as a wrong mark. Only element 0 of the name arrays is marked; their lengths are
// covered by the offset of the field that follows them.
TimePlan MarkedPlan() {
  TimePlan plan;
  plan.abbreviated_day_names[0] = "a0";
  plan.day_names[0] = "d0";
  plan.abbreviated_month_names[0] = "b0";
  plan.month_names[0] = "m0";
  plan.am_string = "am";
  plan.pm_string = "pm";
  plan.date_time_format = "%c";
  plan.date_format = "%x";
  plan.time_format = "%X";
  plan.twelve_hour_time_format = "%r";
  plan.era_date_format = "ED";
  plan.era_year_format = "EY";
  plan.short_date_format = "%s";
  plan.before_eras_label = "BE";
  plan.after_eras_label = "AE";
  return plan;
}

// Runs parallel to kLayout and repeats the texts of MarkedPlan. A row added or moved in one of the
// three has to be added or moved in the others, since the test pairs them by index alone.
const char* kMarks[] = {"a0", "d0", "b0", "m0", "am", "pm", "%c", "%x", "%X", "%r", "ED", "EY", "%s", "BE", "AE"};

// Reads a little-endian value byte by byte, which also works at odd offsets such as the era table
// size at 1233 in Narrow. The bytes C6 07 give 0x07C6, that is 1990.
uint16_t U16At(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The builder is checked against the layout on its own, so that a loader and a builder that
// agree on a wrong offset cannot pass the round trips together.
TEST(TimePayloadLayout, FieldsSitAtTheirOffsets) {
  // Multi is the mixed case: its units are single bytes as in Narrow, but its slots and era
  // records have the doubled sizes of Wide. That is why the unit size and the offsets are chosen
  // by separate conditions below.
  for (Variant variant : {Variant::kNarrow, Variant::kWide, Variant::kMulti}) {
    SCOPED_TRACE(test_support::VariantName(variant));
    TimePlan plan = MarkedPlan();
    plan.era_years_from_january = 1;
    plan.eras = {EraPlan{2001, 2, 3, 2004, 5, 6, "N1", "S1"}, EraPlan{1990, 1, 1, 2000, 12, 31, "N2", "S2"}};
    plan.alt_digits = {"0", "1"};
    std::vector<uint8_t> p = BuildTimePayload(variant, plan);
    const bool narrow = variant == Variant::kNarrow;
    const size_t unit = variant == Variant::kWide ? 2 : 1;
    const size_t fixed = narrow ? 1237 : 2469;
    const size_t era = narrow ? 40 : 72;
    ASSERT_EQ(writer::TimeFixedPartSize(variant), fixed);
    ASSERT_EQ(writer::EraRecordSize(variant), era);
    // Fixed part, two era records, then the digits "0" and "1" with a terminator each, four units
    // in all. Narrow gives 1237 + 80 + 4 = 1321 bytes, Wide 2469 + 144 + 8 = 2621. The size is
    // asserted first because the checks below index into the vector.
    ASSERT_EQ(p.size(), fixed + 2 * era + 4 * unit);
    for (size_t i = 0; i < std::size(kLayout); ++i) {
      SCOPED_TRACE(kLayout[i].field);
      size_t at = narrow ? kLayout[i].narrow_offset : kLayout[i].double_offset;
      EXPECT_EQ(p[at], kMarks[i][0]);
      EXPECT_EQ(p[at + unit], kMarks[i][1]);
      if (unit == 2) {
        // The marks are ASCII, so in Wide the low byte comes first and the high byte of the unit
        // has to be zero.
        EXPECT_EQ(p[at + 1], 0);
      }
    }
    EXPECT_EQ(p[fixed - 5], 1);                      // eraYearsFromJanuary
    EXPECT_EQ(U16At(p, fixed - 4), 2 * era);         // era table size
    EXPECT_EQ(U16At(p, fixed - 2), 4 * unit);        // "0\0" "1\0"
    // The second record is the one inspected, so the distance between records is tested along with
    // the fields inside one. A record is eight bytes of dates followed by two name slots: the
    // second name sits at 8 + 16 = 24 in Narrow and at 8 + 32 = 40 in the other two.
    const size_t second = fixed + era;
    EXPECT_EQ(U16At(p, second + 0), 1990);
    EXPECT_EQ(p[second + 2], 1);
    EXPECT_EQ(p[second + 3], 1);
    EXPECT_EQ(U16At(p, second + 4), 2000);
    EXPECT_EQ(p[second + 6], 12);
    EXPECT_EQ(p[second + 7], 31);
    EXPECT_EQ(p[second + 8], 'N');
    EXPECT_EQ(p[second + (narrow ? 24 : 40)], 'S');
    EXPECT_EQ(p[fixed + 2 * era], '0');
    // One digit and its terminator take two units, so the next string starts two units on.
    EXPECT_EQ(p[fixed + 2 * era + 2 * unit], '1');
  }
}

// Runs each test once per variant. A test builds a payload with the writer, may damage its bytes,
// loads it through Load and inspects the resulting block through Block. The tag carries the
// variant as a compile-time value, so slot sizes and unit types follow from it.
template <class Tag>
class TimeLoad : public ::testing::Test {
 protected:
  static constexpr Variant V = Tag::value;
  using Data = TimeData<V>;
  using Unit = typename VariantTraits<V>::Unit;
  // Written out as numbers rather than asked of the writer. SetSizes and the tests that patch raw
  // bytes count from this value, so it has to change together with the payload's fixed part.
  static constexpr size_t kFixed = V == Variant::kNarrow ? 1237 : 2469;
  static constexpr size_t kEra = sizeof(EraRecord<V>);

  // Runs even when a fatal assertion ends a test early, so a simulated allocation failure cannot
  // reach the next test.
  void TearDown() override { host::StopFailingAllocations(); }

  // The cast is unchecked: the category has to be a time category of this same variant V.
  static Data* Block(const CategoryPtr& category) { return static_cast<TimeCategory<V>*>(category.get())->block(); }

  // With sized false the stream does not know its length, and the loader finds a shortage only by
  // reading. A smaller available cuts the file short at that many bytes without touching the
  // payload itself.
  CategoryPtr Load(const std::vector<uint8_t>& payload, int32_t* status, bool sized = true,
                   size_t available = SIZE_MAX) {
    return LoadCategory(kTime, V, payload, status, sized, available);
  }

  // Text in the variant's own characters: code-page bytes, 16-bit units, double-byte pairs.
  static SlotText Local(const char* narrow, const char16_t* wide, const char* multi) {
    // The same text has to be supplied in all three encodings, and V picks one. Both branches are
    // compiled for each variant, since this is an ordinary if on a constant.
    if (V == Variant::kWide) return SlotText(wide);
    return SlotText(V == Variant::kNarrow ? narrow : multi);
  }

  // Every slot differs from its neighbours and from the built-in data; the names of the first
  // rows fill their slots exactly.
  static TimePlan FullPlan() {
    TimePlan plan;
    // One unit less than the slot holds, which leaves room for the terminator: the longest text
    // that can come back whole.
    const size_t short_fit = SlotUnits<V>(16) - 1, long_fit = SlotUnits<V>(32) - 1;
    for (size_t i = 0; i < 7; ++i) {
      plan.abbreviated_day_names[i] = Filler(i == 0 ? short_fit : 2 + i, static_cast<char>(i));
      plan.day_names[i] = Filler(i == 0 ? long_fit : 5 + i, static_cast<char>(i + 7));
    }
    for (size_t i = 0; i < 12; ++i) {
      plan.abbreviated_month_names[i] = Filler(i == 0 ? short_fit : 3, static_cast<char>(i + 3));
      plan.month_names[i] = Filler(i == 0 ? long_fit : 4 + i, static_cast<char>(i + 11));
    }
    // Non-ASCII text shows whether bytes above 0x7F and 16-bit units survive the trip.
    // RoundTripKeepsEveryField compares this month with a literal as well, because a comparison
    // with the plan alone passes through the test helpers' own conversion.
    plan.month_names[2] = Local("M\xE4rz", u"M\u00E4rz", "\x8C\x8E");
    plan.am_string = Local("vorm.", u"\u5348\u524D", "\x8C\xDF\x91\x4F");
    plan.pm_string = "nachm.";
    plan.date_time_format = Filler(long_fit, 'c');
    plan.date_format = "%d.%m.%Y";
    plan.time_format = "%H:%M:%S";
    plan.twelve_hour_time_format = "%I:%M:%S %p";
    plan.era_date_format = "%EC%Ey";
    plan.era_year_format = "%EC%E+y";
    plan.short_date_format = "%d.%m.%y";
    plan.before_eras_label = "before";
    plan.after_eras_label = Filler(long_fit, 'z');
    plan.era_years_from_january = 1;
    // The newest era comes first, and the loaded table is expected in the same order.
    plan.eras = {EraPlan{1989, 1, 8, 2019, 4, 30, Local("Heisei", u"\u5E73\u6210", "\x95\xBD\x90\xAC"), "H"},
                 EraPlan{1926, 12, 25, 1989, 1, 7, "Showa", Filler(SlotUnits<V>(16) - 1, 's')}};
    // The empty third entry has to come back as an entry of its own, since dropping it would shift
    // "drei" from position 3 to 2. With terminators the list takes 5 + 5 + 1 + 5 = 16 units in
    // Narrow, 13 in Wide and 14 in Multi.
    plan.alt_digits = {Local("null", u"\u3007", "\x81\x5A"), "eins", "", "drei"};
    return plan;
  }

  // Covers the slots and the flag only; eras and digits lie outside the fixed part and are checked
  // by the callers. The checks are non-fatal, so one run reports all the fields that differ.
  static void ExpectFixedPart(const Data& d, const TimePlan& plan) {
    for (size_t i = 0; i < 7; ++i) {
      SCOPED_TRACE(testing::Message() << "day " << i);
      EXPECT_EQ(SlotString(d.abbreviated_day_names[i]), Expected<V>(plan.abbreviated_day_names[i]));
      EXPECT_EQ(SlotString(d.day_names[i]), Expected<V>(plan.day_names[i]));
    }
    for (size_t i = 0; i < 12; ++i) {
      SCOPED_TRACE(testing::Message() << "month " << i);
      EXPECT_EQ(SlotString(d.abbreviated_month_names[i]), Expected<V>(plan.abbreviated_month_names[i]));
      EXPECT_EQ(SlotString(d.month_names[i]), Expected<V>(plan.month_names[i]));
    }
    EXPECT_EQ(SlotString(d.am_string), Expected<V>(plan.am_string));
    EXPECT_EQ(SlotString(d.pm_string), Expected<V>(plan.pm_string));
    EXPECT_EQ(SlotString(d.date_time_format), Expected<V>(plan.date_time_format));
    EXPECT_EQ(SlotString(d.date_format), Expected<V>(plan.date_format));
    EXPECT_EQ(SlotString(d.time_format), Expected<V>(plan.time_format));
    EXPECT_EQ(SlotString(d.twelve_hour_time_format), Expected<V>(plan.twelve_hour_time_format));
    EXPECT_EQ(SlotString(d.era_date_format), Expected<V>(plan.era_date_format));
    EXPECT_EQ(SlotString(d.era_year_format), Expected<V>(plan.era_year_format));
    EXPECT_EQ(SlotString(d.short_date_format), Expected<V>(plan.short_date_format));
    EXPECT_EQ(SlotString(d.before_eras_label), Expected<V>(plan.before_eras_label));
    EXPECT_EQ(SlotString(d.after_eras_label), Expected<V>(plan.after_eras_label));
    EXPECT_EQ(d.era_years_from_january, plan.era_years_from_january);
  }

  // The digit strings in the buffer, split at their terminators within the size.
  static std::vector<std::u16string> Digits(const Data& d) {
    std::vector<std::u16string> entries;
    // The stored size counts bytes, hence the division for 16-bit units.
    const size_t units = d.alt_digits_size / sizeof(Unit);
    std::u16string entry;
    for (size_t i = 0; i < units; ++i) {
      // Going through the unsigned type keeps a byte such as 0x81 at 0x0081. Where char is signed,
      // a direct conversion would extend the sign and give 0xFF81.
      auto unit = static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(d.alt_digits[i]));
      if (unit == 0) {
        entries.push_back(entry);
        entry.clear();
      } else {
        entry += unit;
      }
    }
    // Text that the size cuts off before its terminator still counts as an entry. An empty
    // remainder does not, so a list that ends in a terminator gains no extra entry.
    if (!entry.empty()) entries.push_back(entry);
    return entries;
  }

  // Payload offsets of the era table and digit sizes.
  static void SetSizes(std::vector<uint8_t>& p, uint16_t era_bytes, uint16_t digit_bytes) {
    // Only the two little-endian size fields change; no bytes are added or removed behind them.
    // The caller either adjusts the payload to match or leaves the mismatch as the point of the
    // test. 0xFFFE, for instance, is stored as FE FF.
    p[kFixed - 4] = static_cast<uint8_t>(era_bytes);
    p[kFixed - 3] = static_cast<uint8_t>(era_bytes >> 8);
    p[kFixed - 2] = static_cast<uint8_t>(digit_bytes);
    p[kFixed - 1] = static_cast<uint8_t>(digit_bytes >> 8);
  }
};

TYPED_TEST_SUITE(TimeLoad, AllVariants);

TYPED_TEST(TimeLoad, RoundTripKeepsEveryField) {
  using Unit = typename TestFixture::Unit;
  constexpr Variant V = TestFixture::V;
  const TimePlan plan = TestFixture::FullPlan();
  std::vector<uint8_t> payload = BuildTimePayload(V, plan);
  int32_t status = -1;
  CategoryPtr category = this->Load(payload, &status);
  ASSERT_EQ(status, QXERR_OK);
  const auto& d = *TestFixture::Block(category);

  QXCategoryRecord record = RecordFor(payload.size());
  // The block takes over the file's record, with the flags as RecordFor set them apart from a
  // built-in one; the name checked below on the category comes from the same record.
  EXPECT_EQ(uint32_t{d.record.size}, uint32_t{record.size});
  EXPECT_STREQ(d.record.name, record.name);
  EXPECT_STREQ(d.record.description, record.description);
  EXPECT_EQ(d.record.defaultFlag, 1);
  EXPECT_EQ(d.record.builtinFlag, 0);
  EXPECT_STREQ(category->GetName(), "de_DE.ANSI@test");
  TestFixture::ExpectFixedPart(d, plan);

  // The variant's own characters, spelled out rather than taken from the builder.
  const std::u16string march = V == Variant::kNarrow ? u"M\u00E4rz" : V == Variant::kWide ? u"M\u00E4rz" : u"\u008C\u008E";
  // Multi shows the double-byte character as two units, 8C and 8E, because SlotString widens each
  // byte separately instead of decoding the pair.
  EXPECT_EQ(SlotString(d.month_names[2]), march);

  ASSERT_EQ(EraCount(d), 2u);
  EXPECT_EQ(d.era_table_size, 2 * sizeof(EraRecord<V>));
  const EraRecord<V>& newest = d.era_table[0];
  EXPECT_EQ(newest.start_year, 1989);
  EXPECT_EQ(newest.start_month, 1);
  EXPECT_EQ(newest.start_day, 8);
  EXPECT_EQ(newest.end_year, 2019);
  EXPECT_EQ(newest.end_month, 4);
  EXPECT_EQ(newest.end_day, 30);
  EXPECT_EQ(SlotString(newest.name), V == Variant::kWide ? u"\u5E73\u6210" : V == Variant::kNarrow ? u"Heisei"
                                                                                                  : u"\u0095\u00BD\u0090\u00AC");
  EXPECT_EQ(SlotString(newest.second_name), u"H");
  const EraRecord<V>& oldest = d.era_table[1];
  EXPECT_EQ(oldest.start_year, 1926);
  EXPECT_EQ(oldest.start_month, 12);
  EXPECT_EQ(oldest.start_day, 25);
  EXPECT_EQ(oldest.end_year, 1989);
  EXPECT_EQ(oldest.end_month, 1);
  EXPECT_EQ(oldest.end_day, 7);
  EXPECT_EQ(SlotString(oldest.name), u"Showa");
  EXPECT_EQ(SlotString(oldest.second_name), Expected<V>(plan.eras[1].second_name));

  ASSERT_NE(d.alt_digits, nullptr);
  // The digits follow the eras in the one buffer.
  EXPECT_EQ(static_cast<const void*>(d.alt_digits), static_cast<const void*>(d.era_table + 2));
  std::vector<std::u16string> expected;
  for (const SlotText& digit : plan.alt_digits) expected.push_back(Expected<V>(digit));
  EXPECT_EQ(TestFixture::Digits(d), expected);
  // Each string counts its terminator, the empty one included, so this sum is the exact size that
  // the block has to report.
  size_t digit_units = 0;
  for (const std::u16string& digit : expected) digit_units += digit.size() + 1;
  EXPECT_EQ(d.alt_digits_size, digit_units * sizeof(Unit));
}

// The builder's defaults are the built-in data: loading them changes nothing but the record.
TYPED_TEST(TimeLoad, DefaultPlanLoadsTheBuiltinData) {
  constexpr Variant V = TestFixture::V;
  int32_t status = -1;
  CategoryPtr category = this->Load(BuildTimePayload(V, TimePlan{}), &status);
  ASSERT_EQ(status, QXERR_OK);
  CategoryPtr builtin(CreateBuiltinCategory(kTime, V));
  const auto& loaded = *TestFixture::Block(category);
  const auto& expected = *TestFixture::Block(builtin);
  // A raw comparison from the first name slot up to the flag, so the bytes behind each terminator
  // have to agree too. The record is left out because the loaded block carries the file's, and the
  // flag, pointers and sizes are checked one by one below.
  EXPECT_EQ(std::memcmp(&loaded.abbreviated_day_names, &expected.abbreviated_day_names,
                        reinterpret_cast<const char*>(&expected.era_years_from_january) -
                            reinterpret_cast<const char*>(&expected.abbreviated_day_names)),
            0);
  EXPECT_EQ(loaded.era_years_from_january, 0);
  // Sizes of zero have to leave null pointers, not pointers to empty buffers.
  EXPECT_EQ(loaded.era_table, nullptr);
  EXPECT_EQ(loaded.alt_digits, nullptr);
  EXPECT_EQ(loaded.era_table_size, 0);
  EXPECT_EQ(loaded.alt_digits_size, 0);
}

// A file may fill a slot to its last unit; the loaded slot still ends inside itself.
TYPED_TEST(TimeLoad, UnterminatedSlotsAreTerminatedInPlace) {
  constexpr Variant V = TestFixture::V;
  TimePlan plan;
  plan.eras = {EraPlan{}};
  std::vector<uint8_t> payload = BuildTimePayload(V, plan);
  // Stops five bytes before the end of the fixed part, so the slots are overwritten while the flag
  // and the two sizes stay valid. In Narrow that is bytes 0 to 1231.
  for (size_t i = 0; i < TestFixture::kFixed - 5; ++i) payload[i] = 'A';
  // Skips the eight date bytes of the era record and fills both of its name slots.
  for (size_t i = TestFixture::kFixed + 8; i < TestFixture::kFixed + TestFixture::kEra; ++i) payload[i] = 'A';
  int32_t status = -1;
  CategoryPtr category = this->Load(payload, &status);
  ASSERT_EQ(status, QXERR_OK);
  const auto& d = *TestFixture::Block(category);
  // Two filler bytes make one Wide unit, 0x4141.
  const char16_t a = V == Variant::kWide ? u'\u4141' : u'A';
  // The loader gives up the last unit of a full slot to the terminator, so one unit less than the
  // slot holds is expected.
  auto full = [&](size_t narrow_bytes) { return std::u16string(SlotUnits<V>(narrow_bytes) - 1, a); };
  // The last elements of the arrays are looked at because a missing terminator there would let the
  // text run on into the next field.
  EXPECT_EQ(SlotString(d.abbreviated_day_names[6]), full(16));
  EXPECT_EQ(SlotString(d.month_names[11]), full(32));
  EXPECT_EQ(SlotString(d.pm_string), full(16));
  EXPECT_EQ(SlotString(d.after_eras_label), full(32));
  ASSERT_EQ(EraCount(d), 1u);
  EXPECT_EQ(SlotString(d.era_table[0].name), full(16));
  EXPECT_EQ(SlotString(d.era_table[0].second_name), full(16));
}

// An era table size that is not a whole number of records: the tail is no era, and the digits
// are still found behind it.
TYPED_TEST(TimeLoad, EraTableTailIsIgnored) {
  constexpr Variant V = TestFixture::V;
  using Unit = typename TestFixture::Unit;
  TimePlan plan;
  plan.eras = {EraPlan{1989, 1, 8, 2019, 4, 30, "Heisei", "H"}};
  plan.alt_digits = {"0", "1"};
  std::vector<uint8_t> payload = BuildTimePayload(V, plan);
  const size_t era = TestFixture::kEra;
  // From one stray byte to one byte short of a second record. In Narrow the declared sizes are 41,
  // 45 and 79 bytes, each of which holds one whole record of 40.
  for (size_t tail : {size_t{1}, size_t{5}, era - 1}) {
    SCOPED_TRACE(testing::Message() << "tail " << tail);
    std::vector<uint8_t> p = payload;
    // The stray bytes go between the record and the digits, where a loader that skipped only whole
    // records would take them for the first digits.
    p.insert(p.begin() + static_cast<ptrdiff_t>(TestFixture::kFixed + era), tail, 0x5A);
    TestFixture::SetSizes(p, static_cast<uint16_t>(era + tail), static_cast<uint16_t>(4 * sizeof(Unit)));
    int32_t status = -1;
    CategoryPtr category = this->Load(p, &status);
    ASSERT_EQ(status, QXERR_OK);
    const auto& d = *TestFixture::Block(category);
    EXPECT_EQ(EraCount(d), 1u);
    // The block keeps the size rounded down to whole records, not the size the file declared.
    EXPECT_EQ(d.era_table_size, era);
    EXPECT_EQ(d.era_table[0].start_year, 1989);
    EXPECT_EQ(TestFixture::Digits(d), (std::vector<std::u16string>{u"0", u"1"}));
    // Whole records only, so 16-bit digits stay aligned.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d.alt_digits) % alignof(Unit), 0u);
  }
}

// Fewer era bytes than one record: no eras; the digits then start the buffer.
TYPED_TEST(TimeLoad, EraTableSmallerThanARecordGivesNoEras) {
  constexpr Variant V = TestFixture::V;
  using Unit = typename TestFixture::Unit;
  for (bool with_digits : {false, true}) {
    SCOPED_TRACE(with_digits ? "with digits" : "without digits");
    TimePlan plan;
    if (with_digits) plan.alt_digits = {"7"};
    std::vector<uint8_t> p = BuildTimePayload(V, plan);
    // Ten bytes are fewer than one record in any variant, 40 in Narrow and 72 in the others. They
    // still have to be skipped, or the digit below would be read from the filler.
    p.insert(p.begin() + static_cast<ptrdiff_t>(TestFixture::kFixed), 10, 0x33);
    TestFixture::SetSizes(p, 10, static_cast<uint16_t>(with_digits ? 2 * sizeof(Unit) : 0));
    int32_t status = -1;
    CategoryPtr category = this->Load(p, &status);
    ASSERT_EQ(status, QXERR_OK);
    const auto& d = *TestFixture::Block(category);
    EXPECT_EQ(d.era_table, nullptr);
    EXPECT_EQ(d.era_table_size, 0);
    EXPECT_EQ(EraCount(d), 0u);
    if (with_digits) {
      ASSERT_NE(d.alt_digits, nullptr);
      EXPECT_EQ(TestFixture::Digits(d), std::vector<std::u16string>{u"7"});
    } else {
      // With neither a whole era nor a digit there is nothing to keep, and both pointers stay
      // null.
      EXPECT_EQ(d.alt_digits, nullptr);
    }
  }
}

// A list whose last string the file leaves open still ends, and an empty entry follows it.
TYPED_TEST(TimeLoad, DigitListEndsInsideTheBuffer) {
  constexpr Variant V = TestFixture::V;
  using Unit = typename TestFixture::Unit;
  TimePlan plan;
  plan.alt_digits = {"0", "12"};
  std::vector<uint8_t> p = BuildTimePayload(V, plan);
  // The builder wrote five units, "0", terminator, "1", "2", terminator. Four remain, and the
  // declared size below is set to match, so the file is consistent and only the last string is
  // open.
  p.resize(p.size() - sizeof(Unit));  // drop the last terminator
  TestFixture::SetSizes(p, 0, static_cast<uint16_t>(4 * sizeof(Unit)));
  int32_t status = -1;
  CategoryPtr category = this->Load(p, &status);
  ASSERT_EQ(status, QXERR_OK);
  const auto& d = *TestFixture::Block(category);
  ASSERT_NE(d.alt_digits, nullptr);
  // The size still counts only the units from the file. The two zero units checked below lie
  // behind it: the first ends "12", the second forms the empty entry.
  EXPECT_EQ(d.alt_digits_size, 4 * sizeof(Unit));
  EXPECT_EQ(d.alt_digits[3], Unit{'2'});
  EXPECT_EQ(d.alt_digits[4], Unit{0});
  EXPECT_EQ(d.alt_digits[5], Unit{0});
  EXPECT_EQ(TestFixture::Digits(d), (std::vector<std::u16string>{u"0", u"12"}));
}

// 16-bit digit strings cannot have an odd size; byte strings can.
TYPED_TEST(TimeLoad, OddDigitSize) {
  constexpr Variant V = TestFixture::V;
  TimePlan plan;
  plan.alt_digits = {"0", "1"};
  std::vector<uint8_t> p = BuildTimePayload(V, plan);
  p.push_back(0);
  // In Wide the file holds nine bytes of digits by now, so a declared size of 5 is refused for
  // being odd and not for want of data.
  TestFixture::SetSizes(p, 0, 5);
  int32_t status = -1;
  CategoryPtr category = this->Load(p, &status);
  const auto& d = *TestFixture::Block(category);
  if (V == Variant::kWide) {
    EXPECT_EQ(status, QXERR_CATEGORY_READ);
    EXPECT_EQ(d.alt_digits, nullptr);
    EXPECT_EQ(d.alt_digits_size, 0);
  } else {
    EXPECT_EQ(status, QXERR_OK);
    EXPECT_EQ(d.alt_digits_size, 5);
    // The fifth byte is a lone terminator, which makes a third, empty entry.
    EXPECT_EQ(TestFixture::Digits(d), (std::vector<std::u16string>{u"0", u"1", u""}));
  }
}

// Sizes the file cannot back: refused, both by a stream that knows its length (before any
// allocation) and by one that finds out by reading.
TYPED_TEST(TimeLoad, SizesBeyondTheFileAreRefused) {
  constexpr Variant V = TestFixture::V;
  // The payload holds one era and no digits, and each case declares more than that. The digit size
  // is 0xFFFE rather than 0xFFFF so that Wide meets the shortage and not the refusal of odd sizes.
  // The last case is the narrowest: in Narrow it declares 80 bytes where 40 follow.
  struct Case {
    const char* name;
    uint16_t era_bytes;
    uint16_t digit_bytes;
  } cases[] = {{"era table of 64 KiB", 0xFFFF, 0},
               {"digits of 64 KiB", 0, 0xFFFE},
               {"both", 0xFFFF, 0xFFFE},
               {"one record too many", static_cast<uint16_t>(2 * TestFixture::kEra), 0}};
  TimePlan plan;
  plan.eras = {EraPlan{}};
  const std::vector<uint8_t> payload = BuildTimePayload(V, plan);
  for (const Case& c : cases) {
    for (bool sized : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (sized ? ", sized stream" : ", unsized stream"));
      std::vector<uint8_t> p = payload;
      TestFixture::SetSizes(p, c.era_bytes, c.digit_bytes);
      int32_t status = -1;
      CategoryPtr category = this->Load(p, &status, sized);
      EXPECT_EQ(status, QXERR_CATEGORY_READ);
      const auto& d = *TestFixture::Block(category);
      // An unsized stream may have led the loader to allocate before the read fell short, so
      // nothing is claimed about the pointers there until Unload has run.
      if (sized) {
        EXPECT_EQ(d.era_table, nullptr);
        EXPECT_EQ(d.alt_digits, nullptr);
      }
      // Whatever stayed attached is freed by Unload, and the sizes never claim more than it.
      category->Unload();
      EXPECT_EQ(d.era_table, nullptr);
      EXPECT_EQ(d.alt_digits, nullptr);
    }
  }
}

// Every prefix of a small payload: short of the fixed part it is a library read failure that
// leaves the built-in data; short of the eras or digits it is a category read failure.
TYPED_TEST(TimeLoad, TruncationAtEveryLength) {
  constexpr Variant V = TestFixture::V;
  TimePlan plan;
  plan.eras = {EraPlan{1989, 1, 8, 2019, 4, 30, "Heisei", "H"}};
  plan.alt_digits = {"0", "1", "2"};
  plan.day_names[0] = "Sonntag";
  const std::vector<uint8_t> payload = BuildTimePayload(V, plan);
  for (bool sized : {true, false}) {
    // The full length is left out, since it would load without error. The first length past the
    // fixed part is kFixed itself, where the whole fixed part is present and not one byte of the
    // eras.
    for (size_t length = 0; length < payload.size(); ++length) {
      SCOPED_TRACE(testing::Message() << "length " << length << (sized ? ", sized" : ", unsized"));
      int32_t status = -1;
      CategoryPtr category = this->Load(payload, &status, sized, length);
      const auto& d = *TestFixture::Block(category);
      if (length < TestFixture::kFixed) {
        // The old record and names have to survive untouched, so the block may be changed only
        // once the fixed part has been read completely.
        ASSERT_EQ(status, QXERR_LIBRARY_READ);
        ASSERT_STREQ(d.record.name, "POSIX");
        ASSERT_EQ(SlotString(d.day_names[0]), u"Sunday");
        ASSERT_EQ(d.era_table, nullptr);
        ASSERT_EQ(d.alt_digits, nullptr);
      } else {
        // The fixed part stays loaded although the call fails: the record and the day name are
        // already the file's.
        ASSERT_EQ(status, QXERR_CATEGORY_READ);
        ASSERT_STREQ(d.record.name, "de_DE.ANSI@test");
        ASSERT_EQ(SlotString(d.day_names[0]), u"Sonntag");
        // A stream that knows its length refuses before allocating; otherwise the buffer
        // stays attached for Unload.
        ASSERT_EQ(d.era_table == nullptr, sized);
      }
    }
  }
}

TYPED_TEST(TimeLoad, AllocationFailureGivesNoMemory) {
  constexpr Variant V = TestFixture::V;
  TimePlan plan;
  plan.eras = {EraPlan{}};
  plan.alt_digits = {"0"};
  const std::vector<uint8_t> payload = BuildTimePayload(V, plan);
  // Created here rather than through the fixture's Load, so that the category and the stream exist
  // before allocations start to fail and the failure falls on Load itself.
  CategoryPtr category(CreateBuiltinCategory(kTime, V));
  ASSERT_NE(category, nullptr);
  MemoryStream stream(payload.data(), payload.size());
  host::FailAllocationAfter(0);
  int32_t status = category->Load(stream, RecordFor(payload.size()));
  host::StopFailingAllocations();
  EXPECT_EQ(status, QXERR_NO_MEMORY);
  const auto& d = *TestFixture::Block(category);
  EXPECT_EQ(d.era_table, nullptr);
  EXPECT_EQ(d.alt_digits, nullptr);
  // The sizes have to stay zero along with the pointers, since EraCount and the digit lookup have
  // nothing to read behind them.
  EXPECT_EQ(d.era_table_size, 0);
  EXPECT_EQ(d.alt_digits_size, 0);
}

// Loaded buffers are freed whatever flag byte the file's record carries, and a second load
// replaces the first one's buffer.
TYPED_TEST(TimeLoad, UnloadFreesWhatLoadAttached) {
  constexpr Variant V = TestFixture::V;
  TimePlan plan;
  plan.eras = {EraPlan{}};
  plan.alt_digits = {"0"};
  const std::vector<uint8_t> payload = BuildTimePayload(V, plan);
  QXCategoryRecord record = RecordFor(payload.size());
  // The flag comes from the file and must not decide ownership: the buffer belongs to the block
  // because Load allocated it.
  record.builtinFlag = 1;
  CategoryPtr category(CreateBuiltinCategory(kTime, V));
  ASSERT_NE(category, nullptr);
  // The second round loads into a block that still holds the first buffer, with no Unload in
  // between.
  for (int load = 0; load < 2; ++load) {
    MemoryStream stream(payload.data(), payload.size());
    ASSERT_EQ(category->Load(stream, record), QXERR_OK);
  }
  const auto& d = *TestFixture::Block(category);
  ASSERT_NE(d.era_table, nullptr);
  category->Unload();
  EXPECT_EQ(d.era_table, nullptr);
  EXPECT_EQ(d.alt_digits, nullptr);
}

// The name given here is what QX_GetFullCategoryName later reports for the category. The payload
// is taken by value and moved into the record.
writer::CategoryRecordPlan Record(const std::string& name, std::vector<uint8_t> payload) {
  writer::CategoryRecordPlan record;
  record.name = name;
  record.description = "from a library file";
  record.payload = std::move(payload);
  return record;
}

// V has to match the variant of the open locale, because the category pointers are cast without a
// check. A fatal assertion in here returns only from this function, so the caller still goes on to
// close the handle.
template <Variant V>
void ExpectLoadedFromFile(HLOCALE h) {
  using Unit = typename VariantTraits<V>::Unit;
  CLocale* locale = ToLocale(h);
  const auto& time = *static_cast<const TimeData<V>*>(locale->category_data[kTime]);
  EXPECT_EQ(time.record.builtinFlag, 0);
  EXPECT_EQ(SlotString(time.day_names[0]), u"Sonntag");
  ASSERT_EQ(EraCount(time), 1u);
  EXPECT_EQ(time.era_table[0].start_year, 1989);
  ASSERT_NE(time.alt_digits, nullptr);
  EXPECT_EQ(time.alt_digits[0], Unit{'0'});
  const auto& numeric = *static_cast<const NumericData<V>*>(locale->category_data[kNumeric]);
  EXPECT_EQ(SlotString(numeric.decimal_point), u",");
  // Compared as a string, so the terminator directly after the single group size of 3 is checked
  // as well.
  EXPECT_EQ(std::string(numeric.grouping), "\x03");
  const auto& monetary = *static_cast<const MonetaryData<V>*>(locale->category_data[kMonetary]);
  EXPECT_EQ(SlotString(monetary.currency_symbol), u"DM");
  EXPECT_EQ(monetary.fraction_digits, 2);
  const auto& messages = *static_cast<const MessagesData<V>*>(locale->category_data[kMessages]);
  EXPECT_EQ(SlotString(messages.yes_characters), u"jJ");
  QXUserDefData* userdef = QX_GetUserDefLocation(h);
  const void* payload = userdef->payload;
  ASSERT_NE(payload, nullptr);
  // The size counts the 70-byte record together with the three payload bytes.
  EXPECT_EQ(uint32_t{userdef->record.size}, 73u);
  EXPECT_EQ(std::memcmp(payload, "abc", 3), 0);
}

// The real reader in front of the loaders: a file written by the project's writer, opened by
// name, every loaded kind reaching the locale's data pointers.
class LoadFromLibraryFile : public test_support::ClientTest {};

TEST_F(LoadFromLibraryFile, EveryLoadedKindInEveryVariant) {
  test_support::TempDir dir;
  writer::LibraryPlan library;
  // Runs parallel to names: the same index picks a locale's variant when the file is written and
  // the one expected when it is opened.
  const Variant variants[] = {Variant::kNarrow, Variant::kWide, Variant::kMulti};
  const char* names[] = {"de_DE.ANSI", "de_DE.UNICODE", "ja_JP.SJIS"};
  for (size_t i = 0; i < 3; ++i) {
    Variant v = variants[i];
    writer::LocalePlan locale = test_support::Locale(names[i], v);
    TimePlan time;
    time.day_names[0] = "Sonntag";
    time.eras = {EraPlan{1989, 1, 8, 2019, 4, 30, "Heisei", "H"}};
    time.alt_digits = {"0", "1"};
    locale.categories[kTime] = {Record(names[i], BuildTimePayload(v, time))};
    writer::NumericPlan numeric;
    numeric.decimal_point = ",";
    numeric.grouping = "\x03";
    locale.categories[kNumeric] = {Record(names[i], writer::BuildNumericPayload(v, numeric))};
    writer::MonetaryPlan monetary;
    monetary.currency_symbol = "DM";
    monetary.fraction_digits = 2;
    locale.categories[kMonetary] = {Record(names[i], writer::BuildMonetaryPayload(v, monetary))};
    writer::MessagesPlan messages;
    messages.yes_characters = "jJ";
    locale.categories[kMessages] = {Record(names[i], writer::BuildMessagesPayload(v, messages))};
    // User-defined data is raw bytes, so this builder takes no variant and the three locales store
    // the same payload.
    locale.categories[kUserdef] = {Record(names[i], writer::BuildUserdefPayload({'a', 'b', 'c'}))};
    library.locales.push_back(locale);
  }
  std::string path = dir.Write("loads.qxl", writer::BuildLibrary(library));
  // Has to come before the locales are opened, as it points the name lookup at the file just
  // written.
  ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  // Names the five categories that were given records above; each of them is inspected after the
  // open.
  const uint16_t mask = QXC_TIME | QXC_NUMERIC | QXC_MONETARY | QXC_MESSAGE | QXC_userdef;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, mask, names[i]), QXERR_OK);
    // Fatal, because the casts in ExpectLoadedFromFile rely on the variant chosen in the switch
    // below.
    ASSERT_EQ(ToLocale(h)->variant(), variants[i]);
    // A loaded category carries its record's name.
    char name[32];
    ASSERT_EQ(QX_GetFullCategoryName(h, QXC_TIME, name), QXERR_OK);
    EXPECT_STREQ(name, names[i]);
    switch (variants[i]) {
      case Variant::kNarrow: ExpectLoadedFromFile<Variant::kNarrow>(h); break;
      case Variant::kWide: ExpectLoadedFromFile<Variant::kWide>(h); break;
      case Variant::kMulti: ExpectLoadedFromFile<Variant::kMulti>(h); break;
    }
    EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
}

}  // namespace
}  // namespace qxw32
