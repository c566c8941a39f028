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
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  Growable() = default;
  Growable(const Growable&) = delete;
  Growable& operator=(const Growable&) = delete;
  ~Growable() { FreeIfNotNull(items_); }

  bool Append(const T* items, size_t count) {
    if (count > capacity_ - size_ && !Grow(count)) return false;
    if (count != 0) std::memcpy(items_ + size_, items, count * sizeof(T));
    size_ += count;
    return true;
  }
  bool Push(const T& item) { return Append(&item, 1); }
  void Clear() { size_ = 0; }
  T* data() { return items_; }
  const T* data() const { return items_; }
  size_t size() const { return size_; }

 private:
  bool Grow(size_t count) {
    // Sizes are bounded by the file limit, so the doubling cannot overflow.
    size_t wanted = capacity_ == 0 ? 64 : capacity_ * 2;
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

struct ValueEntry {
  uint32_t name_offset;  // into the pool, zero-terminated
  uint32_t name_length;
  uint32_t type;
  uint32_t data_offset;
  uint32_t data_size;
};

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

struct Text {
  const char* chars;
  size_t length;
};

Text TrimBackslashes(Text text) {
  while (text.length != 0 && text.chars[0] == '\\') {
    ++text.chars;
    --text.length;
  }
  while (text.length != 0 && text.chars[text.length - 1] == '\\') --text.length;
  return text;
}

// Physical lines with their line ends and surrounding blanks removed.
class LineReader {
 public:
  LineReader(const char* chars, size_t size) : chars_(chars), size_(size) {}

  // False at the end of the input, and (with *too_long set) on a line over the limit.
  bool Next(Text* line, bool* too_long) {
    *too_long = false;
    if (position_ >= size_) return false;
    size_t start = position_;
    while (position_ < size_ && chars_[position_] != '\n' && chars_[position_] != '\r') ++position_;
    size_t end = position_;
    if (position_ < size_ && chars_[position_] == '\r') ++position_;
    if (position_ < size_ && chars_[position_] == '\n') ++position_;
    if (end - start > kMaxRegistryLineBytes) {
      *too_long = true;
      return false;
    }
    while (start < end && IsBlank(chars_[start])) ++start;
    while (end > start && IsBlank(chars_[end - 1])) --end;
    *line = Text{chars_ + start, end - start};
    return true;
  }

 private:
  const char* chars_;
  size_t size_;
  size_t position_ = 0;
};

// The whole file, or false when it is missing, unreadable or over the size limit.
bool ReadRegistryFile(const char* path, Growable<char>* contents) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char chunk[4096];
  bool ok = true;
  for (;;) {
    size_t n = std::fread(chunk, 1, sizeof(chunk), file);
    if (n != 0 && (contents->size() + n > kMaxRegistryFileBytes || !contents->Append(chunk, n))) {
      ok = false;
      break;
    }
    if (n < sizeof(chunk)) {
      ok = std::ferror(file) == 0;
      break;
    }
  }
  std::fclose(file);
  return ok;
}

// Reads one file into the values of one key. Every line is checked, including those of other
// keys, so that a damaged file is refused whole instead of being served in part.
class Parser {
 public:
  Parser(const char* chars, size_t size, Text key_path, Growable<ValueEntry>* entries,
         Growable<uint8_t>* pool)
      : lines_(chars, size), key_path_(key_path), entries_(entries), pool_(pool) {}

  // False when the file is malformed, memory ran out, or the key is absent.
  bool Run() {
    if (!ReadHeader()) return false;
    Text line;
    bool too_long = false;
    while (lines_.Next(&line, &too_long)) {
      if (line.length == 0 || line.chars[0] == ';') continue;
      bool ok = line.chars[0] == '[' ? ParseSection(line)
                : (line.chars[0] == '"' || line.chars[0] == '@') ? ParseValue(line)
                                                                 : false;
      if (!ok) return false;
    }
    return !too_long && key_found_;
  }

 private:
  bool ReadHeader() {
    Text line;
    bool too_long = false;
    while (lines_.Next(&line, &too_long)) {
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
      return Is(line, "Windows Registry Editor Version 5.00") || Is(line, "REGEDIT4");
    }
    return false;
  }

