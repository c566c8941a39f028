// The messages and userdef payloads: the builders, and Load of every variant.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ctype/messages_category.h"
#include "ctype/userdef_category.h"
#include "library/writer/messages_payload.h"
#include "payload_load_support.h"

namespace qxw32 {
namespace {

using test_support::AllVariants;
using test_support::CategoryPtr;
using test_support::Expected;
using test_support::LoadCategory;
using test_support::RecordFor;
using test_support::SlotString;
using writer::BuildMessagesPayload;
using writer::BuildUserdefPayload;
using writer::MessagesPlan;
using writer::SlotText;

TEST(MessagesPayloadLayout, FieldsSitAtTheirOffsets) {
  for (Variant variant : {Variant::kNarrow, Variant::kWide, Variant::kMulti}) {
    SCOPED_TRACE(test_support::VariantName(variant));
    // Narrow holds slots of 5, 5 and 32 bytes, 42 in all. Wide uses two-byte units and Multi gives
    // its one-byte units twice the room, so both take 84 bytes, but only Wide steps two bytes per
    // character. The X of POSIX, its fifth character, therefore sits at byte 14 in Narrow, 28 in
    // Wide and 24 in Multi.
    const bool narrow = variant == Variant::kNarrow;
    const size_t unit = variant == Variant::kWide ? 2 : 1;
    std::vector<uint8_t> p = BuildMessagesPayload(variant, MessagesPlan{});
    ASSERT_EQ(p.size(), narrow ? 42u : 84u);
    EXPECT_EQ(p[0], 'y');
    EXPECT_EQ(p[unit], 'Y');
    EXPECT_EQ(p[narrow ? 5 : 10], 'n');
    EXPECT_EQ(p[narrow ? 10 : 20], 'P');
    EXPECT_EQ(p[(narrow ? 10 : 20) + 4 * unit], 'X');
  }
}

// The typed tests below run once for each variant in AllVariants, with V taken from the tag. Block
// and Userdef downcast without a runtime check, so they may only be given a category of their own
// kind that was created for the same V.
template <class Tag>
class MessagesLoad : public ::testing::Test {
 protected:
  static constexpr Variant V = Tag::value;
  using Data = MessagesData<V>;

  // Runs even when an ASSERT has left the test early, so a failure mode cannot reach the next
  // test.
  void TearDown() override { host::StopFailingAllocations(); }

  static Data* Block(const CategoryPtr& c) { return static_cast<MessagesCategory<V>*>(c.get())->block(); }
  static QXUserDefData* Userdef(const CategoryPtr& c) {
    return static_cast<UserdefCategory<V>*>(c.get())->block();
  }
  // The packed block's pointer is unaligned, so it is read by value rather than bound.
  static const void* Payload(const CategoryPtr& c) { return Userdef(c)->payload; }
};

TYPED_TEST_SUITE(MessagesLoad, AllVariants);

TYPED_TEST(MessagesLoad, MessagesRoundTrip) {
  constexpr Variant V = TestFixture::V;
  MessagesPlan plan;
  plan.yes_characters = std::string(SlotUnits<V>(5) - 1, 'j');  // fills its slot
  // Wide gets Cyrillic letters, the others a byte above 0x7F. That byte must come back as U+00E9
  // below, which a sign-extended char would not give.
  plan.no_characters = V == Variant::kWide ? SlotText(u"\u0438\u041D") : SlotText("nN\xE9");
  plan.message_name = std::string(SlotUnits<V>(32) - 1, 'm');
  std::vector<uint8_t> payload = BuildMessagesPayload(V, plan);
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kMessages, V, payload, &status);
  ASSERT_EQ(status, QXERR_OK);
  const auto& d = *TestFixture::Block(category);
  EXPECT_EQ(SlotString(d.yes_characters), Expected<V>(plan.yes_characters));
  EXPECT_EQ(SlotString(d.no_characters), V == Variant::kWide ? u"\u0438\u041D" : u"nN\u00E9");
  EXPECT_EQ(SlotString(d.message_name), Expected<V>(plan.message_name));
  // The record passed to Load must end up in the block byte for byte, so it is compared as raw
  // memory.
  QXCategoryRecord record = RecordFor(payload.size());
  EXPECT_EQ(std::memcmp(&d.record, &record, sizeof(record)), 0);
  EXPECT_STREQ(category->GetName(), "de_DE.ANSI@test");
}

TYPED_TEST(MessagesLoad, MessagesUnterminatedSlotsAreTerminatedInPlace) {
  constexpr Variant V = TestFixture::V;
  // With nothing but 'A' bytes no slot has a terminator, so Load has to overwrite the last unit of
  // each one. In Narrow that leaves 4 characters of 5 and 31 of 32. In Wide two 0x41 bytes pair up
  // into the single unit U+4141.
  std::vector<uint8_t> payload(BuildMessagesPayload(V, MessagesPlan{}).size(), 'A');
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kMessages, V, payload, &status);
  ASSERT_EQ(status, QXERR_OK);
  const auto& d = *TestFixture::Block(category);
  const char16_t a = V == Variant::kWide ? u'\u4141' : u'A';
  EXPECT_EQ(SlotString(d.yes_characters), std::u16string(SlotUnits<V>(5) - 1, a));
  EXPECT_EQ(SlotString(d.no_characters), std::u16string(SlotUnits<V>(5) - 1, a));
  EXPECT_EQ(SlotString(d.message_name), std::u16string(SlotUnits<V>(32) - 1, a));
}

