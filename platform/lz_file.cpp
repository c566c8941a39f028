/*
 * Reads files that may be SZDD-compressed. LzOpen opens the descriptor and hands it to Prepare,
 * which looks at the first 14 bytes: without the magic, the descriptor is rewound and later reads
 * and seeks go to it; with the magic, Expand decodes the body through InputBytes into one block,
 * and the descriptor is closed. From then on the expanded flag decides in LzRead and LzSeek
 * between the descriptor and the block with its position. LzClose releases either form, and LzOpen
 * uses it to undo a failed Prepare.
 */
#include "platform/lz_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/host.h"
#include "platform/host_files.h"
#include "qxw32/base.h"

namespace qxw32::host {

namespace {

constexpr uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr size_t kHeaderSize = 14;  // magic, mode 'A', missing name character, expanded length
constexpr uint32_t kWindowSize = 4096;
constexpr uint32_t kWindowMask = kWindowSize - 1;
// Matches hold absolute window positions, so writing must begin at the same place as in the
// encoder, here 4080; any other start would shift what they refer to.
constexpr uint32_t kWindowStart = kWindowSize - 16;
// One flag byte and eight two-byte matches of 18 bytes each: 17 bytes expand to at most 144.
// A declared length beyond that is rejected before anything is allocated for it.
constexpr uint64_t kMaxExpansionRatio = 9;

// Lets Expand take single bytes without a system call for each. It reads ahead, so the
// descriptor's own offset tells nothing about how far decoding has come.
class InputBytes {
 public:
  explicit InputBytes(int fd) : fd_(fd) {}
  // False at the end of the file or on a host error.
  bool Next(uint8_t* byte) {
    if (next_ == filled_) {
      ssize_t got = ReadFully(fd_, buffer_, sizeof(buffer_));
      if (got <= 0) return false;
      filled_ = static_cast<size_t>(got);
      next_ = 0;
    }
    *byte = buffer_[next_++];
    return true;
  }

