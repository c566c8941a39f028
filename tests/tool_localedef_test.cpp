// The qxw32 tool's localedef and collations subcommands, run as separate processes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "library_fixture.h"
#include "qxw32.h"
#include "test_support.h"
#include "tool_support.h"

namespace qxw32 {
namespace {

using test_support::Quoted;
using test_support::ToolRun;

class ToolLocaledef : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_support::ToolPath().empty()) GTEST_SKIP() << "the tool is not built";
  }

  // env: assignments put before the command ("NAME=value ").
  ToolRun Run(const std::string& subcommand, const std::vector<std::string>& args, const std::string& input = "",
              const std::string& env = "") {
    std::string command = env + Quoted(test_support::ToolPath()) + " " + subcommand;
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return test_support::RunCommand(command, input, dir_.File(""));
  }

  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir_.File(name);
    std::ofstream(path) << text;
    return path;
  }

  test_support::TempDir dir_;
};

TEST_F(ToolLocaledef, CompilesALocaleTheOtherSubcommandsRead) {
  std::string library = dir_.File("de.qxl");
  ToolRun compiled = Run("localedef", {"-i", "de_DE", "-f", "IBM850", "--name", "de_DE.DOS850", "--record",
                                       "de_DE.DOS850@norix!16", library});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  ToolRun listed = Run("library", {library});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("de_DE.DOS850@norix!16"), std::string::npos) << listed.out;
  // 0x84 is a-diaeresis in IBM850: a German a, before b; small letters before capitals.
  for (const char* name : {"de_DE.DOS850", "de_DE.DOS850@norix!16"}) {
    SCOPED_TRACE(name);
    ToolRun sorted = Run("sort", {"--library", library, "--locale", name}, "b\n\x84\nA\na\n");
    ASSERT_EQ(sorted.status, 0) << sorted.err;
    EXPECT_EQ(sorted.out, "a\nA\n\x84\nb\n");
  }
}

