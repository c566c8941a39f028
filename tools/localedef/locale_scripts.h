// The scripts a locale writes its language in. Where a library table cannot hold every
// character of a Unicode charmap (15-bit weights, 62 class pages), what the locale's own text
// uses is kept whole and what it never writes gives way.
#pragma once

#include <string>
#include <utility>

#include "tools/localedef/source_model.h"

namespace qxw32::localedef {

// How much a character matters to a locale, most first.
enum class ScriptRank : int {
  kBase = 0,       // what every text of the language holds: ASCII, Latin-1, its punctuation
  kLetters = 1,    // the letters of its language: Hangul for Korean, kana and Han for Japanese
  kSecondary = 2,  // written too, less often: Hanja in Korean, rare Han extensions
  kForeign = 3,
};

class LocaleScripts {
 public:
  // A language of Latin letters: "en", or empty when the language is not known.
  LocaleScripts() = default;
  explicit LocaleScripts(std::string language) : language_(std::move(language)), family_(FamilyOf(language_)) {}
  // The language of LC_ADDRESS's lang_ab, else the source's name up to its '_' ("ko_KR").
  static LocaleScripts Of(const LocaleSource& source);

  const std::string& language() const { return language_; }
  // Languages of one family rank every character alike ("cyrillic" for ru, uk, bg, ...); the
  // Latin languages and those not known are of the family "".
  const std::string& family() const { return family_; }
  ScriptRank Rank(char32_t c) const;
  bool Own(char32_t c) const { return Rank(c) != ScriptRank::kForeign; }

 private:
  static std::string FamilyOf(const std::string& language);

  std::string language_;
  std::string family_;
};

}  // namespace qxw32::localedef
