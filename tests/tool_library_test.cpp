// The qxw32 tool's library subcommand, run as a separate process on files built by the writer.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "library/file_format.h"
#include "library/writer/collate_payload.h"
#include "library/writer/library_writer.h"
#include "library_fixture.h"
#include "tool_support.h"

namespace qxw32 {
namespace {

namespace fmt = library_format;
using test_support::Locale;
using test_support::TempDir;
using writer::CategoryRecordPlan;
using writer::LibraryPlan;

using test_support::Quoted;
using test_support::ReadFile;
using test_support::ToolRun;

// The match covers a whole line, so a pattern has to account for indentation and for all columns
// up to the end of the line. The newline is already removed by getline, and a last line without
// one is counted too.
int CountLines(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  std::istringstream lines(text);
  int n = 0;
  for (std::string line; std::getline(lines, line);) n += std::regex_match(line, re) ? 1 : 0;
  return n;
}

bool HasLine(const std::string& text, const std::string& pattern) { return CountLines(text, pattern) > 0; }

// The lines from the one that starts with heading to the next entry's heading.
std::string Block(const std::string& text, const std::string& heading) {
  // When nothing is found, rfind returns npos, and adding 1 wraps it to 0, which the next line
  // takes as not found. A heading on the very first line of the text is therefore not found
  // either, as no newline stands before it.
  size_t start = text.rfind("\n" + heading) + 1;
  if (start == 0) return "";
  // Both searches begin at the block's own heading, whose newline lies one byte earlier, so they
  // can't find that heading again. As npos is the largest size_t, min picks the nearer heading, or
  // npos if no entry follows.
  size_t end = std::min(text.find("\nlocale ", start), text.find("\ncharacter set ", start));
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Names hold dots, which a pattern would take as any character. In the replacement, $& stands for
// the matched character and the backslash goes before it, so en_US.DOS437 becomes en_US\.DOS437.
std::string Escaped(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// Reads four bytes, lowest first, so 2C 01 00 00 gives 300. Each byte is widened before the shift,
// since a plain uint8_t would become a signed int and a high byte could overflow it. The caller
// must make sure that at + 3 lies inside the vector.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Overwrites two bytes in place, low byte first, and leaves the size alone, so the offsets of
// everything after them stay valid. Both bytes must already exist.
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
  bytes[at] = static_cast<uint8_t>(v);
  bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Writes in the order U32At reads: 0xFFFFFFF0 is stored as F0 FF FF FF. It does not grow the
// vector either.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The file in the SZDD format, all literals: each flag byte 0xFF announces eight literal bytes.
std::vector<uint8_t> SzddLiterals(const std::vector<uint8_t>& plain) {
  // The 14-byte header ends with the uncompressed length, which is written over the last four
  // zeros, at offset 10.
  std::vector<uint8_t> out = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0, 0, 0, 0, 0};
  PutU32(out, 10, static_cast<uint32_t>(plain.size()));
  // A plain size of 17 gives groups of 8, 8 and 1, each behind its own flag byte, so 14 + 3 + 17 =
  // 34 bytes in all. The last flag still announces eight literals; the data just ends sooner.
  for (size_t i = 0; i < plain.size(); i += 8) {
    out.push_back(0xFF);
    for (size_t j = i; j < plain.size() && j < i + 8; ++j) out.push_back(plain[j]);
  }
  return out;
}

// The payload is filler of one repeated byte, as the listing tests look at its size and not its
// content. A test that needs a real payload replaces it afterwards.
CategoryRecordPlan Record(const std::string& name, const std::string& description, size_t payload_size,
                          uint8_t default_flag = 1) {
  CategoryRecordPlan record;
  record.name = name;
  record.description = description;
  record.default_flag = default_flag;
  record.payload.assign(payload_size, 0x5A);
  return record;
}

// One locale of each variant, records of payloads from empty to beyond 16 bits, and an entry of
// the other kind.
LibraryPlan ThreeVariants() {
  // The listing test repeats the numbers of this plan in its tables, so a change here has to be
  // made there as well. The compressed-copy test compares two listings of the plan and needs just
  // the name ja_JP.SJIS.
  LibraryPlan plan;
  writer::LocalePlan narrow = Locale("en_US.DOS437");
  // The first record has no payload and a cleared default flag, the second a payload and the flag
  // set, so the listing can't pass by printing the same values in both rows.
  narrow.categories[kCollate] = {Record("en_US.DOS437", "plain collate", 0, 0),
                                 Record("en_US.DOS437@vela!1", "vela collate", 17)};
  narrow.categories[kUserdef] = {Record("en_US.DOS437", "user data", 300)};
  plan.locales.push_back(narrow);

  writer::LocalePlan wide = Locale("en_US.UCS2", Variant::kWide);
  // Setting the first 1024 bits gives the count of defined characters that the listing test
  // expects for this locale.
  for (unsigned c = 0; c < 1024; ++c) writer::SetBit(wide.defined_map, c);
  wide.categories[kCtype] = {Record("en_US.UCS2", "wide ctype", 70000)};
  plan.locales.push_back(wide);

  writer::LocalePlan multi = Locale("ja_JP.SJIS", Variant::kMulti);
  // The two ranges hold 31 and 29 lead bytes, which make up the 60 expected in the listing.
  for (unsigned b = 0x81; b <= 0x9F; ++b) writer::SetBit(multi.lead_byte_map, b);
  for (unsigned b = 0xE0; b <= 0xFC; ++b) writer::SetBit(multi.lead_byte_map, b);
  // The tab in the second description is there to be shown as \x09 and not to be printed raw.
  multi.categories[kTime] = {Record("ja_JP.SJIS", "sjis time", 5), Record("ja_JP.SJIS@x", "sjis\ttime", 1)};
  plan.locales.push_back(multi);

  plan.others.push_back({"notes", {1, 2, 3, 4, 5}});
  return plan;
}

// Most cases follow one path: a plan is built into bytes by the writer, possibly patched, written
// to the scratch directory and listed by the tool, whose output is then matched line by line.
class ToolLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_support::ToolPath().empty()) GTEST_SKIP() << "the tool is not built";
  }