// Sort keys have no separator between their levels: the compiler lays the levels' weights
// apart so that sorting by key orders as the compare. Hungarian cs is one letter: "cs" before
// "csa"; German a-diaeresis (0xE4 in CP1252) is an a: "\xE4" before "a0". The charmap UTF-8
// holds characters of several bytes, which a Narrow locale refuses.
TEST_F(ToolLocaledef, SortingByKeyOrdersAsTheCompare) {
  const struct {
    const char* source;
    const char* charmap;
    const char* input;
    const char* sorted;
  } kCases[] = {{"hu_HU", "CP1250", "csa\ncs\n", "cs\ncsa\n"}, {"de_DE", "CP1252", "a0\n\xE4\n", "\xE4\na0\n"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.source);
    std::string library = dir_.File(std::string(c.source) + ".qxl");
    ToolRun compiled = Run("localedef", {"-i", c.source, "-f", c.charmap, "--name", "xx_XX.TEST", library});
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    for (const char* by_key : {"", "--by-key"}) {
      std::vector<std::string> args = {"--library", library, "--locale", "xx_XX.TEST"};
      if (*by_key != 0) args.push_back(by_key);
      ToolRun sorted = Run("sort", args, c.input);
      ASSERT_EQ(sorted.status, 0) << sorted.err;
      EXPECT_EQ(sorted.out, c.sorted) << by_key;
    }
  }
  ToolRun refused = Run("localedef", {"-i", "de_DE", "-f", "UTF-8", "--name", "de_DE.UTF8", dir_.File("u8.qxl")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("--variant wide or --variant multibyte"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::ifstream(dir_.File("u8.qxl")).good());
}

TEST_F(ToolLocaledef, ErrorsNameTheirLineAndWriteNoLibrary) {
  std::string source = Write("bad_locale", "LC_TIME\nday \"Sunday\";\"Monday\"\nEND LC_TIME\n");
  std::string library = dir_.File("bad.qxl");
  ToolRun run = Run("localedef", {"-i", source, "-f", "ISO-8859-1", "--name", "xx_XX.TEST", library});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(source + ":2:"), std::string::npos) << run.err;
  EXPECT_FALSE(std::ifstream(library).good());
  EXPECT_FALSE(std::ifstream(library + ".partial").good());
}

// The rename that puts a library in place would replace whatever is there: a device, a FIFO or
// a link is refused and left as it was, and no partial file stays behind.
TEST_F(ToolLocaledef, RefusesAnOutputThatIsNotARegularFile) {
  std::string fifo = dir_.File("fifo"), directory = dir_.File("directory"), link = dir_.File("link");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
  ASSERT_EQ(symlink("/dev/null", link.c_str()), 0);
  const struct {
    const std::string& path;
    mode_t type;
  } kCases[] = {{fifo, S_IFIFO}, {directory, S_IFDIR}, {link, S_IFLNK}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    ToolRun run = Run("localedef", {"-i", "POSIX", "-f", "ANSI_X3.4-1968", "--name", "xx_XX.TEST", "--quiet", c.path});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    struct stat info {};
    ASSERT_EQ(lstat(c.path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.type);
    EXPECT_NE(lstat((c.path + ".partial").c_str(), &info), 0);
  }
  // A regular file is replaced, and a stale partial file of an earlier run goes.
  std::string library = Write("plain.qxl", "old");
  Write("plain.qxl.partial", "stale");
  ToolRun run = Run("localedef", {"-i", "POSIX", "-f", "ANSI_X3.4-1968", "--name", "xx_XX.TEST", "--quiet", library});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Run("library", {library}).status, 0);
  EXPECT_FALSE(std::ifstream(library + ".partial").good());
}

TEST_F(ToolLocaledef, UsageErrors) {
  const std::vector<std::vector<std::string>> kCases = {
      {},
      {"-i", "de_DE", "-f", "IBM850", "out.qxl"},                       // no --name
      {"-i", "de_DE", "--name", "de_DE.X", "out.qxl"},                  // no charmap
      {"--manifest", "m", "-i", "de_DE", "out.qxl"},                    // both modes
      {"-i", "de_DE", "-f", "IBM850", "--name", "x", "--variant", "huge", "out.qxl"},
      {"-i", "de_DE", "-f", "IBM850", "--name", "x", "out.qxl", "extra"},
      {"--manifest", "m", "--collation-module", "icu.so", "out.qxl"},  // per record in a manifest
  };
  for (const auto& args : kCases) {
    SCOPED_TRACE(args.size());
    EXPECT_EQ(Run("localedef", args).status, 2);
  }
}

TEST_F(ToolLocaledef, FilesItCannotFindAreNamedInTheToolsForm) {
  const std::string library = dir_.File("x.qxl");
  ToolRun run = Run("localedef", {"-i", "xx_XX", "-f", "IBM850", "--name", "xx_XX.DOS850", library});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "qxw32: error: cannot find the locale source 'xx_XX'\nqxw32: error: 1 error(s); " + library +
                         " not written\n");
  const std::string manifest = dir_.File("absent.manifest");
  run = Run("localedef", {"--manifest", manifest, library});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "qxw32: error: " + manifest + ": cannot read the manifest\n");
}

TEST_F(ToolLocaledef, ALongTitleIsCutAtAWordAndSaysSo) {
  const std::string source =
      Write("eo_XX", "LC_IDENTIFICATION\ntitle \"Esperanto locale for the whole wide world\"\nEND LC_IDENTIFICATION\n");
  const std::string library = dir_.File("eo.qxl");
  const ToolRun compiled = Run("localedef", {"-i", source, "-f", "ANSI_X3.4-1968", "--name", "eo_XX.ASCII", library});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(compiled.err, source + ":2: warning: the title \"Esperanto locale for the whole wide world\" is longer "
                          "than the 31 characters of a description, cut to \"Esperanto locale for the whole\"\n");
  const ToolRun listed = Run("library", {library});
  EXPECT_NE(listed.out.find("  description         Esperanto locale for the whole\n"), std::string::npos) << listed.out;
}

