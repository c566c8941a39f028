// The ctype payload: what the builder writes, and Load of every variant from good and broken
// payloads.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ctype/builtin_ctype.h"
#include "ctype/ctype_category.h"
#include "library/writer/ctype_payload.h"
#include "payload_load_support.h"

namespace qxw32 {
namespace {

using test_support::AllVariants;
using test_support::CategoryPtr;
using test_support::LoadCategory;
using test_support::RecordFor;
using writer::BuildCtypePayload;
using writer::ClassValueOf;
using writer::CtypePayloadLayout;
using writer::CtypePlan;
using writer::SequencePlan;
using writer::TranslationPlan;

// The first ten positions each take one bit, while 10 and 12 take several (0x40C is 0x400 with the
// lower and upper bits 0x4 and 0x8). From 13 on, the expected bit is position plus 11, wrapping at
// 32: 13 gives bit 24, 20 gives bit 31, 21 comes back to bit 0, and 31 reaches bit 10 and with it
// 0x40C again. Values are therefore not unique across positions.
TEST(ClassValues, BitCounterRules) {
  struct Row {
    int position;
    uint32_t value;
  };
  const Row rows[] = {
      {0, 0x1},         {1, 0x2},    {9, 0x200},  {10, 0x40C},  {11, 0x800},       {12, 0x145E},
      {13, 0x1000000},  {19, 0x40000000}, {20, 0x80000000}, {21, 0x1}, {30, 0x200}, {31, 0x40C},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "position " << row.position);
    EXPECT_EQ(writer::ClassValueForPosition(row.position), row.value);
  }
}

// Characters of the sample. "far" pairs lie outside page 0 in the paged variants (Multibyte:
// double-byte characters of lead byte 0x82), and "absent" in a page no table stores.
template <Variant V>
struct Chars {
  // Selects the sample characters and the limits. Narrow characters have to stay within one byte,
  // so it gets substitutes below 0x100.
  static constexpr bool kPaged = V != Variant::kNarrow;
  static constexpr uint16_t far_lower = kPaged ? 0x8281 : 0xE9;
  static constexpr uint16_t far_upper = kPaged ? 0x8260 : 0xC9;
  static constexpr uint16_t sharp_s = 0xDF;
  // Narrow has no pages, so there this is just a character that the sample gives neither a class
  // nor a mapping. Lookups of it must give 0 in all variants.
  static constexpr uint16_t absent = kPaged ? 0x7F41 : 0xF0;
  // A sequence is stored in eight bytes: eight one-byte characters, or four of two bytes.
  static constexpr size_t kMaxSequence = kPaged ? 4 : 8;
};

// The order matters, because the position of a name decides its bits: "alpha" is 0x1, "digit" 0x2,
// "lower" 0x4, "upper" 0x8, "xdigit" 0x10. "graph", "kana" and "ideo" stand at 10, 12 and 13 to
// reach the irregular values. Moving a name breaks the numbers expected in the round trip test.
const std::vector<std::string> kClassNames = {"alpha", "digit", "lower", "upper", "xdigit", "cntrl", "punct",
                                              "blank", "space", "print", "graph", "alnum", "kana", "ideo"};

// Counts upward from the seed, so the sample's two records hold 1 to 13 and 100 to 112. They share
// no byte value, and a swapped or shifted copy fails the comparison.
std::array<uint8_t, 13> AuxRecord(uint8_t seed) {
  std::array<uint8_t, 13> record{};
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(seed + i);
  return record;
}

// Three translations: the case pair (toupper with two sequences) and "fold", whose sequences
// are given out of order so the builder must group them.
template <Variant V>
CtypePlan SamplePlan() {
  using C = Chars<V>;
  CtypePlan plan;
  plan.class_names = kClassNames;
  // Ors the bits of the named classes: alpha and lower give 0x1 | 0x4 = 0x5.
  auto value = [](std::initializer_list<const char*> names) {
    uint32_t v = 0;
    for (const char* n : names) v |= ClassValueOf(kClassNames, n);
    return v;
  };
  // The far character combines both irregular classes with a plain one: 0x1 | 0x145E | 0x1000000 =
  // 0x100145F. This checks that the multi-bit values and the high bit survive storage.
  plan.class_values = {{'a', value({"alpha", "lower"})},
                       {'A', value({"alpha", "upper"})},
                       {'5', value({"digit", "xdigit"})},
                       {C::far_lower, value({"alpha", "kana", "ideo"})}};
  plan.aux_records = {AuxRecord(1), AuxRecord(100)};
  TranslationPlan upper{"toupper", {{'a', 'A'}, {'b', 'B'}, {C::far_lower, C::far_upper}}, {}};
  // The sharp s has no pair above, so its table entry can come only from this sequence.
  upper.sequences = {{{C::sharp_s}, {'S', 'S'}}};
  // Four characters is the longest target the paged variants can store. Narrow is left out because
  // 0x8140 does not fit in one byte.
  if (C::kPaged) upper.sequences.push_back({{0x8140}, {'F', 'F', 'F', 'F'}});
  TranslationPlan lower{"tolower", {{'A', 'a'}, {C::far_upper, C::far_lower}}, {}};
  TranslationPlan fold{"fold", {{'x', 'y'}}, {}};
  // The expected record order is "ae", "ch", "c", "que". The last has an empty target, which is
  // valid, whereas an empty source is refused. 'x' is both a pair's source and the target of "ch",
  // and must keep its pair.
  fold.sequences = {{{'c', 'h'}, {'x'}}, {{'a', 'e'}, {0xE6}}, {{'c'}, {'k'}}, {{'q', 'u', 'e'}, {}}};
  plan.translations = {upper, lower, fold};
  return plan;
}

template <Variant V>
CtypeData<V>* DataOf(const CategoryPtr& category) {
  // The cast is unchecked, so V must be the variant the category was created with. Callers fetch
  // the block after the last Load, since a load can replace the data.
  return static_cast<CtypeCategory<V>*>(category.get())->block();
}

// Describes a category whose load was refused: it must still show the built-in data, with nothing
// taken over from the payload. The class and toupper tables are compared by address, so a copy
// with equal contents would fail too.
template <Variant V>
void ExpectBuiltin(const CategoryPtr& category) {
  const CtypeData<V>* d = DataOf<V>(category);
  EXPECT_STREQ(d->record.name, "POSIX");
  EXPECT_EQ(d->record.builtinFlag, 1);
  EXPECT_EQ(d->class_count, 0);
  EXPECT_EQ(d->class_table, BuiltinClassTable<V>());
  EXPECT_EQ(d->aux_records, nullptr);
  EXPECT_EQ(d->translation_count, 2);
  EXPECT_EQ(d->upper_index, 0);
  EXPECT_EQ(d->lower_index, 1);
  EXPECT_EQ(d->translation_tables[0], BuiltinToUpperTable<V>());
}

// The length counts characters, not bytes: in the paged variants a length of 4 covers all eight
// bytes. Taking the array by reference keeps its size in the type, so a field of another size does
// not compile.
template <Variant V>
std::vector<uint16_t> SequenceText(const uint8_t (&chars)[8], size_t length) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < length; ++i) out.push_back(SequenceChar<V>(chars, i));
  return out;
}

