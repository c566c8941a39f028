// QX_GetUserDefLocation in every variant: the built-in block, blocks read from a library, the
// one block that locales naming the same record share, and platform-named locales.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library_fixture.h"
#include "payload_load_support.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::ClientTest;
using test_support::TempDir;
using test_support::UserdefRecord;
using test_support::VariantName;

constexpr Variant kVariants[] = {Variant::kNarrow, Variant::kWide, Variant::kMulti};

const char* BaseName(Variant v) {
  return v == Variant::kNarrow ? "en_US.DOS437" : v == Variant::kWide ? "en_US.Unicode" : "ja_JP.WIN932";
}

// The payload as the block describes it: its length is the record's size less the record.
std::string PayloadOf(const QXUserDefData* block) {
  const void* payload = block->payload;
  const uint32_t size = block->record.size;
  if (payload == nullptr || size < 70) return "<none>";
  return std::string(static_cast<const char*>(payload), size - 70);
}

class UserdefLocation : public ClientTest {
 protected:
  // One locale per variant whose default userdef record holds payload, and a second record of
  // size 70 under the modified name base@empty.
  void AddLibrary(const std::string& payload) {
    writer::LibraryPlan plan;
    for (Variant v : kVariants) {
      writer::LocalePlan locale = test_support::Locale(BaseName(v), v);
      const std::string base = BaseName(v);
      locale.categories[kUserdef] = {UserdefRecord(base, std::vector<uint8_t>(payload.begin(), payload.end())),
                                     UserdefRecord(base + "@empty", {}, 0)};
      plan.locales.push_back(locale);
    }
    path_ = dir_.Write("userdef.qxl", writer::BuildLibrary(plan));
    ASSERT_EQ(QX_SetLocaleLibrary(path_.c_str(), 1), QXERR_OK);
  }
  TempDir dir_;
  std::string path_;
};

TEST_F(UserdefLocation, BuiltInBlockHasNoPayload) {
  for (HLOCALE h : {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()}) {
    SCOPED_TRACE(VariantName(ToLocale(h)->variant()));
    const QXUserDefData* block = QX_GetUserDefLocation(h);
    ASSERT_NE(block, nullptr);
    const void* payload = block->payload;
    EXPECT_EQ(payload, nullptr);
    EXPECT_STREQ(block->record.name, "POSIX");
    EXPECT_STREQ(block->record.description, "C/POSIX LC_userdef");
    EXPECT_EQ(uint32_t{block->record.size}, 0u);
    EXPECT_EQ(uint32_t{block->reserved}, 0u);
  }
}

TEST_F(UserdefLocation, LibraryRecordsAndTheEmptyPayload) {
  const std::string bytes("app\0data", 8);  // opaque: a zero byte is data like any other
  AddLibrary(bytes);
  for (Variant v : kVariants) {
    SCOPED_TRACE(VariantName(v));
    const std::string base = BaseName(v);
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_userdef, base.c_str()), QXERR_OK);
    const QXUserDefData* block = QX_GetUserDefLocation(h);
    EXPECT_EQ(PayloadOf(block), bytes);
    EXPECT_STREQ(block->record.name, base.c_str());
    EXPECT_STREQ(block->record.description, "test userdef");
    EXPECT_EQ(uint32_t{block->reserved}, 0u);

    // A record of size 70 has an empty payload, which is still a block of its own.
    HLOCALE empty = nullptr;
    ASSERT_EQ(QX_OpenLocale(&empty, QXC_userdef, (base + "@empty").c_str()), QXERR_OK);
    const QXUserDefData* empty_block = QX_GetUserDefLocation(empty);
    EXPECT_NE(empty_block, block);
    EXPECT_EQ(uint32_t{empty_block->record.size}, 70u);
    const void* payload = empty_block->payload;
    EXPECT_NE(payload, nullptr);
    EXPECT_EQ(PayloadOf(empty_block), "");
    EXPECT_EQ(QX_CloseLocale(&empty), QXERR_OK);
    EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
}

// Locales that name the same record share its category, however their names are written, and
// the block outlives the locale that read it while another still uses it.
TEST_F(UserdefLocation, LocalesNamingTheSameRecordShareOneBlock) {
  AddLibrary("shared");
  for (Variant v : kVariants) {
    SCOPED_TRACE(VariantName(v));
    HLOCALE first = nullptr, second = nullptr, third = nullptr;
    ASSERT_EQ(QX_OpenLocale(&first, QXC_userdef, BaseName(v)), QXERR_OK);
    ASSERT_EQ(QX_OpenLocale(&second, QXC_userdef, BaseName(v)), QXERR_OK);
    // The listed form with an empty userdef field names the default record too.
    ASSERT_EQ(QX_OpenLocale(&third, QXC_userdef, (std::string(BaseName(v)) + ";;;;;;;;;").c_str()), QXERR_OK);
    EXPECT_NE(first, second);
    QXUserDefData* block = QX_GetUserDefLocation(first);
    EXPECT_EQ(QX_GetUserDefLocation(second), block);
    EXPECT_EQ(QX_GetUserDefLocation(third), block);
    EXPECT_NE(block, QX_GetUserDefLocation(QXN_GetSysLocale()));
    EXPECT_EQ(QX_CloseLocale(&first), QXERR_OK);
    EXPECT_EQ(PayloadOf(QX_GetUserDefLocation(second)), "shared");
    EXPECT_EQ(QX_CloseLocale(&second), QXERR_OK);
    EXPECT_EQ(QX_CloseLocale(&third), QXERR_OK);
  }
}

TEST_F(UserdefLocation, PlatformNamedLocalesKeepThePayload) {
  AddLibrary("kept");
  for (Variant v : kVariants) {
    SCOPED_TRACE(VariantName(v));
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_userdef, (std::string(BaseName(v)) + "@platform").c_str()), QXERR_OK);
    const QXUserDefData* block = QX_GetUserDefLocation(h);
    EXPECT_STREQ(block->record.name, "WIN");
    EXPECT_STREQ(block->record.description, "test userdef");
    EXPECT_EQ(PayloadOf(block), "kept");
    EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
}

}  // namespace
}  // namespace qxw32
