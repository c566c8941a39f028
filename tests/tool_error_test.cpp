// The qxw32 tool's error subcommand, and the messages its errors carry: both come from the
// message module of the user's language, which the test registry's search directory holds.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "library_fixture.h"
#include "tool_support.h"

namespace qxw32 {
namespace {

using test_support::Quoted;
using test_support::ToolRun;

class ToolError : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_support::ToolPath().empty()) GTEST_SKIP() << "the tool is not built";
#ifndef QXW32_MODULE_DIR
    GTEST_SKIP() << "the message modules are not built";
#else
    WriteRegistry("modules.reg", QXW32_MODULE_DIR);
    WriteRegistry("empty.reg", "");
#endif
  }

  void WriteRegistry(const std::string& name, const std::string& search) {
    std::ofstream out(dir_.File(name));
    out << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n";
    if (!search.empty()) out << "\"QXAPIPATH\"=\"" << search << "\"\n";
  }

  // Runs the tool with a clean language environment and the registry given, in the scratch
  // directory: the current directory is on the file search, and the test's own message modules
  // beside the test program must not be.
  ToolRun Run(const std::string& words, const std::string& env = "", const std::string& registry = "modules.reg") {
    return test_support::RunCommand("cd " + Quoted(dir_.File("")) + " && env -u LC_ALL -u LC_MESSAGES -u LANG QX_REGISTRY=" +
                                        Quoted(dir_.File(registry)) + " " + env + " " +
                                        Quoted(test_support::ToolPath()) + " " + words,
                                    "", dir_.File(""));
  }

  test_support::TempDir dir_;
};

TEST_F(ToolError, PrintsNameAndMessageInTheUsersLanguage) {
  const std::string english = "QXERR_LOCALE_NOT_FOUND (0x305): the locale was not found\n";
  const std::string german = "QXERR_LOCALE_NOT_FOUND (0x305): das Locale wurde nicht gefunden\n";
  struct Case {
    const char* env;
    std::string expected;
  } cases[] = {
      {"", english},
      {"LANG=de_DE.UTF-8", german},
      {"LANG=de_DE.UTF-8 LC_MESSAGES=en_GB.UTF-8", english},
      {"LC_MESSAGES=en_GB.UTF-8 LC_ALL=de_AT", german},
      {"LANG=C", english},
      {"LANG=xx_XX", english},  // a language without a module
      {"LANG=es_ES.UTF-8", english},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    ToolRun run = Run("error 0x305 773", c.env);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.expected + c.expected);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(ToolError, CodesThatAreNoStatus) {
  for (const char* word : {"x", "-- -1", "0x", "0x1FFFFFFFF", "4294967296", "' 5'", "3a", "0xg"}) {
    SCOPED_TRACE(word);
    ToolRun run = Run(std::string("error ") + word);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("is not a status code number"), std::string::npos) << run.err;
  }
  ToolRun unknown = Run("error 0x9999 0");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out, "QXERR_OK (0x0): success\n");
  EXPECT_EQ(unknown.err, "qxw32: error: 0x9999 is no status code of the library\n");
  EXPECT_EQ(Run("error").status, 2);
}

TEST_F(ToolError, WithoutAMessageModuleOnlyNames) {
  ToolRun run = Run("error 0x601", "", "empty.reg");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "QXERR_NO_MEMORY (0x601)\n");
  EXPECT_EQ(run.err, "qxw32: warning: no message module was found; names only\n");
}

TEST_F(ToolError, FailedLibraryCallsCarryTheMessage) {
  ToolRun run = Run("sort --locale xx_XX.TEST", "LANG=de_DE.UTF-8");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(std::regex_search(run.err, std::regex(R"(: QXERR_[A-Z_]+ \(0x[0-9A-F]+\): [a-zäöü].*[^.]\n$)"))) << run.err;
  EXPECT_NE(run.err.find("es wurde keine"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace qxw32
