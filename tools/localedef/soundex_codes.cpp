#include "tools/localedef/soundex_codes.h"

#include <map>
#include <optional>

namespace qxw32::localedef {
namespace {

// b f p v | c g j k q s x z | d t | l | m n | r; vowels and h w y have no code.
constexpr char kLetterCodes[] = "01230120022455012623010202";

// The first weight of a character at the first level, through its expansion when it has one.
std::optional<uint16_t> PrimaryWeight(const writer::CollatePlan& collation, uint16_t code) {
  for (const writer::ContractionPlan& sequence : collation.contractions) {
    if (sequence.chars.size() != 1 || sequence.chars[0] != code || sequence.weights.empty()) continue;
    for (uint16_t weight : sequence.weights[0]) {
      if (weight != 0) return weight;
    }
    return std::nullopt;
  }
  const auto& weights = collation.levels[0].weights;
  auto it = weights.find(code);
  if (it == weights.end() || it->second == 0) return std::nullopt;
  return it->second;
}

}  // namespace

writer::SoundexPlan SoundexCodes(const TargetCharset& target, const writer::CollatePlan& collation) {
  writer::SoundexPlan plan;
  std::map<uint16_t, uint8_t> code_of_weight;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    uint8_t sound = static_cast<uint8_t>(kLetterCodes[letter - 'a'] - '0');
    for (char32_t character : {char32_t(letter), char32_t(letter - 'a' + 'A')}) {
      std::optional<uint16_t> code = target.CodeOf(character);
      if (!code) continue;
      if (sound != 0) plan.codes[*code] = sound;
      if (collation.levels.empty()) continue;
      if (std::optional<uint16_t> weight = PrimaryWeight(collation, *code)) code_of_weight.emplace(*weight, sound);
    }
  }
  if (collation.levels.empty()) return plan;
  for (const auto& [code, character] : target.characters()) {
    if (plan.codes.count(code) != 0) continue;
    std::optional<uint16_t> weight = PrimaryWeight(collation, code);
    if (!weight) continue;
    auto it = code_of_weight.find(*weight);
    if (it != code_of_weight.end() && it->second != 0) plan.codes[code] = it->second;
  }
  return plan;
}

}  // namespace qxw32::localedef