// Progress goes to a terminal only: `script` runs the tool on one.
TEST_F(ToolLocaledef, ProgressShowsOnATerminalOnly) {
  if (std::system("script --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) to make a terminal";
  const std::string manifest = Write("two.manifest",
                                     "xx_XX.ONE POSIX ANSI_X3.4-1968 narrow\nxx_XX.TWO POSIX ANSI_X3.4-1968 narrow\n");
  const std::string library = dir_.File("two.qxl");
  ToolRun plain = Run("localedef", {"--quiet", "--manifest", manifest, library});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  auto on_terminal = [&](const std::string& options) {
    const std::string command = Quoted(test_support::ToolPath()) + " localedef " + options + " --manifest " +
                                Quoted(manifest) + " " + Quoted(library);
    return test_support::RunCommand("script -qec " + Quoted(command) + " /dev/null", "", dir_.File(""));
  };
  const ToolRun shown = on_terminal("");
  ASSERT_EQ(shown.status, 0) << shown.out;
  EXPECT_NE(shown.out.find("qxw32: compiling locale 1 of 2: xx_XX.ONE"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("qxw32: compiling locale 2 of 2: xx_XX.TWO"), std::string::npos) << shown.out;
  const ToolRun quiet = on_terminal("--quiet");
  ASSERT_EQ(quiet.status, 0) << quiet.out;
  EXPECT_EQ(quiet.out.find("compiling"), std::string::npos) << quiet.out;
}

#ifdef QXW32_MODULE_DIR
// A locale compiled with --collation-module collates through the module wherever it is opened.
TEST_F(ToolLocaledef, ACollationModuleReplacesTheTables) {
  std::string library = dir_.File("icu.qxl");
  ToolRun compiled = Run("localedef", {"-i", "sv_SE", "-f", "UTF-8", "--variant", "wide", "--name", "sv_SE.Unicode",
                                       "--collation-module", "qxw32-icu-collate.so", "--quiet", library});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  test_support::EnvironmentGuard path_guard("PATH");
  setenv("PATH", QXW32_MODULE_DIR, 1);
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  ASSERT_EQ(QX_SetLocaleLibrary(library.c_str(), 1), QXERR_OK);
  HLOCALE h = nullptr;
  EXPECT_EQ(QX_OpenLocale(&h, QXC_ALL, "sv_SE.Unicode"), QXERR_OK);
  if (h != nullptr) {
    EXPECT_EQ(QXW_StrCollate(h, u"\u00F6", u"z"), 1);  // ö after z, as in Swedish
    EXPECT_EQ(QXW_StrCollate(h, u"a", u"A"), -3);       // the level ICU's answer is on
  }
  QX_Exit();
}
#endif  // QXW32_MODULE_DIR

#ifdef QXW32_BUILT_DATA_REGISTRY
// Columns line up as a terminal shows them: each CJK character takes two columns.
TEST_F(ToolLocaledef, TablesCountDisplayColumns) {
  std::string words = Write("words", "\xE6\x97\xA5\xE6\x9C\xAC\nabcd\n");  // "日本", as wide as "abcd"
  std::string env = std::string("QX_REGISTRY=") + Quoted(QXW32_BUILT_DATA_REGISTRY) + " ";
  ToolRun run = Run("collations", {"-l", "en_US.WIN1252", "-l", "de_DE.WIN1252", words}, "", env);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\n  abcd           abcd\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  \xE6\x97\xA5\xE6\x9C\xAC           \xE6\x97\xA5\xE6\x9C\xAC\n"), std::string::npos) << run.out;
}

TEST_F(ToolLocaledef, CollationsShowWhereLocalesDiffer) {
  std::string words = Write("words", "zebra\n\xC3\xB6l\noasis\n");  // "öl" in UTF-8
  std::string env = std::string("QX_REGISTRY=") + Quoted(QXW32_BUILT_DATA_REGISTRY) + " ";
  ToolRun run = Run("collations", {"--locale", "de_DE.WIN1252", "--locale", "sv_SE.WIN1252", "--code-page", "WIN1252",
                                   "--code-page", "DOS850", words},
                    "", env);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("3 words sorted under each locale; * marks a word placed otherwise than under de_DE.WIN1252"),
            std::string::npos)
      << run.out;
  // Swedish moves one of the three words: o-diaeresis follows z there.
  size_t marks = 0;
  for (size_t at = run.out.find(" *\n"); at != std::string::npos; at = run.out.find(" *\n", at + 1)) ++marks;
  EXPECT_EQ(marks, 1u) << run.out;
  // ö is F6 in WIN1252 and 94 in DOS850.
  EXPECT_NE(run.out.find("F6 6C"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("94 6C"), std::string::npos) << run.out;
  EXPECT_EQ(Run("collations", {"--locale", "xx_XX.NOWHERE", words}, "", env).status, 1);
  EXPECT_EQ(Run("collations", {words}, "", env).status, 2);
}
#endif

}  // namespace
}  // namespace qxw32
