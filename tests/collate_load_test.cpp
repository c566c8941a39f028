// The collate payload: what the builder writes, and Load of every variant from good and broken
// payloads.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "collate/collate_category.h"
#include "ctype/ctype_category.h"
#include "ctype/soundex_category.h"
#include "library/writer/collate_payload.h"
#include "library/writer/ctype_payload.h"
#include "library/writer/soundex_payload.h"
#include "library_fixture.h"
#include "payload_load_support.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::AllVariants;
using test_support::CategoryPtr;
using test_support::LoadCategory;
using test_support::RecordFor;
using writer::BuildCollatePayload;
using writer::CollatePayloadLayout;
using writer::CollatePlan;

// Characters of the sample collation. "far" lies outside page 0 in the paged variants, and
// "absent" in a page no level stores.
template <Variant V>
struct Chars {
  static constexpr bool kPaged = V != Variant::kNarrow;
  static constexpr uint16_t a = 'a', b = 'b', c = 'c', h = 'h', z = 'z';
  static constexpr uint16_t far = kPaged ? 0x4E00 : 0xE9;
  static constexpr uint16_t cyrillic = 0x0410;  // paged only: weighed at level 0 alone
  static constexpr uint16_t absent = kPaged ? 0x7F41 : 0xF0;
};

// Three levels (the second backward, the third a position level), the contractions "cha" and
// "ch" on c, and far expanding to two weights.
template <Variant V>
CollatePlan SamplePlan() {
  using C = Chars<V>;
  // The reserved word and the three fills are all different, so a field written to or read from
  // the wrong header slot shows up in the round trip.
  CollatePlan plan;
  plan.reserved = 0xBEEF;
  plan.first_char = 0x20;
  plan.last_char = C::kPaged ? 0x9FFF : 0xFE;
  plan.levels.resize(3);
  // Each level is given as flags, fill and weights by character. A character left out of a level
  // weighs 0 there, as b, c and h do at the third level.
  plan.levels[0] = {0x00, 0x1111, {{C::a, 10}, {C::b, 20}, {C::c, 30}, {C::h, 40}, {C::far, 50}}};
  plan.levels[1] = {kLevelBackward, 0x2222, {{C::a, 1}, {C::b, 1}, {C::c, 1}, {C::h, 1}, {C::far, 2}}};
  plan.levels[2] = {kLevelPosition, 0x3333, {{C::a, 5}, {C::far, 6}}};
  if (C::kPaged) plan.levels[0].weights[C::cyrillic] = 60;
  // Each entry is a character sequence followed by one weight list per level. "ch" has lists for
  // only two of the three levels, which tests the missing third one. The builder adds a closing
  // record to each group with the character's own level weights, so these three entries become
  // five records.
  plan.contractions = {
      {{C::c, C::h, C::a}, {{36}, {1}, {7}}},
      {{C::c, C::h}, {{35}, {1}}},
      {{C::far}, {{50, 51}, {2, 2}}},
  };
  return plan;
}

// The cast is unchecked, so V must be the variant the category was created for.
template <Variant V>
CollateData* DataOf(const CategoryPtr& category) {
  return static_cast<CollateCategory<V>*>(category.get())->block();
}

// What a failed load must leave: the built-in data, still safe to destroy.
template <Variant V>
void ExpectBuiltin(const CategoryPtr& category) {
  // Method and pointers are checked together because a half-finished load could leave the
  // collating method set without tables, or tables attached to a record still marked built in.
  const CollateData* d = DataOf<V>(category);
  EXPECT_STREQ(d->record.name, "POSIX");
  EXPECT_STREQ(d->record.description, "C/POSIX LC_COLLATE");
  EXPECT_EQ(d->record.builtinFlag, 1);
  EXPECT_EQ(d->header.level_count, 0);
  EXPECT_EQ(d->defaults.method, kMethodCharacter);
  EXPECT_EQ(d->last_set.method, kMethodCharacter);
  EXPECT_EQ(d->tables, nullptr);
  for (const void* table : d->level_tables) EXPECT_EQ(table, nullptr);
  EXPECT_EQ(d->contraction_table, nullptr);
}

// These helpers patch a payload in place. They index with at(), so a wrong offset throws and fails
// the test instead of writing outside the vector.
void Put8(std::vector<uint8_t>& bytes, size_t at, uint8_t v) { bytes.at(at) = v; }
// Stores the low byte first, as the payload does: 0x8005 becomes 05 80.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
  bytes.at(at) = static_cast<uint8_t>(v);
  bytes.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