// Stores the low byte first. Going through at() makes a wrong offset throw, which fails the test
// instead of writing past the payload.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
  bytes.at(at) = static_cast<uint8_t>(v);
  bytes.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

template <class T>
class CtypeLoad : public ::testing::Test {
 protected:
  static constexpr Variant V = T::value;
  using C = Chars<V>;
  // Runs even when a test body ends early, so an allocation limit left in place cannot reach the
  // next test.
  void TearDown() override { host::StopFailingAllocations(); }
};
TYPED_TEST_SUITE(CtypeLoad, AllVariants);

TYPED_TEST(CtypeLoad, RoundTripKeepsClassesAuxRecordsAndTranslations) {
  // The body belongs to a class template derived from the fixture, where plain V and C would not
  // be found. They have to be named through TestFixture.
  constexpr Variant V = TestFixture::V;
  using C = typename TestFixture::C;
  std::vector<uint8_t> payload = BuildCtypePayload(V, SamplePlan<V>());
  // The builder reports a plan it cannot store by returning an empty vector, so this separates a
  // builder failure from a loader failure.
  ASSERT_FALSE(payload.empty());
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kCtype, V, payload, &status);
  ASSERT_EQ(status, QXERR_OK);
  const CtypeData<V>* d = DataOf<V>(category);
  EXPECT_STREQ(d->record.name, "de_DE.ANSI@test");
  EXPECT_EQ(d->record.builtinFlag, 0);

  ASSERT_EQ(d->class_count, 14);
  for (int i = 0; i < 14; ++i) EXPECT_STREQ(d->class_names[i], kClassNames[i].c_str());
  EXPECT_EQ(d->class_values[0], 0x1u);
  EXPECT_EQ(d->class_values[10], 0x40Cu);    // "graph" brings lower and upper case along
  EXPECT_EQ(d->class_values[12], 0x145Eu);   // the 13th name
  EXPECT_EQ(d->class_values[13], 1u << 24);  // the 14th name
  // Slots past the last name must hold 0.
  EXPECT_EQ(d->class_values[14], 0u);
  struct ClassRow {
    uint16_t ch;
    uint32_t value;
  };
  // 'b' has a translation but no class, so it must give 0 although its neighbour 'a' has one. The
  // absent character reaches the same answer through a page that is not stored.
  const ClassRow classes[] = {
      {'a', 0x1 | 0x4}, {'A', 0x1 | 0x8}, {'5', 0x2 | 0x10}, {'b', 0}, {C::far_lower, 0x1 | 0x145E | 0x1000000},
      {C::absent, 0},
  };
  for (const ClassRow& row : classes) {
    SCOPED_TRACE(testing::Message() << "character " << row.ch);
    EXPECT_EQ(LookupClass(d->class_table, row.ch), row.value);
  }

  ASSERT_EQ(d->aux_count, 2);
  ASSERT_NE(d->aux_records, nullptr);
  EXPECT_EQ(std::memcmp(d->aux_records, AuxRecord(1).data(), 13), 0);
  // Records lie back to back, so record i starts at byte 13 * i.
  EXPECT_EQ(std::memcmp(d->aux_records + 13, AuxRecord(100).data(), 13), 0);

  ASSERT_EQ(d->translation_count, 3);
  EXPECT_STREQ(d->translation_headers[0]->name, "toupper");
  EXPECT_STREQ(d->translation_headers[1]->name, "tolower");
  EXPECT_STREQ(d->translation_headers[2]->name, "fold");
  EXPECT_EQ(d->upper_index, 0);
  EXPECT_EQ(d->lower_index, 1);
  // The upper table is the same table as the one in the list, not a second copy.
  EXPECT_EQ(d->upper_table, d->translation_tables[0]);
  struct EntryRow {
    int translation;
    uint16_t ch;
    uint16_t entry;
  };
  // An entry of 0 means no mapping, and 0xFFFF sends the lookup on to the sequences. 'h' occurs in
  // "ch" but does not start a sequence, so its entry stays 0.
  std::vector<EntryRow> entries = {
      {0, 'a', 'A'}, {0, 'b', 'B'}, {0, 'c', 0}, {0, C::far_lower, C::far_upper}, {0, C::sharp_s, 0xFFFF},
      {1, 'A', 'a'}, {1, C::far_upper, C::far_lower}, {1, 'a', 0}, {1, C::absent, 0},
      // First characters of sequences defer to them; an entry the plan gives stays.
      {2, 'a', 0xFFFF}, {2, 'c', 0xFFFF}, {2, 'q', 0xFFFF}, {2, 'x', 'y'}, {2, 'h', 0},
  };
  if (C::kPaged) entries.push_back({0, 0x8140, 0xFFFF});
  for (const EntryRow& row : entries) {
    SCOPED_TRACE(testing::Message() << "translation " << row.translation << ", character " << row.ch);
    EXPECT_EQ(LookupTranslation(d->translation_tables[row.translation], row.ch), row.entry);
  }

  // "tolower" has no sequences, and its slot must be null rather than point at another
  // translation's records.
  EXPECT_EQ(d->sequence_mappings[1], nullptr);
  const TranslationHeader& fold = *d->translation_headers[2];
  ASSERT_EQ(fold.sequence_count, 4);
  const SequenceMapping* m = d->sequence_mappings[2];
  ASSERT_NE(m, nullptr);
  // Grouped by first character; c's two keep the order they were given in.
  EXPECT_EQ(fold.first_sequence['a'], 0);
  EXPECT_EQ(fold.first_sequence['c'], 1);
  // The index is the number of records in the groups before: one for 'a' and two for 'c' make 3.
  EXPECT_EQ(fold.first_sequence['q'], 3);
  EXPECT_EQ(SequenceText<V>(m[0].source, m[0].source_length), (std::vector<uint16_t>{'a', 'e'}));
  EXPECT_EQ(SequenceText<V>(m[0].target, m[0].target_length), (std::vector<uint16_t>{0xE6}));
  EXPECT_EQ(SequenceText<V>(m[1].source, m[1].source_length), (std::vector<uint16_t>{'c', 'h'}));
  EXPECT_EQ(SequenceText<V>(m[2].source, m[2].source_length), (std::vector<uint16_t>{'c'}));
  EXPECT_EQ(SequenceText<V>(m[2].target, m[2].target_length), (std::vector<uint16_t>{'k'}));
  EXPECT_EQ(SequenceText<V>(m[3].source, m[3].source_length), (std::vector<uint16_t>{'q', 'u', 'e'}));
  EXPECT_EQ(m[3].target_length, 0);
  // Every index of a character without sequences still lies within the records.
  for (uint16_t first : fold.first_sequence) EXPECT_LE(first, fold.sequence_count);

  // Multibyte groups by first byte, so 0x8140 (lead byte 0x81) comes before the sharp s; a Wide
  // character above 0xFF has no index entry and sorts after every character that has one.
  const TranslationHeader& upper = *d->translation_headers[0];
  const SequenceMapping* u = d->sequence_mappings[0];
  ASSERT_EQ(upper.sequence_count, C::kPaged ? 2 : 1);
  const size_t sharp = V == Variant::kMulti ? 1 : 0;
  EXPECT_EQ(upper.first_sequence[C::sharp_s], sharp);
  EXPECT_EQ(SequenceText<V>(u[sharp].source, u[sharp].source_length), (std::vector<uint16_t>{C::sharp_s}));
  EXPECT_EQ(SequenceText<V>(u[sharp].target, u[sharp].target_length), (std::vector<uint16_t>{'S', 'S'}));
  if (C::kPaged) {
    // With two records the other one is at 1 - sharp: 0 for Multibyte, 1 for Wide.
    const size_t lead = 1 - sharp;
    EXPECT_EQ(SequenceText<V>(u[lead].source, u[lead].source_length), (std::vector<uint16_t>{0x8140}));
    EXPECT_EQ(SequenceText<V>(u[lead].target, u[lead].target_length), (std::vector<uint16_t>{'F', 'F', 'F', 'F'}));
    // Wide has no index slot for 0x8140, so the check by lead byte applies to Multibyte alone.
    if (V == Variant::kMulti) {
      EXPECT_EQ(upper.first_sequence[0x81], 0);
    }
  }
}

