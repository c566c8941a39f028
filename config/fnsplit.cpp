/*
 * Splits a file name into drive, directory, name and extension, and returns flags for the parts it
 * found. SplitFileName empties the outputs and then picks the network or the DOS form by the two
 * leading backslashes. Each form marks its parts as spans of the caller's text, without copying,
 * and both leave the last component to PutNameAndExtension. Text reaches the outputs through Put,
 * which cuts it to fit.
 */
#include "config/fnsplit.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "qxw32/config.h"

namespace qxw32 {
namespace {

constexpr char kSeparator = '\\';

// A part of the file name: [begin, end).
struct Span {
  const char* begin;
  const char* end;
  size_t length() const { return static_cast<size_t>(end - begin); }
};

// The capacity counts the terminator and must be at least 1, or the subtraction wraps. The flags
// come from the spans, so a part that was cut or had a null output is still reported.
void Put(char* out, size_t capacity, Span part) {
  if (out == nullptr) return;
  size_t length = part.length() < capacity - 1 ? part.length() : capacity - 1;
  std::memcpy(out, part.begin, length);
  out[length] = '\0';
}

bool HasWildcards(Span part) {
  for (const char* p = part.begin; p != part.end; ++p) {
    if (*p == '*' || *p == '?') return true;
  }
  return false;
}

// Stepping back before each read keeps the end itself unread and makes an empty span answer null.
const char* LastSeparator(Span text) {
  for (const char* p = text.end; p != text.begin;) {
    if (*--p == kSeparator) return p;
  }
  return nullptr;
}

// Name and extension of the last component; the extension starts at the first dot for a network
// name and at the last dot otherwise.
int PutNameAndExtension(Span base, bool first_dot, char* name, char* ext) {
  // For "a.b.c" the first dot gives "a" and ".b.c", the last one "a.b" and ".c"; the extension
  // keeps its dot.
  const char* dot = nullptr;
  for (const char* p = base.begin; p != base.end; ++p) {
    if (*p == '.') {
      dot = p;
      if (first_dot) break;
    }
  }
  Span name_part{base.begin, dot != nullptr ? dot : base.end};
  Span ext_part{name_part.end, base.end};
  Put(name, QX_MAXFILE, name_part);
  Put(ext, QX_MAXEXT, ext_part);
  int flags = 0;
  if (name_part.length() != 0) flags |= QX_FNSPLIT_FILENAME;
  if (dot != nullptr) flags |= QX_FNSPLIT_EXTENSION;
  if (HasWildcards(name_part) || HasWildcards(ext_part)) flags |= QX_FNSPLIT_WILDCARDS;
  return flags;
}

// \\server\share\dir\file.ext
int SplitNetwork(Span file_name, char* drive, char* dir, char* name, char* ext) {
  // The search starts past the two leading backslashes. \\srv\share\d\f.x gives the drive
  // \\srv\share, the directory \d, the name f and the extension .x; without a backslash after the
  // share, the whole text is the drive.
  const char* server_end = std::strchr(file_name.begin + 2, kSeparator);
  const char* drive_end = file_name.end;
  if (server_end != nullptr) {
    const char* share_end = std::strchr(server_end + 1, kSeparator);
    if (share_end != nullptr) drive_end = share_end;
  }
  Put(drive, QX_MAXDRIVE, Span{file_name.begin, drive_end});
  int flags = QX_FNSPLIT_DRIVE | QX_FNSPLIT_FILENAME;
  Span rest{drive_end, file_name.end};
  const char* last = LastSeparator(rest);
  // Here the directory loses its trailing backslash, unlike in SplitDos. A file directly below the
  // share gets "\" as directory, without the directory flag.
  if (last != nullptr && last != rest.begin) {
    Put(dir, QX_MAXDIR, Span{rest.begin, last});
    flags |= QX_FNSPLIT_DIRECTORY;
  } else {
    static constexpr char kRoot[] = "\\";
    Put(dir, QX_MAXDIR, Span{kRoot, kRoot + 1});
  }
  Span base{last != nullptr ? last + 1 : rest.end, rest.end};
  // The name bit is always set for a network name, whether or not a name follows.
  return flags | PutNameAndExtension(base, true, name, ext);
}

// C:\dir\file.ext
int SplitDos(Span file_name, char* drive, char* dir, char* name, char* ext) {
  int flags = 0;
  Span rest = file_name;
  if (file_name.length() >= 2 && file_name.begin[1] == ':') {
    Put(drive, QX_MAXDRIVE, Span{file_name.begin, file_name.begin + 2});
    flags |= QX_FNSPLIT_DRIVE;
    rest.begin += 2;
  }
  const char* last = LastSeparator(rest);
  Span base{last != nullptr ? last + 1 : rest.begin, rest.end};
  // "." and ".." name directories, never a file with an extension.
  const bool dots = (base.length() == 1 && base.begin[0] == '.') ||
                    (base.length() == 2 && base.begin[0] == '.' && base.begin[1] == '.');
  Span dir_part{rest.begin, dots ? rest.end : base.begin};
  Put(dir, QX_MAXDIR, dir_part);
  if (dir_part.length() != 0) flags |= QX_FNSPLIT_DIRECTORY;
  if (dots) return flags;
  return flags | PutNameAndExtension(base, false, name, ext);
}

}  // namespace

int SplitFileName(const char* file_name, char* drive, char* dir, char* name, char* ext) {
  // Clearing comes before file_name is read, so no output may overlap it. Parts that are never
  // stored later, such as a missing drive, stay empty strings.
  for (char* out : {drive, dir, name, ext}) {
    if (out != nullptr) *out = '\0';
  }
  if (file_name == nullptr) return 0;
  Span whole{file_name, file_name + std::strlen(file_name)};
  if (file_name[0] == kSeparator && file_name[1] == kSeparator) return SplitNetwork(whole, drive, dir, name, ext);
  return SplitDos(whole, drive, dir, name, ext);
}

}  // namespace qxw32
