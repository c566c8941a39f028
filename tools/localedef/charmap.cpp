/*
 * Reads a charmap into three lookup tables: character to bytes, bytes to character, and symbolic
 * name to character. Load finds the file, reads it whole into memory, and walks it line by line
 * through a header, a mapping and a trailing section, with a cursor that picks names and byte
 * escapes out of each line. Malformed lines count as errors and make Load fail, while unsupported
 * entries are only warned about and skipped. The lookup methods read what the last Load stored, so
 * Load must come first.
 */
#include "tools/localedef/charmap.h"

#include <zlib.h>

#include <filesystem>
#include <string_view>

#include "tools/localedef/source_model.h"
#include "tools/localedef/source_tokenizer.h"

namespace qxw32::localedef {
namespace {

constexpr const char* kCharmapDir = "/usr/share/i18n/charmaps";
// The largest charmap of the machine expands to a few megabytes.
constexpr size_t kMaxCharmapBytes = 64u << 20;
// Bounds both the bytes of one mapping and the value accepted for <mb_cur_max>.
constexpr int kMaxCharBytes = 16;

// Newline is absent because lines are already split at it; '\r' counts as blank so that files with
// CRLF line ends parse the same.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool IsFile(const std::string& path) {
  std::error_code ignored;
  // The error_code overload reports failure instead of throwing, so a path that cannot be examined
  // simply counts as no file and the next candidate is tried.
  return std::filesystem::is_regular_file(path, ignored);
}

// zlib reads plain files as they are, so one reader serves both forms.
bool ReadWhole(const std::string& path, std::string* text, std::string* why) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) {
    *why = "cannot open the file";
    return false;
  }
  char buffer[1 << 16];
  bool good = true;
  while (true) {
    int n = gzread(in, buffer, sizeof(buffer));
    if (n < 0) {
      *why = "cannot read the file (damaged compressed data)";
      // Leaves the loop rather than the function, so that gzclose below still runs.
      good = false;
      break;
    }
    if (n == 0) break;
    // Tested before appending, so the text never grows past the limit, however far a small
    // compressed file expands.
    if (text->size() + static_cast<size_t>(n) > kMaxCharmapBytes) {
      *why = "the file is too large";
      good = false;
      break;
    }
    text->append(buffer, static_cast<size_t>(n));
  }
  gzclose(in);
  return good;
}

// One line of the file, read left to right.
class LineCursor {
 public:
  // escape is the escape character; alternate, when not 0, is taken as one as well.
  LineCursor(std::string_view line, char escape, char alternate)
      : line_(line), escape_(escape), alternate_(alternate) {}

  // Before the header names an escape character two are accepted; an alternate of 0 switches the
  // second one off.
  bool IsEscape(char c) const { return c == escape_ || (alternate_ != 0 && c == alternate_); }

  void SkipBlanks() {
    while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
  }
  bool AtEnd() const { return pos_ >= line_.size(); }
  char Peek() const { return pos_ < line_.size() ? line_[pos_] : '\0'; }
  // Moves only when the whole text matches, so a caller can try one spelling after another from
  // the same place.
  bool Consume(std::string_view text) {
    if (line_.substr(pos_, text.size()) != text) return false;
    pos_ += text.size();
    return true;
  }
  std::string_view Rest() const { return line_.substr(pos_); }

  // <name>, the escape character taking the next character literally.
  bool Symbol(std::string* name) {
    if (Peek() != '<') return false;
    size_t i = pos_ + 1;
    name->clear();
    while (i < line_.size() && line_[i] != '>') {
      // With '/' as the escape, <a/>b> gives the name "a>b": the escaped '>' is stored and does
      // not end the name.
      if (IsEscape(line_[i]) && i + 1 < line_.size()) ++i;
      name->push_back(line_[i]);
      ++i;
    }
    // An unclosed or empty name fails without moving the cursor, though name may already have been
    // overwritten.
    if (i >= line_.size() || name->empty()) return false;
    pos_ = i + 1;
    return true;
  }