TYPED_TEST(MessagesLoad, MessagesShortReadKeepsTheBlock) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = BuildMessagesPayload(V, MessagesPlan{"jJ", "nN", "de"});
  // An untouched built-in category serves as the reference for what a failed load must leave
  // behind.
  CategoryPtr builtin(CreateBuiltinCategory(kMessages, V));
  ASSERT_NE(builtin, nullptr);
  for (size_t length = 0; length < payload.size(); ++length) {
    SCOPED_TRACE(testing::Message() << "length " << length);
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kMessages, V, payload, &status, true, length);
    ASSERT_EQ(status, QXERR_LIBRARY_READ);
    // Compares the whole block, record included, so bytes from a partial read cannot go unnoticed.
    ASSERT_EQ(std::memcmp(category->data(), builtin->data(), sizeof(MessagesData<V>)), 0);
  }
}

TYPED_TEST(MessagesLoad, UserdefRoundTrip) {
  constexpr Variant V = TestFixture::V;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"empty", {}},
               {"one byte", {0x00}},
               {"binary", {0xFF, 0x00, 0x41, 0x80, 0x00, 0x00, 0x7F}},
               {"large", std::vector<uint8_t>(70000, 0xA5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> payload = BuildUserdefPayload(c.bytes);
    // The userdef payload is the caller's bytes as they are: the builder adds no header or
    // padding.
    ASSERT_EQ(payload, c.bytes);
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kUserdef, V, payload, &status);
    ASSERT_EQ(status, QXERR_OK);
    const QXUserDefData& d = *TestFixture::Userdef(category);
    // Even an empty payload has a block of its own, so a loaded payload is never null.
    const void* bytes = TestFixture::Payload(category);
    ASSERT_NE(bytes, nullptr);
    // The record size counts the 70 bytes of the record itself, so one payload byte gives 71 and
    // an empty payload 70. The braces make a copy, because EXPECT_EQ takes references and a packed
    // field cannot be bound to one.
    EXPECT_EQ(uint32_t{d.record.size}, 70 + c.bytes.size());
    // An empty vector may return a null data pointer, which memcmp must not be given even for zero
    // bytes.
    if (!c.bytes.empty()) {
      EXPECT_EQ(std::memcmp(bytes, c.bytes.data(), c.bytes.size()), 0);
    }
    EXPECT_EQ(uint32_t{d.reserved}, 0u);
    EXPECT_STREQ(d.record.name, "de_DE.ANSI@test");
    EXPECT_STREQ(d.record.description, "loaded for a test");
  }
}

// A record size below the record itself describes no payload: refused before anything is
// allocated or read.
TYPED_TEST(MessagesLoad, UserdefRecordSmallerThanItselfIsRefused) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = {1, 2, 3};
  // 69 is one byte short of the record. Taking 70 from it in unsigned 32-bit arithmetic would wrap
  // to 0xFFFFFFFF, so the size has to be checked before the payload length is worked out.
  for (uint32_t size : {0u, 1u, 69u}) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    QXCategoryRecord record = RecordFor(payload.size());
    record.size = size;
    int32_t status = -1;
    CategoryPtr category = LoadCategory(kUserdef, V, payload, &status, true, SIZE_MAX, &record);
    EXPECT_EQ(status, QXERR_LIBRARY_READ);
    const QXUserDefData& d = *TestFixture::Userdef(category);
    EXPECT_EQ(TestFixture::Payload(category), nullptr);
    // The built-in name is still in place, so the refused record was not copied into the block.
    EXPECT_STREQ(d.record.name, "POSIX");
  }
}

