// The loops over directly mapped characters against the plain loop, in which every character
// takes its cell: on text that mixes what the loops take with what they must leave (zeros, lead
// bytes before a zero or at the end, codes without a target, substitutions), in every mode, at
// destination sizes and counts that end a conversion anywhere. Sources and destinations are
// allocated to their exact size, so that the sanitizer sees any read or write beyond them.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "charset/code_packer.h"
#include "charset/conversion.h"
#include "charset_fixture.h"
#include "frame/client.h"
#include "platform/host.h"

namespace qxw32 {
namespace {

using test_support::CharsetClientTest;
using test_support::PutU16;

// A multibyte block: ASCII and the other bytes of singles as one-byte characters, every other
// byte a lead byte whose second bytes 0x40..0xFE have characters.
std::vector<uint8_t> MultiByteBlock(const std::string& name, const std::vector<uint8_t>& singles) {
  std::vector<bool> one_byte(256, false);
  for (int b = 1; b < 0x80; ++b) one_byte[b] = true;
  for (uint8_t b : singles) one_byte[b] = true;
  std::vector<uint8_t> block(44 + 512, 0);
  for (size_t i = 0; i < name.size(); ++i) block[i] = static_cast<uint8_t>(name[i]);
  PutU16(block, 36, 1);
  PutU16(block, 42, 1);
  PutU16(block, 44, static_cast<uint16_t>(block.size() / 2));
  block.resize(block.size() + 512, 0);
  for (int b = 1; b < 256; ++b) {
    if (one_byte[b]) PutU16(block, 44 + 512 + 2 * b, static_cast<uint16_t>(b < 0x80 ? b : 0x0400 + b));
  }
  for (int lead = 1; lead < 256; ++lead) {
    if (one_byte[lead]) continue;
    size_t at = block.size();
    PutU16(block, 44 + 2 * lead, static_cast<uint16_t>(at / 2));
    block.resize(at + 512, 0);
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      PutU16(block, at + 2 * trail, static_cast<uint16_t>(0x4E00 + (lead - 0x40) * 0xC0 + (trail - 0x40)));
    }
  }
  return block;
}

struct Case {
  ConvertMode mode;
  size_t size;
  uint16_t count;
};

class DirectRunsTest : public CharsetClientTest {
 protected:
  void SetUp() override {
    CharsetClientTest::SetUp();
    std::string path = dir_.Write("charsets.qxl", test_support::CharsetsLibrary());
    ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 0), QXERR_OK);
    std::vector<uint8_t> scattered;  // lead bytes in more ranges than the block scan takes
    for (int b = 0x80; b < 0x100; ++b) {
      if (b > 0x8B || b % 2 == 0) scattered.push_back(static_cast<uint8_t>(b));
    }
    std::vector<uint8_t> all_high;  // only 0xFF leads
    for (int b = 0x80; b < 0xFF; ++b) all_high.push_back(static_cast<uint8_t>(b));
    AddSetLibrary("made.qxl", {{"SCATTERED", MultiByteBlock("SCATTERED", scattered)},
                               {"LASTLEAD", MultiByteBlock("LASTLEAD", all_high)}});
  }

  std::unique_ptr<TConversion> Build(const char* source, const char* target, const char* class_name) {
    TConversion* built = nullptr;
    EXPECT_EQ(BuildConversion(source, target, class_name, CurrentClient(), &built), QXERR_OK)
        << source << " " << target << " " << class_name;
    return std::unique_ptr<TConversion>(built);
  }

  // Runs both engines on the same request and compares status, count and every destination byte.
  void Compare(TConversion& c, const std::vector<uint8_t>& text, const Case& k) {
    ConvertEngine plain = SelectPlainEngine(c.source->Kind(), c.target->Kind());
    auto source = std::make_unique<uint8_t[]>(text.size());
    std::memcpy(source.get(), text.data(), text.size());
    auto run = [&](ConvertEngine engine, std::vector<uint8_t>* written, uint16_t* count) {
      auto destination = std::make_unique<uint8_t[]>(k.size);
      std::memset(destination.get(), 0xA5, k.size);
      *count = k.count;
      ConvertRequest request{k.mode, destination.get(), k.size, source.get(), count};
      int32_t status = engine(c, request);
      written->assign(destination.get(), destination.get() + k.size);
      return status;
    };
    std::vector<uint8_t> fast_out, plain_out;
    uint16_t fast_count = 0, plain_count = 0;
    int32_t fast_status = run(c.engine, &fast_out, &fast_count);
    int32_t plain_status = run(plain, &plain_out, &plain_count);
    ASSERT_EQ(fast_status, plain_status) << CaseText(k);
    ASSERT_EQ(fast_count, plain_count) << CaseText(k);
    ASSERT_EQ(fast_out, plain_out) << CaseText(k);
  }

  // Every mode, with destinations from none to ample and counts from 0 to all the characters
  // (or, where a terminator ends the text, beyond).
  void CompareCases(TConversion& c, const std::vector<uint8_t>& text, size_t chars, bool terminated,
                    std::mt19937& random) {
    const size_t ample = 4 * chars + 8;
    for (int i = 0; i < 12; ++i) {
      size_t size = i == 0 ? ample : random() % ample;
      uint16_t count = static_cast<uint16_t>(i < 2 ? chars : random() % (chars + 1));
      if (terminated) Compare(c, text, {ConvertMode::kString, size, 0});
      if (terminated) Compare(c, text, {ConvertMode::kCounted, size, i == 1 ? uint16_t{0xFFFF} : count});
      Compare(c, text, {ConvertMode::kBuffer, size, count});
      if (HasFatalFailure()) return;
    }
  }

  static std::string CaseText(const Case& k) {
    return "mode " + std::to_string(static_cast<int>(k.mode)) + " size " + std::to_string(k.size) + " count " +
           std::to_string(k.count);
  }
};

