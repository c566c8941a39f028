/*
 * Turns the tokens of a statement into characters, text and integers for the category compilers.
 * ForEachOperand checks the semicolons between operands, so StringOperands and IntegerOperands
 * judge single tokens; TextOf then builds each string, looking symbols up through
 * CharacterOfSymbol. A bad value is reported to the Diagnostics and left out, so a result may be
 * incomplete: a caller that needs the whole list must compare the error count before and after.
 */
#include "tools/localedef/source_values.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qxw32::localedef {
namespace {

const char* KindName(Token::Kind kind) {
  switch (kind) {
    case Token::Kind::kWord:
      return "a word";
    case Token::Kind::kSymbol:
      return "a symbol";
    case Token::Kind::kString:
      return "a string";
    case Token::Kind::kSemicolon:
      return "';'";
    case Token::Kind::kComma:
      return "','";
    case Token::Kind::kEllipsis:
      return "an ellipsis";
    case Token::Kind::kOpenParen:
      return "'('";
    case Token::Kind::kCloseParen:
      return "')'";
  }
  return "a token";
}

std::string Described(const Token& token) {
  std::string text = KindName(token.kind);
  if (token.kind == Token::Kind::kWord) text += " '" + token.text + "'";
  if (token.kind == Token::Kind::kSymbol) text += " <" + token.text + ">";
  return text;
}

// Walks tokens[1..] as operands separated by single semicolons, calling take for each operand
// token; reports a missing or doubled separator once.
template <class Take>
void ForEachOperand(const Statement& statement, Diagnostics& diagnostics, Take take) {
  const std::string keyword = statement.tokens.empty() ? std::string() : statement.tokens[0].text;
  bool want_operand = true;
  for (size_t i = 1; i < statement.tokens.size(); ++i) {
    const Token& token = statement.tokens[i];
    bool separator = token.kind == Token::Kind::kSemicolon;
    // At each step either an operand or a separator is due. "a;;b" fails at the second ';', where
    // separator and want_operand are both true; "a b" fails at b, where both are false. Operands
    // before the fault have already been passed to take.
    if (separator == want_operand) {
      diagnostics.Error(statement.at, separator ? "expected an operand of '" + keyword + "' before ';'"
                                                : "expected ';' between the operands of '" + keyword + "'");
      return;
    }
    want_operand = separator;
    if (!separator) take(token);
  }
  // A list ending in ';' still waits for an operand. A keyword without operands waits too, but the
  // size test lets it pass: the caller gets an empty list and no error.
  if (want_operand && statement.tokens.size() > 1) {
    diagnostics.Error(statement.at, "expected an operand of '" + keyword + "' after ';'");
  }
}

}  // namespace

std::optional<char32_t> CharacterOfSymbol(const std::string& symbol, const Charmap& charmap) {
  if (std::optional<char32_t> ucs = UcsOfSymbol(symbol)) return ucs;
  return charmap.CharacterOfSymbol(symbol);
}

std::u32string TextOf(const Token& string_token, const Charmap& charmap, const SourcePosition& at,
                      Diagnostics& diagnostics) {
  std::u32string text;
  // A lone symbol counts as a text of one character, or as empty text after the error when it
  // names none.
  if (string_token.kind == Token::Kind::kSymbol) {
    if (std::optional<char32_t> c = CharacterOfSymbol(string_token.text, charmap)) {
      text.push_back(*c);
    } else {
      diagnostics.Error(at, "<" + string_token.text + "> names no character");
    }
    return text;
  }
  if (string_token.kind != Token::Kind::kString) {
    diagnostics.Error(at, "expected a string, not " + Described(string_token));
    return text;
  }
  for (const StringElement& element : string_token.elements) {
    if (!element.is_symbol) {
      text.push_back(element.character);
    } else if (std::optional<char32_t> c = CharacterOfSymbol(element.symbol, charmap)) {
      text.push_back(*c);
    } else {
      diagnostics.Error(at, "<" + element.symbol + "> names no character");
    }
  }
  return text;
}

std::vector<std::u32string> StringOperands(const Statement& statement, const Charmap& charmap,
                                           Diagnostics& diagnostics) {
  std::vector<std::u32string> strings;
  ForEachOperand(statement, diagnostics, [&](const Token& token) {
    // Stricter than TextOf, which would accept a symbol token here and return its character.
    if (token.kind != Token::Kind::kString) {
      diagnostics.Error(statement.at,
                        "expected a string as operand of '" + statement.tokens[0].text + "', not " + Described(token));
      return;
    }
    strings.push_back(TextOf(token, charmap, statement.at, diagnostics));
  });
  return strings;
}

std::vector<long> IntegerOperands(const Statement& statement, Diagnostics& diagnostics) {
  std::vector<long> integers;
  ForEachOperand(statement, diagnostics, [&](const Token& token) {
    bool good = token.kind == Token::Kind::kWord && !token.text.empty();
    long value = 0;
    if (good) {
      const char* begin = token.text.c_str();
      char* end = nullptr;
      // strtol reports overflow through errno but does not reset it on success, so a value left
      // from an earlier call would reject a good number.
      errno = 0;
      value = std::strtol(begin, &end, 10);
      // strtol would also take leading blanks and "0x"; a word has neither, but only digits
      // with an optional sign are a number here.
      good = errno == 0 && *end == '\0' && (begin[0] == '-' || begin[0] == '+' || (begin[0] >= '0' && begin[0] <= '9'));
    }
    if (!good) {
      diagnostics.Error(statement.at, "expected an integer as operand of '" + statement.tokens[0].text + "', not " +
                                          Described(token));
      return;
    }
    integers.push_back(value);
  });
  return integers;
}

std::string SymbolName(char32_t character) {
  char text[16];
  // At least four digits up to U+FFFF, eight above: 0xE4 gives "<U00E4>", 0x1F600 gives
  // "<U0001F600>". The longest form takes 11 characters and the terminator, which fits the 16 of
  // text.
  std::snprintf(text, sizeof(text), character > 0xFFFF ? "<U%08X>" : "<U%04X>", static_cast<unsigned>(character));
  return text;
}

}  // namespace qxw32::localedef