// Upper and lower are looked up independently, by name and not by position. An index of -1 means
// not found and goes with a null upper table. Names that differ in case, run longer or stop short
// must not match.
TYPED_TEST(CtypeLoad, CaseTranslationsAreFoundByExactName) {
  constexpr Variant V = TestFixture::V;
  struct Row {
    std::vector<std::string> names;
    int16_t upper;
    int16_t lower;
  };
  const Row rows[] = {
      {{}, -1, -1},
      {{"tolower", "toupper"}, 1, 0},
      {{"toupper", "x", "toupper"}, 2, -1},  // the later of two equal names
      {{"TOUPPER", "toupperx", "tolowe"}, -1, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.names.size() << " translations");
    CtypePlan plan;
    for (const std::string& name : row.names) plan.translations.push_back({name, {{'a', 'b'}}, {}});
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kCtype, V, BuildCtypePayload(V, plan), &status);
    ASSERT_EQ(status, QXERR_OK);
    const CtypeData<V>* d = DataOf<V>(category);
    EXPECT_EQ(d->translation_count, row.names.size());
    EXPECT_EQ(d->upper_index, row.upper);
    EXPECT_EQ(d->lower_index, row.lower);
    if (row.upper >= 0) {
      EXPECT_EQ(d->upper_table, d->translation_tables[row.upper]);
    } else {
      EXPECT_EQ(d->upper_table, nullptr);
    }
  }
}

