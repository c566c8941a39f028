// The 24 category classes built with their C/POSIX data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <type_traits>

#include "collate/collate_category.h"
#include "ctype/builtin_ctype.h"
#include "ctype/ctype_category.h"
#include "ctype/messages_category.h"
#include "ctype/soundex_category.h"
#include "ctype/userdef_category.h"
#include "locale/category.h"
#include "numeric/monetary_category.h"
#include "numeric/numeric_category.h"
#include "platform/host.h"
#include "time/time_category.h"

namespace qxw32 {
namespace {

// The plain tests loop over this list and kKinds, 3 * 8 = 24 combinations. The typed tests get the
// same variants from AllVariants, so a change here belongs there too.
constexpr Variant kVariants[] = {Variant::kNarrow, Variant::kWide, Variant::kMulti};

// Releasing runs Unload and frees the block, so that the leak checker sees whatever a test's
// category failed to free.
struct Releaser {
  void operator()(Category* category) const { category->Release(); }
};
using CategoryPtr = std::unique_ptr<Category, Releaser>;

// Creates a category, gives it to holder and returns a borrowed pointer to its data. The pointer
// is good only while holder keeps that category. Nothing checks that index matches Kind, so the
// caller must pass a matching pair or the cast below is wrong.
template <template <Variant> class Kind, Variant V>
typename Kind<V>::Data* MakeBlock(CategoryPtr& holder, int index) {
  // reset releases whatever holder owned before, which ends the life of any block pointer taken
  // from it.
  holder.reset(CreateBuiltinCategory(index, V));
  if (holder == nullptr) return nullptr;
  return static_cast<Kind<V>*>(holder.get())->block();
}

// The slot's text as ASCII; "<unterminated>" when the slot has no terminator.
template <class Unit, size_t N>
std::string SlotText(const Unit (&slot)[N]) {
  std::string text;
  for (size_t i = 0; i < N; ++i) {
    // Going through the unsigned type of the same width first keeps a char such as 0xE9 at 0xE9.
    // Widening a negative char directly would give 0xFFFFFFE9.
    auto unit = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(slot[i]));
    if (unit == 0) return text;
    // The expectation does not stop the loop, so a failing slot is still read to its end and the
    // caller's comparison fails as well.
    EXPECT_LT(unit, 0x80u) << "non-ASCII unit at " << i;
    text += static_cast<char>(unit);
  }
  // A marker rather than the text read so far, so that a full slot without a terminator cannot
  // pass for a correct name.
  return "<unterminated>";
}

struct KindRow {
  int index;
  const char* description;
};

// The index is stored in the row and not taken from its position, so the rows may stand in any
// order.
constexpr KindRow kKinds[] = {
    {kCollate, "C/POSIX LC_COLLATE"},   {kCtype, "C/POSIX LC_CTYPE"},       {kTime, "C/POSIX LC_TIME"},
    {kMonetary, "C/POSIX LC_MONETARY"}, {kNumeric, "C/POSIX LC_NUMERIC"},   {kMessages, "C/POSIX LC_MESSAGES"},
    {kSoundex, "C/POSIX LC_soundex"},   {kUserdef, "C/POSIX LC_userdef"},
};

class CategoriesTest : public ::testing::Test {
 protected:
  // Runs even after a test has ended early on a fatal assertion, so that an injected allocation
  // failure does not carry over into the next test.
  void TearDown() override { host::StopFailingAllocations(); }
};

TEST_F(CategoriesTest, EveryKindAndVariantStartsWithTheBuiltinRecord) {
  for (Variant variant : kVariants) {
    for (const KindRow& kind : kKinds) {
      SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(variant) << ", " << kind.description);
      CategoryPtr category(CreateBuiltinCategory(kind.index, variant));
      ASSERT_NE(category, nullptr);
      EXPECT_EQ(category->index(), kind.index);
      EXPECT_EQ(category->variant(), variant);
      // The one reference belongs to the creator, and Releaser gives it back when category goes
      // out of scope.
      EXPECT_EQ(category->reference_count(), 1);
      EXPECT_EQ(category->source(), nullptr);
      ASSERT_NE(category->GetName(), nullptr);
      EXPECT_STREQ(category->GetName(), "POSIX");
      const QXCategoryRecord* record = category->record();
      // The record has to sit at the very start of the category's data, so that both pointers name
      // the same address.
      ASSERT_EQ(static_cast<const void*>(record), category->data());
      // The braces make a copy of size, so the reference EXPECT_EQ takes binds to the copy and not
      // to the field.
      EXPECT_EQ(uint32_t{record->size}, 0u);
      EXPECT_STREQ(record->description, kind.description);
      EXPECT_EQ(record->defaultFlag, 1);
      EXPECT_EQ(record->builtinFlag, 1);
    }
  }
}

