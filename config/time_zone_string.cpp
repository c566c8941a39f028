/*
 * Turns a TimeZoneKey into the rule string in one pass, with a Writer that appends each piece and
 * tracks the length. LoadTimeZoneString reads the key and formats it, or gives an empty string
 * when the read fails. The buffer must hold kTimeZoneStringSize characters, since the Writer takes
 * that bound for granted.
 */
#include "config/time_zone_string.h"

#include <cstdio>

#include "qxw32/base.h"

namespace qxw32 {
namespace {

// Appends with the bound of the whole buffer; a string cut at its end stays terminated.
class Writer {
 public:
  explicit Writer(char* buffer) : buffer_(buffer) { buffer_[0] = '\0'; }

  template <class... Args>
  void Print(const char* format, Args... args) {
    if (length_ + 1 >= kTimeZoneStringSize) return;
    const int n = std::snprintf(buffer_ + length_, kTimeZoneStringSize - length_, format, args...);
    // snprintf answers the length it wanted, not what it wrote, so a cut piece advances only to
    // the terminator.
    if (n > 0) length_ += static_cast<size_t>(n) < kTimeZoneStringSize - length_ ? static_cast<size_t>(n)
                                                                                  : kTimeZoneStringSize - 1 - length_;
  }

  void Initials(const char* name) {
    if (name[0] == '\0') return;
    char initials[4] = {name[0], '\0', '\0', '\0'};
    size_t count = 1;
    for (const char* p = name + 1; *p != '\0' && count < 3; ++p) {
      // Takes the character after each space, so "C E S" gives "CES".
      if (*p == ' ' && p[1] != '\0') initials[count++] = p[1];
    }
    Print("%s", initials);
  }

  void Transition(const SystemTime& t) { Print("M%d.%d.%d/%d:%02d", t.month, t.day, t.weekday, t.hour, t.minute); }

  size_t length() const { return length_; }

 private:
  char* buffer_;
  size_t length_ = 0;
};

}  // namespace

size_t FormatTimeZoneString(const TimeZoneKey& key, char* buffer) {
  Writer out(buffer);
  out.Initials(key.standard_name);
  // For "CET-1CEST,M3.5.0,M10.5.0/3" the whole result is "CET-1:0:0CES-1:0:0, M3.5.0/2:00,
  // M10.5.0/3:00".
  out.Print("%d:%d:0", key.bias / 60, key.bias % 60);
  if (key.daylight_start.month == 0) return out.length();
  out.Initials(key.daylight_name);
  out.Print("%d:%d:0, ", key.daylight_bias / 60, key.daylight_bias % 60);
  out.Transition(key.daylight_start);
  out.Print(", ");
  out.Transition(key.standard_start);
  return out.length();
}

size_t LoadTimeZoneString(char* buffer) {
  TimeZoneKey key;
  if (ReadTimeZoneKey(&key) != QXERR_OK) {
    buffer[0] = '\0';
    return 0;
  }
  return FormatTimeZoneString(key, buffer);
}

}  // namespace qxw32