// The named classes end at the first empty name, and a name that fills its slot is cut.
TYPED_TEST(CtypeLoad, ClassListEndsAtTheFirstEmptyName) {
  constexpr Variant V = TestFixture::V;
  std::vector<uint8_t> payload = BuildCtypePayload(V, SamplePlan<V>());
  // Fills the whole first slot and so removes its terminating zero. The loader has to cut the name
  // to 15 characters to end it within 16 bytes.
  std::memset(payload.data(), 'x', 16);
  // Clears the first byte of the fourth slot, "upper". The slots after it still hold names, but
  // the list must stop at three.
  payload[3 * 16] = 0;
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kCtype, V, payload, &status);
  ASSERT_EQ(status, QXERR_OK);
  const CtypeData<V>* d = DataOf<V>(category);
  EXPECT_EQ(d->class_count, 3);
  EXPECT_STREQ(d->class_names[0], std::string(15, 'x').c_str());
  EXPECT_EQ(d->class_values[2], 0x4u);
  // Slot 4 still reads "xdigit" in the payload, yet it must get no value because it lies behind
  // the end of the list.
  EXPECT_EQ(d->class_values[3], 0u);
  EXPECT_EQ(d->class_values[4], 0u);
}

TYPED_TEST(CtypeLoad, NoTranslationsAndNoAuxRecords) {
  constexpr Variant V = TestFixture::V;
  CtypePlan plan;
  // The value is given as a raw number with no class names, so the class table must load
  // independently of the name list.
  plan.class_values = {{'a', 1}};
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kCtype, V, BuildCtypePayload(V, plan), &status);
  ASSERT_EQ(status, QXERR_OK);
  const CtypeData<V>* d = DataOf<V>(category);
  EXPECT_EQ(d->class_count, 0);
  EXPECT_EQ(d->aux_count, 0);
  EXPECT_EQ(d->aux_records, nullptr);
  EXPECT_EQ(d->translation_count, 0);
  EXPECT_EQ(d->upper_index, -1);
  EXPECT_EQ(d->lower_index, -1);
  EXPECT_EQ(LookupClass(d->class_table, uint16_t{'a'}), 1u);
}

