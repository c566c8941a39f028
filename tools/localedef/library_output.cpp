#include "tools/localedef/library_output.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace qxw32::localedef {
namespace {

// True when nothing is at path or a regular file is; a link is not followed.
bool FreeOrRegular(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

bool WriteLibraryOutput(const writer::LibraryPlan& plan, const std::string& output, std::string* reason) {
  const std::string partial = output + ".partial";
  if (!FreeOrRegular(output)) {
    *reason = output + " exists and is not a regular file";
    return false;
  }
  if (!FreeOrRegular(partial)) {
    *reason = partial + " exists and is not a regular file";
    return false;
  }
  std::vector<uint8_t> bytes = writer::BuildLibrary(plan);
  // A partial file left by an earlier run that died is replaced; O_EXCL then makes sure that
  // what is written is a file of this run's own.
  ::unlink(partial.c_str());
  int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    *reason = "cannot create " + partial + ": " + std::strerror(errno);
    return false;
  }
  bool written = WriteAll(fd, bytes);
  int write_error = errno;
  bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(partial.c_str());
    *reason = "cannot write " + partial + ": " + std::strerror(written ? errno : write_error);
    return false;
  }
  if (std::rename(partial.c_str(), output.c_str()) != 0) {
    int rename_error = errno;
    ::unlink(partial.c_str());
    *reason = "cannot rename " + partial + " to " + output + ": " + std::strerror(rename_error);
    return false;
  }
  return true;
}

}  // namespace qxw32::localedef
