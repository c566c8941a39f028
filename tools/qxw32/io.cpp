/*
 * Carries the tool's output through the C stream stdout and its input through Input, which joins
 * several files into one sequence. RedirectOutput swaps the descriptor beneath stdout, so writers
 * need not know where their bytes go. WriteOut and FlushOutput keep the first error in
 * first_write_error; FinishOutput reports it and closes stdout, so it has to come last. Input
 * holds one open file at a time: Ready opens the next, the read methods use it up, and
 * CloseCurrent checks it for errors.
 */
#include "io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "report.h"

namespace qxw32_tool {
namespace {

constexpr size_t kReadChunk = 1 << 16;

// The first write error's errno (0: none yet) and the file standard output goes to (null: the
// standard output the tool was given).
int first_write_error = 0;
// Set only after a redirection has succeeded, and used to name the file in a write error.
std::string output_name;

bool IsStandard(const char* name) { return name == nullptr || std::string_view(name) == "-"; }

}  // namespace

bool RedirectOutput(const char* path) {
  if (IsStandard(path)) return true;
  // The file takes standard output's descriptor, so that every write the subcommands make goes
  // there and is checked the same way.
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    Error("%s: %s", path, std::strerror(errno));
    return false;
  }
  // The flush comes first, so that text already buffered goes to the old destination and not into
  // the file.
  bool ok = std::fflush(stdout) == 0 && ::dup2(::fileno(file), STDOUT_FILENO) >= 0;
  const int error = errno;
  // This closes only the descriptor fopen made; the copy on standard output stays open. errno was
  // saved above because fclose may change it.
  std::fclose(file);
  if (!ok) {
    Error("%s: %s", path, std::strerror(error));
    return false;
  }
  output_name = path;
  return true;
}

bool WriteOut(const void* data, size_t size) {
  if (size != 0 && std::fwrite(data, 1, size, stdout) != size && first_write_error == 0) {
    first_write_error = errno != 0 ? errno : EIO;
  }
  // ferror also catches failures of printf and other writes that did not go through this function.
  return first_write_error == 0 && std::ferror(stdout) == 0;
}

bool FlushOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0 && first_write_error == 0) first_write_error = errno != 0 ? errno : EIO;
  return first_write_error == 0 && std::ferror(stdout) == 0;
}

bool FinishOutput() {
  errno = 0;
  bool failed = std::fflush(stdout) != 0;
  int error = failed ? errno : 0;
  failed = std::ferror(stdout) != 0 || failed;
  // Closing can fail even after a good flush, so its result counts too, but it does not replace an
  // earlier error.
  if (std::fclose(stdout) != 0 && !failed) {
    failed = true;
    error = errno;
  }
  if (!failed && first_write_error == 0) return true;
  // The earliest error is the one reported, since later ones often only follow from it. With no
  // errno known, the message gives no reason.
  if (first_write_error != 0) error = first_write_error;
  std::string where = output_name.empty() ? "" : ": " + output_name;
  if (error != 0) {
    Error("write error%s: %s", where.c_str(), std::strerror(error));
  } else {
    Error("write error%s", where.c_str());
  }
  return false;
}

Input::Input(std::vector<const char*> names) : names_(std::move(names)) {
  if (names_.empty()) names_.push_back("-");
}

Input::~Input() {
  // Standard input is not owned here and stays open. The line buffer was allocated by getline,
  // hence free.
  if (file_ != nullptr && file_ != stdin) std::fclose(file_);
  std::free(line_);
}

std::string Input::name() const { return IsStandard(current_) ? "standard input" : current_; }

bool Input::Ready() {
  // A failure is final: later names are not opened, so a filter does not go on past a gap in its
  // input.
  if (failed_) return false;
  if (file_ != nullptr) return true;
  if (next_ == names_.size()) return false;
  current_ = names_[next_++];
  line_number_ = 0;
  file_ = IsStandard(current_) ? stdin : std::fopen(current_, "rb");
  if (file_ == nullptr) {
    Error("%s: %s", current_, std::strerror(errno));
    failed_ = true;
    return false;
  }
  return true;
}

bool Input::CloseCurrent() {
  // The error flag and errno are read before fclose, which ends the stream and may change errno.
  const bool read_failed = std::ferror(file_) != 0;
  const int error = errno;
  if (file_ != stdin) std::fclose(file_);
  file_ = nullptr;
  if (read_failed) {
    Error("%s: %s", name().c_str(), std::strerror(error != 0 ? error : EIO));
    failed_ = true;
  }
  return !read_failed;
}

// The size must not be 0, since a read of 0 bytes is taken as the end of the file. A call does not
// join two files, so a short count does not mean the input is over.
size_t Input::Read(void* buffer, size_t size) {
  while (Ready()) {
    errno = 0;
    const size_t got = std::fread(buffer, 1, size, file_);
    if (got != 0) return got;
    if (!CloseCurrent()) return 0;
  }
  return 0;
}

bool Input::ReadLine(std::string* line) {
  while (Ready()) {
    errno = 0;
    const ssize_t got = ::getline(&line_, &line_capacity_, file_);
    if (got >= 0) {
      size_t length = static_cast<size_t>(got);
      // Only the line feed is dropped, so a carriage return before it stays in the line.
      if (length != 0 && line_[length - 1] == '\n') --length;
      line->assign(line_, length);
      ++line_number_;
      return true;
    }
    if (!CloseCurrent()) return false;
  }
  return false;
}

bool Input::ReadFile(std::string* data) {
  // There is no loop over the files here: each call takes one, and an empty file gives true with
  // nothing appended.
  if (!Ready()) return false;
  // Room for the whole of a plain file and one chunk more, so that the last read (which finds
  // the end) does not make the string grow to twice its size.
  struct stat info {};
  if (::fstat(::fileno(file_), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    data->reserve(data->size() + static_cast<size_t>(info.st_size) + kReadChunk + 1);
  }
  const size_t start = data->size();
  for (;;) {
    const size_t at = data->size();
    data->resize(at + kReadChunk);
    errno = 0;
    const size_t got = std::fread(data->data() + at, 1, kReadChunk, file_);
    data->resize(at + got);
    if (got == 0) break;
  }
  if (!CloseCurrent()) return false;
  // Comparing with start keeps an empty file from gaining a line feed on account of what data held
  // before.
  if (data->size() != start && data->back() != '\n') data->push_back('\n');
  return true;
}

}  // namespace qxw32_tool
