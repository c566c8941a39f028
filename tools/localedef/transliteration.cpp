#include "tools/localedef/transliteration.h"

#include "tools/localedef/source_values.h"

namespace qxw32::localedef {

TransliterationTable ReadTransliterations(const CategorySource& ctype, const Charmap& charmap) {
  using Kind = Token::Kind;
  // Symbols the charmap cannot name make an entry or a replacement unusable, nothing worse.
  Diagnostics ignored;
  auto text_of = [&](const Token& token, const SourcePosition& at) -> std::u32string {
    if (token.kind == Kind::kSymbol) {
      std::optional<char32_t> c = CharacterOfSymbol(token.text, charmap);
      return c ? std::u32string(1, *c) : std::u32string();
    }
    if (token.kind != Kind::kString) return {};
    size_t errors = ignored.error_count();
    std::u32string text = TextOf(token, charmap, at, ignored);
    return ignored.error_count() == errors ? text : std::u32string();
  };
  TransliterationTable table;
  for (const Statement& statement : ctype.translit) {
    const std::vector<Token>& tokens = statement.tokens;
    // Keywords (default_missing, translit_ignore) say nothing about one character.
    if (tokens.size() < 2 || tokens[0].kind == Kind::kWord) continue;
    std::u32string from = text_of(tokens[0], statement.at);
    if (from.size() != 1 || table.count(from[0]) != 0) continue;
    std::vector<std::u32string> replacements;
    for (size_t i = 1; i < tokens.size(); ++i) {
      if (tokens[i].kind == Kind::kSemicolon) continue;
      std::u32string to = text_of(tokens[i], statement.at);
      // An empty string is a replacement too: combining marks are written as nothing.
      if (!to.empty() || (tokens[i].kind == Kind::kString && tokens[i].elements.empty())) {
        replacements.push_back(std::move(to));
      }
    }
    if (!replacements.empty()) table.emplace(from[0], std::move(replacements));
  }
  return table;
}

}  // namespace qxw32::localedef
