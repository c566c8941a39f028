// The soundex payload: what the builder writes, and Load of every variant from good and broken
// payloads.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ctype/soundex_category.h"
#include "library/writer/byte_writer.h"
#include "library/writer/soundex_payload.h"
#include "payload_load_support.h"

namespace qxw32 {
namespace {

using test_support::AllVariants;
using test_support::CategoryPtr;
using test_support::LoadCategory;
using test_support::RecordFor;
using writer::BuildSoundexPayload;
using writer::SoundexPlan;

// V must be the variant the category was created for, as the downcast is unchecked. The result is
// reached through the category, which the caller must keep alive.
template <Variant V>
SoundexData<V>* DataOf(const CategoryPtr& category) {
  return static_cast<SoundexCategory<V>*>(category.get())->block();
}

// Paged variants take the page from the high byte and the place from the low one, so 0x4E00 reads
// entry 0 of page 0x4E; Narrow uses the low byte alone. The table is not checked for null, so a
// category with its built-in data must not come here.
template <Variant V>
uint8_t CodeOf(const SoundexData<V>& d, uint16_t ch) {
  if constexpr (VariantTraits<V>::kPaged) {
    return d.code_table[ch >> 8][ch & 0xFF];
  } else {
    return d.code_table[ch & 0xFF];
  }
}

template <Variant V>
void ExpectBuiltin(const CategoryPtr& category) {
  const SoundexData<V>* d = DataOf<V>(category);
  EXPECT_STREQ(d->record.name, "POSIX");
  EXPECT_STREQ(d->record.description, "C/POSIX LC_soundex");
  EXPECT_EQ(d->code_table, nullptr);
}

// Codes in page 0 and, for the paged variants, in pages 4 and 0x4E.
template <Variant V>
SoundexPlan SamplePlan() {
  SoundexPlan plan;
  plan.codes = {{'b', 1}, {'c', 2}, {'d', 3}, {'r', 6}, {0xE7, 2}, {0xFF, 9}};
  // Narrow has no room for characters above 0xFF, and the builder returns an empty payload for a
  // plan that has one.
  if (V != Variant::kNarrow) plan.codes.insert({{0x0431, 1}, {0x4E00, 7}, {0x4EFF, 8}});
  return plan;
}

// A page map with the first `pages` pages present, and their code bytes.
std::vector<uint8_t> PagedPayload(int pages) {
  writer::ByteWriter out;
  out.U16(static_cast<uint16_t>(pages));
  uint8_t bits[32] = {};
  // Page p is bit p & 7 of byte p >> 3, so page 10 sets bit 2 of byte 1.
  for (int p = 0; p < pages; ++p) bits[p >> 3] |= static_cast<uint8_t>(1u << (p & 7));
  out.Bytes(bits, sizeof(bits));
  for (int p = 0; p < pages; ++p) {
    // Each page is filled with its own number, so a code read back tells which page it came from.
    for (int low = 0; low < 256; ++low) out.U8(static_cast<uint8_t>(p));
  }
  return out.bytes();
}

template <class T>
class SoundexLoad : public ::testing::Test {
 protected:
  static constexpr Variant V = T::value;
  static constexpr bool kPaged = V != Variant::kNarrow;
  // Runs even when an assertion ends a test early, so a forced allocation failure cannot reach the
  // next test.
  void TearDown() override { host::StopFailingAllocations(); }
};
TYPED_TEST_SUITE(SoundexLoad, AllVariants);

TYPED_TEST(SoundexLoad, RoundTripKeepsEveryCode) {
  constexpr Variant V = TestFixture::V;
  std::vector<uint8_t> payload = BuildSoundexPayload(V, SamplePlan<V>());
  // Narrow: the flat table; paged: the map and pages 0, 4 and 0x4E.
  ASSERT_EQ(payload.size(), TestFixture::kPaged ? 34u + 3 * 256 : 256u);
  QXCategoryRecord record = RecordFor(payload.size());
  record.builtinFlag = 1;  // the table is the category's whatever the file says
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kSoundex, V, payload, &status, true, SIZE_MAX, &record);
  ASSERT_EQ(status, QXERR_OK);
  const SoundexData<V>* d = DataOf<V>(category);
  EXPECT_STREQ(d->record.name, "de_DE.ANSI@test");
  EXPECT_EQ(d->record.builtinFlag, 0);
  ASSERT_NE(d->code_table, nullptr);
  struct Row {
    uint16_t ch;
    uint8_t code;
  };
  std::vector<Row> rows = {{'a', 0}, {'b', 1}, {'c', 2}, {'d', 3}, {'r', 6}, {0xE7, 2}, {0xFF, 9}, {0, 0}};
  if (TestFixture::kPaged) {
    // 0x0430 shares a stored page with 0x0431 but has no code; 0x4F00 and 0xFFFF lie in pages the
    // payload lacks. All three must read as 0.
    rows.insert(rows.end(), {{0x0431, 1}, {0x0430, 0}, {0x4E00, 7}, {0x4EFF, 8}, {0x4F00, 0}, {0xFFFF, 0}});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "character " << row.ch);
    EXPECT_EQ(CodeOf<V>(*d, row.ch), row.code);
  }
}