// Low half first, so 0x10000 becomes 00 00 01 00.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  Put16(bytes, at, static_cast<uint16_t>(v));
  Put16(bytes, at + 2, static_cast<uint16_t>(v >> 16));
}

// Runs every test below once for each variant in AllVariants. The variant arrives as a type whose
// value member holds it, so it can serve as a template argument.
template <class T>
class CollateLoad : public ::testing::Test {
 protected:
  static constexpr Variant V = T::value;
  using C = Chars<V>;
  // Lifts an allocation limit even when a test ends early, so it cannot spill over into the next
  // test.
  void TearDown() override { host::StopFailingAllocations(); }
};
TYPED_TEST_SUITE(CollateLoad, AllVariants);

// Builds the sample plan, loads it and compares what was loaded with the plan in three steps: the
// header and settings, the weight entry of chosen characters at each level, and the contraction
// groups those entries lead to.
TYPED_TEST(CollateLoad, RoundTripKeepsHeaderWeightsAndGroups) {
  constexpr Variant V = TestFixture::V;
  using C = typename TestFixture::C;
  CollatePayloadLayout layout;
  std::vector<uint8_t> payload = BuildCollatePayload(V, SamplePlan<V>(), &layout);
  ASSERT_FALSE(payload.empty());
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kCollate, V, payload, &status);
  ASSERT_EQ(status, QXERR_OK);
  const CollateData* d = DataOf<V>(category);

  EXPECT_STREQ(d->record.name, "de_DE.ANSI@test");
  EXPECT_EQ(d->record.builtinFlag, 0);
  const CollateHeader& h = d->header;
  EXPECT_EQ(h.reserved, 0xBEEF);
  EXPECT_EQ(h.level_count, 3);
  EXPECT_EQ(h.level_flags[0], 0);
  EXPECT_EQ(h.level_flags[1], kLevelBackward);
  EXPECT_EQ(h.level_flags[2], kLevelPosition);
  // The header has slots for more levels than the plan uses, and an unused slot stays 0.
  EXPECT_EQ(h.level_flags[3], 0);
  EXPECT_EQ(h.level_fill[0], 0x1111);
  EXPECT_EQ(h.level_fill[2], 0x3333);
  EXPECT_EQ(h.first_char, 0x20);
  EXPECT_EQ(h.last_char, C::kPaged ? 0x9FFF : 0xFE);
  // "cha" is the longest sequence, far's two weights the longest expansion; five records:
  // cha, ch and c's own for c, far and far's own for far.
  EXPECT_EQ(h.max_contraction, 3);
  EXPECT_EQ(h.max_expansion, 2);
  // Bytes taken by one character or weight slot inside a contraction record.
  const size_t unit = C::kPaged ? 2 : 1;
  // Two count bytes, then 3 character slots, then 2 weight slots for each of 3 levels. That is 2 +
  // 9 = 11 bytes for Narrow and 2 + 18 = 20 for the others, so the five records take 55 or 100
  // bytes.
  EXPECT_EQ(h.record_size, 2 + (3 + 3 * 2) * unit);
  EXPECT_EQ(h.contraction_size, 5u * h.record_size);
  // The contraction table is the last part of the payload, so its end must be the payload's end.
  EXPECT_EQ(layout.contraction_table + h.contraction_size, payload.size());
  // A load fills both copies of the settings with the same values.
  for (const CollationSettings& s : {d->defaults, d->last_set}) {
    EXPECT_EQ(s.levels, 3);
    EXPECT_EQ(s.flags, 5);
    EXPECT_EQ(s.method, kMethodCollating);
  }

  struct WeightRow {
    uint16_t ch;
    uint16_t weights[3];
  };
  // An entry with bit 15 clear is the weight itself. With bit 15 set, the low bits are the record
  // number where the character's group starts: 0x8000 is record 0 (cha) and 0x8003 is record 3
  // (far). c has the index even at the third level, where the plan gives it no weight, because its
  // own weights moved into the group. z and absent have no weight anywhere and read as 0.
  std::vector<WeightRow> rows = {
      {C::a, {10, 1, 5}}, {C::b, {20, 1, 0}}, {C::h, {40, 1, 0}}, {C::z, {0, 0, 0}}, {C::absent, {0, 0, 0}},
      // c and far lead to their groups at every level.
      {C::c, {0x8000, 0x8000, 0x8000}}, {C::far, {0x8003, 0x8003, 0x8003}},
  };
  if (C::kPaged) rows.push_back({C::cyrillic, {60, 0, 0}});  // its page exists at level 0 only
  for (const WeightRow& row : rows) {
    for (size_t level = 0; level < 3; ++level) {
      SCOPED_TRACE(testing::Message() << "character " << row.ch << ", level " << level);
      EXPECT_EQ(WeightEntry<V>(*d, level, row.ch), row.weights[level]);
    }
  }

  // One record holds the weights of all levels, so the entry of any level leads to the same group.
  // This uses level 0, and the lookup of far below uses level 1.
  ContractionRecord<V> cha = ContractionGroup<V>(*d, WeightEntry<V>(*d, 0, C::c));
  EXPECT_EQ(cha.char_count(), 3);
  EXPECT_EQ(cha.weight_count(), 1);
  EXPECT_EQ(cha.Char(0), C::c);
  EXPECT_EQ(cha.Char(1), C::h);
  EXPECT_EQ(cha.Char(2), C::a);
  EXPECT_EQ(cha.Weight(0, 0), 36);
  EXPECT_EQ(cha.Weight(1, 0), 1);
  EXPECT_EQ(cha.Weight(2, 0), 7);
  // "cha" has one weight per level, so the second slot, there because of far, is 0.
  EXPECT_EQ(cha.Weight(0, 1), 0);
  // Next() steps to the following record. The longer "cha" comes before "ch", so a search from the
  // start of the group meets the longest match first.
  ContractionRecord<V> ch = cha.Next();
  EXPECT_EQ(ch.char_count(), 2);
  EXPECT_EQ(ch.Char(2), 0);
  EXPECT_EQ(ch.Weight(0, 0), 35);
  EXPECT_EQ(ch.Weight(2, 0), 0);  // a level the sequence was not given weighs nothing
  // A character count of 0 marks the end of a group and carries c's own weights, 30, 1 and 0 from
  // the three levels. The next record would already belong to far.
  ContractionRecord<V> c_alone = ch.Next();
  EXPECT_EQ(c_alone.char_count(), 0);
  EXPECT_EQ(c_alone.Weight(0, 0), 30);
  EXPECT_EQ(c_alone.Weight(1, 0), 1);
  EXPECT_EQ(c_alone.Weight(2, 0), 0);

  ContractionRecord<V> far = ContractionGroup<V>(*d, WeightEntry<V>(*d, 1, C::far));
  EXPECT_EQ(far.char_count(), 1);
  EXPECT_EQ(far.weight_count(), 2);
  EXPECT_EQ(far.Char(0), C::far);
  EXPECT_EQ(far.Weight(0, 0), 50);
  EXPECT_EQ(far.Weight(0, 1), 51);
  EXPECT_EQ(far.Weight(1, 1), 2);
  // The closing record of far keeps the single weights from the levels, 50 and 6 here, and not the
  // expansion 50, 51 of the record before it.
  ContractionRecord<V> far_alone = far.Next();
  EXPECT_EQ(far_alone.char_count(), 0);
  EXPECT_EQ(far_alone.Weight(0, 0), 50);
  EXPECT_EQ(far_alone.Weight(2, 0), 6);
}