TEST_F(CategoriesTest, LoadPlatformRenamesToWinAndKeepsTheRest) {
  for (Variant variant : kVariants) {
    for (const KindRow& kind : kKinds) {
      SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(variant) << ", " << kind.description);
      CategoryPtr category(CreateBuiltinCategory(kind.index, variant));
      ASSERT_NE(category, nullptr);
      EXPECT_EQ(category->LoadPlatform(0x0409), QXERR_OK);
      EXPECT_STREQ(category->GetName(), "WIN");
      // The whole name field is rewritten, so nothing of "POSIX" survives behind the terminator.
      const char* name = category->record()->name;
      // "WIN" fills bytes 0 to 2, so the zeros must start at byte 3. Copying just "WIN" and its
      // terminator over "POSIX" would leave the X at byte 4.
      for (size_t i = 3; i < sizeof(category->record()->name); ++i) EXPECT_EQ(name[i], 0) << "byte " << i;
      EXPECT_STREQ(category->record()->description, kind.description);
      EXPECT_EQ(category->record()->builtinFlag, 1);
    }
  }
}

TEST_F(CategoriesTest, UnknownIndexOrVariantGivesNull) {
  // -1 and kCategoryCount are the nearest values outside the index range on either side.
  EXPECT_EQ(CreateBuiltinCategory(-1, Variant::kNarrow), nullptr);
  EXPECT_EQ(CreateBuiltinCategory(kCategoryCount, Variant::kWide), nullptr);
  EXPECT_EQ(CreateBuiltinCategory(kCtype, static_cast<Variant>(0)), nullptr);
  EXPECT_EQ(CreateBuiltinCategory(kCtype, static_cast<Variant>(4)), nullptr);
}

// Every allocation of a construction is made to fail in turn; each failure must give null and
// leave nothing allocated (the leak checker reports a block that stayed behind).
TEST_F(CategoriesTest, AllocationFailureGivesNullWithoutLeaking) {
  for (Variant variant : kVariants) {
    for (const KindRow& kind : kKinds) {
      SCOPED_TRACE(testing::Message() << "variant " << static_cast<int>(variant) << ", " << kind.description);
      long failures = 0;
      // allowed is the number of allocations that may succeed before one fails. With two
      // allocations, 0 and 1 give null and 2 succeeds, which leaves failures at 2.
      for (long allowed = 0;; ++allowed) {
        // Bounds a loop that otherwise ends only when a construction succeeds.
        ASSERT_LT(allowed, 16) << "construction never succeeds";
        host::FailAllocationAfter(allowed);
        Category* category = CreateBuiltinCategory(kind.index, variant);
        // Failures are switched off before the result is looked at, so that allocations made by
        // the test framework or by the release are not hit.
        host::StopFailingAllocations();
        if (category != nullptr) {
          // The pointer is raw here and no CategoryPtr owns it, so the successful construction
          // must be released by hand.
          category->Release();
          break;
        }
        ++failures;
      }
      // The block and the category object are two allocations.
      EXPECT_GE(failures, 2);
    }
  }
}

// ::testing::Types takes types, not values, so each variant is wrapped in a type of its own that
// carries it as kValue.
template <Variant V>
struct VariantIs {
  static constexpr Variant kValue = V;
};
using AllVariants = ::testing::Types<VariantIs<Variant::kNarrow>, VariantIs<Variant::kWide>, VariantIs<Variant::kMulti>>;

// The framework calls GetName with the type and its position to label the test instances. Without
// it they would be numbered and a failure would not name its variant.
struct VariantName {
  template <class T>
  static std::string GetName(int) {
    switch (T::kValue) {
      case Variant::kNarrow: return "Narrow";
      case Variant::kWide: return "Wide";
      case Variant::kMulti: return "Multi";
    }
    // Reached only for a value outside the three cases; the function still has to return something
    // there.
    return "Unknown";
  }
};

