// Error messages: the message module of a language, found along the file search by its name,
// gives the text of each status. QXW3200A.so and QXW3200B.so are the test suite's own modules
// beside this program; the shipped English and German ones are found along PATH.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "qxw32.h"
#include "test_support.h"

namespace qxw32 {
namespace {

class ErrorMessages : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef QXW32_MODULE_DIR
    setenv("PATH", QXW32_MODULE_DIR, 1);
#else
    setenv("PATH", "/nonexistent", 1);
#endif
  }
  void TearDown() override { QX_UnInitErrorMessages(); }

  static std::string Message(unsigned int status) {
    char buffer[512];
    int length = QX_GetErrorMessage(status, buffer, sizeof(buffer));
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
    return buffer;
  }

  // Whether the module file is mapped now; the probe's own reference is dropped again.
  static bool IsLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
  }

  test_support::EnvironmentGuard path_guard_{"PATH"};
};

TEST_F(ErrorMessages, TheLanguageNamesTheModule) {
  struct Case {
    unsigned short language;
    const char* message;  // of QXERR_LOCALE_NOT_FOUND
  };
  std::vector<Case> cases = {{0x0C0A, "no se encontró el locale"}};  // QXW3200A.so
#ifdef QXW32_MODULE_DIR
  cases.push_back({0x0409, "the locale was not found"});       // QXW32009.so
  cases.push_back({0x0809, "the locale was not found"});       // the primary language only
  cases.push_back({0x0407, "das Locale wurde nicht gefunden"});  // QXW32007.so
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_EQ(QX_InitErrorMessages(c.language), QXERR_OK);
    EXPECT_EQ(Message(QXERR_LOCALE_NOT_FOUND), c.message);
  }
}

TEST_F(ErrorMessages, WithoutAModuleThereIsNoMessage) {
  struct Case {
    const char* what;
    unsigned short language;
  } cases[] = {
      {"no file of the name on the search", 0x0013},
      {"a module without the lookup function", 0x000B},  // QXW3200B.so
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(QX_InitErrorMessages(0x0C0A), QXERR_OK);
    EXPECT_EQ(QX_InitErrorMessages(c.language), QXERR_MESSAGES_NOT_FOUND);
    char buffer[64] = "untouched";
    EXPECT_EQ(QX_GetErrorMessage(QXERR_LOCALE_NOT_FOUND, buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "");
  }
  const auto program_dir = std::filesystem::canonical("/proc/self/exe").parent_path();
  EXPECT_FALSE(IsLoaded((program_dir / "QXW3200B.so").string()));
}

TEST_F(ErrorMessages, NothingAfterUnInit) {
  ASSERT_EQ(QX_InitErrorMessages(0x0C0A), QXERR_OK);
  EXPECT_NE(Message(QXERR_LOCALE_NOT_FOUND), "");
  QX_UnInitErrorMessages();
  EXPECT_EQ(Message(QXERR_LOCALE_NOT_FOUND), "");
  QX_UnInitErrorMessages();  // twice is harmless
}

TEST_F(ErrorMessages, TheBufferBoundsTheCopy) {
  ASSERT_EQ(QX_InitErrorMessages(0x0C0A), QXERR_OK);
  const std::string whole = "no se encontró el locale";
  const size_t accent = whole.find("ó");  // two bytes in UTF-8
  struct Case {
    size_t size;
    std::string expected;
  } cases[] = {
      {1, ""},
      {whole.size() + 1, whole},
      {whole.size() + 2, whole},
      {whole.size(), whole.substr(0, whole.size() - 1)},
      {accent + 2, whole.substr(0, accent)},  // room for one byte of the accent: none of it
      {accent + 3, whole.substr(0, accent + 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<char> buffer(c.size + 1, 'x');
    int length = QX_GetErrorMessage(QXERR_LOCALE_NOT_FOUND, buffer.data(), static_cast<unsigned short>(c.size));
    EXPECT_EQ(length, static_cast<int>(c.expected.size()));
    EXPECT_EQ(std::string(buffer.data()), c.expected);
    EXPECT_EQ(buffer[c.size], 'x');
  }
  EXPECT_EQ(QX_GetErrorMessage(QXERR_LOCALE_NOT_FOUND, nullptr, 10), 0);
  char buffer[8] = "x";
  EXPECT_EQ(QX_GetErrorMessage(QXERR_LOCALE_NOT_FOUND, buffer, 0), 0);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(QX_GetErrorMessage(QXERR_NO_MEMORY, buffer, sizeof(buffer)), 0);  // not in the table
}

#ifdef QXW32_MODULE_DIR

// A second init replaces the module of the first, which is unloaded.
TEST_F(ErrorMessages, AnotherLanguageReplacesTheModule) {
  const std::string english = std::string(QXW32_MODULE_DIR) + "/QXW32009.so";
  ASSERT_EQ(QX_InitErrorMessages(0x0409), QXERR_OK);
  EXPECT_TRUE(IsLoaded(english));
  ASSERT_EQ(QX_InitErrorMessages(0x0407), QXERR_OK);
  EXPECT_FALSE(IsLoaded(english));
  EXPECT_EQ(Message(QXERR_NO_MEMORY), "zu wenig Speicher");
}

// Every code the public header defines has a text in each shipped module.
TEST_F(ErrorMessages, EveryStatusOfTheHeaderHasAMessageInEachModule) {
  std::ifstream header(QXW32_STATUS_HEADER);
  ASSERT_TRUE(header) << QXW32_STATUS_HEADER;
  const std::regex define(R"(#define (QXERR_\w+) (0x[0-9A-Fa-f]+|0)\b)");
  std::vector<std::pair<std::string, unsigned int>> statuses;
  for (std::string line; std::getline(header, line);) {
    std::smatch match;
    if (std::regex_search(line, match, define)) {
      statuses.emplace_back(match[1], static_cast<unsigned int>(std::stoul(match[2], nullptr, 0)));
    }
  }
  ASSERT_GT(statuses.size(), 40u);
  for (unsigned short language : {0x0409, 0x0407}) {
    ASSERT_EQ(QX_InitErrorMessages(language), QXERR_OK);
    for (const auto& [name, code] : statuses) {
      SCOPED_TRACE(name + " in language " + std::to_string(language));
      std::string text = Message(code);
      EXPECT_FALSE(text.empty());
      EXPECT_NE(text.back(), '.');
    }
  }
}

#endif  // QXW32_MODULE_DIR

}  // namespace
}  // namespace qxw32