TYPED_TEST(CollateLoad, LevelsWithoutContractionsNeedNoTable) {
  constexpr Variant V = TestFixture::V;
  CollatePlan plan = SamplePlan<V>();
  plan.contractions.clear();
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kCollate, V, BuildCollatePayload(V, plan), &status);
  ASSERT_EQ(status, QXERR_OK);
  const CollateData* d = DataOf<V>(category);
  EXPECT_EQ(d->header.contraction_size, 0u);
  EXPECT_EQ(d->contraction_table, nullptr);
  // With no group to lead to, c's entry is its plain weight again instead of 0x8000.
  EXPECT_EQ(WeightEntry<V>(*d, 0, 'c'), 30);
}

// A payload without levels keeps the character compare, whatever range its header names.
TYPED_TEST(CollateLoad, NoLevelsKeepsTheCharacterCompare) {
  constexpr Variant V = TestFixture::V;
  CollatePlan plan;
  // This range must not survive the load: the checks below expect the variant's full range, from 0
  // to 0xFF or 0xFFFF.
  plan.first_char = 0x20;
  plan.last_char = 0x7E;
  std::vector<uint8_t> payload = BuildCollatePayload(V, plan);
  ASSERT_EQ(payload.size(), 44u);  // the header and an empty module record
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kCollate, V, payload, &status);
  ASSERT_EQ(status, QXERR_OK);
  const CollateData* d = DataOf<V>(category);
  EXPECT_STREQ(d->record.name, "de_DE.ANSI@test");
  EXPECT_EQ(d->header.level_count, 0);
  EXPECT_EQ(d->header.first_char, 0);
  EXPECT_EQ(d->header.last_char, V == Variant::kNarrow ? 0xFF : 0xFFFF);
  for (const CollationSettings& s : {d->defaults, d->last_set}) {
    // The settings report one level although the header's level count is 0.
    EXPECT_EQ(s.levels, 1);
    EXPECT_EQ(s.flags, 5);
    EXPECT_EQ(s.method, kMethodCharacter);
  }
  EXPECT_EQ(d->tables, nullptr);
  EXPECT_EQ(d->contraction_table, nullptr);
}

