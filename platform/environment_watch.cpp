#include "platform/environment_watch.h"

#include <unistd.h>

#include <cstring>

namespace qxw32::host {

void EnvironmentWatch::Read(const char* const* names, size_t count, const char** values) {
  count_ = count < kMaxNames ? count : kMaxNames;
  for (size_t n = 0; n < count_; ++n) {
    entry_[n] = nullptr;
    values[n] = nullptr;
  }
  array_ = environ;
  entries_ = 0;
  last_ = nullptr;
  if (array_ == nullptr) return;
  for (; array_[entries_] != nullptr; ++entries_) {
    const char* entry = array_[entries_];
    for (size_t n = 0; n < count_; ++n) {
      const size_t length = std::strlen(names[n]);
      // The first entry of a name is the one getenv answers.
      if (entry_[n] == nullptr && std::strncmp(entry, names[n], length) == 0 && entry[length] == '=') {
        entry_[n] = entry;
        index_[n] = entries_;
        values[n] = entry + length + 1;
      }
    }
    last_ = entry;
  }
}

bool EnvironmentWatch::Unchanged() const {
  char** const array = environ;
  if (array != array_) return false;
  if (array == nullptr) return true;
  // unsetenv shifts the later entries down and leaves the freed places null, setenv appends
  // through realloc: while the address is the same, a list that ends where it ended, with the
  // same last entry, has lost and gained nothing but a removed and re-added last variable.
  if (array[entries_] != nullptr || (entries_ != 0 && array[entries_ - 1] != last_)) return false;
  for (size_t n = 0; n < count_; ++n) {
    if (entry_[n] != nullptr && array[index_[n]] != entry_[n]) return false;
  }
  return true;
}

}  // namespace qxw32::host