// Runs each typed test once per variant. Tests reach the data through Block, while holder_ keeps
// the category alive until the fixture is destroyed, after the test body has finished.
template <class T>
class CategoryKindsTest : public ::testing::Test {
 protected:
  static constexpr Variant V = T::kValue;
  static constexpr bool kNarrow = V == Variant::kNarrow;
  using Unit = typename VariantTraits<V>::Unit;

  // A second call replaces the category in holder_ and releases the first one, so a test that
  // needs two at once must hold the other itself.
  template <template <Variant> class Kind>
  typename Kind<V>::Data* Block(int index) {
    return MakeBlock<Kind, V>(holder_, index);
  }

  CategoryPtr holder_;
};
TYPED_TEST_SUITE(CategoryKindsTest, AllVariants, VariantName);

TYPED_TEST(CategoryKindsTest, CollateHasNoTablesAndCharacterCompareSettings) {
  // The base class depends on the type parameter, so this-> is needed to find Block, and the word
  // template tells the compiler that the < after it opens template arguments.
  CollateData* d = this->template Block<CollateCategory>(kCollate);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->header.first_char, 0);
  EXPECT_EQ(d->header.last_char, this->kNarrow ? 0xFF : 0xFFFF);
  EXPECT_EQ(d->header.level_count, 0);
  // The built-in data holds the same settings twice, as the last set in use and as the defaults.
  // The list copies both, so one loop checks them.
  for (const CollationSettings& settings : {d->last_set, d->defaults}) {
    EXPECT_EQ(settings.levels, 1);
    EXPECT_EQ(settings.flags, 5);
    EXPECT_EQ(settings.method, kMethodCharacter);
  }
  EXPECT_EQ(d->tables, nullptr);
  for (const void* table : d->level_tables) EXPECT_EQ(table, nullptr);
  EXPECT_EQ(d->contraction_table, nullptr);
}

TYPED_TEST(CategoryKindsTest, CollateLoadPlatformClearsTheTailAndTakesTheLevelCount) {
  CollateData* d = this->template Block<CollateCategory>(kCollate);
  ASSERT_NE(d, nullptr);
  // The tail, the level count and last_set get values the built-in data does not have. Otherwise a
  // LoadPlatform that left them alone would look the same as one that set them.
  std::memset(d->tail, 0xAB, sizeof(d->tail));
  d->header.level_count = 3;
  d->last_set = {7, 0, kMethodCollating};
  ASSERT_EQ(this->holder_->LoadPlatform(0x0409), QXERR_OK);
  for (uint8_t byte : d->tail) EXPECT_EQ(byte, 0);
  // levels goes from 7 to the header's 3 and flags from 0 to the loaded flags, while method keeps
  // the value set above. defaults must not follow and stays at 1 level.
  EXPECT_EQ(d->last_set.levels, 3);
  EXPECT_EQ(d->last_set.flags, kCollateLoadedFlags);
  EXPECT_EQ(d->last_set.method, kMethodCollating);
  EXPECT_EQ(d->defaults.levels, 1);
  EXPECT_STREQ(this->holder_->GetName(), "WIN");
}

TYPED_TEST(CategoryKindsTest, CollateUnloadFreesLoadedTables) {
  CollateData* d = this->template Block<CollateCategory>(kCollate);
  ASSERT_NE(d, nullptr);
  // Clearing the flag makes the block count as loaded data, whose tables belong to the category
  // and are Unload's to free.
  d->record.builtinFlag = 0;
  d->tables = AllocOrNull(2 * 512);
  // The level pointers lie inside the single tables block, at its start and 512 bytes in. Only
  // tables and contraction_table are allocations, so freeing through a level pointer would free
  // the block twice.
  d->level_tables[0] = d->tables;
  d->level_tables[1] = static_cast<uint8_t*>(d->tables) + 512;
  d->contraction_table = static_cast<uint8_t*>(AllocOrNull(64));
  ASSERT_NE(d->tables, nullptr);
  ASSERT_NE(d->contraction_table, nullptr);
  this->holder_->Unload();
  // Unload runs once more when holder_ releases the category, so it must leave null pointers
  // behind or the same blocks would be freed again.
  EXPECT_EQ(d->tables, nullptr);
  for (const void* table : d->level_tables) EXPECT_EQ(table, nullptr);
  EXPECT_EQ(d->contraction_table, nullptr);
}

struct ClassRow {
  unsigned ch;
  uint32_t value;
};