  // With no args the command is the bare subcommand, which the test of command line errors uses to
  // provoke a usage error.
  ToolRun Run(const std::vector<std::string>& args) {
    std::string command = Quoted(test_support::ToolPath()) + " library";
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return test_support::RunCommand(command, "", dir_.File(""));
  }

  ToolRun List(const std::string& name, const std::vector<uint8_t>& bytes) {
    return Run({dir_.Write(name, bytes)});
  }

  TempDir dir_;
};

TEST_F(ToolLibrary, ListsEveryPartOfTheFile) {
  const std::vector<uint8_t> bytes = writer::BuildLibrary(ThreeVariants());
  const ToolRun run = List("three.qxl", bytes);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string& out = run.out;

  EXPECT_TRUE(HasLine(out, R"(text\s+qxw32 locale library)"));
  EXPECT_TRUE(HasLine(out, R"(version\s+2\.1\.0\.0)"));
  EXPECT_TRUE(HasLine(out, R"(locale entries\s+3)"));
  EXPECT_TRUE(HasLine(out, R"(other entries\s+1)"));
  EXPECT_TRUE(HasLine(out, R"(total entries\s+4)"));

  struct Entry {
    const char* position;
    const char* name;
    int kind;
  };
  // The order is that of the directory, since the index also locates the entry's bytes in the
  // file. The entry of the other kind has no position, because the listing numbers only the
  // locales.
  const Entry entries[] = {{"1", "en_US.DOS437", 0}, {"2", "en_US.UCS2", 0}, {"3", "ja_JP.SJIS", 0}, {"", "notes", 1}};
  std::vector<uint32_t> offsets;
  for (size_t i = 0; i < std::size(entries); ++i) {
    SCOPED_TRACE(entries[i].name);
    // The expected offset is read from the built file itself, 34 bytes into the directory entry,
    // so the test does not depend on where the writer places things.
    offsets.push_back(U32At(bytes, fmt::kHeaderSize + fmt::kDirectoryEntrySize * i + 34));
    EXPECT_TRUE(HasLine(out, std::string(R"(\s+)") + entries[i].position + R"(\s+)" + Escaped(entries[i].name) +
                                 R"(\s+)" + std::to_string(entries[i].kind) + R"(\s+)" + std::to_string(offsets[i])));
  }
  const std::string other = Block(out, "character set notes ");
  EXPECT_TRUE(HasLine(other, R"(character set notes \(kind 1, offset )" + std::to_string(offsets[3]) + R"(\):)"));
  EXPECT_TRUE(HasLine(other, R"(\s+length\s+5)"));

  struct Described {
    size_t entry;
    std::vector<std::string> lines;  // patterns each of which some line of the block matches
    bool has_lead_bytes;
  };
  const Described described[] = {
      {0,
       {R"(\s+name\s+en_US\.DOS437)", R"(\s+version\s+2\.1\.0\.0)", R"(\s+description\s+test locale en_US\.DOS437)",
        R"(\s+owner\s+1)", R"(\s+variant\s+1 \(Narrow\))", R"(\s+char sizes\s+1 to 1)",
        R"(\s+category mask\s+0x0081)", R"(\s+defined characters\s+256)"},
       false},
      {1,
       {R"(\s+name\s+en_US\.UCS2)", R"(\s+variant\s+2 \(Wide\))", R"(\s+char sizes\s+2 to 2)",
        R"(\s+category mask\s+0x0002)", R"(\s+defined characters\s+1024)"},
       false},
      {2,
       {R"(\s+name\s+ja_JP\.SJIS)", R"(\s+variant\s+3 \(Multibyte\))", R"(\s+char sizes\s+1 to 2)",
        R"(\s+category mask\s+0x0004)", R"(\s+defined characters\s+256)", R"(\s+lead bytes\s+60)"},
       true},
  };
  for (const Described& d : described) {
    const std::string name = entries[d.entry].name;
    SCOPED_TRACE(name);
    // The space after the name keeps the heading from matching a longer name that begins the same
    // way.
    const std::string block = Block(out, "locale " + name + " ");
    EXPECT_TRUE(HasLine(block, "locale " + Escaped(name) + R"( \(position )" + entries[d.entry].position +
                                   ", offset " + std::to_string(offsets[d.entry]) + R"(\):)"));
    for (const std::string& line : d.lines) EXPECT_TRUE(HasLine(block, line)) << line;
    // This checks both directions: the Multibyte locale must have the line, and the other two must
    // not.
    EXPECT_EQ(HasLine(block, R"(\s+lead bytes\s+\d+)"), d.has_lead_bytes);
  }

  struct Section {
    size_t entry;
    CategoryIndex category;
    const char* name;
  };
  const Section sections[] = {{0, kCollate, "collate"}, {0, kUserdef, "userdef"}, {1, kCtype, "ctype"},
                              {2, kTime, "time"}};
  for (const Section& s : sections) {
    SCOPED_TRACE(s.name);
    // The section offsets start 82 bytes into a locale's description, four bytes for each
    // category, indexed by CategoryIndex. The listing has to show the value stored there.
    const uint32_t at = U32At(bytes, offsets[s.entry] + 82 + 4 * s.category);
    const std::string block = Block(out, std::string("locale ") + entries[s.entry].name + " ");
    EXPECT_TRUE(HasLine(block, std::string(R"(\s+)") + s.name + R"( section\s+)" + std::to_string(at)));
  }

  struct Row {
    size_t entry;
    const char* category;
    int number;
    const char* name;
    const char* description;
    int default_flag;
    int payload;
  };
  // The last description holds a real backslash followed by x09, the form in which the tool shows
  // the tab. Escaped then doubles that backslash for the pattern.
  const Row rows[] = {
      {0, "collate", 1, "en_US.DOS437", "plain collate", 0, 0},
      {0, "collate", 2, "en_US.DOS437@vela!1", "vela collate", 1, 17},
      {0, "userdef", 1, "en_US.DOS437", "user data", 1, 300},
      {1, "ctype", 1, "en_US.UCS2", "wide ctype", 1, 70000},
      {2, "time", 1, "ja_JP.SJIS", "sjis time", 1, 5},
      {2, "time", 2, "ja_JP.SJIS@x", "sjis\\x09time", 1, 1},  // control bytes are shown escaped
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.category) + " " + r.name);
    const std::string block = Block(out, std::string("locale ") + entries[r.entry].name + " ");
    // The fixed 0 between the default flag and the payload size is the built-in column. As the
    // whole line has to match, the payload size must also be the last column.
    EXPECT_TRUE(HasLine(block, std::string(R"(\s+)") + r.category + R"(\s+)" + std::to_string(r.number) + R"(\s+)" +
                                   Escaped(r.name) + R"(\s+)" + Escaped(r.description) + R"(\s+)" +
                                   std::to_string(r.default_flag) + R"(\s+0\s+)" + std::to_string(r.payload)));
  }
  EXPECT_TRUE(HasLine(out, R"(\s*category\s+record\s+name\s+description\s+default\s+built-in\s+payload)"));
}

