/*
 * Checks the reader of registry export files end to end: a test writes the text of a file, opens a
 * key in it, and compares the values that enumeration and lookup by name give back. The fixture
 * ties the steps together, with a fresh directory per test, the environment variable QX_REGISTRY
 * naming the file in it, and helpers that go through open, read and close. Damaged input is
 * expected to cost only the damaged value, with a report on the debug channel, while a file
 * without a proper header opens no key at all. The environment, the debug sink and the allocation
 * failure switch belong to the whole process, so each is put back after use.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "platform/host.h"
#include "qxw32.h"
#include "test_support.h"

namespace {

using qxw32::host::CloseRegistryKey;
using qxw32::host::EnumRegistryValue;
using qxw32::host::OpenRegistryKey;
using qxw32::host::QueryRegistryValue;
using qxw32::host::RegistryKey;

// Callers leave out the root: the sections in the files carry HKEY_LOCAL_MACHINE in front of this
// path, the path passed to OpenRegistryKey does not.
constexpr char kKey[] = "Software\\Quillmark\\Qxw32";

// One value as the reader hands it out. The types expected here are 1 for strings, 3 for binary
// data and 4 for a dword.
struct Value {
  std::string name;
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

// A string value counts its closing zero as data, so the tests pass true: "de_DE" becomes 6 bytes.
std::vector<uint8_t> Bytes(const std::string& text, bool terminated) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  if (terminated) bytes.push_back(0);
  return bytes;
}

// Each test writes its own registry file and points QX_REGISTRY at it.
class RegistryTest : public ::testing::Test {
 protected:
  // The old setting is copied before setenv runs, because the pointer from getenv may not outlive
  // a change to the environment. If mkdtemp fails, the test body is skipped but TearDown still
  // runs and restores the variable.
  void SetUp() override {
    const char* saved = std::getenv("QX_REGISTRY");
    had_saved_ = saved != nullptr;
    if (had_saved_) saved_ = saved;
    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/qxw32-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    path_ = directory_ + "/registry.reg";
    setenv("QX_REGISTRY", path_.c_str(), 1);
  }
  // Runs after failed tests too. The file has to go before its directory, as rmdir removes only an
  // empty one.
  void TearDown() override {
    qxw32::host::StopFailingAllocations();
    std::remove(path_.c_str());
    rmdir(directory_.c_str());
    if (had_saved_) {
      setenv("QX_REGISTRY", saved_.c_str(), 1);
    } else {
      // A variable that was unset must become unset again rather than empty; had_saved_ keeps the
      // two apart.
      unsetenv("QX_REGISTRY");
    }
  }

  // Replaces the whole file, so a test can call it once per row. Binary mode and the explicit size
  // keep carriage returns and embedded zero bytes as given. A failed assertion leaves only this
  // helper, not the calling test.
  void Write(const std::string& contents) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(contents.data(), 1, contents.size(), file), contents.size());
    std::fclose(file);
  }

  // Every value of the key in enumeration order; fails the test when the key does not open.
  std::vector<Value> ReadAll(const char* key_path = kKey) {
    std::vector<Value> values;
    RegistryKey* key = nullptr;
    EXPECT_EQ(OpenRegistryKey(key_path, &key), QXERR_OK);
    if (key == nullptr) return values;
    // The count of values is not known beforehand: the first index past the last one answers
    // QXERR_REGISTRY_READ, and that ends the loop.
    for (uint32_t index = 0;; ++index) {
      char name[256];
      uint8_t data[4096];
      // Goes in as the capacity and comes back as the size of the value, so it is set afresh for
      // every index.
      uint32_t size = sizeof(data);
      Value value;
      int32_t status = EnumRegistryValue(key, index, name, sizeof(name), &value.type, data, &size);
      if (status == QXERR_REGISTRY_READ) break;
      EXPECT_EQ(status, QXERR_OK) << index;
      value.name = name;
      value.data.assign(data, data + size);
      values.push_back(value);
    }
    CloseRegistryKey(key);
    return values;
  }

  // Opens and closes the key just for its status. The pointer starts out as a non-null dummy, so
  // the check below proves that a failed open writes null instead of leaving the argument alone.
  int32_t OpenStatus(const char* key_path = kKey) {
    RegistryKey* key = reinterpret_cast<RegistryKey*>(1);
    int32_t status = OpenRegistryKey(key_path, &key);
    if (status != QXERR_OK) {
      EXPECT_EQ(key, nullptr);
    }
    CloseRegistryKey(key);
    return status;
  }

  std::string directory_;
  std::string path_;
  std::string saved_;
  bool had_saved_ = false;
};

// Compares position by position, so the order of the values matters as well as their content. The
// sizes are asserted first because the loop indexes both vectors by the expected count.
void ExpectValues(const std::vector<Value>& actual, const std::vector<Value>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(actual[i].name, expected[i].name);
    EXPECT_EQ(actual[i].type, expected[i].type);
    EXPECT_EQ(actual[i].data, expected[i].data);
  }
}

// Covers a byte order mark, CRLF line ends, comments and a hex value continued over three lines.
// The default value (@) is left out of the enumeration. The dword 000001e0 comes back low byte
// first as E0 01 00 00, and hex(2) is handed out as type 3 like plain hex. An empty string still
// holds its closing zero, while an empty hex value has no bytes.
TEST_F(RegistryTest, ReadsEveryValueKindInFileOrder) {
  Write(
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; the library's own key\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\r\n"
      "\"LOCALE_LIB\"=\"/usr/share/qxw32/locales.lib\"\r\n"
      "@=\"ignored default\"\r\n"
      "\"Quoted\"=\"say \\\"hi\\\" C:\\\\dir\\\\\"\r\n"
      "\"Bias\"=dword:000001e0\r\n"
      "  ; indented comment\r\n"
      "\"Start\"=hex:00,00,0a,00,\\\r\n"
      "  05,00,02,00,\\\r\n"
      "  FF\r\n"
      "\"Expand\"=hex(2):41,00,00,00\r\n"
      "\"Empty\"=\"\"\r\n"
      "\"NoBytes\"=hex:\r\n");
  ExpectValues(ReadAll(),
               {{"LOCALE_LIB", 1, Bytes("/usr/share/qxw32/locales.lib", true)},
                {"Quoted", 1, Bytes("say \"hi\" C:\\dir\\", true)},
                {"Bias", 4, {0xE0, 0x01, 0x00, 0x00}},
                {"Start", 3, {0x00, 0x00, 0x0A, 0x00, 0x05, 0x00, 0x02, 0x00, 0xFF}},
                {"Expand", 3, {0x41, 0x00, 0x00, 0x00}},
                {"Empty", 1, {0}},
                {"NoBytes", 3, {}}});
}

// Blank lines may stand before the header, and lines may end in a line feed alone.
TEST_F(RegistryTest, AcceptsTheOlderHeaderAndBareLineFeeds) {
  Write("\n\nREGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n\"LANG\"=\"de_DE\"\n");
  ExpectValues(ReadAll(), {{"LANG", 1, Bytes("de_DE", true)}});
}

// Section names match without regard to case, but only under the local machine root and only for
// the exact key: values of the current user's key of the same path and of the subkey Sub must not
// show up.
TEST_F(RegistryTest, OnlyTheNamedKeyOfTheLocalMachineIsServed) {
  Write(
      "REGEDIT4\n"
      "[HKEY_CURRENT_USER\\Software\\Quillmark\\Qxw32]\n"
      "\"User\"=\"no\"\n"
      "[hkey_local_machine\\SOFTWARE\\quillmark\\QXW32]\n"
      "\"Mine\"=\"yes\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32\\Sub]\n"
      "\"Child\"=\"no\"\n"
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation]\n"
      "\"Bias\"=dword:ffffffc4\n");
  ExpectValues(ReadAll(), {{"Mine", 1, Bytes("yes", true)}});
  ExpectValues(ReadAll("SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation"),
               {{"Bias", 4, {0xC4, 0xFF, 0xFF, 0xFF}}});
  // A key exists when a key below it does, even without a section of its own.
  EXPECT_TRUE(ReadAll("Software\\Quillmark").empty());
  // "Quill" is the beginning of "Quillmark" but not a whole path component, so it names no key.
  EXPECT_EQ(OpenStatus("Software\\Quill"), QXERR_REGISTRY_OPEN);
  EXPECT_EQ(OpenStatus("Software\\Other"), QXERR_REGISTRY_OPEN);
  EXPECT_EQ(OpenStatus(nullptr), QXERR_REGISTRY_OPEN);
}

// A repeated name replaces the earlier data yet keeps the first entry's place and spelling:
// "a"="again" comes out as "A" at index 0. New names from a later section follow at the end,
// although another key's section lies between.
TEST_F(RegistryTest, SectionsOfOneKeyMergeInFileOrder) {
  Write(
      "REGEDIT4\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n"
      "\"A\"=\"first\"\n"
      "\"B\"=dword:00000002\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
      "\"X\"=\"other\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n"
      "\"C\"=\"third\"\n"
      "\"a\"=\"again\"\n");
  ExpectValues(ReadAll(), {{"A", 1, Bytes("again", true)},
                           {"B", 4, {2, 0, 0, 0}},
                           {"C", 1, Bytes("third", true)}});
}

TEST_F(RegistryTest, QueryFindsValuesWithoutCase) {
  Write(
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n"
      "\"QXC_ALL\"=\"fr_FR\"\n\"QXAPIPATH\"=dword:00000007\n");
  RegistryKey* key = nullptr;
  // The path differs in case from the section and ends in a backslash; both are accepted.
  ASSERT_EQ(OpenRegistryKey("software\\QUILLMARK\\qxw32\\", &key), QXERR_OK);
  char text[32] = {};
  uint32_t size = sizeof(text);
  uint32_t type = 0;
  EXPECT_EQ(QueryRegistryValue(key, "qxc_all", &type, reinterpret_cast<uint8_t*>(text), &size), QXERR_OK);
  EXPECT_EQ(type, 1u);
  // Five letters and the closing zero.
  EXPECT_EQ(size, 6u);
  EXPECT_STREQ(text, "fr_FR");
  // The call before left 6 here, so the full capacity has to be set again.
  size = sizeof(text);
  EXPECT_EQ(QueryRegistryValue(key, "QxApiPath", &type, reinterpret_cast<uint8_t*>(text), &size), QXERR_OK);
  EXPECT_EQ(type, 4u);
  EXPECT_EQ(size, 4u);
  size = sizeof(text);
  EXPECT_EQ(QueryRegistryValue(key, "LANG", &type, reinterpret_cast<uint8_t*>(text), &size),
            QXERR_REGISTRY_READ);
  EXPECT_EQ(QueryRegistryValue(key, nullptr, &type, nullptr, nullptr), QXERR_REGISTRY_READ);
  EXPECT_EQ(QueryRegistryValue(nullptr, "LANG", &type, nullptr, nullptr), QXERR_REGISTRY_READ);
  // The key holds two values, so index 2 is the first one past the end.
  EXPECT_EQ(EnumRegistryValue(key, 2, text, sizeof(text), &type, nullptr, nullptr), QXERR_REGISTRY_READ);
  CloseRegistryKey(key);
}

// The name and the data are cut independently, and either cut gives QXERR_BUFFER_TOO_SMALL.
// "LOCALE_LIB7" needs 12 bytes with its zero and "abcdefgh" needs 9. With room for 8, the string
// is stored as "abcdefg" and a zero, so a cut string stays terminated, while binary data is simply
// cut after 4 of its 5 bytes.
TEST_F(RegistryTest, SmallBuffersTruncateAndReportTheSizeNeeded) {
  Write(
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n"
      "\"LOCALE_LIB7\"=\"abcdefgh\"\n\"Blob\"=hex:01,02,03,04,05\n");
  RegistryKey* key = nullptr;
  ASSERT_EQ(OpenRegistryKey(kKey, &key), QXERR_OK);
  struct Case {
    const char* label;
    uint32_t index;
    size_t name_size;
    uint32_t capacity;
    int32_t status;
    const char* name;
    const char* data;  // compared over `stored` bytes
    uint32_t stored;
  };
  const Case cases[] = {
      {"exact fit", 0, 12, 9, QXERR_OK, "LOCALE_LIB7", "abcdefgh", 9},
      {"string one short", 0, 12, 8, QXERR_BUFFER_TOO_SMALL, "LOCALE_LIB7", "abcdefg", 8},
      {"name one short", 0, 11, 9, QXERR_BUFFER_TOO_SMALL, "LOCALE_LIB", "abcdefgh", 9},
      {"binary one short", 1, 8, 4, QXERR_BUFFER_TOO_SMALL, "Blob", "\x01\x02\x03\x04", 4},
      {"no data room", 1, 8, 0, QXERR_BUFFER_TOO_SMALL, "Blob", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    char name[32];
    // The fill patterns make untouched bytes recognizable: a terminator found in name must have
    // been written by the call, and the 0xEE after the stored bytes must survive.
    std::memset(name, 'X', sizeof(name));
    uint8_t data[32];
    std::memset(data, 0xEE, sizeof(data));
    uint32_t size = c.capacity;
    uint32_t type = 0;
    EXPECT_EQ(EnumRegistryValue(key, c.index, name, c.name_size, &type, data, &size), c.status);
    EXPECT_STREQ(name, c.name);
    // The full size is reported whether or not the data fitted, which tells a caller how much room
    // to provide.
    EXPECT_EQ(size, c.index == 0 ? 9u : 5u);
    EXPECT_EQ(std::memcmp(data, c.data, c.stored), 0);
    EXPECT_EQ(data[c.stored], 0xEE) << "wrote past the capacity";
  }
  // Without a data buffer the call only asks for the size: the 1 passed in is not taken as a
  // capacity, and the answer is 9 with QXERR_OK.
  uint32_t size = 1;
  EXPECT_EQ(EnumRegistryValue(key, 0, nullptr, 0, nullptr, nullptr, &size), QXERR_OK);
  EXPECT_EQ(size, 9u);
  uint8_t byte = 0;
  // A data buffer without a size gives no capacity to write within, so it is refused.
  EXPECT_EQ(EnumRegistryValue(key, 0, nullptr, 0, nullptr, &byte, nullptr), QXERR_INVALID_POINTER);
  CloseRegistryKey(key);
}

TEST_F(RegistryTest, MissingOrUnreadableFilesOpenNoKey) {
  EXPECT_EQ(OpenStatus(), QXERR_REGISTRY_OPEN);  // nothing written yet
  // A directory, and then a device that reads as empty, must both end like a missing file.
  setenv("QX_REGISTRY", directory_.c_str(), 1);
  EXPECT_EQ(OpenStatus(), QXERR_REGISTRY_OPEN);
  setenv("QX_REGISTRY", "/dev/null", 1);
  EXPECT_EQ(OpenStatus(), QXERR_REGISTRY_OPEN);
  setenv("QX_REGISTRY", path_.c_str(), 1);
  EXPECT_EQ(OpenRegistryKey(kKey, nullptr), QXERR_REGISTRY_OPEN);
}

// A FIFO has no writer: opening it for reading would wait for one for ever.
TEST_F(RegistryTest, AFifoIsUnreadableAndNeverWaitedFor) {
  // Made at the fixture's path, so TearDown removes it like an ordinary file.
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  EXPECT_TRUE(qxw32::test_support::ReturnsWithoutWaitingOn(path_, [&] { EXPECT_EQ(OpenStatus(), QXERR_REGISTRY_OPEN); }));
}
// The variable wins when it is set. Otherwise the answer depends on the machine: the file under
// /etc if it can be opened, else a path ending in /qxw32/registry.reg, of which the test checks
// only the end.
TEST_F(RegistryTest, FileSearchPrefersTheEnvironment) {
  EXPECT_EQ(std::string(qxw32::host::RegistryFilePath()), path_);
  unsetenv("QX_REGISTRY");
  const std::string fallback = qxw32::host::RegistryFilePath();
  std::FILE* system_file = std::fopen("/etc/qxw32/registry.reg", "rb");
  if (system_file != nullptr) {
    std::fclose(system_file);
    EXPECT_EQ(fallback, "/etc/qxw32/registry.reg");
  } else {
    const std::string installed = "/qxw32/registry.reg";
    // Asserted, not just expected, because the subtraction below would wrap around for a shorter
    // path.
    ASSERT_GT(fallback.size(), installed.size());
    EXPECT_EQ(fallback.compare(fallback.size() - installed.size(), installed.size(), installed), 0);
  }
  // An empty variable counts as unset.
  setenv("QX_REGISTRY", "", 1);
  EXPECT_EQ(std::string(qxw32::host::RegistryFilePath()), fallback);
}

// The test creates none of these files; the expected results follow from the names alone. A
// relative path is joined to the directory of the registry file, an absolute one is kept.
// "/r/x.qxl" has 8 characters, so it fits in 9 bytes with its zero and not in 8.
TEST_F(RegistryTest, RelativePathsNameFilesBesideTheRegistryFile) {
  struct Case {
    const char* registry;
    const char* path;
    size_t size;
    const char* resolved;  // null: does not fit
  };
  const Case cases[] = {
      {"/opt/app/share/registry.reg", "locales.qxl", 64, "/opt/app/share/locales.qxl"},
      {"/opt/app/share/registry.reg", "sub/x.qxl", 64, "/opt/app/share/sub/x.qxl"},
      {"/opt/app/share/registry.reg", "/abs/x.qxl", 64, "/abs/x.qxl"},
      {"registry.reg", "x.qxl", 64, "x.qxl"},  // a registry in the current directory
      {"/r/registry.reg", "x.qxl", 9, "/r/x.qxl"},
      {"/r/registry.reg", "x.qxl", 8, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.registry) + " " + c.path);
    setenv("QX_REGISTRY", c.registry, 1);
    char resolved[64] = {};
    const bool fits = qxw32::host::ResolveRegistryPath(c.path, resolved, c.size);
    EXPECT_EQ(fits, c.resolved != nullptr);
    // The buffer's content is left unchecked when the path does not fit.
    if (c.resolved != nullptr) {
      EXPECT_STREQ(resolved, c.resolved);
    }
  }
}

// The header must be the first line that is not blank, spelled exactly, and within the line limit.
// The overlong row is "REGEDIT4" with blanks and a final x, so a reader that merely cut the line
// at the limit would wrongly see a good header. In the last row the header is fine, but an
// unclosed section line creates no key.
TEST_F(RegistryTest, FilesThatAreNoExportOpenNoKey) {
  const std::string section = "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n";
  struct Case {
    const char* label;
    std::string contents;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"only blank lines", "\n\r\n  \n"},
      {"no header", section + "\"A\"=\"x\"\n"},
      {"wrong header", "Windows Registry Editor Version 4.00\n" + section},
      {"header in lower case", "regedit4\n" + section},
      {"comment before header", "; note\nREGEDIT4\n" + section},
      {"header over the line limit", "REGEDIT4" + std::string(qxw32::host::kMaxRegistryLineBytes, ' ') + "x\n" + section},
      {"the key's only section unterminated", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32\n\"A\"=\"x\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Write(c.contents);
    EXPECT_EQ(OpenStatus(), QXERR_REGISTRY_OPEN);
  }
}

// Collects what the reader says on the debug channel.
class DebugCapture {
 public:
  // The lambda captures nothing, so it can serve as a plain callback, and the string to append to
  // travels as the context. The sink holds the address of text_, so the object has to stay where
  // it is until its destructor clears the sink.
  DebugCapture() {
    qxw32::host::SetDebugSink([](const char* text, void* context) { *static_cast<std::string*>(context) += text; },
                              &text_);
  }
  ~DebugCapture() { qxw32::host::SetDebugSink(nullptr, nullptr); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Each row damages line 4, between a good value and another good value: the damaged value is
// left out and named on the debug channel, and both good ones stay.
TEST_F(RegistryTest, DamagedValuesArePassedOverAndReported) {
  const std::string head = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n";
  const std::string before = "\"First\"=dword:00000001\n";
  const std::string after = "\"Last\"=\"kept\"\n";
  struct Case {
    const char* label;
    std::string damage;
    const char* report;  // what the report names
  };
  // A value that spans lines is reported at the line it starts on, even when the bad part comes
  // later, as with the continuation onto "zz". For an unterminated name the report takes
  // everything up to the next quote, hence "A=". The row with a zero byte gives its length of 10,
  // since a plain literal would end at the zero.
  const Case cases[] = {
      {"unterminated string", "\"A\"=\"abc\n", "value \"A\""},
      {"unterminated name", "\"A=\"abc\"\n", "value \"A=\""},
      {"string split over lines", "\"A\"=\"ab\\\ncd\"\n", "value \"A\""},
      {"bad escape", "\"A\"=\"a\\nb\"\n", "value \"A\""},
      {"text after string", "\"A\"=\"a\" junk\n", "value \"A\""},
      {"missing equals", "\"A\" \"a\"\n", "value \"A\""},
      {"unknown type", "\"A\"=qword:0000000000000001\n", "value \"A\""},
      {"short dword", "\"A\"=dword:1e0\n", "value \"A\""},
      {"long dword", "\"A\"=dword:000001e00\n", "value \"A\""},
      {"bad dword digit", "\"A\"=dword:0000g1e0\n", "value \"A\""},
      {"bad hex digit", "\"A\"=hex:01,0z\n", "value \"A\""},
      {"single hex digit", "\"A\"=hex:01,2\n", "value \"A\""},
      {"hex without commas", "\"A\"=hex:01 02\n", "value \"A\""},
      {"trailing comma", "\"A\"=hex:01,02,\n", "value \"A\""},
      {"continuation onto a bad line", "\"A\"=hex:01,\\\n  zz\n", "value \"A\""},
      {"bad hex type", "\"A\"=hex(x):01\n", "value \"A\""},
      {"unclosed hex type", "\"A\"=hex(2:01\n", "value \"A\""},
      {"stray line", "LANG=de\n", "line"},
      {"nul in name", std::string("\"A\0B\"=\"x\"\n", 10), "line"},
      {"a 1 MB string", "\"LOCALE_LIB1\"=\"" + std::string(1u << 20, 'a') + "\"\n", "value \"LOCALE_LIB1\""},
      {"hex over the value limit",
       "\"A\"=hex:" + [] {
         std::string lines;
         // Rounding up by one row of 64 bytes takes the value past its limit whatever the
         // remainder. The bytes are spread over continued lines, so it is the joined value that
         // grows too large and not a single line.
         for (size_t i = 0; i < qxw32::host::kMaxRegistryValueBytes / 64 + 1; ++i) {
           for (int b = 0; b < 64; ++b) lines += "00,";
           lines += "\\\n  ";
         }
         return lines + "00\n";
       }(),
       "value \"A\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Write(head + before + c.damage + after);
    // Created anew for each row, so a report from an earlier row cannot satisfy the checks.
    DebugCapture debug;
    ExpectValues(ReadAll(), {{"First", 4, {1, 0, 0, 0}}, {"Last", 1, Bytes("kept", true)}});
    EXPECT_NE(debug.text().find(path_ + ", line 4: " + c.report), std::string::npos) << debug.text();
    EXPECT_NE(debug.text().find("refused"), std::string::npos);
  }
}

// The value B must survive damage that lies before the key, in another key, or in a last value
// whose continuation never comes, and the damage must still be reported. head.substr(9) drops
// "REGEDIT4" and its line feed, leaving the section line for use further down a file.
TEST_F(RegistryTest, DamageOutsideTheKeyLeavesItWhole) {
  const std::string head = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n";
  struct Case {
    const char* label;
    std::string contents;
  };
  const Case cases[] = {
      {"value outside any section", "REGEDIT4\n\"A\"=\"x\"\n" + head.substr(9) + "\"B\"=\"y\"\n"},
      {"damage in another key", head + "\"B\"=\"y\"\n[HKEY_LOCAL_MACHINE\\Other]\n\"C\"=dword:1\n"},
      {"bad section before the key", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Other\n\"A\"=\"x\"\n" + head.substr(9) + "\"B\"=\"y\"\n"},
      {"continuation at end of file", head + "\"B\"=\"y\"\n\"A\"=hex:01,\\\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Write(c.contents);
    DebugCapture debug;
    ExpectValues(ReadAll(), {{"B", 1, Bytes("y", true)}});
    EXPECT_NE(debug.text().find("refused"), std::string::npos) << debug.text();
  }
}

// Nothing past the file limit is read; what came before it counts.
TEST_F(RegistryTest, AFileOverItsLimitKeepsWhatCameBefore) {
  std::string contents = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n\"A\"=\"x\"\n";
  // A comment line of exactly 1024 bytes: the semicolon, 1022 dashes and the line feed.
  const std::string filler = ";" + std::string(1022, '-') + "\n";
  while (contents.size() < qxw32::host::kMaxRegistryFileBytes) contents += filler;
  // The loop stops once the limit is reached, so this value starts at or beyond it and must not be
  // seen.
  contents += "\"B\"=\"y\"\n";
  Write(contents);
  DebugCapture debug;
  ExpectValues(ReadAll(), {{"A", 1, Bytes("x", true)}});
  EXPECT_NE(debug.text().find("rest of the file refused"), std::string::npos) << debug.text();
}

// Lets the allocations fail later and later, one step per round, until an open succeeds. Each
// round before that must report QXERR_NO_MEMORY rather than return a key with values missing.
TEST_F(RegistryTest, RunningOutOfMemoryIsSaidAndLeaksNothing) {
  std::string contents = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n";
  for (int i = 0; i < 40; ++i) contents += "\"LOCALE_LIB" + std::to_string(i) + "\"=\"/some/path/file.lib\"\n";
  Write(contents);
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    qxw32::host::FailAllocationAfter(n);
    RegistryKey* key = nullptr;
    int32_t status = OpenRegistryKey(kKey, &key);
    // Switched off before any assertion can leave the test.
    qxw32::host::StopFailingAllocations();
    if (status == QXERR_OK) {
      uint32_t size = 0;
      // Index 39 is the last of the 40 values, so a successful open must have kept them all.
      EXPECT_EQ(EnumRegistryValue(key, 39, nullptr, 0, nullptr, nullptr, &size), QXERR_OK);
      CloseRegistryKey(key);
      break;
    }
    ASSERT_EQ(status, QXERR_NO_MEMORY);
    // Keeps the loop from running for ever if opening never succeeds.
    ASSERT_LT(n, 1000);
  }
}

// Opening and reading whatever comes back must stay inside its buffers; ASan checks that.
bool ReadEverything(const char* key_path) {
  RegistryKey* key = nullptr;
  if (OpenRegistryKey(key_path, &key) != QXERR_OK) return false;
  // Deliberately small, so that longer names take the truncating path: "LOCALE_LIB" is cut to 7
  // letters. A too-small status does not end the loop below.
  char name[8];
  uint8_t data[8];
  for (uint32_t index = 0;; ++index) {
    uint32_t size = sizeof(data);
    uint32_t type = 0;
    if (EnumRegistryValue(key, index, name, sizeof(name), &type, data, &size) == QXERR_REGISTRY_READ) break;
    QueryRegistryValue(key, name, &type, data, &size);
  }
  CloseRegistryKey(key);
  return true;
}

TEST_F(RegistryTest, RandomFilesNeverCrash) {
  // A fixed seed, with the generator's raw output used directly, gives the same files on every
  // run, so a failure can be repeated.
  std::mt19937 random(20240611);
  const std::string valid =
      "Windows Registry Editor Version 5.00\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\r\n"
      "\"LOCALE_LIB\"=\"/a/b\\\\c\"\r\n\"Bias\"=dword:000001e0\r\n"
      "\"Start\"=hex:00,01,\\\r\n  02,03\r\n";
  // The characters the format itself is made of, so that a mutation tends to hit its syntax.
  const char alphabet[] = "\"\\[]=,:;@-() \r\nhexdword0123456789abcdefABCDEF\xEF\xBB\xBF";
  int opened = 0;
  for (int round = 0; round < 600; ++round) {
    std::string contents;
    // Even rounds are noise, and every other one of those gets a valid header so that it passes
    // the first check. Odd rounds change a good file in one to four places.
    if (round % 2 == 0) {
      size_t length = random() % 512;
      for (size_t i = 0; i < length; ++i) contents += static_cast<char>(random() & 0xFF);
      if (round % 4 == 0) contents = "REGEDIT4\n" + contents;
    } else {
      // Mutations of a good file reach the value parsers that pure noise rarely gets past.
      contents = valid;
      int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits; ++e) {
        size_t at = random() % contents.size();
        // The subtraction leaves out the literal's closing zero.
        char c = alphabet[random() % (sizeof(alphabet) - 1)];
        switch (random() % 3) {
          case 0: contents[at] = c; break;
          case 1: contents.insert(at, 1, c); break;
          default: contents.erase(at, 1 + random() % 3); break;
        }
        // Erasing may empty the text, and the next edit takes a remainder by its size, which must
        // not be zero.
        if (contents.empty()) contents = "x";
      }
    }
    Write(contents);
    opened += ReadEverything(kKey);
    ReadEverything("");
  }
  // Guards the test itself: if hardly any file opened, the rounds would pass without exercising
  // the code behind a successful open.
  EXPECT_GT(opened, 5) << "the mutations no longer reach the value readers";
}

}  // namespace