// Multibyte text of runs: ASCII, pairs that convert, pairs and one-byte characters of every
// kind, zeros and lead bytes before zeros, so that blocks of all kinds and their edges occur.
// Each character is whole: a lead byte is followed by its second byte, or stands before a zero.
std::vector<uint8_t> MultiByteText(const TMultiByte& set, std::mt19937& random, size_t* chars, bool with_zeros) {
  std::vector<uint8_t> text;
  *chars = 0;
  while (text.size() < 1200) {
    const int kind = static_cast<int>(random() % 10);
    const size_t length = 1 + random() % (kind < 4 ? 80 : 6);
    for (size_t i = 0; i < length; ++i, ++*chars) {
      uint8_t b = static_cast<uint8_t>(kind < 3 ? 0x20 + random() % 95 : 0x40 + random() % 0xC0);
      if (kind == 9 && with_zeros) b = 0;
      if (kind == 8 && with_zeros && !set.IsOneByte(b)) {
        text.push_back(b);
        text.push_back(0);
        ++*chars;
        continue;
      }
      if (kind >= 3 && (random() % 3 != 0 || kind < 5)) b |= 0x80;
      text.push_back(b);
      if (b != 0 && !set.IsOneByte(b)) text.push_back(static_cast<uint8_t>(random() % 4 == 0 ? 0x40 + random() % 0x40 : 0x80 + random() % 0x7F));
    }
  }
  return text;
}

// With each block reader this processor runs, and with none (one character at a time).
TEST_F(DirectRunsTest, MultiByteSourcesAgreeWithThePlainLoop) {
  const char* sets[] = {"WIN932", "WIN936", "WIN949", "WIN950", "SCATTERED", "LASTLEAD"};
  const char* targets[] = {"Unicode", "WIN1252", "WIN950"};
  const char* classes[] = {"DEFAULT", "REPLACEWITH", "BREAKWITHERROR", "SUBLATIN", "ESCAPE"};
  std::vector<BlockReader> readers = AvailableBlockReaders();
  readers.push_back(nullptr);
  std::mt19937 random(20);
  for (const char* set : sets) {
    for (const char* target : targets) {
      for (const char* class_name : classes) {
        std::unique_ptr<TConversion> c = Build(set, target, class_name);
        ASSERT_NE(c, nullptr);
        const auto& source_set = *static_cast<const TMultiByte*>(c->source);
        const bool scanned = c->read_block != nullptr;
        for (size_t r = 0; r < readers.size(); ++r) {
          SCOPED_TRACE(std::string(set) + " -> " + target + " " + class_name + ", reader " + std::to_string(r));
          // A set whose lead bytes the readers cannot take is read one character at a time.
          if (scanned) c->read_block = readers[r];
          for (int t = 0; t < 3; ++t) {
            size_t chars = 0;
            // Without zeros the text is terminated once at its end; with them it is a buffer.
            std::vector<uint8_t> text = MultiByteText(source_set, random, &chars, t != 0);
            if (t == 0) text.push_back(0);
            CompareCases(*c, text, chars, t == 0, random);
            if (HasFatalFailure()) return;
          }
          if (!scanned) break;
        }
      }
    }
  }
}