TEST_F(ToolLibrary, CompressedCopyListsTheSame) {
  const std::vector<uint8_t> bytes = writer::BuildLibrary(ThreeVariants());
  const ToolRun plain = List("plain.qxl", bytes);
  // The two files have different names but must give equal output, so the listing can't contain
  // its own path, and its offsets have to be those of the uncompressed data.
  const ToolRun compressed = List("compressed.qx_", SzddLiterals(bytes));
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(compressed.status, 0) << compressed.err;
  EXPECT_EQ(compressed.err, "");
  // This makes sure that the listings compared next have content, and don't agree just because
  // both lack it.
  EXPECT_NE(plain.out.find("ja_JP.SJIS"), std::string::npos);
  EXPECT_EQ(compressed.out, plain.out);
}

TEST_F(ToolLibrary, CommandLineErrors) {
  // A wrong number of arguments gives status 2, while a file that can't be read gives 1.
  EXPECT_EQ(Run({}).status, 2);
  EXPECT_EQ(Run({"a", "b"}).status, 2);
  const ToolRun missing = Run({dir_.File("absent.qxl")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "qxw32: error: " + dir_.File("absent.qxl") + ": No such file or directory\n");
  // File with an empty name yields the path of the scratch directory itself, which can be named
  // but not read as a file.
  const ToolRun directory = Run({dir_.File("")});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err, "qxw32: error: " + dir_.File("") + ": Is a directory\n");
}

