// Values of statements as the category compilers need them: characters and text from symbols
// and strings, integers from words, each reporting what was expected at the statement's line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/localedef/charmap.h"
#include "tools/localedef/diagnostics.h"
#include "tools/localedef/source_model.h"

namespace qxw32::localedef {

// The character a symbol or one-character string stands for: <Uxxxx> names, then the charmap's
// own names. None (and nothing reported) when the symbol names no character.
std::optional<char32_t> CharacterOfSymbol(const std::string& symbol, const Charmap& charmap);

// The text of a string token, symbols resolved to characters. A symbol that names no
// character is reported as an error and left out.
std::u32string TextOf(const Token& string_token, const Charmap& charmap, const SourcePosition& at,
                      Diagnostics& diagnostics);

// The strings of a statement's operands (tokens[1..], separated by semicolons), e.g. the
// seven names of `day`; a token that is not a string is reported.
std::vector<std::u32string> StringOperands(const Statement& statement, const Charmap& charmap,
                                           Diagnostics& diagnostics);

// The integer operands of a statement (tokens[1..], separated by semicolons), e.g. grouping
// "3;3" or "-1"; a token that is not an integer is reported.
std::vector<long> IntegerOperands(const Statement& statement, Diagnostics& diagnostics);

// The text of a character for messages: "<U00E4>".
std::string SymbolName(char32_t character);

}  // namespace qxw32::localedef