// The module record behind a head without levels: the first module-name entry is kept for the
// locale to attach; a record that cannot be walked is refused and leaves the built-in data.
TYPED_TEST(CollateLoad, ModuleRecordNamesTheModuleOrIsRefused) {
  constexpr Variant V = TestFixture::V;
  // One entry of the module list: a 4-byte head with length and kind, then the data. The stored
  // length includes the head, so "icu.so" with its zero makes 4 + 7 = 11.
  struct Entry {
    int16_t length;  // 0: exactly its head and data
    uint16_t kind;
    std::string data;
  };
  struct Case {
    const char* what;
    // The entry count written to the record, given separately so that it can disagree with the
    // entries that follow.
    uint16_t count;
    std::vector<Entry> entries;
    // Added to the stated list size only; the bytes written stay the same.
    int32_t list_size_change;
    int32_t status;
    const char* module;
  };
  // The explicit length keeps the terminating zero in the string, since a name without one is
  // refused.
  const std::string name("icu.so\0", 7);
  // Three outcomes are told apart. A count of 0 loads without a module. A list that can be walked
  // but gives no module name before the count or the bytes run out is QXERR_EXTENSION_NOT_FOUND. A
  // bad entry length, a name without its zero or a list size beyond the file is
  // QXERR_CATEGORY_READ.
  const Case cases[] = {
      {"no entries", 0, {}, 0, QXERR_OK, nullptr},
      {"one module name", 1, {{0, 2, name}}, 0, QXERR_OK, "icu.so"},
      {"other kinds are skipped", 2, {{0, 1, "xyz"}, {0, 2, name}}, 0, QXERR_OK, "icu.so"},
      {"the first module name wins", 2, {{0, 2, name}, {0, 2, std::string("b.so\0", 5)}}, 0, QXERR_OK, "icu.so"},
      {"padding after the name", 1, {{16, 2, std::string("a.so\0\0\0\0\0\0\0\0", 12)}}, 0, QXERR_OK, "a.so"},
      {"the count ends the walk", 1, {{0, 1, "x"}, {0, 2, name}}, 0, QXERR_EXTENSION_NOT_FOUND, nullptr},
      {"no module-name entry", 1, {{0, 1, "x"}}, 0, QXERR_EXTENSION_NOT_FOUND, nullptr},
      {"a count beyond the list", 5, {{0, 1, "x"}}, 0, QXERR_EXTENSION_NOT_FOUND, nullptr},
      {"an empty list", 1, {}, 0, QXERR_EXTENSION_NOT_FOUND, nullptr},
      {"an entry shorter than its head", 1, {{2, 2, name}}, 0, QXERR_CATEGORY_READ, nullptr},
      {"a negative length", 2, {{-8, 1, "xxxx"}, {0, 2, name}}, 0, QXERR_CATEGORY_READ, nullptr},
      {"an entry past the list", 1, {{40, 2, name}}, 0, QXERR_CATEGORY_READ, nullptr},
      {"an unterminated name", 1, {{0, 2, "icu.so"}}, 0, QXERR_CATEGORY_READ, nullptr},
      {"a list larger than the file", 1, {{0, 2, name}}, 1, QXERR_CATEGORY_READ, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> payload = BuildCollatePayload(V, CollatePlan{});
    // Drops the empty module record the builder wrote, so that a hand-made one can take its place.
    payload.resize(kCollateHeaderSize);
    std::vector<uint8_t> list;
    for (const Entry& e : c.entries) {
      // A negative length goes through uint16_t and is stored as its 16-bit pattern, -8 as 0xFFF8.
      size_t length = e.length != 0 ? static_cast<uint16_t>(e.length) : 4 + e.data.size();
      size_t start = list.size();
      list.resize(start + 4);
      Put16(list, start, static_cast<uint16_t>(length));
      Put16(list, start + 2, e.kind);
      list.insert(list.end(), e.data.begin(), e.data.end());
      // Cuts the entry to its stated length when that is shorter than what was written: length 2
      // leaves only the length field. A longer one such as 40 is not padded, so it reaches past
      // the end of the list.
      if (e.length > 0 && static_cast<size_t>(e.length) <= list.size() - start) list.resize(start + e.length);
    }
    payload.resize(kCollateHeaderSize + 4);
    Put16(payload, kCollateHeaderSize, c.count);
    Put16(payload, kCollateHeaderSize + 2, static_cast<uint16_t>(list.size() + c.list_size_change));
    payload.insert(payload.end(), list.begin(), list.end());
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kCollate, V, payload, &status);
    ASSERT_EQ(status, c.status);
    if (status != QXERR_OK) {
      ExpectBuiltin<V>(category);
      continue;
    }
    const char* module = category->ExtensionModuleName();
    if (c.module == nullptr) {
      EXPECT_EQ(module, nullptr);
    } else {
      ASSERT_NE(module, nullptr);
      EXPECT_STREQ(module, c.module);
    }
    EXPECT_EQ(DataOf<V>(category)->defaults.method, kMethodCharacter);
  }
}