TYPED_TEST(CtypeLoad, LoadedTablesAreOwnedWhateverTheRecordSays) {
  constexpr Variant V = TestFixture::V;
  std::vector<uint8_t> payload = BuildCtypePayload(V, SamplePlan<V>());
  QXCategoryRecord record = RecordFor(payload.size());
  // A set flag goes with the built-in tables, as ExpectBuiltin checks. Load must write 0 itself
  // instead of copying what the caller's record claims.
  record.builtinFlag = 1;
  int32_t status = -1;
  // The true and SIZE_MAX are the sized and length arguments that the truncation test varies. They
  // are spelled out here to reach the record argument.
  CategoryPtr category = LoadCategory(kCtype, V, payload, &status, true, SIZE_MAX, &record);
  ASSERT_EQ(status, QXERR_OK);
  EXPECT_EQ(DataOf<V>(category)->record.builtinFlag, 0);
}

TYPED_TEST(CtypeLoad, SecondLoadReplacesTheFirst) {
  constexpr Variant V = TestFixture::V;
  std::vector<uint8_t> first = BuildCtypePayload(V, SamplePlan<V>());
  CtypePlan plan;
  // This plan has one class, no translations and no auxiliary records, so a count or pointer left
  // over from the first load shows up below.
  plan.class_names = {"only"};
  std::vector<uint8_t> second = BuildCtypePayload(V, plan);
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kCtype, V, first, &status);
  ASSERT_EQ(status, QXERR_OK);
  MemoryStream stream(second.data(), second.size());
  ASSERT_EQ(category->Load(stream, RecordFor(second.size(), "second")), QXERR_OK);
  const CtypeData<V>* d = DataOf<V>(category);
  EXPECT_STREQ(d->record.name, "second");
  EXPECT_EQ(d->class_count, 1);
  EXPECT_EQ(d->translation_count, 0);
  EXPECT_EQ(d->aux_records, nullptr);
}

