// Errors and warnings of the locale compiler, each tied to the source file and line it is about,
// in the form compilers use ("file:line: error: ..."), so editors and people can find the spot.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace qxw32::localedef {

struct SourcePosition {
  std::string file;
  int line = 0;  // 0: the file as a whole

  bool operator==(const SourcePosition&) const = default;
};

class Diagnostics {
 public:
  void Error(const SourcePosition& at, const std::string& message);
  // A warning with the same text is reported once per run, however many lines carry it: a
  // feature that is not supported is named, not repeated for every locale that uses it.
  void Warning(const SourcePosition& at, const std::string& message);

  bool failed() const { return error_count_ != 0; }
  size_t error_count() const { return error_count_; }
  // Every message so far, formatted, in the order reported.
  const std::vector<std::string>& messages() const { return messages_; }
  // When set, messages are also written to standard error as they come.
  void set_echo(bool echo) { echo_ = echo; }
  // Warnings are echoed too unless this is turned off (they are kept in messages() all the same).
  void set_echo_warnings(bool echo) { echo_warnings_ = echo; }

  // Reports what other reported, in its order, as if it had been reported here; what it
  // reported at `from` is reported at `to` (work shared by several sources speaks for each).
  void Append(const Diagnostics& other, const SourcePosition& from = {}, const SourcePosition& to = {});

 private:
  struct Report {
    SourcePosition at;
    bool is_error;
    std::string message;
  };

  void Add(const SourcePosition& at, bool is_error, const std::string& message);

  std::vector<Report> reports_;
  std::vector<std::string> messages_;
  std::set<std::string> warned_;
  size_t error_count_ = 0;
  bool echo_ = false;
  bool echo_warnings_ = true;
};

}  // namespace qxw32::localedef
