/*
 * Reads the values of one key out of a registry export in text form and serves them from memory.
 * OpenRegistryKey picks the file through RegistryFilePath and runs a Parser over it; LineReader
 * feeds the Parser trimmed lines, and the Parser puts the values of matching sections into a
 * RegistryKey, as entries with offsets into one byte pool. The file is then closed, and
 * EnumRegistryValue and QueryRegistryValue answer through CopyValue until CloseRegistryKey. Lines
 * that cannot be read are reported and skipped, while running out of memory while storing values
 * ends the open.
 */
#include "platform/registry.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

#include "frame/memory.h"
#include "platform/host.h"
#include "platform/host_files.h"
#include "qxw32/base.h"

namespace qxw32::host {
namespace {

constexpr char kSystemRegistryFile[] = "/etc/qxw32/registry.reg";
constexpr char kRoot[] = "HKEY_LOCAL_MACHINE";

// A block of trivially copyable items in library memory that doubles as it fills.
template <typename T>
class Growable {
  // Items are moved with memcpy and dropped without destructors.
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  Growable() = default;
  Growable(const Growable&) = delete;
  Growable& operator=(const Growable&) = delete;
  ~Growable() { FreeIfNotNull(items_); }

  // When memory runs out, the size and the items stay as they were. Growing frees the old block,
  // so pointers from data() go stale here, and items must not point into this same block.
  bool Append(const T* items, size_t count) {
    if (count > capacity_ - size_ && !Grow(count)) return false;
    // An empty source may be a null pointer, which memcpy does not accept even for zero bytes.
    if (count != 0) std::memcpy(items_ + size_, items, count * sizeof(T));
    size_ += count;
    return true;
  }
  bool Push(const T& item) { return Append(&item, 1); }
  // Keeps the block, so a buffer cleared for each line soon stops allocating.
  void Clear() { size_ = 0; }
  T* data() { return items_; }
  const T* data() const { return items_; }
  size_t size() const { return size_; }

 private:
  bool Grow(size_t count) {
    // Sizes are bounded by the file limit, so the doubling cannot overflow.
    size_t wanted = capacity_ == 0 ? 64 : capacity_ * 2;
    // From an empty block, 10 items give 64 places and 100 items give 100.
    if (wanted - size_ < count) wanted = size_ + count;
    T* grown = static_cast<T*>(AllocOrNull(wanted * sizeof(T)));
    if (grown == nullptr) return false;
    if (size_ != 0) std::memcpy(grown, items_, size_ * sizeof(T));
    FreeIfNotNull(items_);
    items_ = grown;
    capacity_ = wanted;
    return true;
  }

  T* items_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Holds offsets rather than pointers, because the pool moves when it grows.
struct ValueEntry {
  uint32_t name_offset;  // into the pool, zero-terminated
  uint32_t name_length;
  uint32_t type;
  uint32_t data_offset;
  uint32_t data_size;
};

// Bytes outside A to Z pass unchanged, so UTF-8 names match without regard to case in their ASCII
// letters alone, whatever the locale.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const char* a, size_t a_length, const char* b, size_t b_length) {
  if (a_length != b_length) return false;
  for (size_t i = 0; i < a_length; ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A view that owns nothing and has no terminator. chars may be null when length is 0, so the
// length is tested before a character is read.
struct Text {
  const char* chars;
  size_t length;
};

// Makes a caller's "\Software\Qx\" equal to "Software\Qx"; a text of nothing but backslashes
// becomes empty.
Text TrimBackslashes(Text text) {
  while (text.length != 0 && text.chars[0] == '\\') {
    ++text.chars;
    --text.length;
  }
  while (text.length != 0 && text.chars[text.length - 1] == '\\') --text.length;
  return text;
}

// What a line of the file turned out to be.
enum class LineKind { kText, kTooLong, kEnd, kNoMemory };

// Physical lines of the file with their line ends and surrounding blanks removed, read a chunk
// at a time so that no line is held longer than the limit. A longer line is passed over whole
// and reported as such. Reading stops at the file limit, and at a host error, as at the end.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  LineKind Next(Text* line) {
    // The Text handed out points into line_, so it lasts until the next call, and whatever is
    // needed longer has to be copied first.
    line_.Clear();
    bool too_long = false;
    bool any = false;
    for (;;) {
      if (next_ == filled_ && !Fill()) break;
      char c = chunk_[next_++];
      if (after_cr_) {
        // The flag outlives the call: Next returns at the CR and meets the LF on the following
        // call, perhaps in another chunk. Since any is still false then, a file ending in CR LF
        // yields no extra empty line.
        after_cr_ = false;
        if (c == '\n') continue;  // the second half of a CR LF pair
      }
      any = true;
      if (c == '\n' || c == '\r') {
        after_cr_ = c == '\r';
        ++number_;
        return Finish(line, too_long);
      }
      if (too_long) continue;
      // A line of exactly the limit still fits; one more byte makes it too long. Surrounding
      // blanks count, since Finish trims them later.
      if (line_.size() == kMaxRegistryLineBytes) {
        too_long = true;
        continue;
      }
      if (!line_.Push(c)) return LineKind::kNoMemory;
    }
    // A last line without a line end is still returned; kEnd comes when nothing at all was left.
    if (!any && line_.size() == 0 && !too_long) return LineKind::kEnd;
    ++number_;
    return Finish(line, too_long);
  }