// One damaged payload and the status its load must return. The layout gives byte offsets into the
// payload, and max_sequence is the variant's longest sequence in characters. Rows that expect
// QXERR_OK mark the last value still accepted beside one that is refused.
struct Corruption {
  const char* what;
  std::function<void(std::vector<uint8_t>&, const CtypePayloadLayout&, size_t max_sequence)> apply;
  int32_t status;
  bool paged_only = false;
};

// fold is the last translation; its first mapping is "ae".
constexpr int kFold = 2;

const std::vector<Corruption>& Corruptions() {
  static const std::vector<Corruption> rows = {
      {"nine translations", [](auto& p, auto& l, size_t) { Put16(p, l.translation_count, 9); }, QXERR_CATEGORY_READ},
      {"auxiliary count beyond a signed 16-bit count", [](auto& p, auto& l, size_t) { Put16(p, l.aux_count, 0x8000); },
       QXERR_CATEGORY_READ},
      {"more auxiliary records than the file holds", [](auto& p, auto& l, size_t) { Put16(p, l.aux_count, 0x7FFF); },
       QXERR_CATEGORY_READ},
      {"first-record index past the records", [](auto& p, auto& l, size_t) {
         // Within a translation header the sequence count is at byte 16 and the index of first
         // records starts at 18, two bytes per character. fold has four records, so 5 points past
         // them.
         Put16(p, l.headers[kFold] + 18 + 2 * 'a', 5); },
       QXERR_CATEGORY_READ},
      {"first-record index at the records' end", [](auto& p, auto& l, size_t) {
         // 4 equals the record count. This must be accepted, since a character without sequences
         // may carry an index just behind the last record.
         Put16(p, l.headers[kFold] + 18 + 2 * 'b', 4); },
       QXERR_OK},
      {"more sequences than the file holds", [](auto& p, auto& l, size_t) { Put16(p, l.headers[kFold] + 16, 5); },
       QXERR_CATEGORY_READ},
      {"sequence without a source", [](auto& p, auto& l, size_t) { p.at(l.sequences[kFold]) = 0; },
       QXERR_CATEGORY_READ},
      {"sequence source too long", [](auto& p, auto& l, size_t max) {
         // A sequence record is 18 bytes: source length, eight source bytes, target length, eight
         // target bytes. Offset 18 is thus the source length of the second record, "ch", and max +
         // 1 is 5 for the paged variants and 9 for Narrow.
         p.at(l.sequences[kFold] + 18) = static_cast<uint8_t>(max + 1); },
       QXERR_CATEGORY_READ},
      {"sequence source of the longest length", [](auto& p, auto& l, size_t max) {
         p.at(l.sequences[kFold] + 18) = static_cast<uint8_t>(max); },
       QXERR_OK},
      {"sequence target too long", [](auto& p, auto& l, size_t max) {
         // Offset 9 is the target length of the first record, behind its length byte and eight
         // source bytes.
         p.at(l.sequences[kFold] + 9) = static_cast<uint8_t>(max + 1); },
       QXERR_CATEGORY_READ},
      {"63 class pages", [](auto& p, auto& l, size_t) {
         Put16(p, l.class_table, 63);
         // Sets exactly 63 page bits, 7 * 8 from the full bytes and 7 from 0x7F, to agree with the
         // count written above. If they disagreed, the load would end with QXERR_CATEGORY_READ, as
         // in the page count rows below, and never reach the limit meant here.
         for (size_t i = 0; i < 32; ++i) p.at(l.class_table + 2 + i) = i < 7 ? 0xFF : i == 7 ? 0x7F : 0;
       },
       QXERR_NO_MEMORY, true},
      {"class page count above its bits", [](auto& p, auto& l, size_t) { p.at(l.class_table) += 1; },
       QXERR_CATEGORY_READ, true},
      {"translation page count below its bits", [](auto& p, auto& l, size_t) { p.at(l.tables[0]) -= 1; },
       QXERR_CATEGORY_READ, true},
  };
  return rows;
}