  // A run of byte escapes: /x81/x40, /d129, /201. False on a malformed or too long run.
  bool Bytes(std::string* bytes) {
    bytes->clear();
    // At the end of the line Peek gives '\0', which is not an escape character, so the run stops
    // there.
    while (IsEscape(Peek())) {
      size_t after = pos_ + 1;
      int value = ReadByteEscape(line_, &after);
      if (value < 0 || bytes->size() >= kMaxCharBytes) return false;
      bytes->push_back(static_cast<char>(value));
      pos_ = after;
    }
    // The run must end at a blank or at the end of the line; anything glued to the last escape
    // makes the mapping malformed.
    return !bytes->empty() && (AtEnd() || IsBlank(Peek()));
  }

 private:
  // A view only: the text the line was cut from must outlive the cursor.
  std::string_view line_;
  char escape_;
  char alternate_;
  size_t pos_ = 0;
};

// The next byte sequence of a range: the last byte counts up, carrying into the ones before.
bool Increment(std::string* bytes) {
  for (size_t i = bytes->size(); i-- > 0;) {
    unsigned char b = static_cast<unsigned char>((*bytes)[i]);
    (*bytes)[i] = static_cast<char>(b + 1);
    // A byte below 0xFF takes the count without a carry, so 0x41 becomes 0x42 and 0x81 0xFF
    // becomes 0x82 0x00. When every byte was 0xFF they have all wrapped to 0 and the result is
    // false.
    if (b != 0xFF) return true;
  }
  return false;
}

}  // namespace

