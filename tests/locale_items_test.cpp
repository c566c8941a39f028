// QX_GetLocaleItem: the routing of item numbers, and the messages and library items in every
// variant, on built-in locales and on a locale read from a library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/writer/messages_payload.h"
#include "library_fixture.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::ClientTest;
using test_support::TempDir;

// The text an item answers, widened to 16-bit units whatever the variant wrote.
std::u16string ItemText(HLOCALE h, uint16_t item, int32_t* status) {
  union {
    char narrow[QX_PATH_SIZE + 2];
    char16_t wide[QX_PATH_SIZE + 2];
  } out;
  std::memset(&out, 0x7F, sizeof(out));
  *status = QX_GetLocaleItem(h, &out, item);
  std::u16string text;
  if (ToLocale(h)->variant() == Variant::kWide && item != 256) {
    for (const char16_t* p = out.wide; *p != 0; ++p) text += *p;
  } else {
    for (const char* p = out.narrow; *p != 0; ++p) text += static_cast<char16_t>(static_cast<unsigned char>(*p));
  }
  return text;
}

class LocaleItems : public ClientTest {};

TEST_F(LocaleItems, BuiltInMessagesInEveryVariant) {
  for (HLOCALE h : {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()}) {
    SCOPED_TRACE(static_cast<int>(ToLocale(h)->variant()));
    int32_t status = -1;
    EXPECT_EQ(ItemText(h, 180, &status), u"yY");
    EXPECT_EQ(status, QXERR_OK);
    EXPECT_EQ(ItemText(h, 181, &status), u"nN");
    EXPECT_EQ(ItemText(h, 182, &status), u"POSIX");
    EXPECT_EQ(ItemText(h, 256, &status), u"");
    EXPECT_EQ(status, QXERR_OK);
  }
}

TEST_F(LocaleItems, NumbersNoCategoryListsAreRefused) {
  char out[64];
  for (unsigned item : {0u, 179u, 183u, 255u, 257u, 65535u}) {
    SCOPED_TRACE(item);
    EXPECT_EQ(QX_GetLocaleItem(QXN_GetSysLocale(), out, static_cast<uint16_t>(item)), QXERR_INVALID_CATEGORY);
  }
  EXPECT_EQ(QX_GetLocaleItem(nullptr, out, 180), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_GetLocaleItem(QXN_GetSysLocale(), nullptr, 180), QXERR_INVALID_ARGUMENT);
}

// One locale per variant whose messages record answers "jJ", "nN" and "deutsch".
writer::LibraryPlan MessagesLibrary() {
  writer::LibraryPlan plan;
  for (Variant variant : {Variant::kNarrow, Variant::kWide, Variant::kMulti}) {
    std::string base = variant == Variant::kNarrow ? "de_DE.WIN1252" : variant == Variant::kWide ? "de_DE.Unicode" : "ja_JP.WIN932";
    writer::LocalePlan locale = test_support::Locale(base, variant);
    writer::MessagesPlan messages;
    messages.yes_characters = "jJ";
    messages.no_characters = "nN";
    messages.message_name = "deutsch";
    writer::CategoryRecordPlan record;
    record.name = base;
    record.description = "test messages";
    record.payload = writer::BuildMessagesPayload(variant, messages);
    locale.categories[kMessages] = {record};
    plan.locales.push_back(locale);
  }
  return plan;
}

TEST_F(LocaleItems, LibraryMessagesAndLibraryName) {
  TempDir dir;
  writer::LibraryPlan plan = MessagesLibrary();
  std::string path = dir.Write("items.qxl", writer::BuildLibrary(plan));
  ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  for (const char* name : {"de_DE.WIN1252", "de_DE.Unicode", "ja_JP.WIN932"}) {
    SCOPED_TRACE(name);
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_MESSAGE, name), QXERR_OK);
    int32_t status = -1;
    EXPECT_EQ(ItemText(h, 180, &status), u"jJ");
    EXPECT_EQ(ItemText(h, 181, &status), u"nN");
    EXPECT_EQ(ItemText(h, 182, &status), u"deutsch");
    EXPECT_EQ(ItemText(h, 256, &status), std::u16string(path.begin(), path.end()));
    EXPECT_EQ(status, QXERR_OK);
    ASSERT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
}

// A platform name reads the library's record and then lets the host fill the category: the host
// has nothing for messages, so the items stay as read and only the category's name changes.
TEST_F(LocaleItems, PlatformNamedLocalesKeepTheMessagesTheyRead) {
  TempDir dir;
  std::string path = dir.Write("items.qxl", writer::BuildLibrary(MessagesLibrary()));
  ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  for (const char* name : {"de_DE.WIN1252@platform", "de_DE.Unicode@platform", "ja_JP.WIN932@platform"}) {
    SCOPED_TRACE(name);
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_MESSAGE, name), QXERR_OK);
    int32_t status = -1;
    EXPECT_EQ(ItemText(h, 180, &status), u"jJ");
    EXPECT_EQ(status, QXERR_OK);
    EXPECT_EQ(ItemText(h, 181, &status), u"nN");
    EXPECT_EQ(ItemText(h, 182, &status), u"deutsch");
    char category_name[QX_LOCALE_NAME_SIZE];
    ASSERT_EQ(QX_GetFullCategoryName(h, QXC_MESSAGE, category_name), QXERR_OK);
    EXPECT_STREQ(category_name, "WIN");
    ASSERT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
}

}  // namespace
}  // namespace qxw32
