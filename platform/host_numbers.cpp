#include "platform/host_numbers.h"

#include <errno.h>
#include <stdlib.h>

namespace qxw32::host {

// Out of range is no failure here: the caller's errno stays as it was.
long double DecimalToExtended(const char* text) {
  int saved = errno;
  long double value = strtold(text, nullptr);
  errno = saved;
  return value;
}

}  // namespace qxw32::host
