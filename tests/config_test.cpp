/*
 * Exercises the client's library list, the search for files and the splitting of DOS and network
 * names, mostly through the public calls, with a look at the internal list where those do not show
 * enough. A test based on ConfigTest gets a new temporary directory, writes the registry values
 * and files it needs there, and only then creates the client, because the configuration is read at
 * that point. QX_REGISTRY links the fixture to the code under test. FilePathTest adds directories
 * to search and works without a client. Two tests limit host allocations and raise the limit until
 * the operation succeeds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "frame/client.h"
#include "library/writer/library_writer.h"
#include "platform/host.h"
#include "qxw32.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::EnvironmentGuard;

// One line of the registry file. Name and text are written without escaping, so a quote or
// backslash in either would reach the file as it stands; the paths used here contain only forward
// slashes.
struct RegistryValue {
  std::string name;
  std::string text;  // a string value; "dword:..." and "hex:..." are written as given
  // True leaves out the quotes around the text, which is how a test writes a value that is not a
  // string.
  bool raw = false;
};

// A short temporary directory (15 characters: /tmp/qxc-XXXXXX) holding the registry file and
// the library files of one test, with QX_REGISTRY pointing at the registry file.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/qxc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("QX_REGISTRY", (dir_ + "/registry.reg").c_str(), 1);
  }
  // The allocation limit goes first, because a test stopped by an ASSERT may leave it armed and
  // the cleanup should not run under it. The client is closed before its files are deleted.
  // remove_all takes an error code so that a failed deletion does not throw out of TearDown.
  void TearDown() override {
    host::StopFailingAllocations();
    QX_Exit();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Replaces the whole file on each call. Values are written in the order of the vector, and the
  // library numbers depend on that order. The stream closes on return, so the text is on disk
  // before a client is created.
  void WriteRegistry(const std::vector<RegistryValue>& values) {
    std::ofstream out(Path("registry.reg"), std::ios::binary);
    out << "Windows Registry Editor Version 5.00\r\n\r\n"
        << "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\r\n";
    for (const RegistryValue& value : values) {
      out << '"' << value.name << "\"=";
      if (value.raw) {
        out << value.text;
      } else {
        out << '"' << value.text << '"';
      }
      out << "\r\n";
    }
  }

  // A library of one locale; version {2, 0} makes a file the reader refuses.
  std::string WriteLibrary(const std::string& name, std::array<uint8_t, 4> version = {2, 1, 7, 9}) {
    writer::LibraryPlan library;
    library.version = version;
    // The single locale is what the tests count on when they expect entryCount and localeCount to
    // be 1 for a library that has been read.
    writer::LocalePlan locale;
    locale.entry_name = "en_US.DOS437";
    locale.description = "test locale";
    library.locales.push_back(locale);
    std::string path = Path(name);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_TRUE(writer::WriteLibraryFile(library, path));
    return path;
  }

  void WriteFile(const std::string& path) { std::ofstream(path, std::ios::binary) << "data"; }

  // An ASSERT in a helper leaves only the helper. If the client cannot be created the test is
  // marked as failed but its body still goes on.
  void InitClient() { ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK); }

  static QXClientInfo ClientInfo() {
    QXClientInfo info{};
    EXPECT_EQ(QX_GetClientInfo(&info), QXERR_OK);
    return info;
  }

  // A null name becomes an empty string so that it can be compared with a path. A test that must
  // tell null from empty reads the field itself.
  static std::string CurrentLibraryName() {
    const char* name = ClientInfo().currentLibraryName;
    return name != nullptr ? name : "";
  }

  // The numbers of the client's libraries in list order.
  static std::vector<uint16_t> Numbers() {
    std::vector<uint16_t> numbers;
    // Held for the whole walk so that the list cannot change between two steps. One test calls
    // this function while it already holds a lock, so the lock has to allow nesting within a
    // thread.
    host::Lock lock;
    for (Library* library = FirstLibrary(CurrentClient()); library != nullptr; library = NextLibrary(library)) {
      numbers.push_back(library->number);
    }
    return numbers;
  }

  // A member of the fixture, so it is constructed before SetUp changes the variable and destroyed
  // after TearDown has run.
  EnvironmentGuard registry_guard_{"QX_REGISTRY"};
  std::string dir_;
};

// --- Reading the configuration -----------------------------------------------------------------

TEST_F(ConfigTest, LibrariesAreNumberedByTheirPlaceAmongLibraryValues) {
  // The second file varies while the registry stays the same. A library that cannot be read drops
  // out of the list but keeps its number, so the third one is number 3 in each case and never
  // moves up to 2.
  struct Case {
    const char* what;
    int second_file;  // 0 valid, 1 missing, 2 wrong version
    std::vector<uint16_t> numbers;
  };
  const Case cases[] = {
      {"all three readable", 0, {1, 2, 3}},
      {"second file missing", 1, {1, 3}},
      {"second file of version 2.0", 2, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string first = WriteLibrary("first.qxl");
    std::string second = Path("second.qxl");
    // The cases share one directory, so the readable file left by the first case has to go before
    // the case that needs it missing.
    std::remove(second.c_str());
    if (c.second_file == 0) WriteLibrary("second.qxl");
    if (c.second_file == 2) WriteLibrary("second.qxl", {2, 0, 0, 0});
    std::string third = WriteLibrary("third.qxl");
    // QXAPIPATH and LANG stand between the library values and must not be counted: the fifth value
    // of the key is the third library value and so gets number 3.
    WriteRegistry({{"LOCALE_LIB", first},
                   {"QXAPIPATH", dir_},
                   {"LOCALE_LIB2", second},
                   {"LANG", "en_US.DOS437"},
                   {"MY_LOCALE_LIB_X", third}});
    InitClient();
    EXPECT_EQ(Numbers(), c.numbers);
    EXPECT_EQ(CurrentLibraryName(), first);
    EXPECT_EQ(ClientInfo().lastLibraryNumber, 3);
    // Stays 1 even when three libraries of one locale each are listed, so it is not a sum over the
    // list.
    EXPECT_EQ(ClientInfo().libraryLocaleCount, 1);
    {
      host::Lock lock;
      Library* last = FindLibraryByNumber(CurrentClient(), 3);
      ASSERT_NE(last, nullptr);
      // The stored name is built from the number. The registry called this value MY_LOCALE_LIB_X.
      EXPECT_STREQ(last->name, "LOCALE_LIB3");
      EXPECT_EQ(last->path, third);
      EXPECT_EQ(CurrentLibrary(CurrentClient()), FirstLibrary(CurrentClient()));
    }
    // Closes the client so that the next case creates a new one, which reads the rewritten
    // registry. The block above has released the lock by now.
    ASSERT_EQ(QX_Exit(), 0);
  }
}

// "Contains" is plain containment: a name whose partial match runs into the real one counts.
TEST_F(ConfigTest, AnyValueNameContainingTheWordNamesALibrary) {
  std::string first = WriteLibrary("first.qxl");
  std::string second = WriteLibrary("second.qxl");
  // In LOCALOCALE_LIB a match starting at the first letter fails after LOCAL, and the real one
  // starts at the second L, inside the part already matched. A search that does not step back
  // would miss it. LOCALE_LI is one letter short, so it is passed over and takes no number: the
  // third value gets 2.
  WriteRegistry({{"LOCALOCALE_LIB", first}, {"LOCALE_LI", dir_}, {"xLOCALE_LIBx", second}});
  InitClient();
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 2}));
  ASSERT_EQ(QX_Exit(), 0);
}

// Five library values give the numbers 1, 3 and 5. The dword takes 2 and the text of 5000
// characters takes 4, though neither yields a library. Numbers 3 and 5 name the same file, so
// reading the registry keeps duplicate paths, unlike QX_SetLocaleLibrary.
TEST_F(ConfigTest, ValuesThatCannotNameAFileSpendTheirNumber) {
  std::string first = WriteLibrary("first.qxl");
  std::string last = WriteLibrary("last.qxl");
  const std::string long_name = "LOCALE_LIB" + std::string(100, 'X');
  WriteRegistry({{"LOCALE_LIB1", first},
                 {"LOCALE_LIB_DWORD", "dword:00000001", true},
                 {long_name, last},  // the name is read cut at 79 characters, still a library value
                 {"LOCALE_LIB_LONG", std::string(5000, 'p')},
                 {"LOCALE_LIB_LAST", last}});
  InitClient();
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 3, 5}));
}

// No registry file is written at all here, and creating the client still succeeds.
TEST_F(ConfigTest, NoRegistryKeyLeavesTheClientWithoutLibraries) {
  InitClient();
  EXPECT_TRUE(Numbers().empty());
  QXClientInfo info = ClientInfo();
  const char* name = info.currentLibraryName;  // copied out: the record is packed
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(info.lastLibraryNumber, 0);
  QXLibraryInfo library;
  // The fill makes an untouched record visible: the 16-bit number reads 0xABAB unless the call
  // writes to it. With at least one library in the list, an unknown number does write to the
  // record.
  std::memset(&library, 0xAB, sizeof(library));
  EXPECT_EQ(QX_GetLibraryInfo(1, &library), QXERR_LIBRARY_NOT_FOUND);
  EXPECT_EQ(library.number, 0xABAB) << "untouched without libraries";
}

// The host reports some allocation failures as files or keys that cannot be opened, which only
// leaves libraries out; a failure the configuration sees itself leaves none at all.
TEST_F(ConfigTest, ReadingStaysConsistentWhenMemoryRunsOut) {
  std::string first = WriteLibrary("first.qxl");
  std::string second = WriteLibrary("second.qxl");
  WriteRegistry({{"LOCALE_LIB", first}, {"LOCALE_LIB2", second}});
  InitClient();
  Client* client = CurrentClient();
  // Each round allows one more allocation, so the failure moves through every step of the reading.
  // The loop ends only when both libraries are loaded, and the bound of 1000 turns a reading that
  // never gets there into a failure.
  for (long allowed = 0;; ++allowed) {
    SCOPED_TRACE(allowed);
    ASSERT_LT(allowed, 1000);
    host::Lock lock;
    // Empties the list left by the round before, so that what is found afterwards comes from this
    // reading alone.
    DestroyClientLibraries(client);
    host::FailAllocationAfter(allowed);
    int32_t status = ReadConfiguration(client);
    host::StopFailingAllocations();
    const std::vector<uint16_t> numbers = Numbers();
    // The reading noticed the failure itself, so it must have taken back anything already built:
    // no libraries, no current link and no current name.
    if (status == QXERR_NO_MEMORY) {
      EXPECT_TRUE(numbers.empty());
      EXPECT_EQ(client->current_library_link, nullptr);
      EXPECT_EQ(client->current_library_name, nullptr);
      continue;
    }
    ASSERT_EQ(status, QXERR_OK);
    // Success with an empty list is allowed too, when the failure made the key or both files look
    // as if they could not be opened.
    if (numbers.empty()) {
      EXPECT_EQ(client->current_library_name, nullptr);
      continue;
    }
    Library* current = CurrentLibrary(client);
    ASSERT_EQ(current, FirstLibrary(client));
    EXPECT_STREQ(client->current_library_name, current->path);
    // If only the second file was read it is first in the list and current, yet it keeps number 2,
    // because the first value has used up number 1.
    EXPECT_EQ(current->number, current->path == first ? 1 : 2);
    if (numbers == std::vector<uint16_t>{1, 2}) break;
  }
}

// --- Adding libraries --------------------------------------------------------------------------

TEST_F(ConfigTest, SetLocaleLibraryNeedsAClient) {
  // The missing client is reported before the path matters. With a client, a file that does not
  // exist gives QXERR_OK.
  EXPECT_EQ(QX_SetLocaleLibrary("/nowhere.qxl", 1), QXERR_NO_CLIENT);
  QXLibraryInfo info{};
  EXPECT_EQ(QX_GetLibraryInfo(1, &info), QXERR_NO_CLIENT);
}

TEST_F(ConfigTest, FirstLibraryIsReadAtOnceAndBecomesCurrent) {
  InitClient();
  // A failed first library is not reported by the status, so the tests look at the list to see
  // whether anything was added.
  EXPECT_EQ(QX_SetLocaleLibrary(Path("missing.qxl").c_str(), 1), QXERR_OK);
  EXPECT_TRUE(Numbers().empty()) << "an unreadable first library adds nothing";
  std::string bad = WriteLibrary("bad.qxl", {2, 0, 0, 0});
  EXPECT_EQ(QX_SetLocaleLibrary(bad.c_str(), 1), QXERR_OK);
  EXPECT_TRUE(Numbers().empty());

  std::string first = WriteLibrary("first.qxl");
  EXPECT_EQ(QX_SetLocaleLibrary(first.c_str(), 0), QXERR_OK);  // current all the same
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1}));
  EXPECT_EQ(CurrentLibraryName(), first);
  QXLibraryInfo info{};
  ASSERT_EQ(QX_GetLibraryInfo(1, &info), QXERR_OK);
  EXPECT_EQ(info.number, 1);
  EXPECT_STREQ(info.path, first.c_str());
  // The version and the counts come from the file itself, which shows that this library was read
  // by the call. A library that is only appended has zeros here.
  EXPECT_EQ(std::vector<uint8_t>(info.version, info.version + 4), (std::vector<uint8_t>{2, 1, 7, 9}));
  EXPECT_EQ(info.entryCount, 1);
  EXPECT_EQ(info.localeCount, 1);
  EXPECT_EQ(info.otherCount, 0);
  host::Lock lock;
  EXPECT_STREQ(FirstLibrary(CurrentClient())->name, "LOCALE_LIB1");
}

TEST_F(ConfigTest, LaterLibrariesAreAppendedUnreadAndMadeCurrentOnlyWhenTheyExist) {
  std::string first = WriteLibrary("first.qxl");
  std::string second = WriteLibrary("second.qxl");
  std::string third = WriteLibrary("third.qxl");
  // The second value spends number 2 in the registry but adds no library. The next library added
  // by a call still gets 2, since that number is counted from the last library in the list.
  WriteRegistry({{"LOCALE_LIB", first}, {"LOCALE_LIB2", Path("gone.qxl")}});
  InitClient();
  ASSERT_EQ(Numbers(), (std::vector<uint16_t>{1}));

  EXPECT_EQ(QX_SetLocaleLibrary(second.c_str(), 0), QXERR_OK);
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 2})) << "one above the last library, not the last value";
  EXPECT_EQ(CurrentLibraryName(), first);
  QXLibraryInfo info{};
  ASSERT_EQ(QX_GetLibraryInfo(2, &info), QXERR_OK);
  EXPECT_STREQ(info.path, second.c_str());
  EXPECT_EQ(std::vector<uint8_t>(info.version, info.version + 4), (std::vector<uint8_t>(4, 0)));
  EXPECT_EQ(info.entryCount, 0);
  EXPECT_EQ(info.localeCount, 0);

  // Unlike a missing first library, a missing later one is appended and takes number 3, because
  // its file is not read at this point. Only the request to make it current has no effect.
  EXPECT_EQ(QX_SetLocaleLibrary(Path("missing.qxl").c_str(), 1), QXERR_OK);
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(CurrentLibraryName(), first) << "a missing file never becomes current";

  EXPECT_EQ(QX_SetLocaleLibrary(third.c_str(), 1), QXERR_OK);
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 2, 3, 4}));
  EXPECT_EQ(CurrentLibraryName(), third);
  EXPECT_EQ(ClientInfo().lastLibraryNumber, 4);
  host::Lock lock;
  EXPECT_STREQ(CurrentLibrary(CurrentClient())->name, "LOCALE_LIB4");
}

TEST_F(ConfigTest, ADuplicatePathAddsNothing) {
  std::string first = WriteLibrary("first.qxl");
  std::string second = WriteLibrary("second.qxl");
  InitClient();
  ASSERT_EQ(QX_SetLocaleLibrary(first.c_str(), 1), QXERR_OK);
  ASSERT_EQ(QX_SetLocaleLibrary(second.c_str(), 1), QXERR_OK);
  ASSERT_EQ(CurrentLibraryName(), second);
  // The flag asks to make the first library current, but its path is already in the list. The call
  // succeeds without switching, so it cannot be used to go back to an earlier library.
  EXPECT_EQ(QX_SetLocaleLibrary(first.c_str(), 1), QXERR_OK);
  EXPECT_EQ(QX_SetLocaleLibrary(second.c_str(), 1), QXERR_OK);
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(CurrentLibraryName(), second) << "nothing added, so the current library stays";
  EXPECT_EQ(QX_SetLocaleLibrary(nullptr, 1), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_SetLocaleLibrary("", 1), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 2}));
}

TEST_F(ConfigTest, SetLocaleLibraryBuildsNothingWhenMemoryRunsOut) {
  std::string first = WriteLibrary("first.qxl");
  std::string second = WriteLibrary("second.qxl");
  InitClient();
  for (const std::string& path : {first, second}) {
    // Retries one path with one more allocation allowed each time until the list has grown: to one
    // entry for the first path, to two for the second. The second round covers appending to a list
    // that already has a library.
    for (long allowed = 0; Numbers().size() < (path == first ? 1u : 2u); ++allowed) {
      SCOPED_TRACE(path + " after " + std::to_string(allowed));
      ASSERT_LT(allowed, 1000);
      const std::vector<uint16_t> before = Numbers();
      const std::string current_before = CurrentLibraryName();
      host::FailAllocationAfter(allowed);
      int32_t status = QX_SetLocaleLibrary(path.c_str(), 1);
      host::StopFailingAllocations();
      ASSERT_TRUE(status == QXERR_OK || status == QXERR_NO_MEMORY) << status;
      // Nothing was added, whatever the status says, so the current library must be unchanged.
      // QXERR_OK is possible here, as for a first file that cannot be read.
      if (Numbers() == before) {
        EXPECT_EQ(CurrentLibraryName(), current_before);
      } else {
        // The list may only have grown if the call also reports success; an out-of-memory status
        // with a new entry would be a half-finished change.
        EXPECT_EQ(status, QXERR_OK);
      }
    }
    EXPECT_EQ(CurrentLibraryName(), path);
  }
  EXPECT_EQ(Numbers(), (std::vector<uint16_t>{1, 2}));
}

// --- Describing libraries ----------------------------------------------------------------------

TEST_F(ConfigTest, LibraryInfoForAnUnknownNumberHoldsTheLastLibrary) {
  std::string first = WriteLibrary("first.qxl");
  std::string second = WriteLibrary("second.qxl");
  WriteRegistry({{"LOCALE_LIB", first}, {"LOCALE_LIB2", second}});
  InitClient();
  QXLibraryInfo info{};
  // The record is filled although the call fails: 7 matches nothing in a list of two, and the
  // record then describes library 2. Callers have to check the status and not the contents.
  EXPECT_EQ(QX_GetLibraryInfo(7, &info), QXERR_LIBRARY_NOT_FOUND);
  EXPECT_EQ(info.number, 2);
  EXPECT_STREQ(info.path, second.c_str());
  EXPECT_EQ(QX_GetLibraryInfo(0, &info), QXERR_LIBRARY_NOT_FOUND);
  ASSERT_EQ(QX_GetLibraryInfo(1, &info), QXERR_OK);
  EXPECT_EQ(info.number, 1);
  EXPECT_STREQ(info.path, first.c_str());
  EXPECT_EQ(QX_GetLibraryInfo(1, nullptr), QXERR_INVALID_ARGUMENT);
}

TEST_F(ConfigTest, LibraryInfoCutsALongPathToItsField) {
  std::string first = WriteLibrary("first.qxl");
  // With a directory of 15 characters this path has 320. A library has to be in the list before
  // it, because an unreadable first one is dropped, while a later one is appended without being
  // read.
  const std::string long_path = dir_ + "/" + std::string(300, 'n') + ".qxl";
  InitClient();
  ASSERT_EQ(QX_SetLocaleLibrary(first.c_str(), 1), QXERR_OK);
  ASSERT_EQ(QX_SetLocaleLibrary(long_path.c_str(), 1), QXERR_OK);
  QXLibraryInfo info;
  // With every byte set beforehand, the string comparison only works if the call writes the
  // terminator itself.
  std::memset(&info, 0xAB, sizeof(info));
  ASSERT_EQ(QX_GetLibraryInfo(2, &info), QXERR_OK);
  EXPECT_EQ(std::string(info.path), long_path.substr(0, QX_PATH_SIZE - 1));
  EXPECT_EQ(info.number, 2);
}

// --- Finding files -----------------------------------------------------------------------------

class FilePathTest : public ConfigTest {
 protected:
  void SetUp() override {
    // The base version runs first because it sets dir_, which Path needs. In the list below, api1
    // has to precede api1/nested, since mkdir creates one level at a time.
    ConfigTest::SetUp();
    for (const char* sub : {"api1", "api2", "onpath", "sub", "api1/nested"}) {
      ASSERT_EQ(mkdir(Path(sub).c_str(), 0700), 0);
    }
  }

  // The path QX_GetFilePath answers, or the status as text.
  static std::string Find(const char* name) {
    char path[4096];
    // Goes in as the capacity of the buffer.
    unsigned long size = sizeof(path);
    int32_t status = QX_GetFilePath(name, path, &size);
    if (status != QXERR_OK) return "status " + std::to_string(status);
    return path;
  }

  EnvironmentGuard path_guard_{"PATH"};
};

TEST_F(FilePathTest, SearchesTheDirectoryListThenPath) {
  WriteFile(Path("api2/in-api.dat"));
  WriteFile(Path("onpath/in-api.dat"));
  WriteFile(Path("onpath/on-path.dat"));
  WriteFile(Path("api1/nested/deep.dat"));
  ASSERT_EQ(mkdir(Path("onpath/a-directory.dat").c_str(), 0700), 0);
  // The list mixes a missing directory, an empty entry and a trailing slash, none of which may
  // stop the search or double the slash in the answer. At 20 + 2 + 20 + 1 + 20 + 1 = 64 characters
  // it stays below the 79 that are read.
  WriteRegistry({{"QXAPIPATH", Path("none") + ";;" + Path("api1") + ";" + Path("api2") + "/"}});
  setenv("PATH", ("/nonexistent::" + Path("onpath")).c_str(), 1);

  struct Case {
    const char* name;
    std::string expected;
  };
  const Case cases[] = {
      {"in-api.dat", Path("api2/in-api.dat")},  // the list comes before PATH
      {"on-path.dat", Path("onpath/on-path.dat")},
      {"nested/deep.dat", Path("api1/nested/deep.dat")},  // a name with "/" is looked up below each directory
      {"a-directory.dat", "status 1285"},  // only regular files count
      {"no-such-file.dat", "status 1285"},
      {"", "status 1285"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Find(c.name), c.expected);
  }
  EXPECT_EQ(Find(nullptr), "status 1285");
}

TEST_F(FilePathTest, RelativeDirectoriesOfTheListLieBesideTheRegistryFile) {
  WriteFile(Path("api2/relative.dat"));
  // The entries are relative to the directory of the registry file, not to the current directory,
  // and the answer is a full path.
  WriteRegistry({{"QXAPIPATH", "api1;api2"}});
  EXPECT_EQ(Find("relative.dat"), Path("api2/relative.dat"));
}

TEST_F(FilePathTest, TheCurrentDirectoryComesBeforeTheList) {
  WriteFile(Path("sub/here.dat"));
  WriteFile(Path("api1/here.dat"));
  WriteRegistry({{"QXAPIPATH", Path("api1")}});
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
  ASSERT_EQ(chdir(Path("sub").c_str()), 0);
  // The result is kept until the old directory is restored, so that a failed check cannot leave
  // the process in a directory that TearDown deletes.
  std::string found = Find("here.dat");
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(found, Path("sub/here.dat"));
}

// The tests link the library's code statically, so its module is this program.
TEST_F(FilePathTest, TheModuleDirectoryComesFirst) {
  const std::string module_dir = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  // The file lies in the program's own directory, which other runs may share, so the process
  // number keeps the names apart.
  const std::string name = "qxc-module-" + std::to_string(getpid()) + ".dat";
  const std::string in_module = module_dir + "/" + name;
  WriteFile(in_module);
  WriteFile(Path("sub/" + name));
  WriteRegistry({{"QXAPIPATH", Path("sub")}});
  std::string found = Find(name.c_str());
  // Deleted before the checks, since TearDown only clears the temporary directory. The second
  // search then finds the copy on the list, which shows that the list was valid and only came
  // later.
  std::remove(in_module.c_str());
  EXPECT_EQ(found, in_module);
  EXPECT_EQ(Find(name.c_str()), Path("sub/" + name));
}

TEST_F(FilePathTest, OnlyTheFirstEightyBytesOfTheListAreRead) {
  WriteFile(Path("api1/one.dat"));
  WriteFile(Path("api2/two.dat"));
  // The 79 characters read end exactly on ".../api2", a directory that exists, while the
  // directory the registry names is ".../api2-more": the cut one must not be searched.
  std::string read = Path("api1") + ";" + std::string(79 - 2 * Path("api1").size() - 2, 'x') + ";" + Path("api2");
  // 20 for api1, a semicolon, 37 filler characters, a semicolon and 20 for api2 make 79, if the
  // temporary directory has its usual 15 characters.
  ASSERT_EQ(read.size(), 79u);
  std::string list = read + "-more";
  WriteRegistry({{"QXAPIPATH", list}});
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(Find("one.dat"), Path("api1/one.dat"));
  EXPECT_EQ(Find("two.dat"), "status 1285");
}

TEST_F(FilePathTest, AListOfAnotherTypeCountsAsEmpty) {
  WriteFile(Path("api1/one.dat"));
  // Written raw, so the value is binary and not a string. It is ignored without an error, and the
  // search goes on to PATH.
  WriteRegistry({{"QXAPIPATH", "hex:2f,74,6d,70,00", true}});
  setenv("PATH", Path("api1").c_str(), 1);
  EXPECT_EQ(Find("one.dat"), Path("api1/one.dat")) << "found on PATH only";
}

// The size needed includes the terminator, so 20 characters need 21. A buffer of 20 is refused as
// well, and a refused call writes the size but not the buffer. A null buffer with size 0 can
// therefore be used to ask for the size.
TEST_F(FilePathTest, ABufferTooSmallReportsTheSizeNeeded) {
  const std::string expected = Path("abcd");  // 15 + 1 + 4 characters
  ASSERT_EQ(expected.size(), 20u);
  WriteFile(expected);
  WriteRegistry({{"QXAPIPATH", dir_}});
  char path[32];
  std::memset(path, '#', sizeof(path));
  unsigned long size = 10;
  EXPECT_EQ(QX_GetFilePath("abcd", path, &size), QXERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, 21u);
  EXPECT_EQ(path[0], '#') << "untouched";
  size = 20;
  EXPECT_EQ(QX_GetFilePath("abcd", path, &size), QXERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, 21u);
  size = 0;
  EXPECT_EQ(QX_GetFilePath("abcd", nullptr, &size), QXERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, 21u);
  EXPECT_EQ(QX_GetFilePath("abcd", path, nullptr), QXERR_BUFFER_TOO_SMALL);
  size = 21;
  ASSERT_EQ(QX_GetFilePath("abcd", path, &size), QXERR_OK);
  EXPECT_STREQ(path, expected.c_str());
  // The terminator is at index 20, so index 21 is the first byte the call must leave alone.
  EXPECT_EQ(path[21], '#');
  size = 10;
  EXPECT_EQ(QX_GetFilePath("missing", path, &size), QXERR_FILE_NOT_FOUND);
  // The size is written only when a file was found; otherwise it keeps the caller's value.
  EXPECT_EQ(size, 10u);
}

TEST_F(FilePathTest, CandidatesLongerThanAPathAreSkipped) {
  const std::string long_name(5000, 'f');
  setenv("PATH", Path("onpath").c_str(), 1);
  // A candidate that is too long is dropped, not cut, so the answer is the same as for a file that
  // does not exist.
  EXPECT_EQ(Find(long_name.c_str()), "status 1285");
}

// --- Splitting file names ----------------------------------------------------------------------

struct SplitCase {
  const char* input;
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
  // As the table shows, 0x10 stands for a drive, 0x08 a directory, 0x04 a name, 0x02 an extension
  // and 0x01 a wildcard. C:\dir\file.ext has the first four: 0x10 + 0x08 + 0x04 + 0x02 = 0x1E.
  int flags;
};

TEST(FnSplitTest, SplitsDosAndNetworkNames) {
  // Network names follow rules of their own. The server and share form the drive, the directory
  // loses its closing backslash unless it is the root, the extension starts at the first dot and
  // not the last, and the name flag is set even when the name is empty. A root directory is
  // returned as a backslash without setting the directory flag.
  const SplitCase cases[] = {
      {R"(\\srv\share\a\b\f.txt)", R"(\\srv\share)", R"(\a\b)", "f", ".txt", 0x1E},
      {R"(\\srv\share\f.txt)", R"(\\srv\share)", R"(\)", "f", ".txt", 0x16},
      {R"(\\srv\share\a\f.tar.gz)", R"(\\srv\share)", R"(\a)", "f", ".tar.gz", 0x1E},
      {R"(\\srv\share\a\)", R"(\\srv\share)", R"(\a)", "", "", 0x1C},
      {R"(\\srv\share)", R"(\\srv\share)", R"(\)", "", "", 0x14},
      {R"(\\srv)", R"(\\srv)", R"(\)", "", "", 0x14},
      {R"(\\srv\share\d\*.t?t)", R"(\\srv\share)", R"(\d)", "*", ".t?t", 0x1F},
      {R"(C:\dir\file.ext)", "C:", R"(\dir\)", "file", ".ext", 0x1E},
      {R"(C:\dir\sub\file.tar.gz)", "C:", R"(\dir\sub\)", "file.tar", ".gz", 0x1E},
      {"file", "", "", "file", "", 0x04},
      {"*.txt", "", "", "*", ".txt", 0x07},
      {"f?le", "", "", "f?le", "", 0x05},
      {R"(dir\)", "", R"(dir\)", "", "", 0x08},
      {R"(\)", "", R"(\)", "", "", 0x08},
      {"C:", "C:", "", "", "", 0x10},
      {"C:file.c", "C:", "", "file", ".c", 0x16},
      {"file.", "", "", "file", ".", 0x06},
      {".profile", "", "", "", ".profile", 0x02},
      {R"(a.b\c)", "", R"(a.b\)", "c", "", 0x0C},
      {"..", "", "..", "", "", 0x08},
      {R"(dir\.)", "", R"(dir\.)", "", "", 0x08},
      {R"(..\up.txt)", "", R"(..\)", "up", ".txt", 0x0E},
      {R"(*\file)", "", R"(*\)", "file", "", 0x0C},  // wildcards count in the name and extension only
      {"C:/dir/file.ext", "C:", "", "/dir/file", ".ext", 0x16},  // "/" does not separate
      {"", "", "", "", "", 0x00},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.input);
    char drive[QX_MAXDRIVE], dir[QX_MAXDIR], name[QX_MAXFILE], ext[QX_MAXEXT];
    EXPECT_EQ(QX_FnSplit(c.input, drive, dir, name, ext), c.flags);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(ext, c.ext);
  }
}

// The flags describe the whole input, so 0x1E includes the drive and directory whose buffers are
// null. A null input counts as empty: buffers that were passed are cleared, and the result is 0.
TEST(FnSplitTest, SkipsNullPartsAndClearsTheOthers) {
  char name[QX_MAXFILE] = "stale";
  char ext[QX_MAXEXT] = "stale";
  EXPECT_EQ(QX_FnSplit(R"(C:\d\f.x)", nullptr, nullptr, name, ext), 0x1E);
  EXPECT_STREQ(name, "f");
  EXPECT_STREQ(ext, ".x");
  EXPECT_EQ(QX_FnSplit(nullptr, nullptr, nullptr, name, ext), 0);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(ext, "");
  EXPECT_EQ(QX_FnSplit("", nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(FnSplitTest, CutsEveryPartToItsCapacity) {
  const std::string part(400, 'p');
  struct Case {
    std::string input;
    int part_index;  // 0 drive, 1 dir, 2 name, 3 ext
  };
  const Case cases[] = {
      {R"(\\)" + part + R"(\share\f.x)", 0},
      {"C:" + part + R"(\f.x)", 1},
      {"C:" + part + ".x", 2},
      {"C:f." + part, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part_index);
    // Each part gets its capacity and a guard behind it that must stay untouched.
    std::vector<std::vector<char>> parts;
    // The order of the capacities has to match part_index, which selects the buffer to check.
    for (size_t capacity : {QX_MAXDRIVE, QX_MAXDIR, QX_MAXFILE, QX_MAXEXT}) parts.emplace_back(capacity + 16, '#');
    QX_FnSplit(c.input.c_str(), parts[0].data(), parts[1].data(), parts[2].data(), parts[3].data());
    const std::vector<char>& cut = parts[c.part_index];
    const size_t capacity = cut.size() - 16;
    // One less than the capacity means that the part was cut and not dropped, and that the last
    // byte holds the terminator.
    EXPECT_EQ(std::strlen(cut.data()), capacity - 1);
    for (size_t i = capacity; i < cut.size(); ++i) ASSERT_EQ(cut[i], '#') << i;
  }
}

}  // namespace
}  // namespace qxw32