// The writer's module record reads back as the module it names; what it cannot store it refuses.
TYPED_TEST(CollateLoad, WrittenModuleRecordRoundTrips) {
  constexpr Variant V = TestFixture::V;
  CollatePlan plan;
  plan.extension_module = "qxw32-icu-collate.so";
  std::vector<uint8_t> payload = BuildCollatePayload(V, plan);
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kCollate, V, payload, &status);
  ASSERT_EQ(status, QXERR_OK);
  ASSERT_NE(category->ExtensionModuleName(), nullptr);
  EXPECT_STREQ(category->ExtensionModuleName(), "qxw32-icu-collate.so");

  // The module record belongs to payloads without levels, so a plan asking for both cannot be
  // stored.
  CollatePlan with_levels = SamplePlan<V>();
  with_levels.extension_module = "x.so";
  EXPECT_TRUE(BuildCollatePayload(V, with_levels).empty());
  // Checks both sides of the limit: one character too many is refused, and after pop_back the
  // longest allowed name is accepted.
  CollatePlan too_long;
  too_long.extension_module = std::string(writer::kMaxExtensionModuleName + 1, 'm');
  EXPECT_TRUE(BuildCollatePayload(V, too_long).empty());
  too_long.extension_module.pop_back();
  EXPECT_FALSE(BuildCollatePayload(V, too_long).empty());
  CollatePlan with_zero;
  // The name is stored zero-terminated, so one with a zero inside would read back as just "a".
  with_zero.extension_module = std::string("a\0b", 3);
  EXPECT_TRUE(BuildCollatePayload(V, with_zero).empty());
}

// The flag byte of a file cannot make loaded tables look built in (they would never be freed).
TYPED_TEST(CollateLoad, LoadedTablesAreOwnedWhateverTheRecordSays) {
  constexpr Variant V = TestFixture::V;
  std::vector<uint8_t> payload = BuildCollatePayload(V, SamplePlan<V>());
  QXCategoryRecord record = RecordFor(payload.size());
  record.builtinFlag = 1;
  int32_t status = -1;
  // The arguments after status are the sized flag, the number of payload bytes to offer (SIZE_MAX
  // for all of them) and the record to use in place of the default one.
  CategoryPtr category = LoadCategory(kCollate, V, payload, &status, true, SIZE_MAX, &record);
  ASSERT_EQ(status, QXERR_OK);
  EXPECT_EQ(DataOf<V>(category)->record.builtinFlag, 0);
}

TYPED_TEST(CollateLoad, SecondLoadReplacesTheFirst) {
  constexpr Variant V = TestFixture::V;
  std::vector<uint8_t> first = BuildCollatePayload(V, SamplePlan<V>());
  // The second plan has no contractions, so a contraction table still attached after the second
  // load could only be left over from the first.
  CollatePlan plan;
  plan.levels.resize(1);
  plan.levels[0].weights = {{'a', 7}};
  std::vector<uint8_t> second = BuildCollatePayload(V, plan);
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kCollate, V, first, &status);
  ASSERT_EQ(status, QXERR_OK);
  // Load is called directly here because the same category must be loaded twice, while
  // LoadCategory hands back a new one for each call.
  MemoryStream stream(second.data(), second.size());
  ASSERT_EQ(category->Load(stream, RecordFor(second.size(), "second")), QXERR_OK);
  const CollateData* d = DataOf<V>(category);
  EXPECT_STREQ(d->record.name, "second");
  EXPECT_EQ(d->header.level_count, 1);
  EXPECT_EQ(WeightEntry<V>(*d, 0, 'a'), 7);
  EXPECT_EQ(d->contraction_table, nullptr);
}