TYPED_TEST(CtypeLoad, MalformedPayloadsAreRefusedAndLeaveTheBuiltinData) {
  constexpr Variant V = TestFixture::V;
  CtypePayloadLayout layout;
  const std::vector<uint8_t> good = BuildCtypePayload(V, SamplePlan<V>(), &layout);
  ASSERT_FALSE(good.empty());
  for (const Corruption& row : Corruptions()) {
    // Narrow tables have no page count or page bits, so these offsets would damage something else
    // there.
    if (row.paged_only && V == Variant::kNarrow) continue;
    SCOPED_TRACE(row.what);
    // Each row starts from a fresh copy, so its status comes from one change alone.
    std::vector<uint8_t> payload = good;
    row.apply(payload, layout, TestFixture::C::kMaxSequence);
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kCtype, V, payload, &status);
    EXPECT_EQ(status, row.status);
    if (row.status != QXERR_OK) ExpectBuiltin<V>(category);
  }
}

TYPED_TEST(CtypeLoad, EveryTruncationIsRefused) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = BuildCtypePayload(V, SamplePlan<V>());
  // Both settings of the sized argument must refuse a short payload with the same status. The loop
  // stops one byte before the full size, where the load would succeed.
  for (bool sized : {true, false}) {
    for (size_t length = 0; length < payload.size(); ++length) {
      SCOPED_TRACE(testing::Message() << "first " << length << " bytes, sized " << sized);
      int32_t status = -1;
      CategoryPtr category = LoadCategory(kCtype, V, payload, &status, sized, length);
      // The first 512 bytes are the class names, 32 slots of 16 bytes. Running out within them is
      // reported as QXERR_LIBRARY_READ, and anywhere later as QXERR_CATEGORY_READ.
      ASSERT_EQ(status, length < 512 ? QXERR_LIBRARY_READ : QXERR_CATEGORY_READ);
      ExpectBuiltin<V>(category);
    }
  }
}

