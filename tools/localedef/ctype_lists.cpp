/*
 * Parses the operand tokens of class and translation statements from left to right and stores the
 * results as target codes. Both list readers take their characters from ReadCharacter, which
 * separates malformed syntax, an error that ends the list, from a symbol that names no character,
 * a warning that skips the item. Ranges are resolved through TargetIndex, whose sorted pairs must
 * be complete before any lookup. Results are written as each item is read, so a list that fails
 * midway leaves its earlier items in the output.
 */
#include "tools/localedef/ctype_lists.h"

#include <optional>

#include "tools/localedef/source_values.h"

namespace qxw32::localedef {
namespace {

using Kind = Token::Kind;

// A character operand as the list readers see it: malformed, naming no character (warned and
// skipped, as glibc does), or a character.
struct Operand {
  // Stays false when the token is missing or of the wrong kind; the caller then reports the error,
  // since only it knows what was expected there.
  bool ok = false;
  std::optional<char32_t> character;
};

// Accepts a symbol or a string of exactly one element; an empty or longer string is malformed.
Operand ReadCharacter(const Statement& statement, size_t i, const Charmap& charmap, Diagnostics& diagnostics) {
  if (i >= statement.tokens.size()) return {};
  const Token& token = statement.tokens[i];
  std::optional<char32_t> character;
  std::string written;
  if (token.kind == Kind::kSymbol) {
    character = CharacterOfSymbol(token.text, charmap);
    written = "<" + token.text + ">";
  } else if (token.kind == Kind::kString && token.elements.size() == 1) {
    const StringElement& element = token.elements[0];
    // A literal character needs no charmap lookup and so cannot fail to name one.
    if (!element.is_symbol) return {true, element.character};
    character = CharacterOfSymbol(element.symbol, charmap);
    written = "<" + element.symbol + ">";
  } else {
    return {};
  }
  if (!character) diagnostics.Warning(statement.at, "LC_CTYPE: " + written + " names no character, left out");
  return {true, character};
}

// The bounds check lets the readers look ahead past the last token.
bool Is(const Statement& statement, size_t i, Kind kind) {
  return i < statement.tokens.size() && statement.tokens[i].kind == kind;
}

}  // namespace

TargetIndex::TargetIndex(const TargetCharset& target) : target_(target) {
  // The terminator is no character of the target, but it has a class of its own (cntrl).
  by_character_.emplace_back(U'\0', uint16_t{0});
  for (const auto& [code, character] : target.characters()) by_character_.emplace_back(character, code);
  // ForEachInRange searches this vector by binary search, which needs it ordered by character.
  std::sort(by_character_.begin(), by_character_.end());
}

// An empty list is valid and adds nothing.
bool ReadCharacterList(const Statement& statement, size_t first, const TargetIndex& index, const std::string& keyword,
                       Diagnostics& diagnostics, CodeSet* codes) {
  const Charmap& charmap = index.target().charmap();
  size_t i = first;
  while (i < statement.tokens.size()) {
    Operand low = ReadCharacter(statement, i, charmap, diagnostics);
    if (!low.ok) {
      diagnostics.Error(statement.at, "expected a character or a range such as <U0041>..<U005A> in '" + keyword + "'");
      return false;
    }
    ++i;
    // A single character is treated as a range from itself to itself, so both forms share the code
    // below.
    Operand high = low;
    int step = 1;
    if (Is(statement, i, Kind::kEllipsis)) {
      // With step 2, <U0041>..<U0047> covers U+0041, U+0043, U+0045 and U+0047, as far as the
      // target holds them.
      step = statement.tokens[i].step;
      high = ReadCharacter(statement, i + 1, charmap, diagnostics);
      if (!high.ok) {
        diagnostics.Error(statement.at, "expected the character that ends the range in '" + keyword + "'");
        return false;
      }
      i += 2;
      // The order can be checked only when both ends name a character; otherwise the range is
      // skipped below.
      if (low.character && high.character && *high.character < *low.character) {
        diagnostics.Error(statement.at, "the range " + SymbolName(*low.character) + ".." + SymbolName(*high.character) +
                                            " in '" + keyword + "' runs backwards");
        return false;
      }
    }
    if (low.character && high.character) {
      index.ForEachInRange(*low.character, *high.character, step, [codes](uint16_t code) { codes->Add(code); });
    }
    if (i >= statement.tokens.size()) break;
    if (!Is(statement, i, Kind::kSemicolon)) {
      diagnostics.Error(statement.at, "expected ';' between the characters of '" + keyword + "'");
      return false;
    }
    ++i;  // a trailing ';' ends the list as well
  }
  return true;
}

// Each pair takes five tokens: parenthesis, character, comma, character, parenthesis.
bool ReadPairList(const Statement& statement, size_t first, const TargetIndex& index, const std::string& keyword,
                  Diagnostics& diagnostics, std::map<uint16_t, uint16_t>* pairs) {
  const Charmap& charmap = index.target().charmap();
  const TargetCharset& target = index.target();
  size_t i = first;
  while (i < statement.tokens.size()) {
    Operand from;
    Operand to;
    bool well_formed = Is(statement, i, Kind::kOpenParen);
    // Each step runs only if the previous ones matched, so a misplaced token brings the one syntax
    // error and no further warnings about later operands.
    if (well_formed) from = ReadCharacter(statement, i + 1, charmap, diagnostics);
    well_formed = well_formed && from.ok && Is(statement, i + 2, Kind::kComma);
    if (well_formed) to = ReadCharacter(statement, i + 3, charmap, diagnostics);
    well_formed = well_formed && to.ok && Is(statement, i + 4, Kind::kCloseParen);
    if (!well_formed) {
      diagnostics.Error(statement.at, "expected a pair such as (<U0061>,<U0041>) in '" + keyword + "'");
      return false;
    }
    i += 5;
    // A pair with an unnamed side is skipped, but its tokens are already consumed, so reading goes
    // on at the separator.
    if (from.character && to.character) {
      std::optional<uint16_t> from_code = target.CodeOf(*from.character);
      std::optional<uint16_t> to_code = target.CodeOf(*to.character);
      // 0xFFFF in a translation table defers to sequence mappings, so it cannot be a result.
      if (from_code && to_code && *to_code != 0xFFFF) (*pairs)[*from_code] = *to_code;
    }
    if (i >= statement.tokens.size()) break;
    if (!Is(statement, i, Kind::kSemicolon)) {
      diagnostics.Error(statement.at, "expected ';' between the pairs of '" + keyword + "'");
      return false;
    }
    // Stepping over the last ';' ends the loop, so a trailing separator is accepted here too.
    ++i;
  }
  return true;
}

}  // namespace qxw32::localedef
