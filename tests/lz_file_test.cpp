/*
 * Checks the LZ reader and the SFile stream built over it by writing small files to a temporary
 * directory and reading them back. Sample makes repeatable data, Compress or Header and Concat
 * turn it into stored bytes, TempDir puts them on disk, and ReadAll opens, drains and closes the
 * result for comparison. The reader has to return the same content, positions and status codes
 * whether the bytes on disk are plain or compressed. Other tests feed it damaged, hostile-sized or
 * non-regular files and make allocations fail, and one reads the output of an external compressor.
 * SFile is then checked for seeking, for reopening and for closing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "library/sfile.h"
#include "platform/host.h"
#include "platform/lz_file.h"
#include "qxw32.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qxw32::host::LzFile;
using qxw32::host::LzOrigin;

constexpr uint8_t kMagic[] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};

// The header is 14 bytes: the eight magic bytes, the mode 'A' at offset 8, one more byte, and the
// expanded length at offsets 10 to 13, low byte first. Tests patch these offsets directly, so the
// layout must not shift.
Bytes Header(uint32_t expanded_length) {
  Bytes out(std::begin(kMagic), std::end(kMagic));
  out.push_back('A');
  out.push_back('x');
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(expanded_length >> (8 * i)));
  return out;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An SZDD encoder written independently of the reader: input byte i sits at window position
// 4080 + i, and a match copies from up to 4078 bytes back (far enough that the copy never
// reads a slot it has already overwritten).
Bytes Compress(const Bytes& data, bool use_matches) {
  Bytes out = Header(static_cast<uint32_t>(data.size()));
  // Holds the latest input position for each 16-bit hash of three bytes, with -1 for none. A hash
  // collision does no harm, because the match loop compares the real bytes.
  std::vector<int64_t> last(1 << 16, -1);
  // Reads data[i] to data[i + 2], so callers must first check that i + 3 does not pass the end.
  auto key = [&](size_t i) { return (data[i] * 2654435761u ^ data[i + 1] * 40503u ^ data[i + 2]) & 0xFFFF; };
  Bytes group;
  uint8_t flags = 0;
  int items = 0;
  // Writes the flag byte ahead of the items it describes, which is why the items wait in group
  // until their flags are known.
  auto flush = [&] {
    out.push_back(flags);
    out.insert(out.end(), group.begin(), group.end());
    group.clear();
    flags = 0;
    items = 0;
  };
  size_t i = 0;
  while (i < data.size()) {
    size_t length = 0;
    size_t from = 0;
    if (use_matches && i + 3 <= data.size()) {
      int64_t candidate = last[key(i)];
      if (candidate >= 0 && i - static_cast<size_t>(candidate) <= 4078) {
        while (length < 18 && i + length < data.size() && data[candidate + length] == data[i + length]) ++length;
        from = static_cast<size_t>(candidate);
      }
    }
    if (length >= 3) {
      // The window has 4096 slots, so positions wrap at 12 bits. For example, from = 0 gives
      // 0xFF0, and from = 16 wraps to slot 0.
      uint32_t position = static_cast<uint32_t>(4080 + from) & 0xFFF;
      group.push_back(static_cast<uint8_t>(position & 0xFF));
      // The upper four bits of the position share this byte with the length. Position 0xFF0 with
      // length 5 is stored as 0xF0, 0xF2.
      group.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (length - 3)));
    } else {
      // A match below three bytes is dropped in favour of one literal, marked by a set flag bit; a
      // clear bit means a match. The first item of a group uses bit 0.
      length = 1;
      flags |= static_cast<uint8_t>(1u << items);
      group.push_back(data[i]);
    }
    // Positions inside a match are recorded too, so later matches can start there. The last two
    // input positions are skipped because the hash needs three bytes.
    for (size_t k = 0; k < length; ++k) {
      if (i + k + 3 <= data.size()) last[key(i + k)] = static_cast<int64_t>(i + k);
    }
    i += length;
    if (++items == 8) flush();
  }
  // Writes the final group of fewer than eight items. Empty input has no group at all and yields
  // just the header.
  if (items > 0) flush();
  return out;
}

// Random runs copied from earlier in the data, so that an encoder with matches has something
// to find, mixed with random bytes.
Bytes Sample(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes data;
  while (data.size() < size) {
    if (data.size() > 20 && random() % 2 == 0) {
      // Distances go up to 5000, beyond the 4078 that Compress can reach, so some repeats have to
      // be stored by other means.
      size_t back = 1 + random() % std::min<size_t>(data.size(), 5000);
      size_t run = 1 + random() % 40;
      size_t start = data.size() - back;
      // When run is larger than back, start + k reaches bytes appended by this same loop, which
      // gives short repeating patterns.
      for (size_t k = 0; k < run && data.size() < size; ++k) data.push_back(data[start + k]);
    } else {
      data.push_back(static_cast<uint8_t>(random()));
    }
  }
  return data;
}

// Owns a fresh directory and removes it with its contents when the object goes out of scope. An
// empty path_ means that creation failed.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qxw32-lz-XXXXXX").string();
    // mkdtemp replaces the trailing X characters in pattern itself, so on success pattern holds
    // the real name.
    path_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing a filesystem error
    // out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    std::string file = path_ + "/" + name;
    // The temporary stream is closed at the end of this statement, so the bytes are handed to the
    // system before the caller opens the file. Writing an existing name again replaces its
    // content.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return file;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Opens and reads everything in chunks of the given sizes, used in turn; the status of the
// first failure, or QXERR_OK.
int32_t ReadAll(const std::string& path, Bytes* out, std::vector<size_t> chunks = {4096}) {
  out->clear();
  LzFile* file = nullptr;
  int32_t status = qxw32::host::LzOpen(path.c_str(), &file);
  if (status != QXERR_OK) return status;
  // No chunk may exceed this size. A chunk of zero would also be wrong, since a read that returns
  // nothing is taken as the end of the data.
  uint8_t buffer[8192];
  for (size_t turn = 0;; ++turn) {
    size_t want = chunks[turn % chunks.size()];
    // Starts at a value larger than any valid chunk, so the loop cannot mistake a count that
    // LzRead left unset for the end of the data.
    size_t got = 12345;
    status = qxw32::host::LzRead(file, buffer, want, &got);
    if (status != QXERR_OK || got == 0) break;
    out->insert(out->end(), buffer, buffer + got);
  }
  qxw32::host::LzClose(file);
  return status;
}

TEST(LzFile, RoundTripsPlainAndCompressedData) {
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  enum class Form { kPlain, kLiterals, kMatches };
  // Covers the empty and one-byte files and the sizes on both sides of the 4096-byte window, then
  // one that wraps it many times.
  for (size_t size : {0, 1, 4095, 4096, 4097, 100000}) {
    Bytes data = Sample(size, static_cast<uint32_t>(size) + 7);
    for (Form form : {Form::kPlain, Form::kLiterals, Form::kMatches}) {
      SCOPED_TRACE("size " + std::to_string(size) + " form " + std::to_string(static_cast<int>(form)));
      Bytes stored = form == Form::kPlain ? data : Compress(data, form == Form::kMatches);
      // Shows that the encoder really found matches; otherwise this form would only repeat the
      // literal one.
      if (form == Form::kMatches && size > 4096) {
        ASSERT_LT(stored.size(), data.size());
      }
      std::string path = dir.Write("data", stored);
      Bytes back;
      ASSERT_EQ(ReadAll(path, &back, {7, 1, 333, 4093, 8192}), QXERR_OK);
      EXPECT_TRUE(back == data) << "read back " << back.size() << " bytes";
    }
  }
}

TEST(LzFile, SeeksFromEveryOriginOnPlainAndCompressedData) {
  TempDir dir;
  const Bytes data = Sample(10000, 3);
  struct Row {
    int64_t offset;
    LzOrigin origin;
    int64_t expected;  // -1: the seek fails and the position stays
  };
  // Offsets past the end are valid targets, while a result below zero or an overflowing sum is
  // refused. From 5000, -5001 would give -1, and INT64_MAX would overflow.
  const Row rows[] = {
      {0, LzOrigin::kStart, 0},         {5000, LzOrigin::kStart, 5000}, {9999, LzOrigin::kStart, 9999},
      {-1, LzOrigin::kStart, -1},       {4, LzOrigin::kCurrent, 5004},  {-4, LzOrigin::kCurrent, 4996},
      {-5001, LzOrigin::kCurrent, -1},  {-1, LzOrigin::kEnd, 9999},     {-10000, LzOrigin::kEnd, 0},
      {-10001, LzOrigin::kEnd, -1},     {0, LzOrigin::kEnd, 10000},     {50, LzOrigin::kEnd, 10050},
      {20000, LzOrigin::kStart, 20000}, {INT64_MAX, LzOrigin::kCurrent, -1},
  };
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    std::string path = dir.Write("seek", compressed ? Compress(data, true) : data);
    LzFile* file = nullptr;
    ASSERT_EQ(qxw32::host::LzOpen(path.c_str(), &file), QXERR_OK);
    int64_t position = 0;
    for (const Row& row : rows) {
      SCOPED_TRACE("offset " + std::to_string(row.offset) + " origin " + std::to_string(static_cast<int>(row.origin)));
      // Each row starts from 5000, so that "current" has something on both sides.
      ASSERT_EQ(qxw32::host::LzSeek(file, 5000, LzOrigin::kStart, nullptr), QXERR_OK);
      int32_t status = qxw32::host::LzSeek(file, row.offset, row.origin, &position);
      int64_t at = row.expected;
      if (row.expected < 0) {
        EXPECT_EQ(status, QXERR_FILE_SEEK);
        // The read below then has to return the bytes at 5000, which proves that the failed seek
        // left the position alone.
        at = 5000;
      } else {
        ASSERT_EQ(status, QXERR_OK);
        EXPECT_EQ(position, row.expected);
      }
      uint8_t buffer[4] = {};
      size_t got = 99;
      ASSERT_EQ(qxw32::host::LzRead(file, buffer, sizeof(buffer), &got), QXERR_OK);
      // A read near the end is short rather than an error: at 9999 it gives one byte, and at 10000
      // or beyond it gives none.
      size_t expected_got = at >= 10000 ? 0 : std::min<size_t>(4, 10000 - at);
      ASSERT_EQ(got, expected_got);
      for (size_t k = 0; k < got; ++k) EXPECT_EQ(buffer[k], data[at + k]);
    }
    qxw32::host::LzClose(file);
  }
}

TEST(LzFile, HandMadeCompressedInputs) {
  TempDir dir;
  // The flag byte 0xFF marks all eight items as literals, so this body expands to "abcdefgh".
  const Bytes eight = {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  const Bytes hundred = Compress(Sample(100, 11), true);
  // Erased rather than resized: GCC cannot see that resize never grows here, and warns of the fill.
  auto cut = [](Bytes bytes, size_t drop) {
    bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(drop), bytes.end());
    return bytes;
  };
  // Overwrites just the declared length at offsets 10 to 13 and leaves the body as it was.
  auto relabel = [](Bytes bytes, uint32_t length) {
    for (int i = 0; i < 4; ++i) bytes[10 + i] = static_cast<uint8_t>(length >> (8 * i));
    return bytes;
  };
  Bytes wrong_mode = Header(8);
  wrong_mode[8] = 'B';
  struct Row {
    const char* name;
    Bytes file;
    int32_t status;
    std::string content;  // when status is QXERR_OK
  };
  // Window slots start as spaces, and output begins at slot 0xFF0. In "match copying what it
  // writes", flag 0x01 makes 'a' a literal in that slot; 0xF0, 0xF2 then copies 2 + 3 = 5 bytes
  // from the same slot, giving six letters. With 0xFF as the last byte the match is 18 long but
  // stops at the declared 5. The match at slot 0xFFF wraps to slot 0. "flag byte at the end of the
  // file" declares nine bytes, so a second group is needed that is not there.
  const Row rows[] = {
      {"magic only", Bytes(std::begin(kMagic), std::end(kMagic)), QXERR_FILE_READ, ""},
      {"header cut in the length", cut(Header(8), 2), QXERR_FILE_READ, ""},
      {"unknown mode", Concat(wrong_mode, eight), QXERR_FILE_READ, ""},
      {"header only, nothing to expand", Header(0), QXERR_OK, ""},
      {"header only, length 1", Header(1), QXERR_FILE_READ, ""},
      {"body cut by one byte", cut(hundred, 1), QXERR_FILE_READ, ""},
      {"body cut in half", cut(hundred, (hundred.size() - 14) / 2), QXERR_FILE_READ, ""},
      {"length one more than the data", relabel(hundred, 101), QXERR_FILE_READ, ""},
      {"length beyond the limit", relabel(hundred, qxw32::host::kLzMaxExpandedSize + 1), QXERR_FILE_READ, ""},
      {"length far beyond the body", relabel(hundred, 100000), QXERR_FILE_READ, ""},
      {"flag byte at the end of the file", Concat(Header(9), eight), QXERR_FILE_READ, ""},
      {"match missing its second byte", Concat(Header(3), {0x00, 0x10}), QXERR_FILE_READ, ""},
      {"literal missing", Concat(Header(3), {0x01}), QXERR_FILE_READ, ""},
      {"length shorter than the data", Concat(Header(3), eight), QXERR_OK, "abc"},
      {"match into the initial spaces", Concat(Header(4), {0x00, 0x00, 0x01}), QXERR_OK, "    "},
      {"match at the last window slot", Concat(Header(18), {0x00, 0xFF, 0xFF}), QXERR_OK, std::string(18, ' ')},
      {"match copying what it writes", Concat(Header(6), {0x01, 'a', 0xF0, 0xF2}), QXERR_OK, "aaaaaa"},
      {"match cut at the declared length", Concat(Header(5), {0x01, 'a', 0xF0, 0xFF}), QXERR_OK, "aaaaa"},
      {"trailing bytes ignored", Concat(Concat(Header(8), eight), {1, 2, 3}), QXERR_OK, "abcdefgh"},
      {"almost the magic is plain", Bytes{'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x34, 'A'},
       QXERR_OK, std::string("SZDD\x88\xF0\x27\x34" "A")},
      {"short plain file", Bytes{'S', 'Z'}, QXERR_OK, "SZ"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string path = dir.Write("hand", row.file);
    Bytes back;
    ASSERT_EQ(ReadAll(path, &back, {5}), row.status);
    if (row.status == QXERR_OK) {
      EXPECT_EQ(std::string(back.begin(), back.end()), row.content);
    }
  }
}

TEST(LzFile, RandomBodiesBehindAValidHeaderNeverCrash) {
  TempDir dir;
  // The fixed seed makes each run produce the same bodies, so a reported round can be reproduced.
  std::mt19937 random(20240601);
  int expanded = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes body(random() % 300);
    for (uint8_t& byte : body) byte = static_cast<uint8_t>(random());
    // Every fourth round declares an arbitrary 32-bit length. Bodies have at most 299 bytes, and
    // 17 bytes (a flag byte and eight matches) expand to at most 144, so no body here can exceed
    // 2520 bytes; larger lengths must be refused.
    uint32_t length = round % 4 == 0 ? random() : random() % 3000;
    std::string path = dir.Write("fuzz", Concat(Header(length), body));
    Bytes back;
    int32_t status = ReadAll(path, &back, {1 + random() % 700});
    ASSERT_TRUE(status == QXERR_OK || status == QXERR_FILE_READ) << "round " << round << " status " << status;
    if (status == QXERR_OK) {
      // Success has to mean exactly the declared length, neither a shorter result nor a longer
      // one.
      ASSERT_EQ(back.size(), length) << "round " << round;
      ++expanded;
    }
  }
  // Some random bodies are long enough to expand, so both outcomes were exercised.
  EXPECT_GT(expanded, 0);
}

TEST(LzFile, OpenFailures) {
  TempDir dir;
  std::string missing = dir.path() + "/missing";
  for (const char* path : {missing.c_str(), dir.path().c_str(), "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(path ? path : "(null)");
    // Starts as a non-null value that must not be used, so the check below shows that LzOpen
    // itself clears the pointer on failure.
    LzFile* file = reinterpret_cast<LzFile*>(1);
    EXPECT_EQ(qxw32::host::LzOpen(path, &file), QXERR_FILE_OPEN);
    EXPECT_EQ(file, nullptr);
  }
}

// A library file that is a FIFO or a device is unreadable, and its open never waits.
TEST(LzFile, FilesThatAreNotRegularAreRefusedWithoutWaiting) {
  TempDir dir;
  std::string fifo = dir.path() + "/fifo";
  // An ordinary blocking open of a FIFO for reading waits until a writer appears, and none ever
  // does here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(qxw32::test_support::ReturnsWithoutWaitingOn(fifo, [&] {
      LzFile* file = reinterpret_cast<LzFile*>(1);
      EXPECT_EQ(qxw32::host::LzOpen(path.c_str(), &file), QXERR_FILE_OPEN);
      EXPECT_EQ(file, nullptr);
    }));
  }
}

TEST(LzFile, RunningOutOfMemoryAtOpenReleasesEverything) {
  TempDir dir;
  std::string plain = dir.Write("plain", Sample(100, 1));
  std::string compressed = dir.Write("compressed", Compress(Sample(100, 1), true));
  struct Row {
    const char* name;
    const std::string* path;
    // How many allocations succeed before one fails. The handle is requested first and the
    // expanded data second, so 1 makes the data request fail while the handle already exists.
    long successful_allocations;
  };
  const Row rows[] = {{"plain, handle", &plain, 0}, {"compressed, handle", &compressed, 0},
                      {"compressed, data", &compressed, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LzFile* file = nullptr;
    qxw32::host::FailAllocationAfter(row.successful_allocations);
    int32_t status = qxw32::host::LzOpen(row.path->c_str(), &file);
    // Turned off before the checks, so that neither they nor the next row run with failing
    // allocations.
    qxw32::host::StopFailingAllocations();
    EXPECT_EQ(status, QXERR_NO_MEMORY);
    EXPECT_EQ(file, nullptr);
  }
}

// A 20-byte file claiming 60 MiB cannot hold that much; it must be refused as corrupt before
// the expanded buffer is requested (the allocator would fail that request here).
TEST(LzFile, ImpossibleLengthIsRefusedBeforeAllocating) {
  TempDir dir;
  // Eight literals and one match of 18 bytes expand to 26 bytes, far below the declared 60 << 20.
  Bytes body = {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x00, 0xF0, 0xFF};
  std::string path = dir.Write("huge", Concat(Header(60u << 20), body));
  LzFile* file = nullptr;
  // Lets the handle through and fails the next request. If the buffer were requested before the
  // length was checked, the status would be QXERR_NO_MEMORY instead of QXERR_FILE_READ.
  qxw32::host::FailAllocationAfter(1);
  int32_t status = qxw32::host::LzOpen(path.c_str(), &file);
  qxw32::host::StopFailingAllocations();
  EXPECT_EQ(status, QXERR_FILE_READ);
  EXPECT_EQ(file, nullptr);
}

// Compress and the reader could share the same mistake about the format; a file from a separate
// encoder would reveal it.
TEST(LzFile, ReadsFilesWrittenByMscompress) {
  if (std::system("command -v mscompress >/dev/null 2>&1") != 0) {
    FAIL() << "mscompress is not installed: run `make deps` to install the packages the tests need";
  }
  TempDir dir;
  Bytes data = Sample(70000, 99);
  std::string text = "the quick brown fox jumps over the lazy dog; ";
  for (int i = 0; i < 200; ++i) data.insert(data.end(), text.begin(), text.end());
  std::string original = dir.Write("sample.bin", data);
  std::string command = "cd '" + dir.path() + "' && mscompress sample.bin >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // mscompress names its output by adding an underscore to the input name.
  std::string path = original + "_";
  ASSERT_TRUE(std::filesystem::exists(path)) << "mscompress left no " << path;
  std::ifstream in(path, std::ios::binary);
  Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Must come before the magic comparison, which reads eight bytes from stored without checking
  // its size.
  ASSERT_GE(stored.size(), 14u);
  ASSERT_TRUE(std::equal(std::begin(kMagic), std::end(kMagic), stored.begin())) << "not an SZDD file";
  ASSERT_LT(stored.size(), data.size());
  Bytes back;
  ASSERT_EQ(ReadAll(path, &back, {1000, 17}), QXERR_OK);
  EXPECT_TRUE(back == data) << "read back " << back.size() << " of " << data.size() << " bytes";
}

TEST(SFile, ReadsAndSeeksThroughTheByteStream) {
  TempDir dir;
  const Bytes data = Sample(5000, 5);
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    std::string path = dir.Write("lib", compressed ? Compress(data, true) : data);
    qxw32::SFile file;
    ASSERT_EQ(file.Open(path.c_str()), QXERR_OK);
    qxw32::ByteStream& stream = file;
    uint8_t buffer[16];
    // Reading these 16 bytes ends exactly at the end of the data, so the one-byte ReadExactly that
    // follows has to fail.
    ASSERT_EQ(stream.Seek(-16, qxw32::ByteStream::Origin::kEnd), QXERR_OK);
    ASSERT_TRUE(stream.ReadExactly(buffer, 16));
    EXPECT_TRUE(std::equal(buffer, buffer + 16, data.end() - 16));
    EXPECT_FALSE(stream.ReadExactly(buffer, 1));
    ASSERT_EQ(stream.Seek(100, qxw32::ByteStream::Origin::kStart), QXERR_OK);
    ASSERT_EQ(stream.Seek(-50, qxw32::ByteStream::Origin::kCurrent), QXERR_OK);
    ASSERT_TRUE(stream.ReadExactly(buffer, 16));
    EXPECT_TRUE(std::equal(buffer, buffer + 16, data.begin() + 50));
    // The position is 50 + 16 = 66, so -67 would land at -1. The next read must still start at 66.
    EXPECT_EQ(stream.Seek(-67, qxw32::ByteStream::Origin::kCurrent), QXERR_FILE_SEEK);
    size_t got = 0;
    ASSERT_EQ(stream.Read(buffer, 16, &got), QXERR_OK);
    EXPECT_EQ(got, 16u);
    EXPECT_TRUE(std::equal(buffer, buffer + 16, data.begin() + 66));
  }
}

TEST(SFile, ClosedStreamsRefuseWorkAndCloseIsIdempotent) {
  TempDir dir;
  std::string first = dir.Write("first", Bytes{'o', 'n', 'e'});
  std::string second = dir.Write("second", Compress(Bytes{'t', 'w', 'o'}, false));
  qxw32::SFile file;
  uint8_t buffer[4];
  // Starts nonzero to show that a refused read sets the count to zero.
  size_t got = 7;
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Read(buffer, 1, &got), QXERR_FILE_READ);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(file.Seek(0, qxw32::ByteStream::Origin::kStart), QXERR_FILE_SEEK);
  // Closing a stream that was never opened has to be harmless too.
  file.Close();

  ASSERT_EQ(file.Open(first.c_str()), QXERR_OK);
  // Opening again replaces the file without leaking the first one.
  ASSERT_EQ(file.Open(second.c_str()), QXERR_OK);
  ASSERT_TRUE(file.ReadExactly(buffer, 3));
  EXPECT_EQ(std::string(buffer, buffer + 3), "two");
  file.Close();
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Read(buffer, 1, &got), QXERR_FILE_READ);

  ASSERT_EQ(file.Open(first.c_str()), QXERR_OK);
  // A failed Open does not fall back to the file that was open before: the stream ends up closed.
  EXPECT_EQ(file.Open((dir.path() + "/missing").c_str()), QXERR_FILE_OPEN);
  EXPECT_FALSE(file.IsOpen());
  // The header promises 50 bytes but no body follows, so opening fails with a read error rather
  // than an open error.
  std::string corrupt = dir.Write("corrupt", Header(50));
  EXPECT_EQ(file.Open(corrupt.c_str()), QXERR_FILE_READ);
  EXPECT_FALSE(file.IsOpen());
}

TEST(SFile, LibraryAllocatedStreamClosesOnDelete) {
  TempDir dir;
  std::string path = dir.Write("heap", Compress(Sample(300, 8), true));
  // Kept as the base type, so the delete below depends on a virtual destructor to close the file.
  qxw32::ByteStream* stream = nullptr;
  {
    auto* file = new (std::nothrow) qxw32::SFile;
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->Open(path.c_str()), QXERR_OK);
    stream = file;
  }
  // The sanitizer's leak check fails the run if deleting through the base leaves the data.
  delete stream;
}

}  // namespace
