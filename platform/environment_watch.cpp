#include "platform/environment_watch.h"

#include <unistd.h>

#include <cstring>

namespace qxw32::host {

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
  count = count < kMaxNames ? count : kMaxNames;
  for (size_t n = 0; n < count; ++n) values[n] = nullptr;
  array_ = environ;
  fingerprint_ = Fingerprint(array_, &entries_);
  for (size_t i = 0; i < entries_; ++i) {
    const char* entry = array_[i];
    for (size_t n = 0; n < count; ++n) {
      const size_t length = std::strlen(names[n]);
      // The first entry of a name is the one getenv answers.
      if (values[n] == nullptr && std::strncmp(entry, names[n], length) == 0 && entry[length] == '=') {
        values[n] = entry + length + 1;
      }
    }
  }
}

bool EnvironmentWatch::Unchanged() const {
  char** const array = environ;
  if (array != array_) return false;
  size_t entries = 0;
  return Fingerprint(array, &entries) == fingerprint_ && entries == entries_;
}

}  // namespace qxw32::host