// One way to damage the sample payload and the status its load must return. The edit finds its
// place through the layout, so one row suits variants with different record sizes.
struct Corruption {
  const char* what;
  std::function<void(std::vector<uint8_t>&, const CollatePayloadLayout&)> apply;
  int32_t status;
  // Set for rows that edit page maps, which the Narrow payload does not have.
  bool paged_only = false;
};

// Offsets of the sample's records: record i of the contraction table.
size_t RecordAt(const CollatePayloadLayout& layout, size_t i) {
  // The first byte of a record is its character count and the second its weight count, which is
  // why some rows write at this offset and others one past it.
  return layout.contraction_table + i * layout.record_size;
}

const std::vector<Corruption>& Corruptions() {
  using namespace writer;
  // The numbers follow from the sample's five records, 0 to 4. Index 0x8005 names record 5, the
  // first one past the end. Record 4 is far's closing record, so giving it a character count of 1
  // leaves the last group without an end. Four characters exceed the 3 slots of a record, and
  // three weights exceed its 2. Index 0x8001 starts at "ch" and still reaches c's closing record,
  // so that load succeeds.
  static const std::vector<Corruption> rows = {
      {"nine levels", [](auto& p, auto&) { Put16(p, kCollateLevelCountAt, 9); }, QXERR_CATEGORY_READ},
      {"contraction table above 65535 bytes", [](auto& p, auto&) { Put32(p, kCollateContractionSizeAt, 0x10000); },
       QXERR_NO_MEMORY},
      {"entries index groups of an empty table", [](auto& p, auto&) { Put32(p, kCollateContractionSizeAt, 0); },
       QXERR_CATEGORY_READ},
      {"contraction table longer than the file", [](auto& p, auto& l) {
         Put32(p, kCollateContractionSizeAt, static_cast<uint32_t>(l.contraction_size + 1)); },
       QXERR_CATEGORY_READ},
      {"record size 1", [](auto& p, auto&) { Put16(p, kCollateRecordSizeAt, 1); }, QXERR_CATEGORY_READ},
      {"record size one short of its slots", [](auto& p, auto& l) {
         // One byte less than the counts need: 10 instead of 11 for Narrow, 19 instead of 20
         // otherwise.
         Put16(p, kCollateRecordSizeAt, static_cast<uint16_t>(l.record_size - 1)); },
       QXERR_CATEGORY_READ},
      {"no weight slot", [](auto& p, auto&) { Put8(p, kCollateMaxExpansionAt, 0); }, QXERR_CATEGORY_READ},
      {"more character slots than a record holds", [](auto& p, auto&) { Put8(p, kCollateMaxContractionAt, 4); },
       QXERR_CATEGORY_READ},
      {"group index at the table's end", [](auto& p, auto& l) { Put16(p, l.EntryOffset(0, 'a'), 0x8005); },
       QXERR_CATEGORY_READ},
      {"group index far beyond the table", [](auto& p, auto& l) { Put16(p, l.EntryOffset(2, 'b'), 0xFFFF); },
       QXERR_CATEGORY_READ},
      {"last group without an end record", [](auto& p, auto& l) { Put8(p, RecordAt(l, 4), 1); },
       QXERR_CATEGORY_READ},
      {"sequence longer than its slots", [](auto& p, auto& l) { Put8(p, RecordAt(l, 0), 4); },
       QXERR_CATEGORY_READ},
      {"sequence without weights", [](auto& p, auto& l) { Put8(p, RecordAt(l, 1) + 1, 0); },
       QXERR_CATEGORY_READ},
      {"sequence with more weights than slots", [](auto& p, auto& l) { Put8(p, RecordAt(l, 3) + 1, 3); },
       QXERR_CATEGORY_READ},
      // The rest of a group that still ends is itself a whole group.
      {"entry indexing a group's middle", [](auto& p, auto& l) { Put16(p, l.EntryOffset(1, 'a'), 0x8001); },
       QXERR_OK},
      {"page map count above its bits", [](auto& p, auto&) { p.at(kCollateTablesAt + 34) += 1; },
       QXERR_CATEGORY_READ, true},
      {"page map count below its bits", [](auto& p, auto&) { p.at(kCollateTablesAt) -= 1; }, QXERR_CATEGORY_READ,
       true},
  };
  return rows;
}

