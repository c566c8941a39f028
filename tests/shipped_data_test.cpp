#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/registry.h"
#include "qxw32.h"

namespace qxw32 {
namespace {

TEST(ShippedData, TheInstalledRegistryNamesTheShippedLibraries) {
  const char* previous = std::getenv("QX_REGISTRY");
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
  EXPECT_STREQ(reinterpret_cast<const char*>(data), "win932.qxl");
  host::CloseRegistryKey(key);
  if (previous != nullptr) {
    setenv("QX_REGISTRY", saved.c_str(), 1);
  } else {
    unsetenv("QX_REGISTRY");
  }
}

TEST(ShippedData, TheWin932LibraryHoldsTheCharacterSet) {
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  std::string path = std::string(QXW32_SOURCE_DATA_DIR) + "/win932.qxl";
  ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  CharacterSetInfo info;
  std::memset(&info, 0, sizeof(info));
  EXPECT_EQ(QX_GetCharacterSetInfo("WIN932", &info), QXERR_OK);
  uint16_t source = info.source;
  EXPECT_EQ(source, 2) << "found in a locale library";
  EXPECT_EQ(QX_Exit(), 0);
}

}  // namespace
}  // namespace qxw32