 private:
  int fd_;
  size_t next_ = 0;
  size_t filled_ = 0;
  uint8_t buffer_[4096];
};

// Fills out[0..length) or fails: data that ends early is corrupt. A match running past the
// declared length is cut there, and input after it is ignored.
bool Expand(InputBytes& in, uint8_t* out, uint32_t length) {
  uint8_t window[kWindowSize];
  // A match may point at window positions not written yet; those read as spaces.
  std::memset(window, 0x20, sizeof(window));
  uint32_t write = kWindowStart;
  uint32_t done = 0;
  while (done < length) {
    uint8_t flags = 0;
    if (!in.Next(&flags)) return false;
    for (int bit = 0; bit < 8 && done < length; ++bit) {
      // Flag bits are used from the lowest up: 1 is a literal byte, 0 a two-byte match. Flags of
      // 0x05 mean literal, match, literal, then five matches.
      if (flags & (1u << bit)) {
        uint8_t literal = 0;
        if (!in.Next(&literal)) return false;
        out[done++] = literal;
        window[write] = literal;
        write = (write + 1) & kWindowMask;
        continue;
      }
      uint8_t low = 0, high = 0;
      if (!in.Next(&low) || !in.Next(&high)) return false;
      // The first byte and the upper half of the second form a 12-bit window position; the lower
      // half is the count less 3. Bytes F0 F3 give position 0xFF0 = 4080 and count 6.
      uint32_t from = low | (static_cast<uint32_t>(high & 0xF0) << 4);
      uint32_t count = (high & 0x0Fu) + 3;
      if (count > length - done) count = length - done;
      // Copied byte by byte because a match may overlap its own output: with from one behind
      // write, the last byte is repeated count times. A block copy would read bytes not yet
      // produced.
      for (uint32_t i = 0; i < count; ++i) {
        uint8_t byte = window[(from + i) & kWindowMask];
        out[done++] = byte;
        window[write] = byte;
        write = (write + 1) & kWindowMask;
      }
    }
  }
  return true;
}

uint32_t ReadLe32(const uint8_t* bytes) {
  return bytes[0] | (static_cast<uint32_t>(bytes[1]) << 8) | (static_cast<uint32_t>(bytes[2]) << 16) |
         (static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace

struct LzFile {
  int fd;           // plain files: read through the descriptor
  bool expanded;    // compressed files: the whole expanded data is in data
  uint8_t* data;
  uint32_t size;
  int64_t position;
};

namespace {

// Decides plain or compressed from the first bytes and, for a compressed file, expands it.
int32_t Prepare(LzFile* file, uint64_t file_size) {
  uint8_t header[kHeaderSize];
  ssize_t got = ReadFully(file->fd, header, sizeof(header));
  if (got < 0) return QXERR_FILE_READ;
  // Files shorter than the magic, empty ones included, count as plain.
  if (static_cast<size_t>(got) < sizeof(kMagic) || std::memcmp(header, kMagic, sizeof(kMagic)) != 0) {
    return ::lseek(file->fd, 0, SEEK_SET) == 0 ? QXERR_OK : QXERR_FILE_READ;
  }
  if (static_cast<size_t>(got) < kHeaderSize || header[8] != 'A') return QXERR_FILE_READ;
  uint32_t length = ReadLe32(header + 10);
  uint64_t body = file_size > kHeaderSize ? file_size - kHeaderSize : 0;
  // A 31-byte file has a body of 17 bytes and may declare at most 17 * 9 = 153.
  if (length > kLzMaxExpandedSize || length > body * kMaxExpansionRatio) return QXERR_FILE_READ;
  file->expanded = true;
  if (length == 0) return QXERR_OK;
  // The block belongs to file before Expand runs, so LzClose frees it when the data turns out
  // corrupt.
  file->data = static_cast<uint8_t*>(Allocate(length));
  if (file->data == nullptr) return QXERR_NO_MEMORY;
  file->size = length;
  InputBytes in(file->fd);
  return Expand(in, file->data, length) ? QXERR_OK : QXERR_FILE_READ;
}

}  // namespace

int32_t LzOpen(const char* path, LzFile** file) {
  if (file == nullptr) return QXERR_FILE_OPEN;
  *file = nullptr;
  if (path == nullptr || path[0] == '\0') return QXERR_FILE_OPEN;
  int fd = OpenRegularFile(path);
  if (fd < 0) return QXERR_FILE_OPEN;
  struct stat info{};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return QXERR_FILE_OPEN;
  }
  auto* opened = static_cast<LzFile*>(Allocate(sizeof(LzFile)));
  if (opened == nullptr) {
    ::close(fd);
    return QXERR_NO_MEMORY;
  }
  opened->fd = fd;
  int32_t status = Prepare(opened, static_cast<uint64_t>(info.st_size));
  if (status != QXERR_OK) {
    LzClose(opened);
    return status;
  }
  if (opened->expanded) {
    // Everything needed is in memory now.
    ::close(opened->fd);
    opened->fd = -1;
  }
  *file = opened;
  return QXERR_OK;
}

int32_t LzRead(LzFile* file, void* buffer, size_t size, size_t* read) {
  if (read != nullptr) *read = 0;
  if (file == nullptr || read == nullptr || (buffer == nullptr && size != 0)) return QXERR_FILE_READ;
  if (!file->expanded) {
    ssize_t got = ReadFully(file->fd, buffer, size);
    if (got < 0) return QXERR_FILE_READ;
    *read = static_cast<size_t>(got);
    return QXERR_OK;
  }
  // A seek may have left position past the end. That must be caught before the unsigned
  // subtraction below, which would wrap to a huge count.
  if (file->position >= static_cast<int64_t>(file->size)) return QXERR_OK;
  size_t left = file->size - static_cast<size_t>(file->position);
  size_t count = size < left ? size : left;
  if (count != 0) std::memcpy(buffer, file->data + file->position, count);
  file->position += static_cast<int64_t>(count);
  *read = count;
  return QXERR_OK;
}

int32_t LzSeek(LzFile* file, int64_t offset, LzOrigin origin, int64_t* position) {
  if (file == nullptr) return QXERR_FILE_SEEK;
  if (!file->expanded) {
    int whence = origin == LzOrigin::kStart ? SEEK_SET : origin == LzOrigin::kCurrent ? SEEK_CUR : SEEK_END;
    off_t reached = ::lseek(file->fd, static_cast<off_t>(offset), whence);
    if (reached < 0) return QXERR_FILE_SEEK;
    if (position != nullptr) *position = reached;
    return QXERR_OK;
  }
  int64_t base = origin == LzOrigin::kStart ? 0 : origin == LzOrigin::kCurrent ? file->position : file->size;
  int64_t target = 0;
  // Checked before position is changed, so a failed seek leaves the file where it was. With 100
  // expanded bytes, kEnd and -10 give 90.
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return QXERR_FILE_SEEK;
  file->position = target;
  if (position != nullptr) *position = target;
  return QXERR_OK;
}

void LzClose(LzFile* file) {
  if (file == nullptr) return;
  // After expansion fd is -1, because LzOpen has already closed the descriptor.
  if (file->fd >= 0) ::close(file->fd);
  Free(file->data);
  Free(file);
}

}  // namespace qxw32::host
