// The host's compiled zone files: the rule of the footer, the last transition's standard time
// for a file without one, and malformed files refused whole.
#include "platform/zone_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_zone.h"

namespace qxw32 {
namespace {

using host::ZoneFileRule;

// Six bytes in the file: PutBlock writes the fields one after another, so the padding of the
// struct does not matter.
struct LocalTimeType {
  int32_t east;  // seconds east of UT
  uint8_t isdst;
  uint8_t abbreviation;  // index into the characters
};

// One data block of a zone file and the header that counts it.
struct ZoneBlock {
  // times and type_of_time run in parallel and must be equally long: the header counts the times
  // alone, so an extra type index would shift whatever follows it.
  std::vector<int64_t> times;
  std::vector<uint8_t> type_of_time;
  std::vector<LocalTimeType> types = {{0, 0, 0}};
  std::string chars = std::string("UTC") + '\0';
  uint32_t leap_count = 0;
  bool std_and_ut_flags = true;
};

// Appends the low bytes of value, highest first: 3208 in four bytes becomes 00 00 0C 88. A
// negative number cast to uint64_t keeps its two's complement form in the bytes written. bytes may
// be at most 8, or the shift would exceed the width of value.
void PutBe(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The header takes 44 bytes: magic and version 5, reserved 15, six counts of 4. The data follows
// without separators, so a reader finds the end of the block from the counts.
void PutBlock(std::vector<uint8_t>& out, char version, const ZoneBlock& b, int time_size) {
  out.insert(out.end(), {'T', 'Z', 'i', 'f', static_cast<uint8_t>(version)});
  out.insert(out.end(), 15, 0);
  const uint32_t flags = b.std_and_ut_flags ? static_cast<uint32_t>(b.types.size()) : 0;
  for (uint32_t count : {flags, flags, b.leap_count, static_cast<uint32_t>(b.times.size()),
                         static_cast<uint32_t>(b.types.size()), static_cast<uint32_t>(b.chars.size())}) {
    PutBe(out, count, 4);
  }
  for (int64_t t : b.times) PutBe(out, static_cast<uint64_t>(t), time_size);
  out.insert(out.end(), b.type_of_time.begin(), b.type_of_time.end());
  for (const LocalTimeType& type : b.types) {
    PutBe(out, static_cast<uint32_t>(type.east), 4);
    out.push_back(type.isdst);
    out.push_back(type.abbreviation);
  }
  out.insert(out.end(), b.chars.begin(), b.chars.end());
  // Zeros do for the records, since what counts is their size: 8 bytes apiece with 4-byte times,
  // 12 with 8-byte times.
  for (uint32_t i = 0; i < b.leap_count; ++i) {
    PutBe(out, 0, time_size);  // when
    PutBe(out, 0, 4);          // the correction
  }
  out.insert(out.end(), 2 * flags, 0);
}

std::vector<uint8_t> VersionOne(const ZoneBlock& block) {
  std::vector<uint8_t> out;
  PutBlock(out, '\0', block, 4);
  return out;
}

// The data comes twice, with 4-byte and then with 8-byte times, so a reader has to step over the
// first block to reach the footer. The footer is appended as given; its newlines are the caller's
// to write.
std::vector<uint8_t> VersionTwo(const ZoneBlock& block, const std::string& footer) {
  std::vector<uint8_t> out;
  PutBlock(out, '2', block, 4);
  PutBlock(out, '2', block, 8);
  out.insert(out.end(), footer.begin(), footer.end());
  return out;
}

// Berlin before and after its move to Central European Time.
ZoneBlock Berlin() {
  ZoneBlock b;
  b.times = {-2422054408, -1693706400};
  b.type_of_time = {1, 2};
  b.types = {{3208, 0, 0}, {3600, 0, 4}, {7200, 1, 8}};
  // The length is explicit because the text holds zero bytes; without it the string would end
  // after "LMT". The abbreviations 0, 4 and 8 above are the starts of the three names.
  b.chars = std::string("LMT\0CET\0CEST\0", 13);
  return b;
}

std::string RuleOf(const std::vector<uint8_t>& file, bool* found, size_t rule_size = 128) {
  // The fill of x makes a rule that ends in the wrong place fail the comparison.
  std::vector<char> rule(rule_size, 'x');
  *found = ZoneFileRule(file.data(), file.size(), rule.data(), rule.size());
  return *found ? std::string(rule.data()) : std::string();
}

TEST(ZoneFile, TheFooterIsTheRule) {
  bool found = false;
  EXPECT_EQ(RuleOf(VersionTwo(Berlin(), "\nCET-1CEST,M3.5.0,M10.5.0/3\n"), &found), "CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_TRUE(found);
  // Leap-second records sit before the footer in the files of right/.
  ZoneBlock leaps = Berlin();
  leaps.leap_count = 3;
  EXPECT_EQ(RuleOf(VersionTwo(leaps, "\nCET-1CEST,M3.5.0,M10.5.0/3\n"), &found), "CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(RuleOf(VersionTwo(Berlin(), "\n<-03>3\n"), &found), "<-03>3");
}

// The last transition of Berlin() leads to type 2, 7200 seconds east, hence <CEST>-2: a rule
// counts its offset west of UT, so the sign turns round.
TEST(ZoneFile, WithoutAFooterTheLastTransitionGivesStandardTime) {
  struct Row {
    const char* what;
    std::vector<uint8_t> file;
    const char* rule;
  };
  // With no transition to go by, type 0 answers: 3208 seconds east are 53 minutes 28 seconds,
  // written -0:53:28.
  ZoneBlock lmt_only = Berlin();
  lmt_only.times.clear();
  lmt_only.type_of_time.clear();
  ZoneBlock east = Berlin();
  east.types[2] = {-(9 * 3600 + 30 * 60 + 15), 1, 8};
  const Row rows[] = {
      {"version 1", VersionOne(Berlin()), "<CEST>-2"},
      {"empty footer", VersionTwo(Berlin(), "\n\n"), "<CEST>-2"},
      {"no footer at all", VersionTwo(Berlin(), ""), "<CEST>-2"},
      {"no transitions", VersionOne(lmt_only), "<LMT>-0:53:28"},
      {"west of UT", VersionOne(east), "<CEST>9:30:15"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    bool found = false;
    EXPECT_EQ(RuleOf(row.file, &found), row.rule);
    EXPECT_TRUE(found);
  }
}

TEST(ZoneFile, MalformedFilesAreRefused) {
  struct Row {
    const char* what;
    std::vector<uint8_t> file;
  };
  // The transitions go along with the types, or their indexes would be out of range too and the
  // row would not test the empty type list by itself.
  ZoneBlock no_types = Berlin();
  no_types.types.clear();
  no_types.times.clear();
  no_types.type_of_time.clear();
  no_types.std_and_ut_flags = false;
  ZoneBlock bad_type = Berlin();
  bad_type.type_of_time = {1, 7};
  ZoneBlock bad_abbreviation = Berlin();
  // One past the end: the 13 characters have the indexes 0 to 12.
  bad_abbreviation.types[2].abbreviation = 13;
  ZoneBlock unterminated = Berlin();
  // Still 13 characters, but no zero among them. The zero flag bytes come right behind, so a
  // reader that ignored the character count would find an end there and accept the name.
  unterminated.chars = "LMTxCETxCEST!";
  std::vector<uint8_t> bad_magic = VersionTwo(Berlin(), "\nCET-1\n");
  bad_magic[0] = 'X';
  std::vector<uint8_t> huge_count = VersionOne(Berlin());
  // Byte 32 is 20 bytes of magic, version and reserve plus three counts of 4. As the highest byte
  // it turns 2 transitions into 0xFF000002.
  huge_count[32] = 0xFF;  // the transition count
  const Row rows[] = {
      {"no local time types", VersionOne(no_types)},
      {"a transition to a type that does not exist", VersionOne(bad_type)},
      {"an abbreviation index past the characters", VersionOne(bad_abbreviation)},
      {"an unterminated abbreviation", VersionOne(unterminated)},
      {"a footer without its final newline", VersionTwo(Berlin(), "\nCET-1")},
      {"a footer holding a zero byte", VersionTwo(Berlin(), std::string("\nCET\0-1\n", 8))},
      {"bad magic", bad_magic},
      {"counts beyond the file", huge_count},
      {"empty", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    bool found = true;
    RuleOf(row.file, &found);
    EXPECT_FALSE(found);
  }
}

TEST(ZoneFile, EveryCutOfAFileIsReadSafely) {
  const std::vector<uint8_t> whole = VersionTwo(Berlin(), "\nCET-1CEST,M3.5.0,M10.5.0/3\n");
  for (size_t size = 0; size < whole.size(); ++size) {
    // A separate vector of just this size, so that a memory checker can notice a read past the
    // cut.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    bool found = false;
    std::string rule = RuleOf(cut, &found);
    // Only the cut right before the footer answers: it is a file without one.
    if (found) EXPECT_EQ(rule, "<CEST>-2") << size;
  }
}

// The rule has 26 characters, so 27 bytes, with the terminator, are the least that hold it.
TEST(ZoneFile, ARuleLongerThanItsBufferIsRefused) {
  bool found = true;
  RuleOf(VersionTwo(Berlin(), "\nCET-1CEST,M3.5.0,M10.5.0/3\n"), &found, 26);
  EXPECT_FALSE(found);
  EXPECT_EQ(RuleOf(VersionTwo(Berlin(), "\nCET-1CEST,M3.5.0,M10.5.0/3\n"), &found, 27), "CET-1CEST,M3.5.0,M10.5.0/3");
}

TEST(ZoneFile, EveryZoneOfTheMachineHasARule) {
  size_t zones = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(host::kZoneDirectory)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    if (path.ends_with(".tab") || path.ends_with(".zi") || path.ends_with(".list") ||
        entry.path().filename() == "leapseconds") {
      continue;
    }
    SCOPED_TRACE(path);
    char rule[128];
    EXPECT_TRUE(host::ReadZoneFileRule(path.c_str(), rule, sizeof(rule)));
    ++zones;
  }
  // Keeps the test from passing on a directory with hardly a zone in it.
  EXPECT_GT(zones, 300u);
}

}  // namespace
}  // namespace qxw32
