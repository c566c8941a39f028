// Whether a few environment variables may have changed since they were read, answered without
// searching the environment: what is read once per record (the zone settings) cannot afford a
// search of every variable per call.
#pragma once

#include <cstddef>

namespace qxw32::host {

class EnvironmentWatch {
 public:
  static constexpr size_t kMaxNames = 2;

  // Reads the names (at most kMaxNames) as getenv would, fills values (null for an unset one)
  // and notes where in the environment they stood.
  void Read(const char* const* names, size_t count, const char** values);

  // False when the environment may differ from the last Read for these names. setenv, putenv
  // and unsetenv replace an entry, shift the entries after a removed one, append a new one or
  // move the whole array, and each of these changes the array's address, a noted entry, the
  // last entry or where the list ends. A putenv string rewritten in place by its owner, or an
  // array edited by hand, is not seen: a caller that must see those reads again from time to
  // time.
  bool Unchanged() const;

 private:
  char** array_ = nullptr;
  size_t entries_ = 0;
  const char* last_ = nullptr;
  size_t count_ = 0;
  size_t index_[kMaxNames] = {};
  const char* entry_[kMaxNames] = {};  // null for a name that was unset
};

}  // namespace qxw32::host