// To a multibyte set, with the code packer this processor runs and with none.
TEST_F(DirectRunsTest, UnicodeSourcesAgreeWithThePlainLoop) {
  const char* targets[] = {"WIN932", "WIN936", "WIN949", "WIN950", "SCATTERED", "WIN1252", "Unicode"};
  const char* classes[] = {"DEFAULT", "REPLACEWITH", "BREAKWITHERROR", "SUBLATIN", "ESCAPE"};
  std::mt19937 random(23);
  for (const char* target : targets) {
    for (const char* class_name : classes) {
      std::unique_ptr<TConversion> c = Build("Unicode", target, class_name);
      ASSERT_NE(c, nullptr);
      const CodePacker packers[] = {c->pack_codes, nullptr};
      for (CodePacker packer : packers) {
        SCOPED_TRACE(std::string("Unicode -> ") + target + " " + class_name + (packer != nullptr ? ", packed" : ""));
        c->pack_codes = packer;
        for (int t = 0; t < 3; ++t) {
          std::vector<uint8_t> text;
          size_t chars = 0;
          while (chars < 600) {
            const int kind = static_cast<int>(random() % 8);
            const size_t length = 1 + random() % (kind < 4 ? 60 : 5);
            for (size_t i = 0; i < length; ++i, ++chars) {
              uint16_t unit = kind < 2   ? static_cast<uint16_t>(0x20 + random() % 95)
                              : kind < 5 ? static_cast<uint16_t>(0x4E00 + random() % 0x5000)
                              : kind < 7 ? static_cast<uint16_t>(0x80 + random() % 0x3000)
                                         : static_cast<uint16_t>(t == 0 ? 0xC0 : 0);
              text.push_back(static_cast<uint8_t>(unit));
              text.push_back(static_cast<uint8_t>(unit >> 8));
            }
          }
          if (t == 0) {
            text.push_back(0);
            text.push_back(0);
          }
          CompareCases(*c, text, chars, t == 0, random);
          if (HasFatalFailure()) return;
        }
        if (packers[0] == nullptr) break;
      }
    }
  }
}

// The direct tables are allocated at open: a failure there, as anywhere in the open, releases
// what was built.
TEST_F(DirectRunsTest, FailedAllocationsReleaseEverything) {
  const char* pairs[][2] = {{"WIN936", "Unicode"}, {"Unicode", "WIN932"}};
  for (auto [source, target] : pairs) {
    SCOPED_TRACE(std::string(source) + " -> " + target);
    bool opened = false;
    for (long n = 0; n < 5000 && !opened; ++n) {
      HCONVERSION h = nullptr;
      host::FailAllocationAfter(n);
      int32_t status = QX_OpenConversion(&h, source, target, "DEFAULT");
      host::StopFailingAllocations();
      if (status == QXERR_OK) {
        opened = true;
        EXPECT_EQ(QX_CloseConversion(h), QXERR_OK);
      } else {
        ASSERT_EQ(status, QXERR_INVALID_CONVERSION);
        EXPECT_EQ(h, nullptr);
        EXPECT_EQ(CurrentClient()->conversion_head, nullptr);
      }
    }
    EXPECT_TRUE(opened);
  }
}

