// LC_CTYPE: the class lists and the translations of a source, laid out as the library reads
// them. The eight classes the library itself tests (space, digit, lower, upper, xdigit, cntrl,
// punct, blank) come first, so that their positions give them the library's own bits; "alpha"
// sits where the position's value brings the case bits along and "graph" where it brings
// alpha, digit, punct and the case bits, so that a test with either value matches what POSIX
// puts into those classes.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "tools/localedef/category_compilers.h"
#include "tools/localedef/ctype_lists.h"

namespace qxw32::localedef {
namespace {

using Kind = Token::Kind;

// Positions 0..10; "graph" follows the first named class (position 12) or, without named
// classes, takes position 11.
constexpr const char* kLeadingClasses[] = {"space", "digit", "lower", "upper", "xdigit", "cntrl",
                                           "punct", "blank", "print", "alnum", "alpha"};
constexpr const char* kGraph = "graph";
// Named classes take position 11 and positions 13..19 (bits 24..30); position 20 would get the
// reserved bit, which class tests ignore, and later positions wrap round onto the bits above.
constexpr size_t kMaxNamedClasses = 8;
constexpr size_t kMaxTranslations = 8;
constexpr size_t kMaxNameLength = 15;
constexpr size_t kMaxClassPages = 62;

bool IsStandardClass(const std::string& name) {
  if (name == kGraph) return true;
  return std::find_if(std::begin(kLeadingClasses), std::end(kLeadingClasses),
                      [&](const char* c) { return name == c; }) != std::end(kLeadingClasses);
}

class CtypeBuilder {
 public:
  CtypeBuilder(const TargetCharset& target, const LocaleScripts& scripts, Diagnostics& diagnostics)
      : index_(target), scripts_(scripts), diagnostics_(diagnostics), translation_order_{"toupper", "tolower"} {
    for (const char* name : kLeadingClasses) classes_[name] = CodeSet();
    classes_[kGraph] = CodeSet();
    translations_["toupper"];
    translations_["tolower"];
  }

  bool Add(const Statement& statement);
  void AddAsciiDefaults();
  void Finish(const SourcePosition& at, writer::CtypePlan* out);

 private:
  bool AddClassList(const Statement& statement, const std::string& name, size_t first);
  bool AddPairs(const Statement& statement, const std::string& name, size_t first);
  bool DeclareNames(const Statement& statement, bool classes);
  void DeclareClass(const SourcePosition& at, const std::string& name);
  void DeclareTranslation(const SourcePosition& at, const std::string& name);
  std::optional<std::string> NameOperand(const Statement& statement, const std::string& keyword);
  void ApplyPosixInclusions();
  std::vector<std::string> ClassOrder() const;
  void KeepClassPages(const SourcePosition& at, writer::CtypePlan* out);

