// Whether a few environment variables may have changed since they were read, answered by a walk
// over the entries' addresses that compares no names: what is read once per record (the zone
// settings) cannot afford a getenv per setting per call.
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

  // False when the environment may differ from the last Read. setenv, putenv and unsetenv
  // replace, remove or add an entry or move the whole array, and each of these changes the
  // array's address, its length or an entry's address, which a walk over the entries' addresses
  // sees without comparing a single name. A putenv string rewritten in place by its owner, or
  // an array edited by hand, is not seen: a caller that must see those reads again from time to
  // time.
  bool Unchanged() const;

 private:
  // The walk reads nothing past the list's end, wherever it ends now.
  static uint64_t Fingerprint(char* const* array, size_t* entries);

  char** array_ = nullptr;
  size_t entries_ = 0;
  uint64_t fingerprint_ = 0;
};

}  // namespace qxw32::host