TYPED_TEST(SoundexLoad, SecondLoadReplacesTheTable) {
  constexpr Variant V = TestFixture::V;
  std::vector<uint8_t> first = BuildSoundexPayload(V, SamplePlan<V>());
  std::vector<uint8_t> second = BuildSoundexPayload(V, SoundexPlan{{{'b', 4}}});
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kSoundex, V, first, &status);
  ASSERT_EQ(status, QXERR_OK);
  MemoryStream stream(second.data(), second.size());
  ASSERT_EQ(category->Load(stream, RecordFor(second.size(), "second")), QXERR_OK);
  const SoundexData<V>* d = DataOf<V>(category);
  EXPECT_STREQ(d->record.name, "second");
  EXPECT_EQ(CodeOf<V>(*d, 'b'), 4);
  // The first table gave c the code 2, so 0 here shows that the tables are not merged.
  EXPECT_EQ(CodeOf<V>(*d, 'c'), 0);
}

template <Variant V>
void CheckPageCountLimit() {
  struct Row {
    int pages;
    int32_t status;
  };
  // 62 pages are the most that load; 63 is the first count refused and 256 fills the whole map.
  for (const Row& row : {Row{62, QXERR_OK}, Row{63, QXERR_NO_MEMORY}, Row{256, QXERR_NO_MEMORY}}) {
    SCOPED_TRACE(testing::Message() << row.pages << " pages");
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kSoundex, V, PagedPayload(row.pages), &status);
    EXPECT_EQ(status, row.status);
    if (row.status == QXERR_OK) {
      // 0x3DFF is the last character of page 61, the last one present, and 0x3E00 the first of
      // page 62, which is absent.
      EXPECT_EQ(CodeOf<V>(*DataOf<V>(category), 0x3DFF), 61);
      EXPECT_EQ(CodeOf<V>(*DataOf<V>(category), 0x3E00), 0);
    } else {
      ExpectBuiltin<V>(category);
    }
  }
}

template <Variant V>
void CheckMiscountedPageMap() {
  for (int delta : {-1, 1}) {
    SCOPED_TRACE(testing::Message() << "count off by " << delta);
    std::vector<uint8_t> payload = PagedPayload(3);
    payload[0] = static_cast<uint8_t>(payload[0] + delta);
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kSoundex, V, payload, &status);
    EXPECT_EQ(status, QXERR_CATEGORY_READ);
    ExpectBuiltin<V>(category);
  }
}

// Narrow is left out here and in the next test because its payload is a flat table without a page
// map.
TEST(SoundexPages, PageCountLimit) {
  CheckPageCountLimit<Variant::kWide>();
  CheckPageCountLimit<Variant::kMulti>();
}

TEST(SoundexPages, PageMapWhoseCountDisagreesWithItsBits) {
  CheckMiscountedPageMap<Variant::kWide>();
  CheckMiscountedPageMap<Variant::kMulti>();
}

// A short Narrow table is a library read failure; anything short in a paged one a category read
// failure.
TYPED_TEST(SoundexLoad, EveryTruncationIsRefused) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = BuildSoundexPayload(V, SamplePlan<V>());
  for (bool sized : {true, false}) {
    // Stops one byte short of the whole payload, which would load: Narrow is cut at 0 to 255
    // bytes, the paged variants at 0 to 801.
    for (size_t length = 0; length < payload.size(); ++length) {
      SCOPED_TRACE(testing::Message() << "first " << length << " bytes, sized " << sized);
      int32_t status = -1;
      CategoryPtr category = LoadCategory(kSoundex, V, payload, &status, sized, length);
      ASSERT_EQ(status, TestFixture::kPaged ? QXERR_CATEGORY_READ : QXERR_LIBRARY_READ);
      ExpectBuiltin<V>(category);
    }
  }
}

TYPED_TEST(SoundexLoad, AllocationFailureGivesNoMemoryAndLeavesTheBuiltinData) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = BuildSoundexPayload(V, SamplePlan<V>());
  CategoryPtr category(CreateBuiltinCategory(kSoundex, V));
  ASSERT_NE(category, nullptr);
  MemoryStream failing(payload.data(), payload.size());
  // Armed only after the category and the stream exist, so that the failure falls on Load and not
  // on the setup.
  host::FailAllocationAfter(0);
  int32_t status = category->Load(failing, RecordFor(payload.size()));
  host::StopFailingAllocations();
  EXPECT_EQ(status, QXERR_NO_MEMORY);
  ExpectBuiltin<V>(category);
  // A fresh stream, since the failed Load may have read part of the other one.
  MemoryStream stream(payload.data(), payload.size());
  EXPECT_EQ(category->Load(stream, RecordFor(payload.size())), QXERR_OK);
}

TEST(SoundexPayload, UnstorablePlansGiveNothing) {
  EXPECT_TRUE(BuildSoundexPayload(Variant::kNarrow, SoundexPlan{{{0x100, 1}}}).empty());
  SoundexPlan many;
  // One code at the start of each of pages 0 to 62 makes 63 pages, one over the limit; erasing
  // 0x3E00 below brings it down to 62, which gives 34 + 15872 = 15906 bytes.
  for (int page = 0; page < 63; ++page) many.codes[static_cast<uint16_t>(page << 8)] = 1;
  EXPECT_TRUE(BuildSoundexPayload(Variant::kWide, many).empty());
  many.codes.erase(62 << 8);
  EXPECT_EQ(BuildSoundexPayload(Variant::kWide, many).size(), 34u + 62 * 256);
}

}  // namespace
}  // namespace qxw32
