// A locale source as the compiler sees it once it is read: per category, the statements in
// source order, with `copy` and `include` already replaced by the statements they name, and
// the lines of its transliteration blocks apart. The category compilers give the statements their meaning.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/localedef/diagnostics.h"

namespace qxw32::localedef {

// One item of a string token: a symbol such as <U00E4> or <MIN>, or a character written as
// itself (after escapes: /x41, /d65, /065 and the escape character followed by a character).
struct StringElement {
  bool is_symbol = false;
  std::string symbol;   // without the angle brackets
  char32_t character = 0;
};

struct Token {
  enum class Kind {
    kWord,       // a bare word: keywords, IGNORE, numbers such as -1 or 3
    kSymbol,     // <name>; text holds the name without the angle brackets
    kString,     // "..."; elements hold its items, text the raw contents
    kSemicolon,
    kComma,
    kEllipsis,   // .. or ... (and ..(n).. with step n)
    kOpenParen,
    kCloseParen,
  };
  Kind kind = Kind::kWord;
  std::string text;
  std::vector<StringElement> elements;  // kString only
  int step = 1;                         // kEllipsis only
};

// One logical line (continuations joined); tokens[0] is the keyword or the first symbol.
struct Statement {
  SourcePosition at;
  std::vector<Token> tokens;
};

struct CategorySource {
  std::string name;  // "LC_CTYPE", "LC_COLLATE", ...
  SourcePosition at;
  std::vector<Statement> statements;
  // LC_CTYPE: the transliteration table, the source's own entries before those of the tables
  // it includes and the sources it copies.
  std::vector<Statement> translit;
};

struct LocaleSource {
  std::string path;
  std::map<std::string, CategorySource> categories;  // by name

  const CategorySource* Find(std::string_view name) const {
    auto it = categories.find(std::string(name));
    return it != categories.end() ? &it->second : nullptr;
  }
};

// The code point a symbol name stands for when it is a <Uxxxx> or <Uxxxxxxxx> name.
std::optional<char32_t> UcsOfSymbol(std::string_view symbol);

}  // namespace qxw32::localedef
