// Whether a few environment variables may have changed since they were read, answered without
// comparing a single name: what is read once per record (the zone settings) cannot afford a
// getenv per setting per call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32::host {

class EnvironmentWatch {
 public:
  static constexpr size_t kMaxNames = 2;

  // Reads the names (at most kMaxNames) as getenv would, fills values (null for an unset one)
  // and notes the environment's shape.
  void Read(const char* const* names, size_t count, const char** values);

  // False when the variables may differ from the last Read. setenv, putenv and unsetenv
  // replace, remove or add an entry or move the whole array, and each of these changes the
  // array's address, its length or an entry's address. A putenv string rewritten in place by
  // its owner, or an array edited by hand, is not seen: a caller that must see those reads
  // again from time to time.
  //
  // The list the process started with is the kernel's, which the C library never frees or
  // reallocates: it removes entries in place, replaces an entry's address, or moves the whole
  // list to memory of its own to add one. While the list is that one, it is no longer than it
  // was at the Read, so the entries of the names noted then are still inside it: their two
  // addresses tell it all. Any other list may have been shrunk in place and is walked to its
  // end, with nothing read past it.
  bool Unchanged() const;

 private:
  static uint64_t Fingerprint(char* const* array, size_t* entries);

  char** array_ = nullptr;
  size_t entries_ = 0;
  uint64_t fingerprint_ = 0;
  bool initial_ = false;  // array_ is the list the process started with
  size_t names_ = 0;
  size_t index_[kMaxNames] = {};
  const char* entry_[kMaxNames] = {};  // null for a name that was unset
};

// Whether array lies in the block the kernel built at the top of the first stack (argument and
// environment pointers and strings), as /proc/self/stat places it; false when that cannot be
// read.
bool InInitialBlock(const void* array);

}  // namespace qxw32::host