  // The number of the line Next returned last, from 1.
  size_t number() const { return number_; }
  bool stopped_at_limit() const { return at_limit_; }

 private:
  // A line over the limit still shows its start, so that the value it held can be named.
  LineKind Finish(Text* line, bool too_long) {
    const char* chars = line_.data();
    size_t start = 0, end = line_.size();
    while (start < end && IsBlank(chars[start])) ++start;
    while (end > start && IsBlank(chars[end - 1])) --end;
    *line = Text{chars + start, end - start};
    return too_long ? LineKind::kTooLong : LineKind::kText;
  }

  bool Fill() {
    if (done_) return false;
    size_t room = sizeof(chunk_);
    // Shortens the last chunk so that consumed_ cannot pass the file limit. Once the limit is
    // reached room is 0, which takes the branch below without a normal read.
    if (kMaxRegistryFileBytes - consumed_ < room) room = kMaxRegistryFileBytes - consumed_;
    long got = room != 0 ? ReadFully(fd_, chunk_, room) : 0;
    if (got <= 0) {
      // A file that still has bytes at the limit is cut there.
      char probe;
      at_limit_ = room == 0 && ReadFully(fd_, &probe, 1) == 1;
      // Makes the end final: later calls return at once and do not touch the descriptor again.
      done_ = true;
      return false;
    }
    consumed_ += static_cast<size_t>(got);
    filled_ = static_cast<size_t>(got);
    next_ = 0;
    return true;
  }

  int fd_;
  char chunk_[4096];
  size_t next_ = 0;
  size_t filled_ = 0;
  size_t consumed_ = 0;
  size_t number_ = 0;
  bool after_cr_ = false;
  bool done_ = false;
  bool at_limit_ = false;
  Growable<char> line_;
};

// Says on the debug channel what the reader passed over, and where.
void ReportRefusal(const char* path, size_t line, const char* what, const char* name, const char* reason) {
  // The precisions on path and name keep long ones from pushing the reason and the line end out of
  // the 512 bytes.
  char text[512];
  if (name != nullptr) {
    std::snprintf(text, sizeof(text), "qxw32: registry %.300s, line %zu: %s \"%.64s\" refused: %s\n", path, line,
                  what, name, reason);
  } else {
    std::snprintf(text, sizeof(text), "qxw32: registry %.300s, line %zu: %s refused: %s\n", path, line, what,
                  reason);
  }
  DebugWrite(text);
}

// How one value line came out.
enum class ValueOutcome { kStored, kRefused, kNoMemory };

// Reads one file into the values of one key. A line that cannot be read is passed over with a
// report on the debug channel and the rest of the file still counts; only a file that is not a
// registry export at all is refused whole.
class Parser {
 public:
  Parser(int fd, const char* path, Text key_path, Growable<ValueEntry>* entries, Growable<uint8_t>* pool)
      : lines_(fd), path_(path), key_path_(key_path), entries_(entries), pool_(pool) {}