  static bool Is(Text line, const char* literal) {
    size_t length = std::strlen(literal);
    return line.length == length && std::memcmp(line.chars, literal, length) == 0;
  }

  bool ParseSection(Text line) {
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
    if (path.length > root_length && path.chars[root_length] != '\\') return true;
    Text below = TrimBackslashes(Text{path.chars + root_length, path.length - root_length});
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
  static bool ParseQuoted(Text line, size_t* position, Growable<char>* out) {
    size_t i = *position + 1;
    while (i < line.length) {
      char c = line.chars[i];
      if (c == '"') {
        *position = i + 1;
        return true;
      }
      if (c == '\\') {
        if (i + 1 >= line.length) return false;
        c = line.chars[i + 1];
        if (c != '"' && c != '\\') return false;
        ++i;
      }
      if (c == '\0' || !out->Push(c)) return false;
      ++i;
    }
    return false;
  }

  static void SkipBlanks(Text line, size_t* position) {
    while (*position < line.length && IsBlank(line.chars[*position])) ++*position;
  }

  static bool StartsWith(Text line, size_t position, const char* literal) {
    size_t length = std::strlen(literal);
    return line.length - position >= length && std::memcmp(line.chars + position, literal, length) == 0;
  }

  bool ParseValue(Text line) {
    if (!in_section_) return false;
    name_.Clear();
    data_.Clear();
    size_t position = 0;
    if (line.chars[0] == '@') {
      position = 1;
    } else if (!ParseQuoted(line, &position, &name_)) {
      return false;
    }
    SkipBlanks(line, &position);
    if (position >= line.length || line.chars[position] != '=') return false;
    ++position;
    SkipBlanks(line, &position);
    uint32_t type = 0;
    if (position < line.length && line.chars[position] == '"') {
      type = kRegistryString;
      Growable<char> text;
      if (!ParseQuoted(line, &position, &text) || position != line.length) return false;
      static constexpr uint8_t kTerminator = 0;
      if (!data_.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size()) ||
          !data_.Push(kTerminator)) {
        return false;
      }
    } else if (StartsWith(line, position, "dword:")) {
      type = kRegistryDword;
      if (!ParseDword(Text{line.chars + position + 6, line.length - position - 6})) return false;
    } else if (StartsWith(line, position, "hex")) {
      type = kRegistryBinary;
      position += 3;
      if (position < line.length && line.chars[position] == '(') {
        size_t digits = 0;
        for (++position; position < line.length && HexDigit(line.chars[position]) >= 0; ++position) {
          ++digits;
        }
        if (digits == 0 || digits > 8 || position >= line.length || line.chars[position] != ')') {
          return false;
        }
        ++position;
      }
      if (position >= line.length || line.chars[position] != ':') return false;
      if (!ParseHex(Text{line.chars + position + 1, line.length - position - 1})) return false;
    } else {
      return false;
    }
    // The default value has no name the library could ask for.
    if (!section_matches_ || name_.size() == 0) return true;
    return Store(type);
  }

  bool ParseDword(Text digits) {
    if (digits.length != 8) return false;
    uint32_t value = 0;
    for (size_t i = 0; i < 8; ++i) {
      int digit = HexDigit(digits.chars[i]);
      if (digit < 0) return false;
      value = value << 4 | static_cast<uint32_t>(digit);
    }
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return data_.Append(bytes, 4);
  }

  // Two-digit bytes separated by commas; a line ending in '\' continues on the next.
  bool ParseHex(Text rest) {
    bool expect_byte = false;  // after a comma another byte must follow
    for (;;) {
      size_t i = 0;
      for (;;) {
        SkipBlanks(rest, &i);
        if (i >= rest.length) break;
        if (rest.chars[i] == '\\' && i + 1 == rest.length) break;
        if (i + 1 >= rest.length) return false;
        int high = HexDigit(rest.chars[i]);
        int low = HexDigit(rest.chars[i + 1]);
        if (high < 0 || low < 0) return false;
        if (data_.size() != 0 && !expect_byte) return false;
        uint8_t byte = static_cast<uint8_t>(high << 4 | low);
        if (!data_.Push(byte)) return false;
        i += 2;
        SkipBlanks(rest, &i);
        expect_byte = i < rest.length && rest.chars[i] == ',';
        if (expect_byte) ++i;
      }
      bool continues = i < rest.length;  // stopped at the final '\'
      if (!continues) return !expect_byte;
      bool too_long = false;
      if (!lines_.Next(&rest, &too_long)) return false;
    }
  }