// The first and last character of every run of the built-in class table.
constexpr ClassRow kBuiltinClasses[] = {
    {0, 0x20},    {7, 0x20},    {8, 0x21},    {9, 0x21},    {10, 0x21},   {13, 0x21},   {14, 0x20},
    {31, 0x20},   {' ', 0x81},  {'!', 0x40},  {'/', 0x40},  {'0', 0x12},  {'9', 0x12},  {':', 0x40},
    {'@', 0x40},  {'A', 0x18},  {'F', 0x18},  {'G', 0x08},  {'Z', 0x08},  {'[', 0x40},  {'`', 0x40},
    {'a', 0x14},  {'f', 0x14},  {'g', 0x04},  {'z', 0x04},  {'{', 0x40},  {'~', 0x40},  {127, 0x20},
    {128, 0},     {0xA0, 0},    {0xC4, 0},    {0xE9, 0},    {255, 0},
};

TYPED_TEST(CategoryKindsTest, CtypeBuiltinClassValues) {
  using Data = CtypeData<TestFixture::V>;
  Data* d = this->template Block<CtypeCategory>(kCtype);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->class_table, nullptr);
  for (const ClassRow& row : kBuiltinClasses) {
    SCOPED_TRACE(testing::Message() << "character " << row.ch);
    EXPECT_EQ(LookupClass(d->class_table, static_cast<uint8_t>(row.ch)), row.value);
  }
  // Every character sits in exactly one run of the class table, so a sweep checks that the runs
  // between the rows above hold no stray value.
  int digits = 0, uppers = 0, lowers = 0, hex = 0, blanks = 0, spaces = 0, punctuation = 0, controls = 0;
  // The sweep counts the characters that carry each class bit. One character may count in several
  // classes, so the totals overlap.
  for (unsigned ch = 0; ch < 256; ++ch) {
    uint32_t value = LookupClass(d->class_table, static_cast<uint8_t>(ch));
    digits += (value & kClassDigit) != 0;
    uppers += (value & kClassUpper) != 0;
    lowers += (value & kClassLower) != 0;
    hex += (value & kClassHexDigit) != 0;
    blanks += (value & kClassBlank) != 0;
    spaces += (value & kClassSpace) != 0;
    punctuation += (value & kClassPunctuation) != 0;
    controls += (value & kClassControl) != 0;
    if (ch >= 128) {
      EXPECT_EQ(value, 0u) << "character " << ch;
    }
  }
  EXPECT_EQ(digits, 10);
  EXPECT_EQ(uppers, 26);
  EXPECT_EQ(lowers, 26);
  // Ten digits and the letters A to F in both cases: 10 + 6 + 6 = 22.
  EXPECT_EQ(hex, 22);
  EXPECT_EQ(blanks, 1);
  // Characters 8 to 13 and the blank, 6 + 1 = 7. Character 8 is among them, which makes one more
  // than isspace accepts in the C locale.
  EXPECT_EQ(spaces, 7);
  EXPECT_EQ(punctuation, 32);
  // Characters 0 to 31 and 127, 32 + 1 = 33.
  EXPECT_EQ(controls, 33);
}

TYPED_TEST(CategoryKindsTest, CtypeBuiltinCaseTranslations) {
  using Data = CtypeData<TestFixture::V>;
  Data* d = this->template Block<CtypeCategory>(kCtype);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->translation_count, 2);
  // Both indexes are asserted before they are used as subscripts into translation_tables.
  ASSERT_EQ(d->upper_index, 0);
  ASSERT_EQ(d->lower_index, 1);
  // upper_table is a second pointer to the first translation table and not a table of its own.
  EXPECT_EQ(d->upper_table, d->translation_tables[0]);
  const auto upper = d->translation_tables[d->upper_index];
  const auto lower = d->translation_tables[d->lower_index];
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  for (unsigned ch = 0; ch < 256; ++ch) {
    SCOPED_TRACE(testing::Message() << "character " << ch);
    // Only the 26 ASCII letters move; 'a' gives 97 - 97 + 65 = 65. The other characters, those
    // from 128 to 255 included, must map to themselves in each variant.
    unsigned expected_upper = ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
    unsigned expected_lower = ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch;
    EXPECT_EQ(LookupTranslation(upper, static_cast<uint8_t>(ch)), expected_upper);
    EXPECT_EQ(LookupTranslation(lower, static_cast<uint8_t>(ch)), expected_lower);
  }
}

