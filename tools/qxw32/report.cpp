/*
 * Builds the tool's messages and writes them to standard error. The public functions differ in the
 * prefix they pass to one shared helper, which formats the caller's arguments and adds the
 * newline. A failed status also gets its description appended, while a successful one prints
 * nothing.
 */
#include "report.h"

#include <cstdarg>
#include <cstdio>

#include <qxw32.h>

#include "error_messages.h"
#include "frame/status_names.h"

namespace qxw32_tool {
namespace {

void Report(const char* kind, const char* format, va_list arguments, const std::string& tail = {}) {
  va_list measure;
  // Formatting uses up an argument list, so the measuring pass works on a copy and leaves the
  // original for the second pass.
  va_copy(measure, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The extra one is the string's own terminator, which vsnprintf overwrites with another zero.
  std::vsnprintf(message.data(), message.size() + 1, format, arguments);
  std::string text = std::string("qxw32: ") + kind + message + tail;
  text += '\n';
  // One write, so that lines of concurrent runs on one terminal do not interleave.
  std::fputs(text.c_str(), stderr);
}

}  // namespace

void Error(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Report("error: ", format, arguments);
  va_end(arguments);
}

void Warning(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Report("warning: ", format, arguments);
  va_end(arguments);
}

void Inform(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Report("", format, arguments);
  va_end(arguments);
}

std::string StatusText(int32_t status) {
  char number[16];
  std::snprintf(number, sizeof number, "0x%X", static_cast<unsigned>(status));
  const char* name = qxw32::StatusName(status);
  if (name == nullptr) return std::string("status ") + number;
  std::string text = std::string(name) + " (" + number + ")";
  std::string message = ErrorMessage(status);
  return message.empty() ? text : text + ": " + message;
}

bool Succeeded(int32_t status, const char* format, ...) {
  if (status == QXERR_OK) return true;
  va_list arguments;
  va_start(arguments, format);
  // The status text goes in as the tail, outside the format, so a percent sign in it is printed as
  // it stands.
  Report("error: ", format, arguments, ": " + StatusText(status));
  va_end(arguments);
  return false;
}

}  // namespace qxw32_tool