  TargetIndex index_;
  const LocaleScripts& scripts_;
  Diagnostics& diagnostics_;
  std::map<std::string, CodeSet> classes_;
  std::vector<std::string> named_classes_;
  std::vector<std::string> translation_order_;
  std::map<std::string, std::map<uint16_t, uint16_t>> translations_;
  // Declared but not kept (too many, or a name too long): their lists are still checked.
  std::set<std::string> left_out_;
};

void CtypeBuilder::DeclareClass(const SourcePosition& at, const std::string& name) {
  if (classes_.count(name) != 0 || left_out_.count(name) != 0) return;
  if (name.empty() || name.size() > kMaxNameLength) {
    diagnostics_.Warning(at, "LC_CTYPE: the class name '" + name + "' is not 1 to 15 characters long, left out");
    left_out_.insert(name);
  } else if (named_classes_.size() >= kMaxNamedClasses) {
    diagnostics_.Warning(at, "LC_CTYPE: class '" + name + "' left out: a locale holds at most " +
                                 std::to_string(kMaxNamedClasses) + " named classes");
    left_out_.insert(name);
  } else {
    named_classes_.push_back(name);
    classes_[name] = CodeSet();
  }
}

void CtypeBuilder::DeclareTranslation(const SourcePosition& at, const std::string& name) {
  if (translations_.count(name) != 0 || left_out_.count(name) != 0) return;
  if (name.empty() || name.size() > kMaxNameLength) {
    diagnostics_.Warning(at, "LC_CTYPE: the map name '" + name + "' is not 1 to 15 characters long, left out");
    left_out_.insert(name);
  } else if (translation_order_.size() >= kMaxTranslations) {
    diagnostics_.Warning(at, "LC_CTYPE: map '" + name + "' left out: a locale holds at most " +
                                 std::to_string(kMaxTranslations) + " translations");
    left_out_.insert(name);
  } else {
    translation_order_.push_back(name);
    translations_[name];
  }
}

// The name after `class` or `map`, followed by ';' before the list.
std::optional<std::string> CtypeBuilder::NameOperand(const Statement& statement, const std::string& keyword) {
  const auto& tokens = statement.tokens;
  bool named = tokens.size() >= 2 && (tokens[1].kind == Kind::kString || tokens[1].kind == Kind::kWord);
  if (!named || (tokens.size() > 2 && tokens[2].kind != Kind::kSemicolon)) {
    diagnostics_.Error(statement.at, "expected a name and ';' after '" + keyword + "'");
    return std::nullopt;
  }
  return tokens[1].text;
}

bool CtypeBuilder::DeclareNames(const Statement& statement, bool classes) {
  const auto& tokens = statement.tokens;
  for (size_t i = 1; i < tokens.size(); i += 2) {
    bool name = tokens[i].kind == Kind::kWord || tokens[i].kind == Kind::kString;
    bool separated = i + 1 >= tokens.size() || tokens[i + 1].kind == Kind::kSemicolon;
    if (!name || !separated) {
      diagnostics_.Error(statement.at, std::string("expected names separated by ';' after '") +
                                           (classes ? "charclass" : "charconv") + "'");
      return false;
    }
    if (classes) {
      DeclareClass(statement.at, tokens[i].text);
    } else {
      DeclareTranslation(statement.at, tokens[i].text);
    }
  }
  return true;
}

bool CtypeBuilder::AddClassList(const Statement& statement, const std::string& name, size_t first) {
  DeclareClass(statement.at, name);
  auto it = classes_.find(name);
  if (it != classes_.end()) return ReadCharacterList(statement, first, index_, name, diagnostics_, &it->second);
  CodeSet ignored;
  return ReadCharacterList(statement, first, index_, name, diagnostics_, &ignored);
}

bool CtypeBuilder::AddPairs(const Statement& statement, const std::string& name, size_t first) {
  DeclareTranslation(statement.at, name);
  auto it = translations_.find(name);
  if (it != translations_.end()) return ReadPairList(statement, first, index_, name, diagnostics_, &it->second);
  std::map<uint16_t, uint16_t> ignored;
  return ReadPairList(statement, first, index_, name, diagnostics_, &ignored);
}

bool CtypeBuilder::Add(const Statement& statement) {
  if (statement.tokens.empty()) return true;
  const Token& head = statement.tokens[0];
  const std::string& keyword = head.text;
  if (head.kind != Kind::kWord) {
    std::string found = head.kind == Kind::kSymbol ? "<" + head.text + ">" : "'" + head.text + "'";
    diagnostics_.Error(statement.at, "expected a keyword of LC_CTYPE, not " + found);
    return false;
  }
  if (IsStandardClass(keyword)) return AddClassList(statement, keyword, 1);
  if (keyword == "toupper" || keyword == "tolower") return AddPairs(statement, keyword, 1);
  if (keyword == "class" || keyword == "map") {
    std::optional<std::string> name = NameOperand(statement, keyword);
    if (!name) return false;
    return keyword == "class" ? AddClassList(statement, *name, 3) : AddPairs(statement, *name, 3);
  }
  if (keyword == "charclass") return DeclareNames(statement, true);
  if (keyword == "charconv") return DeclareNames(statement, false);
  bool declared_class = classes_.count(keyword) != 0;
  bool declared_map = translations_.count(keyword) != 0;
  if (left_out_.count(keyword) != 0) {
    CodeSet ignored_codes;
    std::map<uint16_t, uint16_t> ignored_pairs;
    bool pairs = statement.tokens.size() > 1 && statement.tokens[1].kind == Kind::kOpenParen;
    return pairs ? ReadPairList(statement, 1, index_, keyword, diagnostics_, &ignored_pairs)
                 : ReadCharacterList(statement, 1, index_, keyword, diagnostics_, &ignored_codes);
  }
  if (declared_class) return AddClassList(statement, keyword, 1);
  if (declared_map) return AddPairs(statement, keyword, 1);
  diagnostics_.Warning(statement.at, "LC_CTYPE: '" + keyword + "' is not supported, left out");
  return true;
}

// What POSIX makes every locale's classes hold whatever the source lists.
void CtypeBuilder::ApplyPosixInclusions() {
  auto include = [this](const char* into, std::initializer_list<const char*> from) {
    for (const char* name : from) classes_[into].AddAll(classes_[name]);
  };
  include("alpha", {"upper", "lower"});
  include("xdigit", {"digit"});
  include("space", {"blank"});
  include("alnum", {"alpha", "digit"});
  include("graph", {"alnum", "punct", "xdigit"});
  include("print", {"graph"});
}

// The classes of the POSIX locale for a source that gives none.
void CtypeBuilder::AddAsciiDefaults() {
  const TargetCharset& target = index_.target();
  auto mark = [&](const char* name, char32_t first, char32_t last) {
    index_.ForEachInRange(first, last, 1, [&](uint16_t code) { classes_[name].Add(code); });
  };
  mark("upper", 'A', 'Z');
  mark("lower", 'a', 'z');
  mark("digit", '0', '9');
  mark("xdigit", 'A', 'F');
  mark("xdigit", 'a', 'f');
  mark("space", '\t', '\r');
  mark("space", ' ', ' ');
  mark("blank", '\t', '\t');
  mark("blank", ' ', ' ');
  mark("cntrl", 0, 0x1F);
  mark("cntrl", 0x7F, 0x7F);
  mark("print", ' ', '~');
  for (char32_t c = '!'; c <= '~'; ++c) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum) mark("punct", c, c);
  }
  for (char32_t c = 'a'; c <= 'z'; ++c) {
    std::optional<uint16_t> lower = target.CodeOf(c);
    std::optional<uint16_t> upper = target.CodeOf(c - 'a' + 'A');
    if (!lower || !upper) continue;
    translations_["toupper"][*lower] = *upper;
    translations_["tolower"][*upper] = *lower;
  }
}