// A small library whose layout the cases below patch: one Narrow locale with two collate records
// and one userdef record, then an entry of the other kind.
constexpr size_t kDescriptionAt = fmt::kHeaderSize + 2 * fmt::kDirectoryEntrySize;
// The description is followed by the extra record and the Narrow map, and after these come the
// category sections.
constexpr size_t kCollateAt = kDescriptionAt + fmt::kDescriptionSize + fmt::kExtraRecordSize + fmt::kNarrowMapSize;
// A section starts with a two-byte record count. The first record has an empty payload, so the
// second follows directly after one record header.
constexpr size_t kCollateRecord2At = kCollateAt + 2 + fmt::kCategoryRecordSize;
// The 17 is the payload of the second collate record. It and the 300 and 5 below repeat sizes
// given in SmallLibrary, so both places have to change together.
constexpr size_t kUserdefAt = kCollateRecord2At + fmt::kCategoryRecordSize + 17;
constexpr size_t kOtherAt = kUserdefAt + 2 + fmt::kCategoryRecordSize + 300;
// The other entry is a four-byte length followed by its five data bytes.
constexpr size_t kSmallSize = kOtherAt + 4 + 5;

std::vector<uint8_t> SmallLibrary() {
  LibraryPlan plan;
  writer::LocalePlan narrow = Locale("en_US.DOS437");
  narrow.categories[kCollate] = {Record("en_US.DOS437", "first", 0), Record("en_US.DOS437@b", "second", 17)};
  narrow.categories[kUserdef] = {Record("en_US.DOS437", "user", 300)};
  plan.locales.push_back(narrow);
  plan.others.push_back({"notes", {1, 2, 3, 4, 5}});
  return writer::BuildLibrary(plan);
}

// The damage cases patch bytes at these computed places, so this test ties the constants to what
// the writer really produces. When it fails, look here before the cases that depend on it.
TEST_F(ToolLibrary, SmallLibraryLayout) {
  const std::vector<uint8_t> bytes = SmallLibrary();
  ASSERT_EQ(bytes.size(), kSmallSize);
  EXPECT_EQ(U32At(bytes, fmt::kHeaderSize + 34), kDescriptionAt);
  EXPECT_EQ(U32At(bytes, kDescriptionAt + 82), kCollateAt);
  EXPECT_EQ(U32At(bytes, kDescriptionAt + 82 + 4 * kUserdef), kUserdefAt);
  EXPECT_EQ(U32At(bytes, fmt::kHeaderSize + fmt::kDirectoryEntrySize + 34), kOtherAt);
  // The undamaged file has to list without error, so that the errors in the later cases can be put
  // down to their patches.
  const ToolRun run = List("small.qxl", bytes);
  EXPECT_EQ(run.status, 0) << run.err;
}

