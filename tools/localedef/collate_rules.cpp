/*
 * Turns the statements of an LC_COLLATE source into CollateRules: entries, sections, their order
 * and their weights. ReadCollateRules runs a RulesReader over the statements in source order;
 * Statement sends keyword lines to Keyword and the others to OrderLine or EllipsisLine, and an
 * entry gets its position in Place. Lookup turns names into entry numbers, and weights are stored
 * as such numbers because ranks are known only once the order is complete. The open section, the
 * reorder anchor and the last character carry over from line to line, so the lines must be handled
 * in sequence.
 */
#include "tools/localedef/collate_rules.h"

#include <cctype>
#include <optional>
#include <span>
#include <utility>

#include "tools/localedef/source_values.h"

namespace qxw32::localedef {
namespace {

using Kind = Token::Kind;
using Tokens = std::span<const Token>;

std::string Angled(const std::string& name) { return "<" + name + ">"; }

// The tokens between semicolons, from first on.
std::vector<Tokens> Fields(const Statement& statement, size_t first) {
  std::vector<Tokens> fields;
  const std::vector<Token>& tokens = statement.tokens;
  if (first >= tokens.size()) return fields;
  size_t start = first;
  // Runs one step past the last token to close the final field. Two semicolons in a row, or one at
  // the end, give an empty field: "<a>;;<b>" yields three, the middle one empty.
  for (size_t i = first; i <= tokens.size(); ++i) {
    if (i == tokens.size() || tokens[i].kind == Kind::kSemicolon) {
      // A field is a view into the statement's tokens, so it is valid only while the statement
      // lives unchanged.
      fields.push_back(Tokens(tokens.data() + start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

// A name ending in hexadecimal digits, split for symbol ranges: "S327F" is ("S", 4) and 0x327F.
struct NumberedName {
  // The text before the digits, then '#' and the digit count, such as "S#4". Names with different
  // digit counts get different keys, so "S009" does not fall into a range of four-digit names.
  std::string key;
  uint32_t number = 0;
};

// Takes the longest run of hexadecimal digits at the end, so the letters a to f count as digits:
// "xea1" gives the key "x#3" and the number 0xEA1.
std::optional<NumberedName> SplitNumber(const std::string& name) {
  size_t start = name.size();
  while (start > 0 && std::isxdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  size_t digits = name.size() - start;
  // More than eight digits would not fit into the 32-bit number.
  if (digits == 0 || digits > 8) return std::nullopt;
  NumberedName numbered;
  numbered.key = name.substr(0, start) + "#" + std::to_string(digits);
  numbered.number = static_cast<uint32_t>(std::stoul(name.substr(start), nullptr, 16));
  return numbered;
}

// Reads one source and fills the CollateRules it is given. It holds only references to the target,
// the diagnostics and the rules, so these must outlive it. Nothing clears its names and ranges, so
// a second source needs a new reader.
class RulesReader {
 public:
  RulesReader(const TargetCharset& target, Diagnostics& diagnostics, CollateRules* rules)
      : target_(target), charmap_(target.charmap()), diagnostics_(diagnostics), rules_(*rules) {}

  bool Read(const CategorySource& source);

 private:
  // Inside the class the plain name Statement means this method, so the type has to be written
  // localedef::Statement.
  void Statement(const localedef::Statement& statement);
  void Keyword(const localedef::Statement& statement, const std::string& word);
  void DeclareSymbol(const localedef::Statement& statement);
  void DeclareElement(const localedef::Statement& statement);
  void DeclareEquivalence(const localedef::Statement& statement);
  void OrderStart(const localedef::Statement& statement);
  void ReorderAfter(const localedef::Statement& statement);
  void Undefined(const localedef::Statement& statement);
  void OrderLine(const localedef::Statement& statement);
  void EllipsisLine(const localedef::Statement& statement);
  void ExpandEllipsis(char32_t up_to);

  int32_t NewEntry(CollateEntry::Kind kind, std::string name);
  int32_t CharacterEntry(char32_t character);
  int32_t Lookup(const std::string& name);
  void Place(int32_t id);
  // The weights of fields[first..]; self is the entry the weights are for (or kWeightOfItself).
  bool ParseWeights(const localedef::Statement& statement, size_t first, int32_t self,
                    std::vector<std::vector<int32_t>>* weights);
  bool ParseWeight(const localedef::Statement& statement, Tokens field, int32_t self, std::vector<int32_t>* weight);
  size_t CurrentLevels() const;
  int32_t CurrentSection() const;
  void Error(const localedef::Statement& statement, const std::string& message) {
    diagnostics_.Error(statement.at, message);
  }

  const TargetCharset& target_;
  const Charmap& charmap_;
  Diagnostics& diagnostics_;
  CollateRules& rules_;
  std::unordered_map<std::string, int32_t> names_;  // collating symbols and elements
  // `collating-symbol <S0009>..<S327F>` declares thousands of names; each becomes an entry
  // when a line first uses it. Keyed by the name without its trailing digits and their count.
  std::unordered_map<std::string, std::vector<std::pair<uint32_t, uint32_t>>> ranges_;

  int32_t section_ = -1;  // the open section, -1 outside order_start … order_end
  SourcePosition section_at_;
  int32_t anchor_ = -1;  // within reorder-after: the entry the next line goes behind
  // Set from reorder-sections-after to reorder-sections-end; keyword, symbol and ellipsis lines in
  // between have no effect.
  bool skipping_sections_ = false;
  std::optional<char32_t> last_character_;  // of the previous order line, for an ellipsis
  // True from an ellipsis line until a character line closes the range or an error ends it.
  bool ellipsis_pending_ = false;
  SourcePosition ellipsis_at_;
  // The weights for the characters the ellipsis will fill in, with kWeightOfItself wherever such a
  // character is its own weight.
  std::vector<std::vector<int32_t>> ellipsis_weights_;
};

// Returns the entry's index, which stays valid as its id because entries are only appended. The
// append can move the vector's storage, so don't hold a reference to an entry across this call or
// one that may reach it, such as Lookup, CharacterEntry or ParseWeights.
int32_t RulesReader::NewEntry(CollateEntry::Kind kind, std::string name) {
  CollateEntry entry;
  entry.kind = kind;
  entry.name = std::move(name);
  rules_.entries.push_back(std::move(entry));
  return static_cast<int32_t>(rules_.entries.size() - 1);
}

// Finds or makes the single entry of a character. A character without a code in the target gets an
// entry too, so that the order can place it and weights can name it, but it is not marked kept
// here and receives no codes.
int32_t RulesReader::CharacterEntry(char32_t character) {
  auto it = rules_.character_ids.find(character);
  if (it != rules_.character_ids.end()) return it->second;
  int32_t id = NewEntry(CollateEntry::Kind::kCharacter, {});
  CollateEntry& entry = rules_.entries[id];
  entry.character = character;
  if (std::optional<uint16_t> code = target_.CodeOf(character)) {
    entry.kept = true;
    entry.codes = {*code};
  }
  rules_.character_ids.emplace(character, id);
  return id;
}

// Tries declared names, then declared ranges, then characters, so a declared name wins over a
// character of the same name. Returns -1 if nothing fits. A lookup can add an entry, for a name in
// a range or a character met for the first time.
int32_t RulesReader::Lookup(const std::string& name) {
  auto it = names_.find(name);
  if (it != names_.end()) return it->second;
  if (!ranges_.empty()) {
    if (std::optional<NumberedName> numbered = SplitNumber(name)) {
      auto range = ranges_.find(numbered->key);
      if (range != ranges_.end()) {
        for (const auto& [low, high] : range->second) {
          if (numbered->number < low || numbered->number > high) continue;
          // With <S0009>..<S327F> declared, "S0041" has the key "S#4" and the number 0x41, which
          // lies in the range, so it becomes a symbol here. Recording it in names_ makes later
          // lookups return the same id.
          int32_t id = NewEntry(CollateEntry::Kind::kSymbol, name);
          names_.emplace(name, id);
          return id;
        }
      }
    }
  }
  if (std::optional<char32_t> character = CharacterOfSymbol(name, charmap_)) return CharacterEntry(*character);
  return -1;
}

// The open section decides the number of levels; outside one it is the section of the reorder
// anchor, and failing that the largest number of levels seen so far, which is 0 before the first
// order_start.
size_t RulesReader::CurrentLevels() const {
  if (section_ >= 0) return rules_.sections[section_].directions.size();
  if (anchor_ >= 0) {
    int32_t section = rules_.entries[anchor_].section;
    if (section >= 0) return rules_.sections[section].directions.size();
  }
  return rules_.levels;
}

int32_t RulesReader::CurrentSection() const {
  if (anchor_ >= 0) {
    int32_t section = rules_.entries[anchor_].section;
    return section >= 0 ? section : section_;
  }
  return section_;
}

void RulesReader::Place(int32_t id) {
  if (anchor_ >= 0) {
    rules_.order.InsertAfter(anchor_, id);
    // The anchor moves along so that lines after reorder-after keep their source order: behind
    // <b>, the lines <x> and <y> give b, x, y. With a fixed anchor they would come out as b, y, x.
    anchor_ = id;
  } else {
    rules_.order.Append(id);
  }
  rules_.entries[id].section = CurrentSection();
}

// Reads the weight of one level as a list of entry ids. An empty field or an ellipsis gives self,
// a symbol gives one id, and IGNORE gives an empty list with success, so callers must tell failure
// by the return value and not by the list.
bool RulesReader::ParseWeight(const localedef::Statement& statement, Tokens field, int32_t self,
                              std::vector<int32_t>* weight) {
  weight->clear();
  if (field.empty()) {
    weight->push_back(self);
    return true;
  }
  if (field.size() == 1) {
    const Token& token = field[0];
    switch (token.kind) {
      case Kind::kWord:
        if (token.text == "IGNORE") return true;
        break;
      case Kind::kEllipsis:
        weight->push_back(self);
        return true;
      case Kind::kSymbol: {
        int32_t id = Lookup(token.text);
        if (id < 0) {
          Error(statement, "unknown collating symbol " + Angled(token.text) + " in the weights");
          return false;
        }
        weight->push_back(id);
        return true;
      }
      case Kind::kString:
        // A string contributes one id per element, in order, so a level can carry several weights.
        // An unknown symbol fails the whole field, leaving the ids before it in the list.
        for (const StringElement& element : token.elements) {
          int32_t id = element.is_symbol ? Lookup(element.symbol) : CharacterEntry(element.character);
          if (id < 0) {
            Error(statement, "unknown collating symbol " + Angled(element.symbol) + " in the weights");
            return false;
          }
          weight->push_back(id);
        }
        return true;
      default:
        break;
    }
  }
  Error(statement, "expected a collating symbol, a string of symbols or IGNORE as the weight of a level");
  return false;
}

// Fills exactly one list per level. Too many fields are an error, but missing ones are not: with
// four levels and two fields, the third and fourth levels become {self}. After a failure the lists
// may be partly filled, so callers drop them.
bool RulesReader::ParseWeights(const localedef::Statement& statement, size_t first, int32_t self,
                               std::vector<std::vector<int32_t>>* weights) {
  std::vector<Tokens> fields = Fields(statement, first);
  size_t levels = CurrentLevels();
  // Lines can come before any order_start, when no level count is known; they are read with one
  // level.
  if (levels == 0) levels = 1;
  if (fields.size() > levels) {
    Error(statement, "more weights than the " + std::to_string(levels) + " levels of the order");
    return false;
  }
  weights->assign(levels, {});
  for (size_t level = 0; level < levels; ++level) {
    if (level >= fields.size()) {
      (*weights)[level] = {self};
    } else if (!ParseWeight(statement, fields[level], self, &(*weights)[level])) {
      return false;
    }
  }
  return true;
}

void RulesReader::DeclareSymbol(const localedef::Statement& statement) {
  const std::vector<Token>& tokens = statement.tokens;
  if (tokens.size() == 4 && tokens[1].kind == Kind::kSymbol && tokens[2].kind == Kind::kEllipsis &&
      tokens[3].kind == Kind::kSymbol) {
    std::optional<NumberedName> low = SplitNumber(tokens[1].text);
    std::optional<NumberedName> high = SplitNumber(tokens[3].text);
    // Both ends must share prefix and digit count, or the numbers between them would not describe
    // one family of names. Equal ends are allowed and give a range of one symbol.
    if (!low || !high || low->key != high->key || low->number > high->number) {
      Error(statement, "expected a range of symbols that differ only in their last hexadecimal digits");
      return;
    }
    // Ranges with the same key are collected, not replaced. No entry is made here; Lookup does
    // that on first use.
    ranges_[low->key].emplace_back(low->number, high->number);
    return;
  }
  if (tokens.size() != 2 || tokens[1].kind != Kind::kSymbol) {
    Error(statement, "expected one symbol after 'collating-symbol'");
    return;
  }
  if (names_.count(tokens[1].text) != 0) return;  // the templates declare some twice
  names_.emplace(tokens[1].text, NewEntry(CollateEntry::Kind::kSymbol, tokens[1].text));
}

void RulesReader::DeclareElement(const localedef::Statement& statement) {
  const std::vector<Token>& tokens = statement.tokens;
  if (tokens.size() != 4 || tokens[1].kind != Kind::kSymbol || tokens[2].kind != Kind::kWord ||
      tokens[2].text != "from" || tokens[3].kind != Kind::kString) {
    Error(statement, "expected 'collating-element <name> from \"<characters>\"'");
    return;
  }
  std::u32string characters;
  for (const StringElement& element : tokens[3].elements) {
    if (!element.is_symbol) {
      characters.push_back(element.character);
    } else if (std::optional<char32_t> character = CharacterOfSymbol(element.symbol, charmap_)) {
      characters.push_back(*character);
    } else {
      Error(statement, Angled(element.symbol) + " in a collating element is not a character");
      return;
    }
  }
  if (characters.empty()) {
    Error(statement, "a collating element needs at least one character");
    return;
  }
  auto known = names_.find(tokens[1].text);
  if (known != names_.end()) {
    // om_ET copies two locales that both copy the same template.
    const CollateEntry& entry = rules_.entries[known->second];
    // Repeating a declaration with the same characters is accepted silently and keeps the first
    // entry; only a different meaning for the name is an error.
    if (entry.kind != CollateEntry::Kind::kElement || entry.sequence != characters) {
      Error(statement, Angled(tokens[1].text) + " is already defined");
    }
    return;
  }
  int32_t id = NewEntry(CollateEntry::Kind::kElement, tokens[1].text);
  CollateEntry& entry = rules_.entries[id];
  entry.sequence = characters;
  entry.kept = true;
  for (char32_t character : characters) {
    std::optional<uint16_t> code = target_.CodeOf(character);
    if (!code) {
      // One character without a code is enough to drop the element, since the target could not
      // hold the sequence. The codes gathered so far are cleared so that no partial sequence
      // remains; the name is still registered below, so lines and weights can refer to it.
      entry.kept = false;
      entry.codes.clear();
      break;
    }
    entry.codes.push_back(*code);
  }
  names_.emplace(tokens[1].text, id);
}

void RulesReader::DeclareEquivalence(const localedef::Statement& statement) {
  const std::vector<Token>& tokens = statement.tokens;
  if (tokens.size() != 3 || tokens[1].kind != Kind::kSymbol || tokens[2].kind != Kind::kSymbol) {
    Error(statement, "expected 'symbol-equivalence <name> <collating symbol>'");
    return;
  }
  int32_t id = Lookup(tokens[2].text);
  if (id < 0) {
    Error(statement, "unknown collating symbol " + Angled(tokens[2].text));
    return;
  }
  // The new name becomes an alias for the same id, so placing either places the one entry. emplace
  // leaves a name that is already registered as it was.
  names_.emplace(tokens[1].text, id);
}

// Reads an optional section name and then one field of directions per level. The section is stored
// only after all checks pass, so a faulty line adds none and leaves the open section as it was.
void RulesReader::OrderStart(const localedef::Statement& statement) {
  const std::vector<Token>& tokens = statement.tokens;
  CollateSection section;
  size_t first = 1;
  if (first < tokens.size() && tokens[first].kind == Kind::kSymbol) {
    section.name = tokens[first].text;
    ++first;
    if (first < tokens.size()) {
      if (tokens[first].kind != Kind::kSemicolon) {
        Error(statement, "expected ';' after the section name");
        return;
      }
      ++first;
    }
  }
  for (Tokens field : Fields(statement, first)) {
    // Without a backward or position word the value stays 0, which means forward; an empty field
    // therefore gives a forward level.
    uint8_t direction = 0;
    bool forward = false;
    bool backward = false;
    for (const Token& token : field) {
      if (token.kind == Kind::kComma) continue;
      std::string words = token.kind == Kind::kWord ? token.text : std::string();
      size_t start = 0;
      bool valid = !words.empty();
      // A word token may itself contain commas. "forward,position" is cut at index 7 into
      // "forward" and then, from index 8, "position". The test allows start to equal the size, so
      // a trailing comma just yields an empty word, which is accepted.
      while (valid && start <= words.size()) {
        size_t comma = words.find(',', start);
        std::string word = words.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (word == "forward") {
          forward = true;
        } else if (word == "backward") {
          backward = true;
          direction |= kCollateBackward;
        } else if (word == "position") {
          direction |= kCollatePosition;
        } else if (!word.empty()) {
          valid = false;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      if (!valid) {
        Error(statement, "expected forward, backward or position in the directions of a level");
        return;
      }
    }
    if (forward && backward) {
      Error(statement, "a level is either forward or backward");
      return;
    }
    section.directions.push_back(direction);
  }
  // An order_start without directions has a single forward level.
  if (section.directions.empty()) section.directions.push_back(0);
  if (section.directions.size() > kMaxCollateLevels) {
    Error(statement, "more than " + std::to_string(kMaxCollateLevels) + " levels");
    return;
  }
  // Keeps the maximum over all sections, since sections may differ in their number of levels.
  if (section.directions.size() > rules_.levels) rules_.levels = section.directions.size();
  rules_.sections.push_back(std::move(section));
  section_ = static_cast<int32_t>(rules_.sections.size() - 1);
  section_at_ = statement.at;
  anchor_ = -1;
  last_character_.reset();
}

void RulesReader::ReorderAfter(const localedef::Statement& statement) {
  const std::vector<Token>& tokens = statement.tokens;
  if (tokens.size() != 2 || tokens[1].kind != Kind::kSymbol) {
    Error(statement, "expected one symbol after 'reorder-after'");
    return;
  }
  int32_t id = Lookup(tokens[1].text);
  // InsertAfter ignores an anchor that has no place, so the entry has to be in the order already;
  // otherwise the lines that follow would silently get no position.
  if (id < 0 || !rules_.order.placed(id)) {
    Error(statement, Angled(tokens[1].text) + " has no place in the order to reorder after");
    anchor_ = -1;
    return;
  }
  anchor_ = id;
  last_character_.reset();
}

void RulesReader::Undefined(const localedef::Statement& statement) {
  if (rules_.undefined >= 0) {
    diagnostics_.Warning(statement.at, "UNDEFINED is given twice; the later line is left out");
    return;
  }
  int32_t id = NewEntry(CollateEntry::Kind::kUndefined, "UNDEFINED");
  std::vector<std::vector<int32_t>> weights;
  // rules_.undefined is set only at the end, so a line whose weights fail does not make a later
  // UNDEFINED line count as a repeat. The weights keep kWeightOfItself instead of the entry's id.
  if (!ParseWeights(statement, 1, kWeightOfItself, &weights)) return;
  rules_.entries[id].weights = std::move(weights);
  Place(id);
  rules_.undefined = id;
  last_character_.reset();
}

// Places the characters strictly between the last character and up_to. OrderLine calls it before
// placing up_to itself, so the filled-in entries land between the two lines.
void RulesReader::ExpandEllipsis(char32_t up_to) {
  // Cleared before the check, so a bad range is reported once and not again at the next character.
  ellipsis_pending_ = false;
  if (!last_character_ || *last_character_ >= up_to) {
    diagnostics_.Error(ellipsis_at_, "an ellipsis needs a lower character on the line before it");
    return;
  }
  const auto& characters = charmap_.characters();
  // Both ends are left out: from <a> (0x61) to <e> (0x65), the loop sees at most 0x62, 0x63 and
  // 0x64, as far as the charmap has them. Characters the target cannot encode, or that already
  // have a place, are skipped.
  for (auto it = characters.upper_bound(*last_character_); it != characters.end() && it->first < up_to; ++it) {
    if (!target_.CodeOf(it->first)) continue;
    int32_t id = CharacterEntry(it->first);
    if (rules_.order.placed(id)) continue;
    std::vector<std::vector<int32_t>> weights = ellipsis_weights_;
    for (std::vector<int32_t>& level : weights) {
      for (int32_t& weight : level) {
        // The stored weights are shared by the whole range, so each character works on a copy in
        // which the placeholder becomes its own id.
        if (weight == kWeightOfItself) weight = id;
      }
    }
    rules_.entries[id].weights = std::move(weights);
    Place(id);
  }
}

void RulesReader::EllipsisLine(const localedef::Statement& statement) {
  if (!last_character_) {
    Error(statement, "an ellipsis needs a character on the line before it");
    return;
  }
  // The characters of the range are unknown until the next character line gives the upper end, so
  // the weights are parsed now with a placeholder and completed in ExpandEllipsis.
  if (!ParseWeights(statement, 1, kWeightOfItself, &ellipsis_weights_)) return;
  ellipsis_pending_ = true;
  ellipsis_at_ = statement.at;
}

// Handles a line that starts with a symbol: finds or makes its entry, completes a pending
// ellipsis, then places the entry and stores its weights.
void RulesReader::OrderLine(const localedef::Statement& statement) {
  const std::string& name = statement.tokens[0].text;
  bool has_weights = statement.tokens.size() > 1;
  int32_t id = Lookup(name);
  if (id < 0) {
    if (has_weights) {
      diagnostics_.Warning(statement.at,
                           Angled(name) + " is neither a character nor a collating element; its line is left out");
      return;
    }
    // A name first met where a collating symbol is placed stands for a new one: sv_SE
    // places <a-ring> having declared <aring>.
    diagnostics_.Warning(statement.at, Angled(name) + " is placed without a declaration; taken as a collating symbol");
    id = NewEntry(CollateEntry::Kind::kSymbol, name);
    names_.emplace(name, id);
  }
  CollateEntry::Kind kind = rules_.entries[id].kind;
  if (kind == CollateEntry::Kind::kSymbol && has_weights) {
    Error(statement, "the collating symbol " + Angled(name) + " takes no weights");
    return;
  }
  // Must run before last_character_ changes and before this entry is placed, as the old value is
  // the lower end of the range.
  if (kind == CollateEntry::Kind::kCharacter && ellipsis_pending_) ExpandEllipsis(rules_.entries[id].character);
  // Only lines outside a reorder-after are left out here. With an anchor set, an entry that
  // already has a place goes on to Place, which moves it.
  if (rules_.order.placed(id) && anchor_ < 0) {
    // Named once however many lines repeat: a source that copies a template twice repeats all.
    diagnostics_.Warning(statement.at,
                         "LC_COLLATE: an element the order already holds keeps its first place; "
                         "later lines for it are left out");
    // The line is dropped, but its character still counts as the lower end for an ellipsis on the
    // next line.
    if (kind == CollateEntry::Kind::kCharacter) last_character_ = rules_.entries[id].character;
    return;
  }
  std::vector<std::vector<int32_t>> weights;
  // Weights are parsed before the entry is placed, so a faulty line leaves the order unchanged.
  if (kind != CollateEntry::Kind::kSymbol && !ParseWeights(statement, 1, id, &weights)) return;
  Place(id);
  // The reference is taken only now because ParseWeights can add entries and so move the vector.
  CollateEntry& entry = rules_.entries[id];
  // An entry that is not kept still has its place, since other weights may refer to its rank, but
  // stores no weights.
  if (entry.kept) entry.weights = std::move(weights);
  if (kind == CollateEntry::Kind::kCharacter) {
    last_character_ = entry.character;
  } else {
    // A symbol or element has no single character value, so an ellipsis cannot start from it.
    last_character_.reset();
  }
}

void RulesReader::Keyword(const localedef::Statement& statement, const std::string& word) {
  // Comes before all other keywords, so even an order_start within the skipped part has no effect.
  if (skipping_sections_) {
    if (word == "reorder-sections-end") skipping_sections_ = false;
    return;
  }
  if (word == "collating-symbol") {
    DeclareSymbol(statement);
  } else if (word == "collating-element") {
    DeclareElement(statement);
  } else if (word == "symbol-equivalence") {
    DeclareEquivalence(statement);
  } else if (word == "script") {
    // Sections are ordered by their order_start lines; a script declaration adds nothing.
  } else if (word == "order_start") {
    // The missing order_end is reported at the section left open, and the new section is still
    // read so that its lines are checked too.
    if (section_ >= 0) diagnostics_.Error(section_at_, "expected order_end before the next order_start");
    OrderStart(statement);
  } else if (word == "order_end") {
    if (section_ < 0) Error(statement, "order_end without order_start");
    section_ = -1;
    anchor_ = -1;
    // Without this, an ellipsis after the section could take its lower end from a character inside
    // it.
    last_character_.reset();
  } else if (word == "reorder-after") {
    ReorderAfter(statement);
  } else if (word == "reorder-end") {
    anchor_ = -1;
    last_character_.reset();
  } else if (word == "reorder-sections-after") {
    diagnostics_.Warning(statement.at, "'reorder-sections-after' is not supported, left out");
    skipping_sections_ = true;
  } else if (word == "UNDEFINED") {
    Undefined(statement);
  } else if (word == "codepoint_collation") {
    rules_.codepoint_order = true;
  } else {
    diagnostics_.Warning(statement.at, "'" + word + "' is not supported in LC_COLLATE, left out");
  }
}

void RulesReader::Statement(const localedef::Statement& statement) {
  if (statement.tokens.empty()) return;
  const Token& first = statement.tokens[0];
  // Only a line starting with a symbol can close an ellipsis. A keyword or a second ellipsis ends
  // the pending one with an error, placed at the ellipsis and not at this line.
  if (ellipsis_pending_ && first.kind != Kind::kSymbol) {
    diagnostics_.Error(ellipsis_at_, "an ellipsis needs a character on the line after it");
    ellipsis_pending_ = false;
  }
  switch (first.kind) {
    case Kind::kWord:
      Keyword(statement, first.text);
      return;
    case Kind::kSymbol:
      if (!skipping_sections_) OrderLine(statement);
      return;
    case Kind::kEllipsis:
      if (!skipping_sections_) EllipsisLine(statement);
      return;
    default:
      Error(statement, "expected a keyword or a collating element at the start of the line");
      return;
  }
}

bool RulesReader::Read(const CategorySource& source) {
  // The diagnostics may already hold errors from elsewhere, so success means that the count did
  // not rise during this read. Warnings do not affect the result.
  size_t errors = diagnostics_.error_count();
  rules_.at = source.at;
  // The Unicode template declares and places some 60 000 names.
  names_.reserve(source.statements.size());
  rules_.character_ids.reserve(source.statements.size() / 2);
  rules_.entries.reserve(source.statements.size());
  // The loop does not stop at an error, so one run reports the problems of the whole source.
  for (const localedef::Statement& statement : source.statements) Statement(statement);
  if (ellipsis_pending_) diagnostics_.Error(ellipsis_at_, "an ellipsis needs a character on the line after it");
  if (section_ >= 0) diagnostics_.Error(section_at_, "expected order_end for this order_start");
  return diagnostics_.error_count() == errors;
}

}  // namespace

// Clears *out first, as the reader only adds to it. On false, *out holds whatever was read from
// the valid lines, so callers must check the result before using the rules.
bool ReadCollateRules(const CategorySource& source, const TargetCharset& target, Diagnostics& diagnostics,
                      CollateRules* out) {
  *out = CollateRules();
  RulesReader reader(target, diagnostics, out);
  return reader.Read(source);
}

}  // namespace qxw32::localedef
