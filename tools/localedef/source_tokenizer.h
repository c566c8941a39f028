// The lexical layer of locale sources: a file's text becomes logical lines of tokens. The
// `comment_char` and `escape_char` lines are obeyed here, since they change how the rest of
// the file is read; they yield no statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/localedef/source_model.h"

namespace qxw32::localedef {

struct SourceLine {
  Statement statement;
  // Why the line is malformed (the first fault only); empty for a good line. The caller
  // decides whether it matters: lines of a left-out transliteration table may be anything.
  std::string error;
  int error_line = 0;
};

std::vector<SourceLine> TokenizeSource(std::string_view text, const std::string& file);

// The byte a /x41, /d65 or /101 form stands for, read from text[*pos] (just after the escape
// character) and advancing *pos past it: -1, *pos unchanged, when no such form is there; -2
// when its value is above 255.
int ReadByteEscape(std::string_view text, size_t* pos);

}  // namespace qxw32::localedef