// The reader skips every entry that is not a locale, so the tool names an unknown kind and goes on.
TEST_F(ToolLibrary, UnknownEntryKindIsNamedNotRead) {
  std::vector<uint8_t> bytes = SmallLibrary();
  // The kind stands 32 bytes into a directory entry, just before the offset. This changes the
  // second entry's kind from 1 to 7 and leaves its data as it was.
  PutU16(bytes, fmt::kHeaderSize + fmt::kDirectoryEntrySize + 32, 7);
  const ToolRun run = List("kind7.qxl", bytes);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(HasLine(run.out, R"(\s+notes\s+7\s+)" + std::to_string(kOtherAt)));
  EXPECT_TRUE(
      HasLine(run.out, "entry notes of unknown kind 7 \\(offset " + std::to_string(kOtherAt) + "\\): not read"));
}

// A Narrow collation whose levels share their weights is named: its keys, whose levels follow
// one another without a separator, may order strings otherwise than its compare.
TEST_F(ToolLibrary, NamesNarrowCollationsWhoseLevelsShareTheirWeights) {
  auto collate = [](std::vector<std::map<uint16_t, uint16_t>> levels) {
    writer::CollatePlan plan;
    for (auto& weights : levels) plan.levels.push_back({0, 0, std::move(weights)});
    CategoryRecordPlan record = Record("xx_XX.TEST", "collate", 0);
    // The built payload replaces the empty filler from Record, since the tool has to find real
    // weights here.
    record.payload = writer::BuildCollatePayload(Variant::kNarrow, plan);
    return record;
  };
  // In the first case "a" has weights 1 then 3 and "ab" has 1 2 then 3 4. Laid end to end, 1 3
  // comes after 1 2 3 4, although "a" should precede "ab". In the second case they are 3 1 and 3 4
  // 1 2, and "a" stays first, because each second-level weight is lower than each first-level one.
  const struct {
    std::vector<std::map<uint16_t, uint16_t>> levels;
    bool noted;
  } kCases[] = {
      {{{{'a', 1}, {'b', 2}}, {{'a', 3}, {'b', 4}}}, true},
      {{{{'a', 3}, {'b', 4}}, {{'a', 1}, {'b', 2}}}, false},
      {{{{'a', 1}, {'b', 2}}}, false},  // one level: nothing to lie apart
  };
  for (const auto& c : kCases) {
    LibraryPlan plan;
    writer::LocalePlan locale = Locale("xx_XX.TEST");
    locale.categories[kCollate] = {collate(c.levels)};
    plan.locales.push_back(locale);
    const ToolRun run = List("layout.qxl", writer::BuildLibrary(plan));
    // The note is information and not an error, so the status stays 0 even where it is printed.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(HasLine(run.out, R"(\s+collate record 1: its levels share their weights, so its sort keys may order )"
                               R"(strings otherwise than its compare)"),
              c.noted)
        << run.out;
  }
}

