// LC_MESSAGES: the answer characters come from the first bracket expression of `yesexpr` and
// `noexpr` ("^[+1jJyY]" gives "jJyY"). Only letters are kept: the library hands these
// characters to programs that ask "which key means yes", and the digits and signs glibc adds
// for every language ("+1", "-0") would crowd out the language's own letters in a slot of four.
// The letters keep their source order, so the language's own answer comes first when the slot
// is too small for all of them. The message name is the name of the locale the category
// belongs to, the name under which a program would look up its message catalogues.
#include <optional>

#include "tools/localedef/category_compilers.h"
#include "tools/localedef/source_values.h"

namespace qxw32::localedef {
namespace {

// The slots in characters' units: Narrow bytes, Multibyte bytes (twice the Narrow size),
// Wide 16-bit units; one unit of each is the terminator.
constexpr size_t kAnswerSlot = 5;
constexpr size_t kNameSlot = 32;

size_t SlotCapacity(Variant variant, size_t narrow_bytes) {
  return (variant == Variant::kMulti ? 2 * narrow_bytes : narrow_bytes) - 1;
}

bool IsAnswerLetter(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  // Full-width digits and signs, general and CJK punctuation: the non-ASCII stand-ins of the
  // same "+1" and "-0".
  if (c >= 0xFF01 && c <= 0xFF20) return false;
  if ((c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65)) return false;
  if ((c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F)) return false;
  if (c >= 0xA0 && c <= 0xBF) return c == 0xAA || c == 0xB5 || c == 0xBA;
  return c > 0xBF && c != 0xD7 && c != 0xF7;
}

// The members of the first bracket expression that is not negated; character-class names
// ("[:alpha:]") and range dashes are not members.
std::u32string BracketMembers(const std::u32string& expression) {
  size_t i = 0;
  while ((i = expression.find(U'[', i)) != std::u32string::npos) {
    size_t start = i + 1;
    bool negated = start < expression.size() && expression[start] == U'^';
    if (negated) ++start;
    // A ']' right after the opening bracket is a member, not the end.
    size_t end = expression.find(U']', start < expression.size() && expression[start] == U']' ? start + 1 : start);
    if (end == std::u32string::npos) return {};
    if (!negated) {
      std::u32string members;
      for (size_t k = start; k < end; ++k) {
        if (expression[k] == U'[' && k + 1 < end && expression[k + 1] == U':') {
          size_t close = expression.find(U":]", k + 2);
          if (close == std::u32string::npos) break;
          k = close + 1;
          end = expression.find(U']', k + 1);
          if (end == std::u32string::npos) return members;
          continue;
        }
        members += expression[k];
      }
      return members;
    }
    i = end + 1;
  }
  return {};
}

// The letters that fit the slot, encoded for the target; none when no letter survives.
std::optional<writer::SlotText> AnswerCharacters(const std::u32string& expression, const TargetCharset& target) {
  size_t capacity = SlotCapacity(target.variant(), kAnswerSlot);
  std::string bytes;
  std::u16string units;
  for (char32_t c : BracketMembers(expression)) {
    if (!IsAnswerLetter(c)) continue;
    size_t dropped = 0;
    writer::SlotText encoded = target.Encode(std::u32string(1, c), &dropped);
    if (dropped != 0) continue;
    if (target.variant() == Variant::kWide) {
      std::u16string more = encoded.Units();
      if (more.empty() || units.find(more) != std::u16string::npos) continue;
      if (units.size() + more.size() > capacity) break;
      units += more;
    } else {
      std::string more = encoded.Bytes();
      if (more.empty() || bytes.find(more) != std::string::npos) continue;
      if (bytes.size() + more.size() > capacity) break;
      bytes += more;
    }
  }
  if (target.variant() == Variant::kWide) {
    if (units.empty()) return std::nullopt;
    return writer::SlotText(units);
  }
  if (bytes.empty()) return std::nullopt;
  return writer::SlotText(bytes);
}

std::optional<writer::SlotText> MessageName(const SourcePosition& at, const TargetCharset& target) {
  std::string name = at.file.substr(at.file.find_last_of('/') == std::string::npos ? 0 : at.file.find_last_of('/') + 1);
  if (name.empty()) return std::nullopt;
  std::u32string text;
  for (unsigned char c : name) {
    if (c < 0x20 || c > 0x7E) return std::nullopt;  // a path is no character text to re-encode
    text += c;
  }
  text.resize(std::min(text.size(), SlotCapacity(Variant::kNarrow, kNameSlot)));
  return target.Encode(text);
}

}  // namespace

bool CompileMessages(const CategorySource& source, const TargetCharset& target, Diagnostics& diagnostics,
                     writer::MessagesPlan* out) {
  *out = writer::MessagesPlan{};
  if (std::optional<writer::SlotText> name = MessageName(source.at, target)) out->message_name = *name;
  size_t errors_before = diagnostics.error_count();
  for (const Statement& statement : source.statements) {
    if (statement.tokens.empty()) continue;
    const std::string& keyword = statement.tokens[0].text;
    bool yes = keyword == "yesexpr";
    if (!yes && keyword != "noexpr") {
      diagnostics.Warning(statement.at, "LC_MESSAGES: '" + keyword + "' is not supported, left out");
      continue;
    }
    size_t errors_in_operands = diagnostics.error_count();
    std::vector<std::u32string> operands = StringOperands(statement, target.charmap(), diagnostics);
    if (diagnostics.error_count() != errors_in_operands) continue;
    if (operands.size() != 1) {
      diagnostics.Error(statement.at, "expected one string after '" + keyword + "'");
      continue;
    }
    std::optional<writer::SlotText> answers = AnswerCharacters(operands[0], target);
    if (!answers) {
      diagnostics.Warning(statement.at, "LC_MESSAGES: '" + keyword + "' names no letter the locale holds, " +
                                            (yes ? "\"yY\"" : "\"nN\"") + " kept");
      continue;
    }
    (yes ? out->yes_characters : out->no_characters) = *answers;
  }
  return diagnostics.error_count() == errors_before;
}

}  // namespace qxw32::localedef