  // QXERR_OK, QXERR_REGISTRY_OPEN when the file is no registry export or lacks the key, or
  // QXERR_NO_MEMORY.
  int32_t Run() {
    if (!ReadHeader()) {
      if (no_memory_) return QXERR_NO_MEMORY;
      ReportRefusal(path_, lines_.number(), "file", nullptr, "not a registry export");
      return QXERR_REGISTRY_OPEN;
    }
    Text line;
    for (;;) {
      LineKind kind = lines_.Next(&line);
      if (kind == LineKind::kEnd) break;
      if (kind == LineKind::kNoMemory) return QXERR_NO_MEMORY;
      if (kind == LineKind::kTooLong) {
        // The name stands at the front of the line and the reader kept the first bytes, so the
        // report can often still name the value.
        size_t position = 0;
        name_.Clear();
        bool named = line.length != 0 && line.chars[0] == '"' &&
                     ParseQuoted(line, &position, &name_) == ValueOutcome::kStored && name_.size() != 0;
        const char* name = named ? NameText() : nullptr;
        ReportRefusal(path_, lines_.number(), name != nullptr ? "value" : "line", name, kTooLongReason);
        continue;
      }
      if (line.length == 0 || line.chars[0] == ';') continue;
      if (line.chars[0] == '[') {
        if (!ParseSection(line)) {
          // The values up to the next section belong to no key that could be named.
          in_section_ = false;
          section_matches_ = false;
          ReportRefusal(path_, lines_.number(), "section", nullptr, "malformed");
        }
        continue;
      }
      // ParseHex may read continuation lines and advance the number, so it is taken before parsing
      // for the report to point at the line with the name.
      size_t first_line = lines_.number();
      name_known_ = false;
      ValueOutcome outcome = (line.chars[0] == '"' || line.chars[0] == '@') ? ParseValue(line) : ValueOutcome::kRefused;
      if (outcome == ValueOutcome::kNoMemory) return QXERR_NO_MEMORY;
      if (outcome == ValueOutcome::kRefused) {
        const char* name = name_known_ ? NameText() : nullptr;
        ReportRefusal(path_, first_line, name != nullptr ? "value" : "line", name, refusal_);
      }
    }
    if (lines_.stopped_at_limit()) {
      ReportRefusal(path_, lines_.number(), "rest of the file", nullptr, "longer than the file limit");
    }
    // A key without values still opens, provided that some section named it or a key below it.
    return key_found_ ? QXERR_OK : QXERR_REGISTRY_OPEN;
  }

 private:
  static constexpr const char* kTooLongReason = "longer than the line limit";

  // The value's name as a terminated text, or null when it cannot be had.
  const char* NameText() {
    // The terminator becomes part of name_, making its size one too high until the next Clear.
    // Call this after the last use of the name as a value name.
    if (!name_.Push('\0')) return nullptr;
    return name_.data();
  }

  bool ReadHeader() {
    Text line;
    for (;;) {
      LineKind kind = lines_.Next(&line);
      if (kind == LineKind::kNoMemory) no_memory_ = true;
      if (kind != LineKind::kText) return false;
      // A byte order mark can stand on the first line alone. The reader's trimming stopped at the
      // mark, so blanks behind it are removed here.
      if (first_line_) {
        first_line_ = false;
        static constexpr char kBom[] = "\xEF\xBB\xBF";
        if (line.length >= 3 && std::memcmp(line.chars, kBom, 3) == 0) {
          line.chars += 3;
          line.length -= 3;
          while (line.length != 0 && IsBlank(line.chars[0])) {
            ++line.chars;
            --line.length;
          }
        }
      }
      if (line.length == 0) continue;
      // Compared byte for byte, so case matters and an export saved as UTF-16 is refused. Empty
      // lines before the header are allowed.
      return Is(line, "Windows Registry Editor Version 5.00") || Is(line, "REGEDIT4");
    }
  }

  static bool Is(Text line, const char* literal) {
    size_t length = std::strlen(literal);
    return line.length == length && std::memcmp(line.chars, literal, length) == 0;
  }