TYPED_TEST(CategoryKindsTest, CtypeCharactersOutsideAsciiHaveNoClass) {
  // Chosen at compile time because the variants store their tables differently: Narrow has one
  // flat run of entries, while the paged variants go through 256 page pointers.
  if constexpr (!VariantTraits<TestFixture::V>::kPaged) {
    // Narrow characters end at 255: the upper half is classless and maps to itself.
    using Data = CtypeData<TestFixture::V>;
    Data* d = this->template Block<CtypeCategory>(kCtype);
    ASSERT_NE(d, nullptr);
    for (int ch = 128; ch < 256; ++ch) {
      SCOPED_TRACE(testing::Message() << "character " << ch);
      EXPECT_EQ(LookupClass(d->class_table, static_cast<uint16_t>(ch)), 0u);
      EXPECT_EQ(LookupTranslation(d->translation_tables[0], static_cast<uint16_t>(ch)), ch);
    }
  } else {
    using Data = CtypeData<TestFixture::V>;
    Data* d = this->template Block<CtypeCategory>(kCtype);
    ASSERT_NE(d, nullptr);
    // 0x100 is the first character past the first 256 and 0xFFFF the last 16-bit one. Here a
    // translation answers 0, not the character itself as in the Narrow branch.
    for (uint16_t ch : {0x100, 0x141, 0x3041, 0x8140, 0xFF21, 0xFFFF}) {
      SCOPED_TRACE(testing::Message() << "character " << ch);
      EXPECT_EQ(LookupClass(d->class_table, ch), 0u);
      EXPECT_EQ(LookupTranslation(d->translation_tables[0], ch), 0);
      EXPECT_EQ(LookupTranslation(d->translation_tables[1], ch), 0);
    }
  }
}

TYPED_TEST(CategoryKindsTest, CtypeBuiltinTranslationRecords) {
  using Data = CtypeData<TestFixture::V>;
  Data* d = this->template Block<CtypeCategory>(kCtype);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->class_count, 0);
  EXPECT_EQ(d->aux_count, 0);
  EXPECT_EQ(d->aux_records, nullptr);
  const char* const names[] = {"toupper", "tolower"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(names[i]);
    const TranslationHeader* header = d->translation_headers[i];
    ASSERT_NE(header, nullptr);
    // The headers live in the block, which the category frees with everything else.
    const auto* begin = reinterpret_cast<const uint8_t*>(d);
    const auto* at = reinterpret_cast<const uint8_t*>(header);
    // The whole header has to fit in the block, not just its first byte, so the end is checked as
    // well as the start.
    EXPECT_TRUE(at >= begin && at + sizeof(*header) <= begin + sizeof(Data));
    EXPECT_STREQ(header->name, names[i]);
    EXPECT_EQ(header->sequence_count, 0);
    for (uint16_t first : header->first_sequence) EXPECT_EQ(first, 0);
    EXPECT_EQ(d->sequence_mappings[i], nullptr);
  }
  // The built-in data uses two slots, and the others have to be null because code that walks all
  // kMaxTranslations slots meets them too.
  for (int i = 2; i < kMaxTranslations; ++i) {
    EXPECT_EQ(d->translation_headers[i], nullptr);
    EXPECT_EQ(d->translation_tables[i], nullptr);
  }
}

TYPED_TEST(CategoryKindsTest, CtypeBuiltinTablesAreSharedAndSurviveRelease) {
  using Data = CtypeData<TestFixture::V>;
  Data* first = this->template Block<CtypeCategory>(kCtype);
  ASSERT_NE(first, nullptr);
  // This category gets its own holder because another call of Block would release the first one.
  CategoryPtr other(CreateBuiltinCategory(kCtype, TestFixture::V));
  ASSERT_NE(other, nullptr);
  Data* second = static_cast<CtypeCategory<TestFixture::V>*>(other.get())->block();
  EXPECT_NE(first, second);
  EXPECT_EQ(first->class_table, second->class_table);
  EXPECT_EQ(first->upper_table, second->upper_table);
  // Releasing one category must leave the static tables the other still reads.
  other.reset();
  EXPECT_EQ(LookupClass(first->class_table, static_cast<uint8_t>('a')), 0x14u);
  EXPECT_EQ(LookupTranslation(first->upper_table, static_cast<uint8_t>('a')), 'A');
}

