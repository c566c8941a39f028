/*
 * Builds small libraries in memory, writes them to a temporary directory, registers them with the
 * client and opens locales from them. Most libraries carry userdef records alone, because their
 * payload is plain text that tells which record an open chose. Later tests feed the same path
 * corrupted, truncated and compressed files and check the status, the handle and the client's
 * locale count. A closed locale may be parked and handed out again, so tests that must read the
 * file anew set the closing mark or restart the client.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "library/library_file.h"
#include "locale/category.h"
#include "library_fixture.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::ClientTest;
using test_support::Locale;
using test_support::TempDir;
using test_support::UserdefRecord;
using writer::LibraryPlan;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The record's size counts 70 bytes besides the payload, so the record "BB" has size 72 and gives
// two characters. The check against 70 also keeps the unsigned subtraction from wrapping. A record
// with no payload gives an empty string.
std::string PayloadOf(HLOCALE h) {
  QXUserDefData* block = QX_GetUserDefLocation(h);
  const void* payload = block->payload;
  uint32_t size = block->record.size;
  if (payload == nullptr || size < 70) return "";
  return std::string(static_cast<const char*>(payload), size - 70);
}

// One library of one locale whose userdef section holds three records: one without the default
// flag, one with it, and one named with a modifier.
LibraryPlan UsLibrary() {
  LibraryPlan plan;
  writer::LocalePlan us = Locale("en_US.DOS437");
  // The flagged record stands second, so a plain name that yields "BB" shows that the flag decided
  // and not the position. The payloads have lengths 1, 2 and 4, which lets a test tell the records
  // apart by size alone. Tests also rely on this order for record numbers 1 to 3.
  us.categories[kUserdef] = {UserdefRecord("en_US.DOS437@a", Bytes("A"), 0),
                             UserdefRecord("en_US.DOS437@b", Bytes("BB"), 1),
                             UserdefRecord("en_US.DOS437@vela!1", Bytes("VELA"), 0)};
  plan.locales.push_back(us);
  return plan;
}

class LibraryOpen : public ClientTest {
 protected:
  // ASSERT_EQ returns from this helper only; after a failed registration the calling test still
  // runs on.
  void AddLibrary(const LibraryPlan& plan, const std::string& name = "lib.qxl") {
    std::string path = dir_.Write(name, writer::BuildLibrary(plan));
    ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  }
  uint16_t LocaleCount() {
    QXClientInfo info;
    EXPECT_EQ(QX_GetClientInfo(&info), QXERR_OK);
    return info.localeCount;
  }
  TempDir dir_;
};

// A name can be a base, a base with a modifier, or a list of fields each ended by a semicolon. In
// the list the base comes first and userdef is the ninth field, so eight semicolons stand before
// "vela!1". An empty userdef field falls back to the default record, as the bare base does.
TEST_F(LibraryOpen, RecordChoiceByName) {
  AddLibrary(UsLibrary());
  struct Case {
    const char* name;
    const char* payload;
  } cases[] = {{"en_US.DOS437", "BB"},  // the first record with the default flag
               {"en_US.DOS437@vela!1", "VELA"},
               {"en_US.DOS437@a", "A"},
               {"en_US.DOS437;;;;;;;;vela!1;", "VELA"},
               {"en_US.DOS437;;;;;;;;;", "BB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_userdef, c.name), QXERR_OK);
    EXPECT_EQ(PayloadOf(h), c.payload);
    EXPECT_EQ(QX_IsValidHlocale(h), 1);
    // Without this mark the close would park the locale in the pool instead of destroying it.
    ToLocale(h)->closing = 1;
    ASSERT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
}

TEST_F(LibraryOpen, FullNameAndSourceOfLoadedCategories) {
  AddLibrary(UsLibrary());
  HLOCALE h = nullptr;
  ASSERT_EQ(QX_OpenLocale(&h, QXC_userdef, "en_US.DOS437@vela!1"), QXERR_OK);
  char full[QX_FULL_LOCALE_NAME_SIZE];
  ASSERT_EQ(QX_GetFullLocaleName(h, full), QXERR_OK);
  // The open asked for userdef alone, so the other categories are the built-in ones and read
  // POSIX. The list holds just the modifier for userdef, while the category's own name below joins
  // base and modifier.
  EXPECT_STREQ(full, "en_US.DOS437;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;vela!1;");
  char name[32];
  ASSERT_EQ(QX_GetFullCategoryName(h, QXC_userdef, name), QXERR_OK);
  EXPECT_STREQ(name, "en_US.DOS437@vela!1");
  Category* userdef = ToTLocale(h)->categories[kUserdef];
  ASSERT_NE(userdef->source(), nullptr);
  EXPECT_EQ(std::string(userdef->source()), dir_.File("lib.qxl"));
  EXPECT_EQ(userdef->record()->builtinFlag, 0);
}

TEST_F(LibraryOpen, FailuresLeaveTheClientsListsAlone) {
  AddLibrary(UsLibrary());
  // The lookup fails at a different depth in each case: the locale has userdef records but none of
  // that name, the locale has no record for the category, and the library has no such locale.
  struct Case {
    uint16_t mask;
    const char* name;
    int32_t expected;
  } cases[] = {{QXC_userdef, "en_US.DOS437@none", QXERR_CATEGORY_NOT_FOUND},
               {QXC_CTYPE, "en_US.DOS437", QXERR_CATEGORY_NOT_AVAILABLE},
               {QXC_userdef, "de_DE.DOS437", QXERR_LOCALE_NOT_FOUND}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HLOCALE h = nullptr;
    EXPECT_EQ(QX_OpenLocale(&h, c.mask, c.name), c.expected);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(LocaleCount(), 0);
  }
}

TEST_F(LibraryOpen, OpensByLdidAndLanguageDriverName) {
  AddLibrary(UsLibrary());
  HLOCALE by_ldid = nullptr, by_name = nullptr;
  ASSERT_EQ(QX_OpenLocaleWithLDID(&by_ldid, QXC_userdef, 1), QXERR_OK);
  EXPECT_EQ(PayloadOf(by_ldid), "VELA");
  // The lower-case name finds the same driver as "ASCII", so the lookup ignores case. Both this
  // name and identifier 1 lead to the record with the modifier "vela!1", not to the default one.
  ASSERT_EQ(QX_OpenLocaleWithLDName(&by_name, QXC_userdef, "ascii"), QXERR_OK);
  EXPECT_EQ(PayloadOf(by_name), "VELA");
  // Two locales naming the same record share one block.
  EXPECT_EQ(QX_GetUserDefLocation(by_ldid), QX_GetUserDefLocation(by_name));
  short ldid = 0;
  EXPECT_EQ(QX_GetLDIDFromHlocale(by_ldid, &ldid), QXERR_OK);
}

TEST_F(LibraryOpen, ALocaleOnlyInTheSecondLibraryIsReportedThere) {
  AddLibrary(UsLibrary(), "first.qxl");
  LibraryPlan second;
  writer::LocalePlan fr = Locale("fr_FR.WIN1252", Variant::kWide);
  fr.categories[kUserdef] = {UserdefRecord("fr_FR.WIN1252", Bytes("FR"))};
  second.locales.push_back(fr);
  std::string path = dir_.Write("second.qxl", writer::BuildLibrary(second));
  ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 0), QXERR_OK);

  QXLocaleDetails details;
  std::memset(&details, 0, sizeof(details));
  ASSERT_EQ(QX_GetNamedLocaleInfo("fr_FR.WIN1252", &details), QXERR_OK);
  EXPECT_STREQ(details.libraryName, path.c_str());
  EXPECT_STREQ(details.name, "fr_FR.WIN1252");
  EXPECT_STREQ(details.characterSetName, "WIN1252");
  EXPECT_EQ(details.variant, 2);
  // Positions count from 1 within the library that holds the locale, so the first library's locale
  // does not shift this one.
  EXPECT_EQ(details.position, 1);
  EXPECT_EQ(details.categoryMask, QXC_userdef);
  EXPECT_EQ(details.recordCounts[kUserdef], 1);
  EXPECT_EQ(details.minCharSize, 2);

  HLOCALE h = nullptr;
  ASSERT_EQ(QX_OpenLocale(&h, QXC_userdef, "fr_FR.WIN1252"), QXERR_OK);
  EXPECT_EQ(ToLocale(h)->variant(), Variant::kWide);
  EXPECT_EQ(PayloadOf(h), "FR");
  // Filling the record with 0xEE removes the answer of the earlier query, so the path checked
  // below must have been written by this call.
  std::memset(&details, 0xEE, sizeof(details));
  ASSERT_EQ(QX_GetHlocaleInfo(h, &details), QXERR_OK);
  EXPECT_STREQ(details.libraryName, path.c_str());
}

TEST_F(LibraryOpen, DescribesByPositionAndReadsCategoryRecords) {
  AddLibrary(UsLibrary());
  QXLibraryInfo library;
  ASSERT_EQ(QX_GetLibraryInfo(1, &library), QXERR_OK);
  QXLocaleDetails details;
  EXPECT_EQ(QX_GetLocaleInfo(0, &details, &library), QXERR_LOCALE_NOT_FOUND);
  EXPECT_EQ(QX_GetLocaleInfo(2, &details, &library), QXERR_LOCALE_NOT_FOUND);
  ASSERT_EQ(QX_GetLocaleInfo(1, &details, &library), QXERR_OK);
  EXPECT_STREQ(details.name, "en_US.DOS437");
  EXPECT_EQ(details.recordCounts[kUserdef], 3);
  // Record numbers count from 1. A number past the last record answers with the last one: 9 gives
  // the third record's data, yet recordNumber still repeats the 9 that was asked for.
  struct Case {
    uint16_t number;
    const char* name;
    uint8_t default_flag;
    uint32_t payload;
  } cases[] = {{1, "en_US.DOS437@a", 0, 1}, {2, "en_US.DOS437@b", 1, 2}, {3, "en_US.DOS437@vela!1", 0, 4},
               {9, "en_US.DOS437@vela!1", 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    QXCategoryInfo info;
    ASSERT_EQ(QX_GetCategoryInfo(&details, QXC_userdef, c.number, &info), QXERR_OK);
    EXPECT_STREQ(info.name, c.name);
    EXPECT_EQ(info.defaultFlag, c.default_flag);
    EXPECT_EQ(uint32_t{info.payloadSize}, c.payload);
    EXPECT_EQ(info.recordNumber, c.number);
  }
  QXCategoryInfo info;
  EXPECT_EQ(QX_GetCategoryInfo(&details, 0, 1, &info), QXERR_INVALID_CATEGORY);
  EXPECT_EQ(QX_GetCategoryInfo(&details, QXC_TIME, 1, &info), QXERR_CATEGORY_NOT_AVAILABLE);
}

TEST_F(LibraryOpen, UpdateReplacesCategoriesInPlace) {
  AddLibrary(UsLibrary());
  HLOCALE h = nullptr;
  ASSERT_EQ(QX_OpenLocale(&h, QXC_userdef, "en_US.DOS437"), QXERR_OK);
  HLOCALE same = h;
  Category* before = ToTLocale(h)->categories[kUserdef];
  int16_t before_references = before->reference_count();
  // A name that starts with the modifier keeps the locale's own base, so this looks for
  // "en_US.DOS437@vela!1". The handle must not change, since callers may hold copies of it.
  ASSERT_EQ(QX_UpdateLocale(&h, QXC_userdef, "@vela!1"), QXERR_OK);
  EXPECT_EQ(h, same);
  EXPECT_EQ(PayloadOf(h), "VELA");
  EXPECT_NE(ToTLocale(h)->categories[kUserdef], before);
  (void)before_references;  // the replaced category was destroyed with its last reference
  char full[QX_FULL_LOCALE_NAME_SIZE];
  ASSERT_EQ(QX_GetFullLocaleName(h, full), QXERR_OK);
  EXPECT_STREQ(full, "en_US.DOS437;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;vela!1;");

  // A failed update puts every category back.
  Category* kept = ToTLocale(h)->categories[kUserdef];
  EXPECT_EQ(QX_UpdateLocale(&h, QXC_userdef, "@none"), QXERR_CATEGORY_NOT_FOUND);
  EXPECT_EQ(ToTLocale(h)->categories[kUserdef], kept);
  // One reference is the locale's own. A higher count would mean that the failed update kept the
  // reference it took while saving the category.
  EXPECT_EQ(kept->reference_count(), 1);
  EXPECT_EQ(PayloadOf(h), "VELA");
}

// Reads headers directly, without the client fixture. The statuses separate the stages: a missing
// file fails to open, two bytes are too few for a header, version 2 is refused, and a well-formed
// library without locales counts as having no locale to find. File only composes a path, so
// "missing.qxl" is never created.
TEST(LibraryHeader, VersionAndEmptyDirectory) {
  TempDir dir;
  LibraryPlan old = UsLibrary();
  old.version = {2, 0, 0, 0};
  library_format::Header header;
  EXPECT_EQ(ReadLibraryHeader(dir.Write("old.qxl", writer::BuildLibrary(old)).c_str(), &header), QXERR_LIBRARY_VERSION);
  LibraryPlan empty;
  EXPECT_EQ(ReadLibraryHeader(dir.Write("empty.qxl", writer::BuildLibrary(empty)).c_str(), &header), QXERR_LOCALE_NOT_FOUND);
  EXPECT_EQ(ReadLibraryHeader(dir.File("missing.qxl").c_str(), &header), QXERR_LIBRARY_OPEN);
  EXPECT_EQ(ReadLibraryHeader(dir.Write("short.qxl", {2, 1}).c_str(), &header), QXERR_LIBRARY_READ);
}

// Every offset, size and count of a valid library, corrupted one at a time.
TEST_F(LibraryOpen, MalformedFilesGiveStatuses) {
  std::vector<uint8_t> good = writer::BuildLibrary(UsLibrary());
  // The directory starts at byte 42 and its single entry takes 38 bytes, so the entry's offset
  // field is at 76 and the description at 80. These positions hold only while UsLibrary has one
  // locale; a second entry would move the description.
  const size_t entry_offset = 42 + 34;     // the directory entry's description offset
  const size_t description = 42 + 38;      // where the writer put the description
  const size_t section_offset = description + 82 + 4 * kUserdef;
  auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  uint32_t section = 0;
  // Offsets are stored low byte first, the same order put32 writes. The section starts with a
  // two-byte record count, so the first record's size is at section + 2.
  for (int i = 0; i < 4; ++i) section |= static_cast<uint32_t>(good[section_offset + i]) << (8 * i);
  // The requested name steers the reader to the damaged field. Asking for "vela!1" makes the
  // search step over the first record by its size, so a huge size fails as a seek; asking for "@a"
  // matches that record, so a large size fails when the payload is read. A count that is too high
  // shows only with a name that matches nothing, since the search then runs on past the real
  // entries.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    const char* name;
    int32_t expected;
  } cases[] = {
      {"description offset past the end", entry_offset, 0x00FFFFFF, "en_US.DOS437@vela!1", QXERR_LIBRARY_SEEK},
      {"section offset past the end", section_offset, 0x7FFFFFFF, "en_US.DOS437@vela!1", QXERR_LIBRARY_SEEK},
      {"record size below its head", section + 2, 12, "en_US.DOS437@vela!1", QXERR_LIBRARY_READ},
      {"record size past the end", section + 2, 0xFFFFFF00, "en_US.DOS437@vela!1", QXERR_LIBRARY_SEEK},
      {"matching record's payload past the end", section + 2, 0x00FFFFFF, "en_US.DOS437@a", QXERR_LIBRARY_READ},
      {"record count past the records", section, 0x0000FFFF, "en_US.DOS437@none", QXERR_LIBRARY_READ},
      {"directory count past the file", 40, 0x0000FFFF, "de_DE.DOS437", QXERR_LIBRARY_READ},
      {"unknown variant", description + 69, 0x00000907, "en_US.DOS437@vela!1", QXERR_LIBRARY_READ},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    // These cases change two bytes only. Writing four at 40 would also overwrite the start of the
    // directory at 42, and four at section would damage the first record's size, so another check
    // could answer instead.
    if (c.at == 40 || c.at == section || c.at == description + 69) {
      bad[c.at] = static_cast<uint8_t>(c.value);
      bad[c.at + 1] = static_cast<uint8_t>(c.value >> 8);
    } else {
      put32(bad, c.at, c.value);
    }
    std::string path = dir_.Write("bad" + std::to_string(n++) + ".qxl", bad);
    // A fresh client each time, so that the corrupted library is its only one.
    ASSERT_EQ(QX_Exit(), 0);
    ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
    ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    HLOCALE h = nullptr;
    EXPECT_EQ(QX_OpenLocale(&h, QXC_userdef, c.name), c.expected);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(LocaleCount(), 0);
  }
}

// Cuts the library at every third length, starting with an empty file, which can still be
// registered: damage shows at the open. Either status is accepted, but a failure must leave the
// handle null. A successful open is closed with the closing mark, because a parked locale would
// satisfy the following opens without reading the shorter files.
TEST_F(LibraryOpen, EveryTruncationFailsCleanly) {
  std::vector<uint8_t> good = writer::BuildLibrary(UsLibrary());
  for (size_t length = 0; length < good.size(); length += 3) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
    std::string path = dir_.Write("cut" + std::to_string(length) + ".qxl", cut);
    ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    HLOCALE h = nullptr;
    int32_t status = QX_OpenLocale(&h, QXC_userdef, "en_US.DOS437@vela!1");
    if (status == QXERR_OK) {
      ToLocale(h)->closing = 1;
      QX_CloseLocale(&h);
    } else {
      EXPECT_EQ(h, nullptr);
    }
  }
}

}  // namespace
}  // namespace qxw32

namespace qxw32 {
namespace {

TEST_F(LibraryOpen, ClientInfoReportsTheLibraries) {
  AddLibrary(UsLibrary());
  LibraryPlan second;
  second.locales.push_back(Locale("fr_FR.WIN1252"));
  second.locales.push_back(Locale("de_DE.WIN1252"));
  std::string path = dir_.Write("second.qxl", writer::BuildLibrary(second));
  ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  QXClientInfo info;
  ASSERT_EQ(QX_GetClientInfo(&info), QXERR_OK);
  const char* current = info.currentLibraryName;
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(std::string(current), path);
  // The count is that of the current library alone, the one set last; counting both libraries
  // would give 3.
  EXPECT_EQ(info.libraryLocaleCount, 2);
  EXPECT_EQ(info.lastLibraryNumber, 2);
}

// The library compressed by the classic compressor opens the same locale with the same data.
TEST_F(LibraryOpen, ACompressedLibraryOpensLikeThePlainOne) {
  ASSERT_EQ(std::system("command -v mscompress > /dev/null"), 0) << "mscompress is not installed: run `make deps`";
  LibraryPlan plan = UsLibrary();
  writer::LocalePlan gb = Locale("en_GB.DOS437");
  std::string repetitive;
  // The text repeats after 37 items, or 397 bytes (ten items of 10 bytes and 27 of 11), and runs
  // to 21458 bytes. The compressor therefore finds long matches, and the reader has to expand them
  // correctly.
  for (int i = 0; i < 2000; ++i) repetitive += "collate-" + std::to_string(i % 37) + ";";
  gb.categories[kUserdef] = {UserdefRecord("en_GB.DOS437", Bytes(repetitive))};
  plan.locales.push_back(gb);
  std::string plain = dir_.Write("plain.qxl", writer::BuildLibrary(plan));
  std::string original = dir_.Write("packed.qxl", writer::BuildLibrary(plan));
  // mscompress writes FILE_ beside FILE.
  std::string command = "mscompress '" + original + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string packed = original + "_";
  std::vector<uint8_t> head(4);
  FILE* f = std::fopen(packed.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fread(head.data(), 1, 4, f), 4u);
  std::fclose(f);
  ASSERT_EQ(std::string(head.begin(), head.end()), "SZDD") << "the fixture really is compressed";

  ASSERT_EQ(QX_SetLocaleLibrary(packed.c_str(), 1), QXERR_OK);
  ASSERT_LT(std::filesystem::file_size(packed), std::filesystem::file_size(plain)) << "matches were used";
  // Each round starts with the packed library registered. It reads the payload, restarts the
  // client so that the plain library is the only one, compares, and then restarts with the packed
  // one for the next name. Without the restarts the open could be answered from the library
  // registered earlier.
  for (const char* name : {"en_US.DOS437", "en_US.DOS437@vela!1", "en_US.DOS437@a", "en_GB.DOS437"}) {
    SCOPED_TRACE(name);
    HLOCALE from_packed = nullptr;
    ASSERT_EQ(QX_OpenLocale(&from_packed, QXC_userdef, name), QXERR_OK);
    std::string packed_payload = PayloadOf(from_packed);
    ToLocale(from_packed)->closing = 1;
    ASSERT_EQ(QX_CloseLocale(&from_packed), QXERR_OK);

    ASSERT_EQ(QX_Exit(), 0);
    ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
    ASSERT_EQ(QX_SetLocaleLibrary(plain.c_str(), 1), QXERR_OK);
    HLOCALE from_plain = nullptr;
    ASSERT_EQ(QX_OpenLocale(&from_plain, QXC_userdef, name), QXERR_OK);
    EXPECT_EQ(PayloadOf(from_plain), packed_payload);
    // Two empty payloads would compare equal, so this makes sure that there was data to compare.
    EXPECT_FALSE(packed_payload.empty());
    ToLocale(from_plain)->closing = 1;
    ASSERT_EQ(QX_CloseLocale(&from_plain), QXERR_OK);
    ASSERT_EQ(QX_Exit(), 0);
    ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
    ASSERT_EQ(QX_SetLocaleLibrary(packed.c_str(), 1), QXERR_OK);
  }
}

}  // namespace
}  // namespace qxw32