TYPED_TEST(CollateLoad, MalformedPayloadsAreRefusedAndLeaveTheBuiltinData) {
  constexpr Variant V = TestFixture::V;
  CollatePayloadLayout layout;
  const std::vector<uint8_t> good = BuildCollatePayload(V, SamplePlan<V>(), &layout);
  ASSERT_FALSE(good.empty());
  for (const Corruption& row : Corruptions()) {
    if (row.paged_only && V == Variant::kNarrow) continue;
    SCOPED_TRACE(row.what);
    // Each row damages a fresh copy, so that only its own edit can cause the refusal.
    std::vector<uint8_t> payload = good;
    row.apply(payload, layout);
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kCollate, V, payload, &status);
    EXPECT_EQ(status, row.status);
    if (row.status != QXERR_OK) ExpectBuiltin<V>(category);
  }
}

// Every prefix of a payload: a short header is a library read failure, anything short after it a
// category read failure.
TYPED_TEST(CollateLoad, EveryTruncationIsRefused) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = BuildCollatePayload(V, SamplePlan<V>());
  // Every length is tried with the sized flag set and clear, and both must give the same status.
  for (bool sized : {true, false}) {
    for (size_t length = 0; length < payload.size(); ++length) {
      SCOPED_TRACE(testing::Message() << "first " << length << " bytes, sized " << sized);
      int32_t status = -1;
      CategoryPtr category = LoadCategory(kCollate, V, payload, &status, sized, length);
      ASSERT_EQ(status, length < kCollateHeaderSize ? QXERR_LIBRARY_READ : QXERR_CATEGORY_READ);
      ExpectBuiltin<V>(category);
    }
  }
}

// Without levels only the module record's entry count is read after the header.
TYPED_TEST(CollateLoad, TruncatedCharacterComparePayload) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = BuildCollatePayload(V, CollatePlan{});
  // The full length is included, so the last turn loads the whole payload.
  for (size_t length = 0; length <= payload.size(); ++length) {
    SCOPED_TRACE(testing::Message() << "first " << length << " bytes");
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kCollate, V, payload, &status, true, length);
    // The header takes 40 bytes and the entry count the next 2. With 40 or 41 bytes the count is
    // cut off; from 42 on the load succeeds, since a count of 0 means the list size after it is
    // not needed.
    int32_t expected = length < 40 ? QXERR_LIBRARY_READ : length < 42 ? QXERR_CATEGORY_READ : QXERR_OK;
    EXPECT_EQ(status, expected);
  }
}

// Repeats the load with 0, 1, 2 and so on allocations allowed until it succeeds, so each
// allocation in Load gets its turn to fail.
TYPED_TEST(CollateLoad, AllocationFailuresGiveNoMemoryAndLeaveTheBuiltinData) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = BuildCollatePayload(V, SamplePlan<V>());
  int failures = 0;
  for (long allowed = 0;; ++allowed) {
    // Stops the loop if the load fails for some other reason, which no number of allowed
    // allocations would cure.
    ASSERT_LT(allowed, 16) << "the load never succeeds";
    // The category is created before the limit is set, so that only the allocations of Load count
    // against it.
    CategoryPtr category(CreateBuiltinCategory(kCollate, V));
    ASSERT_NE(category, nullptr);
    MemoryStream stream(payload.data(), payload.size());
    host::FailAllocationAfter(allowed);
    int32_t status = category->Load(stream, RecordFor(payload.size()));
    host::StopFailingAllocations();
    if (status == QXERR_OK) {
      EXPECT_EQ(WeightEntry<V>(*DataOf<V>(category), 0, 'a'), 10);
      break;
    }
    SCOPED_TRACE(testing::Message() << allowed << " allocations allowed");
    EXPECT_EQ(status, QXERR_NO_MEMORY);
    ExpectBuiltin<V>(category);
    ++failures;
  }
  // With 0 allowed the first allocation fails, with 1 the second, and with 2 the load succeeds. A
  // further allocation in Load changes this number.
  EXPECT_EQ(failures, 2);  // the weight tables and the contraction table
}

// The three payloads travel through a library file and an open, which publishes the loaded
// collation's defaults to the locale.
class TablesThroughALibrary : public test_support::ClientTest {
 protected:
  // Holds the library file that each turn of the test writes under the same name.
  test_support::TempDir dir_;
};