  bool ParseSection(Text line) {
    // A lone "[" fails here too, so the length is at least 2 below and the subtraction cannot
    // wrap.
    if (line.chars[line.length - 1] != ']') return false;
    Text path{line.chars + 1, line.length - 2};
    in_section_ = true;
    section_matches_ = false;
    // "[-...]" removes a key on import, so it neither names nor fills one.
    if (path.length != 0 && path.chars[0] == '-') return true;
    size_t root_length = sizeof(kRoot) - 1;
    if (path.length < root_length || !EqualNoCase(path.chars, root_length, kRoot, root_length)) {
      return true;
    }
    // The root must end here or be followed by a backslash, so that "HKEY_LOCAL_MACHINES" does not
    // pass for it.
    if (path.length > root_length && path.chars[root_length] != '\\') return true;
    Text below = TrimBackslashes(Text{path.chars + root_length, path.length - root_length});
    // For the key path "Software\Qx", the section "[HKEY_LOCAL_MACHINE\Software\Qx]" matches and
    // its values are stored. With "\Sub" added, character 11 is the backslash, so the key counts
    // as found but the values are left out.
    if (EqualNoCase(below.chars, below.length, key_path_.chars, key_path_.length)) {
      section_matches_ = true;
      key_found_ = true;
    } else if (key_path_.length == 0 ||
               (below.length > key_path_.length && below.chars[key_path_.length] == '\\' &&
                EqualNoCase(below.chars, key_path_.length, key_path_.chars, key_path_.length))) {
      key_found_ = true;  // a key below the one asked for implies it
    }
    return true;
  }

  // A quoted string starting at *position, with \" and \\ as its only escapes.
  ValueOutcome ParseQuoted(Text line, size_t* position, Growable<char>* out) {
    // *position is at the opening quote and moves past the closing one on success alone. The text
    // "a\"b" yields the three characters a"b.
    size_t i = *position + 1;
    while (i < line.length) {
      char c = line.chars[i];
      if (c == '"') {
        *position = i + 1;
        return ValueOutcome::kStored;
      }
      if (c == '\\') {
        if (i + 1 >= line.length) return Refuse("malformed");
        c = line.chars[i + 1];
        if (c != '"' && c != '\\') return Refuse("malformed");
        ++i;
      }
      // Names and strings are kept with a terminator, so a zero inside would cut them short for
      // whoever reads them as C strings.
      if (c == '\0') return Refuse("malformed");
      if (!out->Push(c)) return ValueOutcome::kNoMemory;
      ++i;
    }
    return Refuse("malformed");
  }

  // Keeps the reason for Run, which writes the report once the outcome comes back.
  ValueOutcome Refuse(const char* reason) {
    refusal_ = reason;
    return ValueOutcome::kRefused;
  }

  static void SkipBlanks(Text line, size_t* position) {
    while (*position < line.length && IsBlank(line.chars[*position])) ++*position;
  }

  static bool StartsWith(Text line, size_t position, const char* literal) {
    size_t length = std::strlen(literal);
    // position must not exceed the line's length, or the unsigned difference wraps and the
    // comparison reads past the line.
    return line.length - position >= length && std::memcmp(line.chars + position, literal, length) == 0;
  }

  // A value is parsed in full even in a section that does not match, because that takes its
  // continuation lines along and reports its errors. The match is looked at just before storing.
  ValueOutcome ParseValue(Text line) {
    name_.Clear();
    data_.Clear();
    name_known_ = false;
    size_t position = 0;
    if (line.chars[0] == '@') {
      position = 1;
    } else if (ValueOutcome got = ParseQuoted(line, &position, &name_); got != ValueOutcome::kStored) {
      return got;
    }
    // From here on a refusal can be reported by name; a default value, written with @, has none.
    name_known_ = name_.size() != 0;
    if (!in_section_) return Refuse("outside any section");
    SkipBlanks(line, &position);
    if (position >= line.length || line.chars[position] != '=') return Refuse("malformed");
    ++position;
    SkipBlanks(line, &position);
    uint32_t type = 0;
    if (position < line.length && line.chars[position] == '"') {
      type = kRegistryString;
      Growable<char> text;
      if (ValueOutcome got = ParseQuoted(line, &position, &text); got != ValueOutcome::kStored) return got;
      // The reader removed trailing blanks, so any text left after the closing quote refuses the
      // value.
      if (position != line.length) return Refuse("malformed");
      static constexpr uint8_t kTerminator = 0;
      // The terminator is part of the data and counts in its size: "abc" is stored as 4 bytes.
      if (!data_.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size()) ||
          !data_.Push(kTerminator)) {
        return ValueOutcome::kNoMemory;
      }
    } else if (StartsWith(line, position, "dword:")) {
      type = kRegistryDword;
      if (ValueOutcome got = ParseDword(Text{line.chars + position + 6, line.length - position - 6});
          got != ValueOutcome::kStored) {
        return got;
      }
    } else if (StartsWith(line, position, "hex")) {
      type = kRegistryBinary;
      position += 3;
      if (position < line.length && line.chars[position] == '(') {
        size_t digits = 0;
        for (++position; position < line.length && HexDigit(line.chars[position]) >= 0; ++position) {
          ++digits;
        }
        // One to eight hex digits are required between the brackets, but their value is not kept:
        // hex(2): is stored as binary, just like hex:.
        if (digits == 0 || digits > 8 || position >= line.length || line.chars[position] != ')') {
          return Refuse("malformed");
        }
        ++position;
      }
      if (position >= line.length || line.chars[position] != ':') return Refuse("malformed");
      if (ValueOutcome got = ParseHex(Text{line.chars + position + 1, line.length - position - 1});
          got != ValueOutcome::kStored) {
        return got;
      }
    } else {
      return Refuse("of no known type");
    }
    // The default value has no name the library could ask for.
    if (!section_matches_ || name_.size() == 0) return ValueOutcome::kStored;
    return Store(type) ? ValueOutcome::kStored : ValueOutcome::kNoMemory;
  }

