/*
 * Finds the host's time zone as a POSIX TZ rule. HostZoneRule looks at TZ first: when it is unset,
 * the default zone file is read; otherwise HostZoneFilePath turns the name into a path, and
 * ReadZoneFileRule loads that file and has ZoneFileRule extract the rule. A TZ that yields no rule
 * that way is copied out as it stands.
 */
#include "platform/host_zone.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/host.h"
#include "platform/zone_file.h"

namespace qxw32::host {
namespace {

// The whole of a regular file of at most kMaxZoneFileBytes, in a block the caller frees. Opened
// without blocking, so that TZ naming a pipe cannot stall the caller.
uint8_t* ReadSmallFile(const char* path, size_t* size) {
  int fd = -1;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat info{};
  uint8_t* data = nullptr;
  // The checks use the open descriptor, so the file examined is the file read, even if the path
  // changes meanwhile.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<uint64_t>(info.st_size) <= kMaxZoneFileBytes) {
    const size_t wanted = static_cast<size_t>(info.st_size);
    data = static_cast<uint8_t*>(Allocate(wanted));
    size_t done = 0;
    while (data != nullptr && done < wanted) {
      ssize_t got = ::read(fd, data + done, wanted - done);
      if (got < 0 && errno == EINTR) continue;
      // A file that shrank after fstat ends early here; the caller gets the count really read
      // through size.
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    if (data != nullptr && done == 0) {
      Free(data);
      data = nullptr;
    }
    *size = done;
  }
  ::close(fd);
  return data;
}

// The terminator needs its own byte: "UTC0" has length 4 and so needs a size of 5.
bool CopyRule(const char* text, char* rule, size_t size) {
  const size_t length = std::strlen(text);
  if (length >= size) return false;
  std::memcpy(rule, text, length + 1);
  return true;
}

}  // namespace

bool ReadZoneFileRule(const char* path, char* rule, size_t size) {
  size_t bytes = 0;
  uint8_t* data = ReadSmallFile(path, &bytes);
  if (data == nullptr) return false;
  const bool found = ZoneFileRule(data, bytes, rule, size);
  Free(data);
  return found;
}

bool HostZoneFilePath(char* path, size_t size) {
  const char* tz = GetEnvironment("TZ");
  if (tz == nullptr) tz = kLocalZoneFile;
  if (tz[0] == ':') ++tz;
  if (tz[0] == '\0') return false;
  const int length = tz[0] == '/' ? std::snprintf(path, size, "%s", tz) : std::snprintf(path, size, "%s/%s", kZoneDirectory, tz);
  // snprintf returns the length it wanted to write, so a result of size or more means that path
  // was cut.
  return length > 0 && static_cast<size_t>(length) < size;
}

bool HostZoneRule(char* rule, size_t size) {
  if (rule == nullptr || size == 0) return false;
  rule[0] = '\0';
  const char* tz = GetEnvironment("TZ");
  if (tz == nullptr) return ReadZoneFileRule(kLocalZoneFile, rule, size);
  if (tz[0] == ':') ++tz;
  if (tz[0] == '\0') return CopyRule("UTC0", rule, size);
  char path[PATH_MAX];
  if (HostZoneFilePath(path, sizeof(path)) && ReadZoneFileRule(path, rule, size)) return true;
  return CopyRule(tz, rule, size);
}

}  // namespace qxw32::host