// Loaded tables in the layout a library load gives them; Unload must free exactly these blocks.
TYPED_TEST(CategoryKindsTest, CtypeUnloadFreesLoadedTables) {
  using Data = CtypeData<TestFixture::V>;
  Data* d = this->template Block<CtypeCategory>(kCtype);
  ASSERT_NE(d, nullptr);
  d->record.builtinFlag = 0;
  if constexpr (VariantTraits<TestFixture::V>::kPaged) {
    // Room for 256 page pointers followed by one page of 256 class values of 4 bytes, 1024 bytes
    // in all.
    auto** classes = static_cast<const uint32_t**>(AllocOrNull(256 * sizeof(void*) + 1024));
    ASSERT_NE(classes, nullptr);
    // Pointing the entries at the shared zero page leaves none unset. Those pages do not belong to
    // the category, so Unload may free the pointer table but not what it points to.
    for (auto& page : std::span(classes, 256)) page = kZeroPage.classes;
    d->class_table = classes;
    // class_table is the pointer used for lookups and table_block the one that records the
    // allocation. Both name the same memory, which may be freed only once.
    d->table_block = classes;
    for (int i = 0; i < 2; ++i) {
      // A translation entry has 2 bytes, so the page behind the 256 pointers needs 512 bytes where
      // the class page needs 1024.
      auto** table = static_cast<const uint16_t**>(AllocOrNull(256 * sizeof(void*) + 512));
      ASSERT_NE(table, nullptr);
      d->translation_tables[i] = table;
      d->translation_blocks[i] = table;
    }
  } else {
    // Narrow translations live in the class-table block and are not freed on their own.
    auto* block = static_cast<uint8_t*>(AllocOrNull(1024 + 2 * 512));
    ASSERT_NE(block, nullptr);
    d->class_table = reinterpret_cast<const uint32_t*>(block);
    d->table_block = block;
    // The class values take the first 1024 bytes, so the two translations start at 1024 and 1536.
    d->translation_tables[0] = reinterpret_cast<const uint16_t*>(block + 1024);
    d->translation_tables[1] = reinterpret_cast<const uint16_t*>(block + 1024 + 512);
  }
  // Just another pointer to the first translation table, as in the built-in data. Unload must
  // clear it without freeing it.
  d->upper_table = d->translation_tables[0];
  this->holder_->Unload();
  EXPECT_EQ(d->class_table, nullptr);
  EXPECT_EQ(d->upper_table, nullptr);
  for (int i = 0; i < kMaxTranslations; ++i) EXPECT_EQ(d->translation_tables[i], nullptr);
  EXPECT_EQ(d->table_block, nullptr);
}

TYPED_TEST(CategoryKindsTest, TimeBuiltinNamesAndFormats) {
  using Data = TimeData<TestFixture::V>;
  Data* d = this->template Block<TimeCategory>(kTime);
  ASSERT_NE(d, nullptr);
  // Checks at compile time that the time texts are stored in the variant's own character type.
  // remove_extent strips the array size.
  static_assert(std::is_same_v<std::remove_extent_t<decltype(Data::am_string)>, typename TestFixture::Unit>);
  // Wide and Multibyte slots are twice the Narrow size in bytes.
  const size_t scale = this->kNarrow ? 1 : 2;
  EXPECT_EQ(sizeof(d->abbreviated_day_names[0]), 16 * scale);
  EXPECT_EQ(sizeof(d->day_names[0]), 32 * scale);
  EXPECT_EQ(sizeof(d->am_string), 16 * scale);
  EXPECT_EQ(sizeof(d->short_date_format), 32 * scale);
  // Twice 40 would be 80, so only part of an era record grows with the character type and the rest
  // keeps its size.
  EXPECT_EQ(sizeof(EraRecord<TestFixture::V>), this->kNarrow ? 40u : 72u);

  const char* const short_days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(SlotText(d->abbreviated_day_names[i]), short_days[i]);
    EXPECT_EQ(SlotText(d->day_names[i]), days[i]);
  }
  const char* const short_months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(SlotText(d->abbreviated_month_names[i]), short_months[i]);
    EXPECT_EQ(SlotText(d->month_names[i]), months[i]);
  }
  // The slots are turned into text while the array is built, and what names the failing slot in
  // the trace. An empty expected text also proves that the slot is terminated, since SlotText
  // answers a marker otherwise.
  struct {
    const char* what;
    std::string actual;
    const char* expected;
  } rows[] = {
      {"AM", SlotText(d->am_string), "AM"},
      {"PM", SlotText(d->pm_string), "PM"},
      {"date-time", SlotText(d->date_time_format), "%a %b %d %X %Z %Y"},
      {"date", SlotText(d->date_format), "%a %b %d"},
      {"time", SlotText(d->time_format), "%I:%M:%S"},
      {"12-hour", SlotText(d->twelve_hour_time_format), "%I:%M:%S %p"},
      {"era date", SlotText(d->era_date_format), ""},
      {"era year", SlotText(d->era_year_format), ""},
      {"short date", SlotText(d->short_date_format), ""},
      {"before eras", SlotText(d->before_eras_label), ""},
      {"after eras", SlotText(d->after_eras_label), ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.actual, row.expected);
  }
  EXPECT_EQ(d->era_years_from_january, 0);
  EXPECT_EQ(d->era_table_size, 0);
  EXPECT_EQ(d->alt_digits_size, 0);
  EXPECT_EQ(d->era_table, nullptr);
  EXPECT_EQ(d->alt_digits, nullptr);
}