  ValueOutcome ParseDword(Text digits) {
    // Exactly eight digits, with no blanks among them. "0000000a" becomes 10 and is stored below
    // as the bytes 0A 00 00 00, lowest first whatever the host's byte order.
    if (digits.length != 8) return Refuse("malformed");
    uint32_t value = 0;
    for (size_t i = 0; i < 8; ++i) {
      int digit = HexDigit(digits.chars[i]);
      if (digit < 0) return Refuse("malformed");
      value = value << 4 | static_cast<uint32_t>(digit);
    }
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return data_.Append(bytes, 4) ? ValueOutcome::kStored : ValueOutcome::kNoMemory;
  }

  // Two-digit bytes separated by commas; a line ending in '\' continues on the next. A refused
  // value still takes its continuation lines with it, so that they are not read as values.
  ValueOutcome ParseHex(Text rest) {
    bool expect_byte = false;  // after a comma another byte must follow
    const char* refusal = nullptr;
    for (;;) {
      // One pass handles one physical line. Once refusal is set the bytes are no longer looked at,
      // but lines are still taken while they end in a backslash.
      size_t i = 0;
      while (refusal == nullptr) {
        SkipBlanks(rest, &i);
        if (i >= rest.length) break;
        if (rest.chars[i] == '\\' && i + 1 == rest.length) break;
        if (i + 1 >= rest.length) {
          refusal = "malformed";
          break;
        }
        int high = HexDigit(rest.chars[i]);
        int low = HexDigit(rest.chars[i + 1]);
        // Every byte after the first needs a comma before it. "01 02" is refused, while "01,\"
        // followed by a line "02" is accepted, because expect_byte carries over from line to line.
        if (high < 0 || low < 0 || (data_.size() != 0 && !expect_byte)) {
          refusal = "malformed";
          break;
        }
        if (data_.size() == kMaxRegistryValueBytes) {
          refusal = "longer than the value limit";
          break;
        }
        if (!data_.Push(static_cast<uint8_t>(high << 4 | low))) return ValueOutcome::kNoMemory;
        i += 2;
        SkipBlanks(rest, &i);
        expect_byte = i < rest.length && rest.chars[i] == ',';
        if (expect_byte) ++i;
      }
      bool continues = rest.length != 0 && rest.chars[rest.length - 1] == '\\';
      if (!continues) {
        // "01," with nothing after it ends here, whereas an empty list is accepted as a value of
        // no bytes.
        if (refusal == nullptr && expect_byte) refusal = "malformed";
        return refusal != nullptr ? Refuse(refusal) : ValueOutcome::kStored;
      }
      LineKind kind = lines_.Next(&rest);
      if (kind == LineKind::kNoMemory) return ValueOutcome::kNoMemory;
      if (kind == LineKind::kEnd) return Refuse("cut off by the end of the file");
      if (kind == LineKind::kTooLong) {
        // An empty text has no closing backslash, so the next pass ends the value with the
        // refusal.
        rest = Text{"", 0};
        if (refusal == nullptr) refusal = kTooLongReason;
      }
    }
  }