// Every prefix of the payload, and sizes up to the 32-bit limit: a stream that knows its length
// refuses before allocating; one that does not reads short and keeps the buffer for Unload.
TYPED_TEST(MessagesLoad, UserdefShortPayload) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = {'V', 'E', 'L', 'A', 0, 1};
  for (bool sized : {true, false}) {
    for (size_t length = 0; length < payload.size(); ++length) {
      SCOPED_TRACE(testing::Message() << "length " << length << (sized ? ", sized" : ", unsized"));
      int32_t status = -1;
      CategoryPtr category = LoadCategory(kUserdef, V, payload, &status, sized, length);
      ASSERT_EQ(status, QXERR_LIBRARY_READ);
      const QXUserDefData& d = *TestFixture::Userdef(category);
      // A sized stream leaves the payload null because nothing was allocated. An unsized one
      // leaves the buffer attached although the load failed, so a non-null payload is no sign of
      // success.
      ASSERT_EQ(TestFixture::Payload(category) == nullptr, sized);
      ASSERT_STREQ(d.record.name, "POSIX");
    }
  }
  QXCategoryRecord huge = RecordFor(0);
  // Announces 4294967295 - 70 = 4294967225 payload bytes, far more than the six in the stream.
  huge.size = 0xFFFFFFFFu;
  int32_t status = -1;
  CategoryPtr category = LoadCategory(kUserdef, V, payload, &status, true, SIZE_MAX, &huge);
  EXPECT_EQ(status, QXERR_LIBRARY_READ);
  EXPECT_EQ(TestFixture::Payload(category), nullptr);
}

TYPED_TEST(MessagesLoad, UserdefAllocationFailureGivesNoMemory) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = {1, 2, 3, 4};
  CategoryPtr category(CreateBuiltinCategory(kUserdef, V));
  ASSERT_NE(category, nullptr);
  MemoryStream stream(payload.data(), payload.size());
  // Set only after the category and the stream exist, so that the failure strikes the first
  // allocation made inside Load.
  host::FailAllocationAfter(0);
  int32_t status = category->Load(stream, RecordFor(payload.size()));
  host::StopFailingAllocations();
  EXPECT_EQ(status, QXERR_NO_MEMORY);
  EXPECT_EQ(TestFixture::Payload(category), nullptr);
  EXPECT_STREQ(TestFixture::Userdef(category)->record.name, "POSIX");
}

// A second load frees the first payload; the leak checker sees any that stayed behind.
TYPED_TEST(MessagesLoad, UserdefReloadReplacesThePayload) {
  constexpr Variant V = TestFixture::V;
  CategoryPtr category(CreateBuiltinCategory(kUserdef, V));
  ASSERT_NE(category, nullptr);
  // The longer payload goes first, so a size or a byte left over from it would show: the second
  // load must give 70 + 1 = 71 and the byte 9.
  for (const std::vector<uint8_t>& payload : {std::vector<uint8_t>{1, 2, 3}, std::vector<uint8_t>{9}}) {
    MemoryStream stream(payload.data(), payload.size());
    ASSERT_EQ(category->Load(stream, RecordFor(payload.size())), QXERR_OK);
  }
  const QXUserDefData& d = *TestFixture::Userdef(category);
  EXPECT_EQ(uint32_t{d.record.size}, 71u);
  EXPECT_EQ(*static_cast<const uint8_t*>(TestFixture::Payload(category)), 9);
}

// Only the time and userdef loads allocate; messages load with no memory to spare.
TYPED_TEST(MessagesLoad, MessagesLoadWithoutAllocating) {
  constexpr Variant V = TestFixture::V;
  const std::vector<uint8_t> payload = BuildMessagesPayload(V, MessagesPlan{});
  CategoryPtr category(CreateBuiltinCategory(kMessages, V));
  ASSERT_NE(category, nullptr);
  MemoryStream stream(payload.data(), payload.size());
  // The very first allocation would fail from here on, so QXERR_OK shows that Load made none.
  host::FailAllocationAfter(0);
  int32_t status = category->Load(stream, RecordFor(payload.size()));
  host::StopFailingAllocations();
  EXPECT_EQ(status, QXERR_OK);
}

}  // namespace
}  // namespace qxw32