// One buffer holds the eras and the digits behind them; it starts with the digits when there
// are no eras.
TYPED_TEST(CategoryKindsTest, TimeUnloadFreesTheEraAndDigitBuffer) {
  using Data = TimeData<TestFixture::V>;
  using Unit = typename TestFixture::Unit;
  for (bool with_eras : {true, false}) {
    SCOPED_TRACE(with_eras ? "eras and digits" : "digits only");
    // Each pass needs a fresh category. Block releases the one from the pass before, which has
    // already been unloaded.
    Data* d = this->template Block<TimeCategory>(kTime);
    ASSERT_NE(d, nullptr);
    d->record.builtinFlag = 0;
    // Two records come to 80 bytes in Narrow and 144 in the others; without eras the digits begin
    // at offset 0.
    size_t era_bytes = with_eras ? 2 * sizeof(EraRecord<TestFixture::V>) : 0;
    auto* buffer = static_cast<uint8_t*>(AllocOrNull(era_bytes + 8 * sizeof(Unit)));
    ASSERT_NE(buffer, nullptr);
    // With eras the buffer starts at era_table and alt_digits points into its middle, where
    // freeing is not allowed. Without them era_table is null and alt_digits is the start, so
    // Unload has to choose the pointer to free by this case.
    d->era_table = with_eras ? reinterpret_cast<EraRecord<TestFixture::V>*>(buffer) : nullptr;
    d->alt_digits = reinterpret_cast<Unit*>(buffer + era_bytes);
    this->holder_->Unload();
    EXPECT_EQ(d->era_table, nullptr);
    EXPECT_EQ(d->alt_digits, nullptr);
  }
}

TYPED_TEST(CategoryKindsTest, NumericBuiltinValues) {
  using Data = NumericData<TestFixture::V>;
  Data* d = this->template Block<NumericCategory>(kNumeric);
  ASSERT_NE(d, nullptr);
  const size_t scale = this->kNarrow ? 1 : 2;
  // The slots hold 2 and 5 characters, so their size in bytes doubles outside Narrow, while
  // grouping below stays at 10 bytes.
  EXPECT_EQ(sizeof(d->decimal_point), 2 * scale);
  EXPECT_EQ(sizeof(d->list_separator), 5 * scale);
  // Grouping is single-byte text in every variant.
  static_assert(std::is_same_v<std::remove_extent_t<decltype(Data::grouping)>, char>);
  EXPECT_EQ(sizeof(d->grouping), 10u);
  EXPECT_EQ(SlotText(d->decimal_point), ".");
  EXPECT_EQ(SlotText(d->thousands_separator), "");
  EXPECT_EQ(SlotText(d->grouping), "");
  EXPECT_EQ(SlotText(d->exponent_character), "E");
  EXPECT_EQ(SlotText(d->list_separator), "");
}