// Lets one more allocation succeed on each pass until the load goes through, so that every
// allocation Load makes gets its turn to fail. Each failure has to return QXERR_NO_MEMORY and
// leave the category as it was created.
TYPED_TEST(CtypeLoad, AllocationFailuresGiveNoMemoryAndLeaveTheBuiltinData) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = BuildCtypePayload(V, SamplePlan<V>());
  int failures = 0;
  for (long allowed = 0;; ++allowed) {
    // Bounds a loop that has no end condition of its own. A load that needs 32 or more allocations
    // would need this number raised.
    ASSERT_LT(allowed, 32) << "the load never succeeds";
    CategoryPtr category(CreateBuiltinCategory(kCtype, V));
    ASSERT_NE(category, nullptr);
    MemoryStream stream(payload.data(), payload.size());
    // The category and the stream are created before the limit is set, and the limit is lifted
    // before the checks, so neither setup nor the test's own messages use up the allowance.
    host::FailAllocationAfter(allowed);
    int32_t status = category->Load(stream, RecordFor(payload.size()));
    host::StopFailingAllocations();
    if (status == QXERR_OK) {
      EXPECT_EQ(DataOf<V>(category)->translation_count, 3);
      break;
    }
    SCOPED_TRACE(testing::Message() << allowed << " allocations allowed");
    EXPECT_EQ(status, QXERR_NO_MEMORY);
    ExpectBuiltin<V>(category);
    ++failures;
  }
  // Wide and Multibyte give each of the three translations a block of its own.
  EXPECT_GE(failures, V == Variant::kNarrow ? 1 : 4);
}

TEST(CtypePayload, UnstorablePlansGiveNothing) {
  struct Row {
    const char* what;
    Variant variant;
    // Applied to an empty plan, so the change is the only reason for the builder to refuse it.
    std::function<void(CtypePlan&)> change;
  };
  // Several limits mirror what the loader refuses: nine translations, 63 class pages, and 32768
  // records, which is the 0x8000 written by the corruption row.
  const Row rows[] = {
      {"33 classes", Variant::kNarrow, [](CtypePlan& s) { s.class_names.assign(33, "c"); }},
      {"empty class name", Variant::kNarrow, [](CtypePlan& s) { s.class_names = {"a", "", "b"}; }},
      {"class name of 16 characters", Variant::kWide, [](CtypePlan& s) { s.class_names = {std::string(16, 'n')}; }},
      {"nine translations", Variant::kWide, [](CtypePlan& s) { s.translations.assign(9, {"t", {}, {}}); }},
      {"Narrow class character above 0xFF", Variant::kNarrow, [](CtypePlan& s) { s.class_values = {{0x100, 1}}; }},
      {"63 class pages", Variant::kMulti, [](CtypePlan& s) {
         // Shifting the page number by 8 gives 0x0000, 0x0100 and so on up to 0x3E00, one
         // character in each of 63 pages.
         for (uint16_t page = 0; page < 63; ++page) s.class_values[static_cast<uint16_t>(page << 8)] = 1;
       }},
      {"32768 auxiliary records", Variant::kNarrow, [](CtypePlan& s) { s.aux_records.resize(32768); }},
      {"sequence without a source", Variant::kNarrow, [](CtypePlan& s) {
         s.translations = {{"t", {}, {SequencePlan{{}, {'a'}}}}};
       }},
      {"Wide source of five characters", Variant::kWide, [](CtypePlan& s) {
         s.translations = {{"t", {}, {SequencePlan{{'a', 'b', 'c', 'd', 'e'}, {}}}}};
       }},
      {"Narrow target of nine characters", Variant::kNarrow, [](CtypePlan& s) {
         // One more than the eight characters a Narrow sequence can hold, as five is one more than
         // Wide's four.
         s.translations = {{"t", {}, {SequencePlan{{'a'}, std::vector<uint16_t>(9, 'b')}}}};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CtypePlan plan;
    row.change(plan);
    EXPECT_TRUE(BuildCtypePayload(row.variant, plan).empty());
  }
}

}  // namespace
}  // namespace qxw32