TEST_F(ToolLibrary, MalformedFilesStopWithAnError) {
  struct Case {
    const char* id;
    // A plain function pointer accepts only lambdas without captures, so a damage function can use
    // the layout constants but not the locals of this test.
    void (*damage)(std::vector<uint8_t>&);
    std::string error;    // the text before " at offset"
    uint64_t offset;
    std::string listed;   // a line printed before the fault was met; empty for none
  };
  const std::string past = " runs past the end of the file";
  // This form is for cases that leave the file's size alone. Those that shorten it write out the
  // new size, such as the 600 of the cut inside a payload.
  const std::string past_whole = past + " (" + std::to_string(kSmallSize) + " bytes)";
  // A record's size includes its 70-byte header, so 0xFFFFFFFF leaves a payload of 4294967225 and
  // 12 is too small. A section at kSmallSize - 1 has one byte left for its two-byte count. With a
  // userdef count of 65535, record 2 would start at kOtherAt, where only 9 bytes remain.
  const Case cases[] = {
      {"header cut short", [](std::vector<uint8_t>& b) { b.resize(20); },
       "the file ends inside the header", 0, ""},
      {"version 2.0", [](std::vector<uint8_t>& b) { b[33] = 0; },
       "version 2.0 is not 2.1", 32, R"(version\s+2\.0\.0\.0)"},
      {"no directory entries", [](std::vector<uint8_t>& b) { PutU16(b, 40, 0); },
       "the directory has no entries", 40, R"(total entries\s+0)"},
      {"directory cut short",
       [](std::vector<uint8_t>& b) { b.resize(fmt::kHeaderSize + fmt::kDirectoryEntrySize + 10); },
       "directory entry 2" + past + " (90 bytes)", fmt::kHeaderSize + fmt::kDirectoryEntrySize,
       R"(\s+1\s+en_US\.DOS437\s+0\s+)" + std::to_string(kDescriptionAt)},
      {"entry count beyond the file", [](std::vector<uint8_t>& b) { PutU16(b, 40, 0xFFFF); },
       "directory entry 21" + past_whole, fmt::kHeaderSize + 20 * fmt::kDirectoryEntrySize,
       R"(total entries\s+65535)"},
      {"description offset past the end",
       [](std::vector<uint8_t>& b) { PutU32(b, fmt::kHeaderSize + 34, 0xFFFFFFF0); },
       "the description of en_US.DOS437" + past_whole, 0xFFFFFFF0,
       R"(\s+1\s+en_US\.DOS437\s+0\s+4294967280)"},
      {"unknown variant", [](std::vector<uint8_t>& b) { b[kDescriptionAt + 69] = 9; },
       "unknown variant 9", kDescriptionAt + 69, R"(\s+variant\s+9)"},
      {"section offset past the end",
       [](std::vector<uint8_t>& b) { PutU32(b, kDescriptionAt + 82, kSmallSize - 1); },
       "the collate section" + past_whole, kSmallSize - 1,
       R"(\s+collate section\s+)" + std::to_string(kSmallSize - 1)},
      {"record smaller than its header", [](std::vector<uint8_t>& b) { PutU32(b, kCollateRecord2At, 12); },
       "collate record 2 of 2 has size 12, less than its 70-byte record", kCollateRecord2At,
       R"(\s+collate\s+1\s+en_US\.DOS437\s+first\s+1\s+0\s+0)"},
      {"record payload past the end", [](std::vector<uint8_t>& b) { PutU32(b, kCollateRecord2At, 0xFFFFFFFF); },
       "the 4294967225-byte payload of collate record 2 of 2" + past_whole,
       kCollateRecord2At + fmt::kCategoryRecordSize,
       R"(\s+collate\s+2\s+en_US\.DOS437@b\s+second\s+1\s+0\s+4294967225)"},
      {"record count beyond the records", [](std::vector<uint8_t>& b) { PutU16(b, kUserdefAt, 0xFFFF); },
       "userdef record 2 of 65535" + past_whole, kOtherAt,
       R"(\s+userdef\s+1\s+en_US\.DOS437\s+user.*300)"},
      {"file cut inside a payload", [](std::vector<uint8_t>& b) { b.resize(600); },
       "the 300-byte payload of userdef record 1 of 1" + past + " (600 bytes)",
       kUserdefAt + 2 + fmt::kCategoryRecordSize,
       R"(\s+collate\s+2\s+en_US\.DOS437@b\s+second\s+1\s+0\s+17)"},
      {"other entry data past the end", [](std::vector<uint8_t>& b) { PutU32(b, kOtherAt, 1000); },
       "the 1000-byte data of notes" + past_whole, kOtherAt + 4, R"(\s+length\s+1000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Each case starts from a fresh copy, so that damage does not add up from one case to the
    // next.
    std::vector<uint8_t> bytes = SmallLibrary();
    c.damage(bytes);
    const std::string path = dir_.Write("damaged.qxl", bytes);
    const ToolRun run = Run({path});
    EXPECT_EQ(run.status, 1);
    // The whole of standard error has to match, so just one fault is reported and the tool stops
    // there.
    EXPECT_EQ(run.err, "qxw32: error: " + path + ": " + c.error + " at offset " + std::to_string(c.offset) + "\n");
    if (!c.listed.empty()) {
      // The listing is written as the file is read, so a line for a part before the fault has to
      // be there despite the failure.
      EXPECT_TRUE(HasLine(run.out, c.listed)) << run.out;
    }
  }
}

}  // namespace
}  // namespace qxw32

namespace qxw32 {
namespace {

TEST_F(ToolLibrary, ListsTheShippedCharacterSetLibrary) {
  ToolRun run = Run({std::string(QXW32_SOURCE_DATA_DIR) + "/charsets.qxl"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The heading goes on with the entry's offset, which would change with the library's content, so
  // only its beginning is searched for.
  EXPECT_NE(run.out.find("character set WIN932 (kind 1"), std::string::npos) << run.out;
  EXPECT_TRUE(HasLine(run.out, R"(\s+set name\s+WIN932)"));
  EXPECT_TRUE(HasLine(run.out, R"(\s+codes\s+one and two bytes)"));
}

}  // namespace
}  // namespace qxw32