TYPED_TEST(CategoryKindsTest, MonetaryBuiltinValues) {
  using Data = MonetaryData<TestFixture::V>;
  Data* d = this->template Block<MonetaryCategory>(kMonetary);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(sizeof(d->currency_symbol), this->kNarrow ? 5u : 10u);
  static_assert(std::is_same_v<std::remove_extent_t<decltype(Data::monetary_grouping)>, char>);
  // The list copies the texts into strings of one type, which lets slots of different lengths
  // share a loop.
  for (const std::string& text :
       {SlotText(d->international_currency_symbol), SlotText(d->currency_symbol), SlotText(d->monetary_decimal_point),
        SlotText(d->monetary_thousands_separator), SlotText(d->monetary_grouping), SlotText(d->positive_sign),
        SlotText(d->negative_sign)}) {
    EXPECT_EQ(text, "");
  }
  struct {
    const char* what;
    uint8_t value;
  } bytes[] = {
      {"international fraction digits", d->international_fraction_digits},
      {"fraction digits", d->fraction_digits},
      {"positive symbol precedes", d->positive_symbol_precedes},
      {"positive separated by space", d->positive_separated_by_space},
      {"negative symbol precedes", d->negative_symbol_precedes},
      {"negative separated by space", d->negative_separated_by_space},
      {"positive sign position", d->positive_sign_position},
      {"negative sign position", d->negative_sign_position},
  };
  // The values are plain bytes that look alike, so the trace is what tells a maintainer which of
  // them is off.
  for (const auto& byte : bytes) {
    SCOPED_TRACE(byte.what);
    EXPECT_EQ(byte.value, 255);
  }
}

TYPED_TEST(CategoryKindsTest, MessagesBuiltinAnswersInTheVariantsUnits) {
  using Data = MessagesData<TestFixture::V>;
  Data* d = this->template Block<MessagesCategory>(kMessages);
  ASSERT_NE(d, nullptr);
  static_assert(std::is_same_v<std::remove_extent_t<decltype(Data::yes_characters)>, typename TestFixture::Unit>);
  // Five characters in every variant, 5 bytes in Narrow and 10 in the others; message_name
  // likewise holds 32.
  EXPECT_EQ(sizeof(d->yes_characters), this->kNarrow ? 5u : 10u);
  EXPECT_EQ(sizeof(d->message_name), this->kNarrow ? 32u : 64u);
  EXPECT_EQ(SlotText(d->yes_characters), "yY");
  EXPECT_EQ(SlotText(d->no_characters), "nN");
  EXPECT_EQ(SlotText(d->message_name), "POSIX");
}

TYPED_TEST(CategoryKindsTest, SoundexHasNoCodeTable) {
  using Data = SoundexData<TestFixture::V>;
  Data* d = this->template Block<SoundexCategory>(kSoundex);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->code_table, nullptr);
}

// Unload keeps a loaded code table; destroying the category frees it.
TYPED_TEST(CategoryKindsTest, SoundexCodeTableLivesUntilTheCategoryGoes) {
  using Data = SoundexData<TestFixture::V>;
  Data* d = this->template Block<SoundexCategory>(kSoundex);
  ASSERT_NE(d, nullptr);
  d->record.builtinFlag = 0;
  // Room for 256 page pointers and one page of 256 one-byte codes. The contents are left as they
  // are because the test compares only the pointer and never looks up a code.
  void* table = AllocOrNull(256 * sizeof(void*) + 256);
  ASSERT_NE(table, nullptr);
  d->code_table = static_cast<typename Data::CodeTable>(table);
  this->holder_->Unload();
  // The table is still owned at this point and goes when holder_ releases the category, so the
  // test must not free it.
  EXPECT_EQ(d->code_table, table);
}

TYPED_TEST(CategoryKindsTest, UserdefBuiltinHasNoPayload) {
  QXUserDefData* d = this->template Block<UserdefCategory>(kUserdef);
  ASSERT_NE(d, nullptr);
  // The block is packed: copy fields out before the comparisons take references to them.
  EXPECT_EQ(uint32_t{d->record.size}, 0u);
  EXPECT_EQ(uint32_t{d->reserved}, 0u);
  EXPECT_EQ(static_cast<const void*>(d->payload), nullptr);
  // Unload on built-in data has nothing to free.
  this->holder_->Unload();
  EXPECT_EQ(static_cast<const void*>(d->payload), nullptr);
}

TYPED_TEST(CategoryKindsTest, UserdefUnloadFreesALoadedPayload) {
  QXUserDefData* d = this->template Block<UserdefCategory>(kUserdef);
  ASSERT_NE(d, nullptr);
  d->record.builtinFlag = 0;
  // size covers the 12 payload bytes as well, 70 + 12 = 82, and has to agree with the allocation
  // on the next line.
  d->record.size = 70 + 12;
  d->payload = AllocOrNull(12);
  ASSERT_NE(static_cast<const void*>(d->payload), nullptr);
  this->holder_->Unload();
  // A null payload also matters to the release at the end of the test, which runs Unload a second
  // time on the same block.
  EXPECT_EQ(static_cast<const void*>(d->payload), nullptr);
}

}  // namespace
}  // namespace qxw32
