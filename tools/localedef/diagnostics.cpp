#include "tools/localedef/diagnostics.h"

#include <cstdio>

namespace qxw32::localedef {

void Diagnostics::Error(const SourcePosition& at, const std::string& message) {
  ++error_count_;
  Add(at, true, message);
}

void Diagnostics::Warning(const SourcePosition& at, const std::string& message) {
  if (!warned_.insert(message).second) return;
  Add(at, false, message);
}

void Diagnostics::Append(const Diagnostics& other, const SourcePosition& from, const SourcePosition& to) {
  for (const Report& report : other.reports_) {
    const SourcePosition& at = report.at == from ? to : report.at;
    if (report.is_error) {
      Error(at, report.message);
    } else {
      Warning(at, report.message);
    }
  }
}

// A message about a line reads as compilers write it ("file:line: error: ..."), so that editors
// find the spot; one about a whole file, or about none, in the tool's own form ("qxw32: error:
// file: ...").
void Diagnostics::Add(const SourcePosition& at, bool is_error, const std::string& message) {
  reports_.push_back({at, is_error, message});
  const std::string kind = is_error ? "error: " : "warning: ";
  std::string text;
  if (at.line > 0) {
    text = at.file + ":" + std::to_string(at.line) + ": " + kind + message;
  } else {
    text = "qxw32: " + kind + (at.file.empty() ? "" : at.file + ": ") + message;
  }
  if (echo_ && (is_error || echo_warnings_)) std::fprintf(stderr, "%s\n", text.c_str());
  messages_.push_back(std::move(text));
}

}  // namespace qxw32::localedef
