// A character map in the POSIX charmap format (plain or gzip-compressed, as the machine's
// charmaps are shipped): which byte sequence stands for each character of the code set.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/localedef/diagnostics.h"

namespace qxw32::localedef {

class Charmap {
 public:
  // path may name a file, or a charmap of the machine by name ("IBM850", "CP1252"), looked up
  // as <dir>/<name> and <dir>/<name>.gz in /usr/share/i18n/charmaps. False, with the reason in
  // diagnostics, when the file cannot be read or is malformed.
  bool Load(const std::string& path_or_name, Diagnostics& diagnostics);

  const std::string& code_set_name() const { return code_set_name_; }
  int mb_cur_max() const { return mb_cur_max_; }

  // The bytes of a character; none when the code set lacks it.
  std::optional<std::string> BytesOf(char32_t character) const;
  // The character of a byte sequence; none when no character has those bytes.
  std::optional<char32_t> CharacterOf(const std::string& bytes) const;
  // The character a symbol of the charmap stands for: <Uxxxx> names and the charmap's own
  // symbolic names (<a>, <space>, ...).
  std::optional<char32_t> CharacterOfSymbol(const std::string& symbol) const;

  // Every character with its bytes, by character. Where several byte sequences map the same
  // character, the first in the file is kept.
  const std::map<char32_t, std::string>& characters() const { return bytes_of_; }
  // Every byte sequence with its character, by bytes: the sequences of characters() and those
  // that only read as a character (marked %IRREVERSIBLE% in the file). Where several
  // characters have the same bytes, the first in the file is kept.
  const std::map<std::string, char32_t>& byte_sequences() const { return character_of_; }

 private:
  std::string code_set_name_;
  int mb_cur_max_ = 1;
  std::map<char32_t, std::string> bytes_of_;
  std::map<std::string, char32_t> character_of_;
  std::map<std::string, char32_t> symbols_;
};

}  // namespace qxw32::localedef