  bool Store(uint32_t type) {
    static constexpr char kTerminator = 0;
    ValueEntry entry{};
    entry.name_length = static_cast<uint32_t>(name_.size());
    entry.type = type;
    entry.data_size = static_cast<uint32_t>(data_.size());
    // The pool receives the name, a zero and then the data. In an empty pool a dword named "Size"
    // has its name at 0, its data at 5 and ends at 9, so data has no particular alignment and is
    // copied out bytewise.
    entry.name_offset = static_cast<uint32_t>(pool_->size());
    if (!pool_->Append(reinterpret_cast<const uint8_t*>(name_.data()), name_.size()) ||
        !pool_->Push(static_cast<uint8_t>(kTerminator))) {
      return false;
    }
    entry.data_offset = static_cast<uint32_t>(pool_->size());
    if (!pool_->Append(data_.data(), data_.size())) return false;
    // A later section of the same key sets the value again; it keeps its first place.
    const char* pool = reinterpret_cast<const char*>(pool_->data());
    // The pool's address was taken after the appends above, which may have moved it. On a match
    // the old entry is pointed at the new data and keeps its first spelling of the name; the bytes
    // it no longer uses stay in the pool. Names therefore remain unique, and a query can stop at
    // its first match.
    for (size_t i = 0; i < entries_->size(); ++i) {
      ValueEntry& old = entries_->data()[i];
      if (EqualNoCase(pool + old.name_offset, old.name_length, name_.data(), name_.size())) {
        old.type = entry.type;
        old.data_offset = entry.data_offset;
        old.data_size = entry.data_size;
        return true;
      }
    }
    return entries_->Push(entry);
  }

  LineReader lines_;
  const char* path_;
  // Points into the path given to OpenRegistryKey, so a Parser must not outlive that call.
  Text key_path_;
  Growable<ValueEntry>* entries_;
  Growable<uint8_t>* pool_;
  Growable<char> name_;
  Growable<uint8_t> data_;
  const char* refusal_ = "malformed";
  bool name_known_ = false;
  bool first_line_ = true;
  bool no_memory_ = false;
  // Set by any well-formed section, even one for another key, so that values there are passed over
  // quietly and not reported as outside a section.
  bool in_section_ = false;
  bool section_matches_ = false;
  // Once set it stays set, whatever sections follow.
  bool key_found_ = false;
};

}  // namespace

// The entries' offsets refer to this pool, so the two belong together. OpenRegistryKey fills them,
// and the reading functions take the key as const.
class RegistryKey : public Allocated {
 public:
  Growable<ValueEntry> entries;
  Growable<uint8_t> pool;
};

namespace {

int32_t CopyValue(const RegistryKey& key, const ValueEntry& entry, char* name, size_t name_size,
                  uint32_t* type, uint8_t* data, uint32_t* data_size) {
  // Without data_size the capacity of data is unknown, so nothing is written at all.
  if (data != nullptr && data_size == nullptr) return QXERR_INVALID_POINTER;
  bool truncated = false;
  if (name != nullptr && name_size != 0) {
    size_t length = entry.name_length;
    // The name is cut to leave room for its terminator: "Size" in 4 bytes becomes "Siz". The type
    // and data are still delivered, and the result reports the cut.
    if (length >= name_size) {
      length = name_size - 1;
      truncated = true;
    }
    std::memcpy(name, key.pool.data() + entry.name_offset, length);
    name[length] = '\0';
  }
  if (type != nullptr) *type = entry.type;
  if (data_size != nullptr) {
    if (data != nullptr) {
      // data_size goes in as the capacity and comes out as the full size, even when the data was
      // cut. With data null this is a plain size query and no error.
      uint32_t capacity = *data_size;
      uint32_t stored = entry.data_size <= capacity ? entry.data_size : capacity;
      if (stored != 0) std::memcpy(data, key.pool.data() + entry.data_offset, stored);
      if (stored < entry.data_size) {
        truncated = true;
        // A cut string still ends in a zero: "abc" with a capacity of 3 gives a, b and 0, and a
        // size of 4. A capacity of 0 has no byte to put it in.
        if (entry.type == kRegistryString && stored != 0) data[stored - 1] = 0;
      }
    }
    *data_size = entry.data_size;
  }
  return truncated ? QXERR_BUFFER_TOO_SMALL : QXERR_OK;
}

}  // namespace

