/*
 * Finds the language of a locale source and ranks characters by how much that language needs them.
 * Of takes the language from LC_ADDRESS or else from the source's file name, the constructor turns
 * it into a family through FamilyOf, and Rank tests a code point against fixed ranges, with the
 * family as its only other input.
 */
#include "tools/localedef/locale_scripts.h"

#include <initializer_list>

namespace qxw32::localedef {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

bool In(char32_t c, std::initializer_list<Range> ranges) {
  for (const Range& r : ranges) {
    if (c >= r.first && c <= r.last) return true;
  }
  return false;
}

constexpr std::initializer_list<Range> kHan = {{0x4E00, 0x9FFF}};
constexpr std::initializer_list<Range> kRareHan = {{0x3400, 0x4DBF}, {0xF900, 0xFAFF}};
constexpr std::initializer_list<Range> kHangul = {
    {0x1100, 0x11FF}, {0x3130, 0x318F}, {0xA960, 0xA97F}, {0xAC00, 0xD7FF}};
constexpr std::initializer_list<Range> kKana = {{0x3040, 0x30FF}, {0x31F0, 0x31FF}};
constexpr std::initializer_list<Range> kBopomofo = {{0x3100, 0x312F}, {0x31A0, 0x31BF}};
// CJK symbols and punctuation, full- and halfwidth forms.
constexpr std::initializer_list<Range> kCjkBase = {{0x3000, 0x303F}, {0xFF00, 0xFFEF}};
constexpr std::initializer_list<Range> kLatinLetters = {{0x0100, 0x024F}, {0x1E00, 0x1EFF}};

}  // namespace

// OwnLetters and Rank compare with these exact strings, so a new family also needs a branch in
// OwnLetters, or its non-Latin letters rank as foreign. Any other code, or an empty one, gives the
// empty family.
std::string LocaleScripts::FamilyOf(const std::string& language) {
  if (language == "ja" || language == "ko" || language == "zh" || language == "el" || language == "th") return language;
  if (language == "ru" || language == "uk" || language == "be" || language == "bg" || language == "mk" ||
      language == "sr") {
    return "cyrillic";
  }
  if (language == "he" || language == "iw" || language == "yi") return "hebrew";
  return {};
}

namespace {

// The letters of a family beyond the Latin ones; false for Latin languages and unknown ones.
bool OwnLetters(const std::string& family, char32_t c) {
  if (family == "ko") return In(c, kHangul);
  if (family == "ja") return In(c, kKana) || In(c, kHan);
  if (family == "zh") return In(c, kBopomofo) || In(c, kHan);
  if (family == "el") return In(c, {{0x0370, 0x03FF}, {0x1F00, 0x1FFF}});
  if (family == "cyrillic") return In(c, {{0x0400, 0x052F}});
  if (family == "hebrew") return In(c, {{0x0590, 0x05FF}, {0xFB1D, 0xFB4F}});
  if (family == "th") return In(c, {{0x0E00, 0x0E7F}});
  return false;
}

// Keeps ASCII only: a symbol with no known code point becomes 0 and is dropped like everything
// from 0x80 up, so the result can be empty, and Of then looks further.
std::string Unquoted(const Token& token) {
  std::string text;
  for (const StringElement& element : token.elements) {
    char32_t c = element.character;
    if (element.is_symbol) c = UcsOfSymbol(element.symbol).value_or(0);
    if (c > 0 && c < 0x80) text.push_back(static_cast<char>(c));
  }
  return text;
}

}  // namespace

LocaleScripts LocaleScripts::Of(const LocaleSource& source) {
  if (const CategorySource* address = source.Find("LC_ADDRESS")) {
    for (const Statement& statement : address->statements) {
      const std::vector<Token>& tokens = statement.tokens;
      if (tokens.size() == 2 && tokens[0].text == "lang_ab" && tokens[1].kind == Token::Kind::kString) {
        std::string language = Unquoted(tokens[1]);
        if (!language.empty()) return LocaleScripts(language);
      }
    }
  }
  // Without a slash, find_last_of gives npos and adding 1 wraps to 0, so the whole path is the
  // name. With one, locales/ko_KR becomes ko_KR and then ko.
  std::string name = source.path.substr(source.path.find_last_of('/') + 1);
  return LocaleScripts(name.substr(0, name.find('_')));
}

ScriptRank LocaleScripts::Rank(char32_t c) const {
  if (c < 0x100 || In(c, {{0x2000, 0x206F}, {0x20A0, 0x20CF}})) return ScriptRank::kBase;
  bool cjk = family_ == "ja" || family_ == "ko" || family_ == "zh";
  if (cjk && In(c, kCjkBase)) return ScriptRank::kBase;
  if (OwnLetters(family_, c)) return ScriptRank::kLetters;
  if (!cjk && In(c, kLatinLetters)) return ScriptRank::kLetters;
  // For U+4E00 this gives Korean kSecondary, while OwnLetters has already made it kLetters for ja
  // and zh; a Latin or Cyrillic locale falls through to kForeign.
  if (family_ == "ko" && (In(c, kHan) || In(c, kRareHan))) return ScriptRank::kSecondary;
  if ((family_ == "ja" || family_ == "zh") && In(c, kRareHan)) return ScriptRank::kSecondary;
  return ScriptRank::kForeign;
}

}  // namespace qxw32::localedef