  bool Store(uint32_t type) {
    static constexpr char kTerminator = 0;
    ValueEntry entry{};
    entry.name_length = static_cast<uint32_t>(name_.size());
    entry.type = type;
    entry.data_size = static_cast<uint32_t>(data_.size());
    entry.name_offset = static_cast<uint32_t>(pool_->size());
    if (!pool_->Append(reinterpret_cast<const uint8_t*>(name_.data()), name_.size()) ||
        !pool_->Push(static_cast<uint8_t>(kTerminator))) {
      return false;
    }
    entry.data_offset = static_cast<uint32_t>(pool_->size());
    if (!pool_->Append(data_.data(), data_.size())) return false;
    // A later section of the same key sets the value again; it keeps its first place.
    const char* pool = reinterpret_cast<const char*>(pool_->data());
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
  Text key_path_;
  Growable<ValueEntry>* entries_;
  Growable<uint8_t>* pool_;
  Growable<char> name_;
  Growable<uint8_t> data_;
  bool first_line_ = true;
  bool in_section_ = false;
  bool section_matches_ = false;
  bool key_found_ = false;
};

}  // namespace

class RegistryKey : public Allocated {
 public:
  Growable<ValueEntry> entries;
  Growable<uint8_t> pool;
};

namespace {

int32_t CopyValue(const RegistryKey& key, const ValueEntry& entry, char* name, size_t name_size,
                  uint32_t* type, uint8_t* data, uint32_t* data_size) {
  if (data != nullptr && data_size == nullptr) return QXERR_INVALID_POINTER;
  bool truncated = false;
  if (name != nullptr && name_size != 0) {
    size_t length = entry.name_length;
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
      uint32_t capacity = *data_size;
      uint32_t stored = entry.data_size <= capacity ? entry.data_size : capacity;
      if (stored != 0) std::memcpy(data, key.pool.data() + entry.data_offset, stored);
      if (stored < entry.data_size) {
        truncated = true;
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
  if (configured != nullptr && configured[0] != '\0') return configured;
  std::FILE* system_file = std::fopen(kSystemRegistryFile, "rb");
  if (system_file != nullptr) {
    std::fclose(system_file);
    return kSystemRegistryFile;
  }
  struct Path {
    char text[PATH_MAX];
  };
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
  const size_t directory = slash == nullptr ? 0 : static_cast<size_t>(slash - file) + 1;
  const size_t length = std::strlen(path);
  if (directory + length >= size) return false;
  std::memcpy(resolved, file, directory);
  std::memcpy(resolved + directory, path, length + 1);
  return true;
}

int32_t OpenRegistryKey(const char* path, RegistryKey** key) {
  if (key == nullptr) return QXERR_REGISTRY_OPEN;
  *key = nullptr;
  if (path == nullptr) return QXERR_REGISTRY_OPEN;
  Growable<char> contents;
  if (!ReadRegistryFile(RegistryFilePath(), &contents)) return QXERR_REGISTRY_OPEN;
  RegistryKey* opened = new (std::nothrow) RegistryKey;
  if (opened == nullptr) return QXERR_REGISTRY_OPEN;
  Parser parser(contents.data(), contents.size(), TrimBackslashes(Text{path, std::strlen(path)}),
                &opened->entries, &opened->pool);
  if (!parser.Run()) {
    delete opened;
    return QXERR_REGISTRY_OPEN;
  }
  *key = opened;
  return QXERR_OK;
}

int32_t EnumRegistryValue(const RegistryKey* key, uint32_t index, char* name, size_t name_size,
                          uint32_t* type, uint8_t* data, uint32_t* data_size) {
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
    if (EqualNoCase(pool + entry.name_offset, entry.name_length, name, length)) {
      return CopyValue(*key, entry, nullptr, 0, type, data, data_size);
    }
  }
  return QXERR_REGISTRY_READ;
}

void CloseRegistryKey(RegistryKey* key) { delete key; }

}  // namespace qxw32::host
