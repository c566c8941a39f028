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

void Diagnostics::Add(const SourcePosition& at, bool is_error, const std::string& message) {
  std::string text = at.file;
  if (at.line > 0) text += ":" + std::to_string(at.line);
  if (!text.empty()) text += ": ";
  text += is_error ? "error" : "warning";
  text += ": ";
  text += message;
  if (echo_ && (is_error || echo_warnings_)) std::fprintf(stderr, "%s\n", text.c_str());
  messages_.push_back(std::move(text));
}

}  // namespace qxw32::localedef