bool Charmap::Load(const std::string& path_or_name, Diagnostics& diagnostics) {
  // Starts from empty tables so that one object can be loaded again. After a failed load the
  // tables may hold the entries of the lines read so far.
  code_set_name_.clear();
  mb_cur_max_ = 1;
  bytes_of_.clear();
  character_of_.clear();
  symbols_.clear();

  std::vector<std::string> candidates;
  // A bare name is looked up in the system directory first and only then as a path relative to the
  // working directory; a name with a slash is taken only as a path.
  if (path_or_name.find('/') == std::string::npos) {
    candidates.push_back(std::string(kCharmapDir) + "/" + path_or_name);
    candidates.push_back(std::string(kCharmapDir) + "/" + path_or_name + ".gz");
  }
  candidates.push_back(path_or_name);
  candidates.push_back(path_or_name + ".gz");
  std::string path;
  for (const std::string& candidate : candidates) {
    if (!path_or_name.empty() && IsFile(candidate)) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) {
    diagnostics.Error({}, "cannot find the charmap '" + path_or_name + "'");
    return false;
  }
  std::string text, why;
  if (!ReadWhole(path, &text, &why)) {
    diagnostics.Error({path, 0}, why);
    return false;
  }

  // The diagnostics may already hold errors from earlier work, so success is judged by what this
  // load adds.
  size_t errors_before = diagnostics.error_count();
  auto error = [&](int line, const std::string& message) { diagnostics.Error({path, line}, message); };
  // Until the header names them, both the POSIX defaults ('#' and backslash) and the convention of
  // the machine's charmaps ('%', '/') are taken: ISO_8859-1,GL relies on the former.
  char comment = '%', escape = '/';
  bool comment_set = false, escape_set = false;
  // The section only moves forward, and it decides how each later line is read.
  enum class Section { kHeader, kCharmap, kAfter } section = Section::kHeader;
  bool ended = false;
  bool implicit_start = false;
  int line_number = 0;
  std::string name, last_name, bytes, ucs_name;
  // Gives up after 20 errors of its own, so that a file of another format does not flood the
  // diagnostics.
  for (size_t start = 0; start < text.size() && diagnostics.error_count() - errors_before < 20;) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++line_number;

    // A mapping marked %IRREVERSIBLE% gives the character of its bytes, not the bytes of its
    // character (WINDOWS-31J: both 0x81 0xE0 and 0x87 0x90 read as U+2252, which writes as the
    // first).
    std::string irreversible_mark = std::string(1, comment) + "IRREVERSIBLE" + comment;
    // The mark begins with the comment character, so it has to be recognised and cut off before
    // the comment test below, which would otherwise skip the whole mapping.
    bool irreversible = section == Section::kCharmap && line.substr(0, irreversible_mark.size()) == irreversible_mark;
    if (irreversible) line.remove_prefix(irreversible_mark.size());
    LineCursor cursor(line, escape, escape_set ? '\0' : '\\');
    cursor.SkipBlanks();
    if (cursor.AtEnd() || cursor.Peek() == comment || (!comment_set && cursor.Peek() == '#')) continue;
    if (section == Section::kAfter) continue;  // WIDTH tables and the like are not needed
    if (section == Section::kHeader) {
      if (cursor.Consume("CHARMAP") && (cursor.AtEnd() || IsBlank(cursor.Peek()))) {
        section = Section::kCharmap;
        continue;
      }
      if (!cursor.Symbol(&name)) {
        error(line_number, "expected a header line such as '<code_set_name> name' or 'CHARMAP'");
        continue;
      }
      if (UcsOfSymbol(name)) {
        // EBCDIC-PT and MAC-CENTRALEUROPE start their characters without the CHARMAP line.
        diagnostics.Warning({path, line_number},
                            "a charmap without its CHARMAP line is taken to start at its first character");
        section = Section::kCharmap;
        implicit_start = true;
        // The name has already been consumed from this line, so the cursor is rebuilt and the line
        // is read again below as the first mapping.
        cursor = LineCursor(line, escape, escape_set ? '\0' : '\\');
        cursor.SkipBlanks();
      }
    }
    if (section == Section::kHeader) {
      cursor.SkipBlanks();
      std::string_view value = cursor.Rest();
      while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
      // A new comment or escape character applies from the next line on, where the mark and the
      // cursor are built afresh.
      if (name == "comment_char" || name == "escape_char") {
        if (value.size() != 1) {
          error(line_number, "expected a single character after <" + name + ">");
        } else {
          (name == "comment_char" ? comment : escape) = value[0];
          (name == "comment_char" ? comment_set : escape_set) = true;
        }
      } else if (name == "code_set_name") {
        code_set_name_ = std::string(value);
      } else if (name == "mb_cur_max") {
        int n = 0;
        bool digits = !value.empty();
        for (char c : value) {
          // Stopping once n exceeds 16 keeps a long run of digits from overflowing: "200" reaches
          // 20 and is refused at its third digit, while "17" is refused by the range test below.
          if (c < '0' || c > '9' || n > kMaxCharBytes) digits = false;
          if (digits) n = n * 10 + (c - '0');
        }
        if (!digits || n < 1 || n > kMaxCharBytes) {
          error(line_number, "expected a number from 1 to " + std::to_string(kMaxCharBytes) + " after <mb_cur_max>");
        } else {
          mb_cur_max_ = n;
        }
      }
      // Header names other than those handled above are passed over silently.
      continue;
    }

    if (cursor.Consume("END")) {
      cursor.SkipBlanks();
      if (cursor.Consume("CHARMAP")) {
        section = Section::kAfter;
        ended = true;
        continue;
      }
      error(line_number, "expected 'END CHARMAP'");
      continue;
    }
    if (!cursor.Symbol(&name)) {
      error(line_number, "expected a character name such as <U0041>");
      continue;
    }
    if (cursor.Peek() == '<') {
      diagnostics.Warning({path, line_number},
                          "a charmap entry for a sequence of characters is not supported, left out");
      continue;
    }
    // The longer spelling is tried first; if ".." were taken from "...", a dot would be left where
    // the last name must begin.
    bool range = cursor.Consume("...") || cursor.Consume("..");
    if (range && !cursor.Symbol(&last_name)) {
      error(line_number, "expected the last character name of the range after '..'");
      continue;
    }
    cursor.SkipBlanks();
    if (!cursor.Bytes(&bytes)) {
      error(line_number,
            "expected the bytes of <" + name + "> such as /x41 (at most " + std::to_string(kMaxCharBytes) + ")");
      continue;
    }
    std::optional<char32_t> first = UcsOfSymbol(name);
    if (!range) {
      if (!first) {
        // A symbolic name stands for the character its line names after the bytes, if any.
        cursor.SkipBlanks();
        if (cursor.Symbol(&ucs_name)) first = UcsOfSymbol(ucs_name);
        if (!first) {
          diagnostics.Warning({path, line_number},
                              "a character name without a <Uxxxx> character is not supported, left out");
          continue;
        }
        symbols_.emplace(name, *first);
      }
      // emplace_hint leaves an existing key alone, which is how the first mapping wins. The hint
      // at the end makes insertion cheap when keys arrive in ascending order; other orders still
      // work.
      if (!irreversible) bytes_of_.emplace_hint(bytes_of_.end(), *first, bytes);
      character_of_.emplace_hint(character_of_.end(), bytes, *first);
      continue;
    }
    std::optional<char32_t> last = UcsOfSymbol(last_name);
    if (!first || !last) {
      diagnostics.Warning({path, line_number},
                          "a range of character names that are not <Uxxxx> is not supported, left out");
      continue;
    }
    if (*last < *first) {
      error(line_number, "the range <" + name + ">..<" + last_name + "> runs backwards");
      continue;
    }
    // <U0041>..<U0043> /x41 stores 0x41, 0x42 and 0x43. The test for the last character comes
    // before the increment, so a range may end exactly on 0xFF.
    for (char32_t c = *first;; ++c) {
      if (!irreversible) bytes_of_.emplace_hint(bytes_of_.end(), c, bytes);
      character_of_.emplace_hint(character_of_.end(), bytes, c);
      if (c == *last) break;
      if (!Increment(&bytes)) {
        error(line_number, "the bytes of the range <" + name + ">..<" + last_name + "> run past the largest value");
        break;
      }
    }
  }
  // A missing end is reported only when nothing else went wrong, since stopping early on too many
  // errors also leaves ended false. A file that began without its CHARMAP line need not have an
  // end line either.
  if (!ended && !implicit_start && diagnostics.error_count() == errors_before) {
    error(0, section == Section::kHeader ? "the file has no CHARMAP section" : "expected 'END CHARMAP'");
  }
  if (code_set_name_.empty()) {
    std::string base = std::filesystem::path(path).filename().string();
    // IBM850.gz gives the name IBM850.
    if (base.size() > 3 && base.compare(base.size() - 3, 3, ".gz") == 0) base.resize(base.size() - 3);
    code_set_name_ = base;
  }
  return diagnostics.error_count() == errors_before;
}

std::optional<std::string> Charmap::BytesOf(char32_t character) const {
  auto it = bytes_of_.find(character);
  if (it == bytes_of_.end()) return std::nullopt;
  return it->second;
}

std::optional<char32_t> Charmap::CharacterOf(const std::string& bytes) const {
  auto it = character_of_.find(bytes);
  if (it == character_of_.end()) return std::nullopt;
  return it->second;
}

std::optional<char32_t> Charmap::CharacterOfSymbol(const std::string& symbol) const {
  // A <Uxxxx> name already tells its character, so it only has to be in the code set. A character
  // that occurs solely in irreversible mappings has no entry in bytes_of_ and gives none.
  if (std::optional<char32_t> ucs = UcsOfSymbol(symbol)) {
    if (bytes_of_.count(*ucs) != 0) return ucs;
    return std::nullopt;
  }
  auto it = symbols_.find(symbol);
  if (it == symbols_.end()) return std::nullopt;
  return it->second;
}

}  // namespace qxw32::localedef