TEST_F(TablesThroughALibrary, OpenLoadsCollateCtypeAndSoundex) {
  for (Variant v : {Variant::kNarrow, Variant::kWide, Variant::kMulti}) {
    SCOPED_TRACE(test_support::VariantName(v));
    CollatePlan collate;
    collate.levels.resize(2);
    collate.levels[0].weights = {{'a', 2}, {'b', 1}};
    // "ch" has a weight at the first level only, although the plan has two levels.
    collate.contractions = {{{'c', 'h'}, {{3}}}};
    writer::CtypePlan ctype;
    ctype.class_names = {"alpha"};
    ctype.class_values = {{'a', 1}};
    ctype.translations = {{"toupper", {{'a', 'A'}}, {}}};
    writer::SoundexPlan soundex{{{'b', 1}}};
    writer::LocalePlan locale = test_support::Locale("xx_XX.TEST", v);
    locale.categories[kCollate] = {{"xx_XX.TEST", "tables", 1, 0, BuildCollatePayload(v, collate)}};
    locale.categories[kCtype] = {{"xx_XX.TEST", "classes", 1, 0, writer::BuildCtypePayload(v, ctype)}};
    locale.categories[kSoundex] = {{"xx_XX.TEST", "codes", 1, 0, writer::BuildSoundexPayload(v, soundex)}};
    writer::LibraryPlan library;
    library.locales.push_back(locale);
    std::string path = dir_.Write("tables.qxl", writer::BuildLibrary(library));
    ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);

    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_COLLATE | QXC_CTYPE | QXC_soundex, "xx_XX.TEST"), QXERR_OK);
    TLocale* l = ToTLocale(h);
    for (int index : {kCollate, kCtype, kSoundex}) {
      Category* category = l->categories[index];
      ASSERT_NE(category, nullptr);
      EXPECT_STREQ(category->GetName(), "xx_XX.TEST");
      EXPECT_EQ(category->record()->builtinFlag, 0);
      // The locale's data entry must match what the category itself reports, so both lead to the
      // same loaded tables.
      EXPECT_EQ(l->category_data[index], category->data());
    }
    // The levels, flags and method from the collation's defaults, in that order; the 2 is the
    // plan's level count.
    EXPECT_EQ(l->collation_info[0], 2);
    EXPECT_EQ(l->collation_info[1], 5);
    EXPECT_EQ(l->collation_info[2], kMethodCollating);
    // Starting values that differ from the expected results, so a call that leaves them alone
    // cannot pass.
    unsigned short first = 1, last = 0;
    ASSERT_EQ(QX_CollationChars(h, &first, &last), QXERR_OK);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, v == Variant::kNarrow ? 0xFF : 0xFFFF);
    l->closing = 1;
    ASSERT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
}

// The builder reports a plan it cannot store by returning an empty vector, not by writing a
// cut-down payload.
TEST(CollatePayload, UnstorablePlansGiveNothing) {
  struct Row {
    const char* what;
    Variant variant;
    std::function<void(CollatePlan&)> change;
  };
  // Bit 15 marks a group index, so a weight of 0x8000 would read back as group 0. Narrow records
  // have one byte for each character and weight, which 0x100 does not fit.
  const Row rows[] = {
      {"nine levels", Variant::kWide, [](CollatePlan& s) { s.levels.resize(9); }},
      {"contractions without levels", Variant::kWide, [](CollatePlan& s) { s.contractions = {{{'a'}, {}}}; }},
      {"weight with bit 15", Variant::kWide, [](CollatePlan& s) { s.levels = {{0, 0, {{'a', 0x8000}}}}; }},
      {"Narrow character above 0xFF", Variant::kNarrow, [](CollatePlan& s) { s.levels = {{0, 0, {{0x100, 1}}}}; }},
      {"Narrow weight above 0xFF", Variant::kNarrow, [](CollatePlan& s) { s.levels = {{0, 0, {{'a', 0x100}}}}; }},
      {"sequence without characters", Variant::kWide, [](CollatePlan& s) {
         s.levels.resize(1);
         s.contractions = {{{}, {{1}}}};
       }},
      {"more weight levels than levels", Variant::kWide, [](CollatePlan& s) {
         s.levels.resize(1);
         s.contractions = {{{'a', 'b'}, {{1}, {2}}}};
       }},
      // 3 levels of 255 weight slots make 1534-byte Wide records: 22 groups of two records pass
      // 65535 bytes.
      {"contraction table above 65535 bytes", Variant::kWide, [](CollatePlan& s) {
         // A record is 2 + (1 + 3 * 255) * 2 = 1534 bytes. The 22 characters from 0x100 to 0x115
         // give 44 records, or 67496 bytes; 21 characters would give 64428 and stay under the
         // limit.
         s.levels.resize(3);
         for (uint16_t ch = 0x100; ch < 0x116; ++ch) s.contractions.push_back({{ch}, {std::vector<uint16_t>(255, 1)}});
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new plan for each row keeps one row's change from making the next one fail.
    CollatePlan plan;
    row.change(plan);
    EXPECT_TRUE(BuildCollatePayload(row.variant, plan).empty());
  }
}

}  // namespace
}  // namespace qxw32
