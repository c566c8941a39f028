/*
 * Checks the shipped data through the library that reads it: the first value of the installed
 * registry, the character sets in charsets.qxl and the lead bytes of four double-byte locales. Two
 * tests choose their registry through QX_REGISTRY, set it before the first call that needs it and
 * put the caller's value back at the end; the charsets test passes the library's path instead.
 * Client calls run between _QX_InitClient and QX_Exit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charset_fixture.h"
#include "platform/registry.h"
#include "qxw32.h"

namespace qxw32 {
namespace {

TEST(ShippedData, TheInstalledRegistryNamesTheShippedLibraries) {
  const char* previous = std::getenv("QX_REGISTRY");
  // A copy, because setenv may invalidate the text getenv returned; afterwards previous serves
  // only to tell an unset variable from an empty one.
  std::string saved = previous != nullptr ? previous : "";
  setenv("QX_REGISTRY", QXW32_BUILT_REGISTRY, 1);
  host::RegistryKey* key = nullptr;
  ASSERT_EQ(host::OpenRegistryKey("Software\\Quillmark\\Qxw32", &key), QXERR_OK);
  char name[80];
  uint8_t data[4096];
  uint32_t type = 0, size = sizeof(data);
  ASSERT_EQ(host::EnumRegistryValue(key, 0, name, sizeof(name), &type, data, &size), QXERR_OK);
  EXPECT_STREQ(name, "LOCALE_LIB1");
  EXPECT_EQ(type, host::kRegistryString);
  // A bare name: the file beside the registry, wherever the installed tree lies.
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "charsets.qxl");
  host::CloseRegistryKey(key);
  if (previous != nullptr) {
    setenv("QX_REGISTRY", saved.c_str(), 1);
  } else {
    unsetenv("QX_REGISTRY");
  }
}

TEST(ShippedData, TheCharsetsLibraryHoldsTheCharacterSets) {
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  std::string path = std::string(QXW32_SOURCE_DATA_DIR) + "/charsets.qxl";
  ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  std::vector<std::string> names = test_support::ShippedSetNames();
  // The count keeps an empty or shortened list from passing the loop below unnoticed.
  EXPECT_EQ(names.size(), 16u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    CharacterSetInfo info;
    std::memset(&info, 0, sizeof(info));
    ASSERT_EQ(QX_GetCharacterSetInfo(name.c_str(), &info), QXERR_OK);
    uint16_t source = info.source, family = info.family;
    EXPECT_EQ(source, 2) << "found in a locale library";
    // The name alone decides the expected family, so a new set outside these three groups needs a
    // branch of its own.
    EXPECT_EQ(family, name == "ROMAN8" ? 6 : name.starts_with("DOS") ? 1 : 2);
    HCONVERSION h = nullptr;
    EXPECT_EQ(QX_OpenConversion(&h, name.c_str(), "Unicode", "DEFAULT"), QXERR_OK);
    EXPECT_EQ(QX_CloseConversion(h), QXERR_OK);
  }
  EXPECT_EQ(QX_Exit(), 0);
}

#ifdef QXW32_BUILT_DATA_REGISTRY
// The shipped double-byte locales lead with the bytes of their code page's definition, rows
// without characters (0x85 in 932, 0xC9 in 949) among them.
TEST(ShippedData, DoubleByteLocalesLeadByTheCodePage) {
  const char* previous = std::getenv("QX_REGISTRY");
  std::string saved = previous != nullptr ? previous : "";
  setenv("QX_REGISTRY", QXW32_BUILT_DATA_REGISTRY, 1);
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  const struct {
    const char* locale;
    // Two inclusive ranges of lead bytes; a locale with a single range states it twice. For 932,
    // 0x9F leads and 0xA0 does not.
    unsigned first[2], last[2];
  } cases[] = {
      {"ja_JP.WIN932", {0x81, 0xE0}, {0x9F, 0xFC}},
      {"zh_CN.WIN936", {0x81, 0x81}, {0xFE, 0xFE}},
      {"ko_KR.WIN949", {0x81, 0x81}, {0xFE, 0xFE}},
      {"zh_TW.WIN950", {0x81, 0x81}, {0xFE, 0xFE}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.locale);
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_ALL, test.locale), QXERR_OK);
    // Byte 0 is left out because it would end the string; the 0x41 gives a lead byte something to
    // pair with.
    for (unsigned b = 1; b < 256; ++b) {
      const char text[] = {static_cast<char>(b), 0x41, 0};
      bool lead = false;
      for (int r = 0; r < 2; ++r) lead = lead || (b >= test.first[r] && b <= test.last[r]);
      EXPECT_EQ(QX_IsFirstByte(h, text) != 0, lead) << b;
    }
    EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
  EXPECT_EQ(QX_Exit(), 0);
  if (previous != nullptr) {
    setenv("QX_REGISTRY", saved.c_str(), 1);
  } else {
    unsetenv("QX_REGISTRY");
  }
}
#endif

}  // namespace
}  // namespace qxw32
