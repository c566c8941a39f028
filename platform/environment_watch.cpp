#include "platform/environment_watch.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/host_files.h"

namespace qxw32::host {
namespace {

// Where the kernel's block lies: above the first stack's start and below the end of the
// environment strings, fields 28 and 51 of /proc/self/stat (the first after the command name's
// closing parenthesis is field 3). Both zero when the file cannot be read.
struct InitialBlock {
  uintptr_t stack_start = 0;
  uintptr_t environment_end = 0;
};

InitialBlock ReadInitialBlock() {
  InitialBlock block;
  char text[2048];
  const int fd = OpenRegularFile("/proc/self/stat");
  if (fd < 0) return block;
  const long got = ReadFully(fd, text, sizeof text - 1);
  CloseFile(fd);
  if (got <= 0) return block;
  text[got] = '\0';
  const char* p = std::strrchr(text, ')');
  if (p == nullptr) return block;
  ++p;
  uintptr_t fields[52] = {};
  int field = 2;
  while (field < 51 && *p != '\0') {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(p, &end, 10);
    if (end == p) {  // the state letter, field 3
      while (*p == ' ') ++p;
      while (*p != ' ' && *p != '\0') ++p;
    } else {
      p = end;
    }
    fields[++field] = static_cast<uintptr_t>(value);
  }
  if (field < 51 || fields[28] == 0 || fields[51] <= fields[28]) return block;
  block.stack_start = fields[28];
  block.environment_end = fields[51];
  return block;
}

}  // namespace

bool InInitialBlock(const void* array) {
  static const InitialBlock block = ReadInitialBlock();
  const auto at = reinterpret_cast<uintptr_t>(array);
  return at > block.stack_start && at < block.environment_end;
}

uint64_t EnvironmentWatch::Fingerprint(char* const* array, size_t* entries) {
  // Two running sums, as Fletcher's checksum has them: the second weighs each address by its
  // position, so entries that trade places change it too, and neither waits on a multiply.
  uint64_t sum = 0, weighted = 0;
  size_t n = 0;
  // Two entries a turn halve the taken branches, which bound the walk; the second is read only
  // once the first is known to be no terminator.
  if (array != nullptr) {
    for (;; n += 2) {
      if (array[n] == nullptr) break;
      sum += reinterpret_cast<uintptr_t>(array[n]);
      weighted += sum;
      if (array[n + 1] == nullptr) {
        ++n;
        break;
      }
      sum += reinterpret_cast<uintptr_t>(array[n + 1]);
      weighted += sum;
    }
  }
  *entries = n;
  return sum ^ (weighted << 1 | weighted >> 63);
}

void EnvironmentWatch::Read(const char* const* names, size_t count, const char** values) {
  names_ = count < kMaxNames ? count : kMaxNames;
  for (size_t n = 0; n < names_; ++n) {
    values[n] = nullptr;
    entry_[n] = nullptr;
  }
  array_ = environ;
  fingerprint_ = Fingerprint(array_, &entries_);
  initial_ = array_ != nullptr && InInitialBlock(array_);
  for (size_t i = 0; i < entries_; ++i) {
    const char* entry = array_[i];
    for (size_t n = 0; n < names_; ++n) {
      const size_t length = std::strlen(names[n]);
      // The first entry of a name is the one getenv answers.
      if (values[n] == nullptr && std::strncmp(entry, names[n], length) == 0 && entry[length] == '=') {
        values[n] = entry + length + 1;
        entry_[n] = entry;
        index_[n] = i;
      }
    }
  }
}

bool EnvironmentWatch::Unchanged() const {
  char** const array = environ;
  if (array != array_) return false;
  if (initial_) {
    // A name unset then can only come back by an addition, which moves the list; one set then
    // keeps its entry's address where it stood unless it, or an entry before it, changed.
    for (size_t n = 0; n < names_; ++n) {
      if (entry_[n] != nullptr && array[index_[n]] != entry_[n]) return false;
    }
    return true;
  }
  size_t entries = 0;
  return Fingerprint(array, &entries) == fingerprint_ && entries == entries_;
}

}  // namespace qxw32::host