std::vector<std::string> CtypeBuilder::ClassOrder() const {
  std::vector<std::string> order(std::begin(kLeadingClasses), std::end(kLeadingClasses));
  if (named_classes_.empty()) {
    order.push_back(kGraph);
  } else {
    order.push_back(named_classes_[0]);
    order.push_back(kGraph);
    order.insert(order.end(), named_classes_.begin() + 1, named_classes_.end());
  }
  return order;
}

// The bit a class gives its own characters: the value of its position without the bits that
// value borrows from other classes.
uint32_t OwnBit(int position) {
  uint32_t value = ClassValueForPosition(position);
  uint32_t bit = 1;
  while (value >>= 1) bit <<= 1;
  return bit;
}

std::string CodeText(uint16_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", code);
  return text;
}

// A class table holds 62 pages: the pages of the locale's own text are kept first (ASCII and
// its punctuation, then the letters of its language, then what it writes less often), then
// the lowest others; the rest are named in a warning.
void CtypeBuilder::KeepClassPages(const SourcePosition& at, writer::CtypePlan* out) {
  std::map<uint16_t, ScriptRank> pages;  // the page's most important character
  const TargetCharset& target = index_.target();
  for (const auto& [code, value] : out->class_values) {
    auto [it, added] = pages.emplace(static_cast<uint16_t>(code >> 8), ScriptRank::kForeign);
    std::optional<char32_t> c = target.CharacterOf(code);
    if (c) it->second = std::min(it->second, scripts_.Rank(*c));
  }
  if (pages.size() <= kMaxClassPages) return;
  // Double-byte code pages keep their national standard's characters in lead bytes from 0xA1
  // on (KS X 1001, GB 2312, Big5) and their later extensions below it (UHC, GBK), which hold
  // the rarer syllables and ideographs.
  const bool multibyte = target.variant() == Variant::kMulti;
  auto extension = [multibyte](uint16_t page) { return multibyte && page >= 0x80 && page < 0xA1; };
  std::vector<std::pair<uint16_t, ScriptRank>> ranked(pages.begin(), pages.end());
  std::stable_sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second < b.second;
    return extension(a.first) < extension(b.first);
  });
  std::set<uint16_t> dropped;
  for (size_t i = kMaxClassPages; i < ranked.size(); ++i) dropped.insert(ranked[i].first);
  size_t characters = 0;
  for (auto it = out->class_values.begin(); it != out->class_values.end();) {
    if (dropped.count(static_cast<uint16_t>(it->first >> 8)) != 0) {
      it = out->class_values.erase(it);
      ++characters;
    } else {
      ++it;
    }
  }
  diagnostics_.Warning(at, "LC_CTYPE: the classes of " + std::to_string(characters) + " characters in " +
                               std::to_string(dropped.size()) + " pages (the first: " +
                               CodeText(static_cast<uint16_t>(*dropped.begin() << 8)) +
                               ") are left out: a class table holds at most 62 pages, and those of the "
                               "locale's own scripts are kept first");
}

void CtypeBuilder::Finish(const SourcePosition& at, writer::CtypePlan* out) {
  ApplyPosixInclusions();
  out->class_names = ClassOrder();
  for (size_t position = 0; position < out->class_names.size(); ++position) {
    uint32_t bit = OwnBit(static_cast<int>(position));
    classes_[out->class_names[position]].ForEach([&](uint16_t code) { out->class_values[code] |= bit; });
  }
  if (index_.target().variant() != Variant::kNarrow) KeepClassPages(at, out);
  for (const std::string& name : translation_order_) {
    writer::TranslationPlan translation;
    translation.name = name;
    for (const auto& [from, to] : translations_[name]) {
      if (from != to) translation.entries[from] = to;
    }
    out->translations.push_back(std::move(translation));
  }
}

}  // namespace

bool CompileCtype(const CategorySource& source, const TargetCharset& target, const LocaleScripts& scripts,
                  Diagnostics& diagnostics, writer::CtypePlan* out) {
  *out = writer::CtypePlan{};
  CtypeBuilder builder(target, scripts, diagnostics);
  bool ok = true;
  for (const Statement& statement : source.statements) ok = builder.Add(statement) && ok;
  if (source.statements.empty()) builder.AddAsciiDefaults();
  builder.Finish(source.at, out);
  return ok;
}

}  // namespace qxw32::localedef