// Every block reader this processor runs reads blocks as one character at a time does: lead
// bytes in one range and in two, runs of lead-byte values of every length, second bytes of lead
// value, a first byte that ends a pair begun before, and a last pair that ends past the block.
TEST(BlockReaders, ReadAsOneCharacterAtATime) {
  struct Set {
    std::vector<std::pair<int, int>> lead_ranges;
  } sets[] = {{{{0x81, 0xFE}}}, {{{0x81, 0x9F}, {0xE0, 0xFC}}}, {{{0x40, 0x40}, {0xFF, 0xFF}}}};
  std::mt19937 random(64);
  for (const Set& set : sets) {
    uint8_t is_lead[256] = {};
    for (auto [first, last] : set.lead_ranges) {
      for (int b = first; b <= last; ++b) is_lead[b] = 1;
    }
    const LeadRanges ranges = MakeLeadRanges(is_lead);
    ASSERT_EQ(ranges.count, set.lead_ranges.size());
    SCOPED_TRACE(testing::Message() << "lead ranges " << set.lead_ranges.size() << " from " << std::hex
                                    << set.lead_ranges[0].first);
    for (int trial = 0; trial < 3000; ++trial) {
      uint8_t block[65];
      // Mostly lead-byte values, mostly other bytes, or either, so that runs of all lengths occur.
      const unsigned lead_share = trial % 3 == 0 ? 9 : trial % 3 == 1 ? 1 : 5;
      for (uint8_t& b : block) {
        const bool lead = random() % 10 < lead_share;
        do {
          b = static_cast<uint8_t>(random());
        } while ((is_lead[b] != 0) != lead);
      }
      // The block starts a character, or its first byte ends a pair begun before it.
      const uint64_t carry = trial % 2;
      std::vector<uint16_t> expected;
      std::vector<size_t> positions;
      uint64_t expected_starts = 0;
      size_t at = carry;
      while (at < 64) {
        expected_starts |= uint64_t{1} << at;
        positions.push_back(at);
        if (is_lead[block[at]] != 0) {
          expected.push_back(static_cast<uint16_t>(block[at] << 8 | block[at + 1]));
          at += 2;
        } else {
          expected.push_back(block[at]);
          at += 1;
        }
      }
      for (BlockReader reader : AvailableBlockReaders()) {
        uint16_t codes[kBlockCodes];
        const BlockCharacters read = reader(block, ranges, carry, codes);
        ASSERT_EQ(read.count, expected.size());
        EXPECT_EQ(std::vector<uint16_t>(codes, codes + read.count), expected);
        EXPECT_EQ(read.starts, expected_starts);
        EXPECT_EQ(read.carry, at - 64);
        for (size_t j = 0; j < read.count; ++j) ASSERT_EQ(NthStart(read.starts, j), positions[j]);
        if (HasFailure()) return;
      }
    }
  }
}

// The packer writes every mix of one-byte and two-byte codes as one at a time does, high byte
// first: codes at the edges of the two sizes, and two-byte codes whose bytes are 0 or 0xFF.
TEST(CodePacker, WritesAsOneCodeAtATime) {
  const CodePacker packer = ChooseCodePacker();
  if (packer == nullptr) GTEST_SKIP() << "no code packer on this processor";
  const uint16_t one_byte[] = {0x01, 0x41, 0x80, 0xFF};
  const uint16_t two_byte[] = {0x0100, 0x01FF, 0x8140, 0x8100, 0xFF00, 0xFFFF, 0xA4A1};
  std::mt19937 random(8);
  for (unsigned pattern = 0; pattern < 256; ++pattern) {
    for (int trial = 0; trial < 4; ++trial) {
      CodeGroup group{};
      std::vector<uint8_t> expected;
      for (unsigned lane = 0; lane < kPackedCodes; ++lane) {
        const bool two = (pattern >> lane & 1) != 0;
        const uint16_t code = two ? two_byte[random() % std::size(two_byte)] : one_byte[random() % std::size(one_byte)];
        (lane < 4 ? group.low : group.high) |= static_cast<uint64_t>(code) << (16 * (lane % 4));
        if (two) expected.push_back(static_cast<uint8_t>(code >> 8));
        expected.push_back(static_cast<uint8_t>(code));
      }
      uint8_t out[2 * kPackedCodes];
      const size_t written = packer(group, out);
      ASSERT_EQ(written, expected.size()) << "pattern " << pattern;
      ASSERT_EQ(std::vector<uint8_t>(out, out + written), expected) << "pattern " << pattern;
    }
  }
}

}  // namespace
}  // namespace qxw32