const char* RegistryFilePath() {
  const char* configured = GetEnvironment("QX_REGISTRY");
  // An empty QX_REGISTRY counts as unset. A set one wins without a check that the file exists, so
  // a wrong path shows up when the key is opened.
  if (configured != nullptr && configured[0] != '\0') return configured;
  if (IsRegularFile(kSystemRegistryFile)) return kSystemRegistryFile;
  struct Path {
    char text[PATH_MAX];
  };
  // Built once, on the first call that gets this far, and kept for the life of the process so that
  // the returned pointer stays valid.
  static const Path installed = [] {
    Path path{};
    std::snprintf(path.text, sizeof path.text, "%s/registry.reg", DataDirectory());
    return path;
  }();
  return installed.text;
}

bool ResolveRegistryPath(const char* path, char* resolved, size_t size) {
  const char* file = RegistryFilePath();
  const char* slash = path[0] == '/' ? nullptr : std::strrchr(file, '/');
  // Counts the slash itself. With the registry at "/etc/qxw32/registry.reg" the directory part is
  // 11 bytes, so "a.so" becomes "/etc/qxw32/a.so". An absolute path, or a registry path without a
  // slash, gives 0 and path is copied as it is.
  const size_t directory = slash == nullptr ? 0 : static_cast<size_t>(slash - file) + 1;
  const size_t length = std::strlen(path);
  // The 15 characters of that result need a size of 16, for the terminator. On failure resolved is
  // left untouched.
  if (directory + length >= size) return false;
  std::memcpy(resolved, file, directory);
  std::memcpy(resolved + directory, path, length + 1);
  return true;
}

int32_t OpenRegistryKey(const char* path, RegistryKey** key) {
  if (key == nullptr) return QXERR_REGISTRY_OPEN;
  *key = nullptr;
  if (path == nullptr) return QXERR_REGISTRY_OPEN;
  const char* file_path = RegistryFilePath();
  int fd = OpenRegularFile(file_path);
  if (fd < 0) return QXERR_REGISTRY_OPEN;
  RegistryKey* opened = new (std::nothrow) RegistryKey;
  if (opened == nullptr) {
    CloseFile(fd);
    return QXERR_NO_MEMORY;
  }
  // The Parser borrows the descriptor and does not close it; that is done below for success and
  // failure alike.
  Parser parser(fd, file_path, TrimBackslashes(Text{path, std::strlen(path)}), &opened->entries, &opened->pool);
  int32_t status = parser.Run();
  CloseFile(fd);
  if (status != QXERR_OK) {
    // Values stored before the failure go with the key, so the caller gets a complete key or null.
    delete opened;
    return status;
  }
  *key = opened;
  return QXERR_OK;
}

int32_t EnumRegistryValue(const RegistryKey* key, uint32_t index, char* name, size_t name_size,
                          uint32_t* type, uint8_t* data, uint32_t* data_size) {
  // Indexes run from 0 in the order in which the names first appeared in the file; the error for
  // an index past the last one ends an enumeration.
  if (key == nullptr || index >= key->entries.size()) return QXERR_REGISTRY_READ;
  return CopyValue(*key, key->entries.data()[index], name, name_size, type, data, data_size);
}

int32_t QueryRegistryValue(const RegistryKey* key, const char* name, uint32_t* type, uint8_t* data,
                           uint32_t* data_size) {
  if (key == nullptr || name == nullptr) return QXERR_REGISTRY_READ;
  size_t length = std::strlen(name);
  const char* pool = reinterpret_cast<const char*>(key->pool.data());
  for (size_t i = 0; i < key->entries.size(); ++i) {
    const ValueEntry& entry = key->entries.data()[i];
    // Default values are not stored, so an empty name finds nothing and ends in
    // QXERR_REGISTRY_READ.
    if (EqualNoCase(pool + entry.name_offset, entry.name_length, name, length)) {
      return CopyValue(*key, entry, nullptr, 0, type, data, data_size);
    }
  }
  return QXERR_REGISTRY_READ;
}

// Accepts null, as delete does.
void CloseRegistryKey(RegistryKey* key) { delete key; }

}  // namespace qxw32::host
