/*
 * Operand reading and slot fitting for statement text. The two single-value readers pass a
 * statement to the shared operand parsers and accept exactly one value. Text then goes through
 * Held, which picks the characters the target can encode and stops at the slot's capacity, before
 * target_.Encode turns the result into codes. Fit, FitFormat and Encode differ only in what they
 * do when Held reports a cut.
 */
#include "tools/localedef/conventions_text.h"

#include "tools/localedef/source_values.h"
#include "tools/localedef/time_format.h"

namespace qxw32::localedef {
namespace {

// Gives an empty string for a statement without tokens, so error messages can be built without a
// check.
std::string Keyword(const Statement& statement) {
  return statement.tokens.empty() ? std::string() : statement.tokens[0].text;
}

}  // namespace

// The map points into source.statements, so source must outlive it and its statements must not be
// moved.
std::map<std::string, const Statement*> StatementsByKeyword(const CategorySource& source) {
  std::map<std::string, const Statement*> by_keyword;
  for (const Statement& statement : source.statements) {
    if (statement.tokens.empty()) continue;
    by_keyword[statement.tokens[0].text] = &statement;
  }
  return by_keyword;
}

std::optional<std::u32string> SingleString(const Statement& statement, const Charmap& charmap,
                                           Diagnostics& diagnostics) {
  // A rise in this count marks a failed operand read, which is already reported, so no second
  // error about the number of strings follows.
  size_t errors = diagnostics.error_count();
  std::vector<std::u32string> strings = StringOperands(statement, charmap, diagnostics);
  if (diagnostics.error_count() != errors) return std::nullopt;
  if (strings.size() != 1) {
    diagnostics.Error(statement.at, "expected one string after '" + Keyword(statement) + "', found " +
                                        std::to_string(strings.size()));
    return std::nullopt;
  }
  return strings[0];
}

std::optional<long> SingleInteger(const Statement& statement, Diagnostics& diagnostics) {
  size_t errors = diagnostics.error_count();
  std::vector<long> integers = IntegerOperands(statement, diagnostics);
  if (diagnostics.error_count() != errors) return std::nullopt;
  if (integers.size() != 1) {
    diagnostics.Error(statement.at, "expected one integer after '" + Keyword(statement) + "', found " +
                                        std::to_string(integers.size()));
    return std::nullopt;
  }
  return integers[0];
}

// Counted in bytes for kMulti and in codes otherwise, less one unit: narrow_bytes 10 gives 19 or
// 9. A zero slot stays 0 instead of wrapping round.
size_t CategoryText::Capacity(size_t narrow_bytes) const {
  size_t units = target_.variant() == Variant::kMulti ? 2 * narrow_bytes : narrow_bytes;
  return units == 0 ? 0 : units - 1;
}

size_t CategoryText::Width(uint16_t code) const {
  return target_.variant() == Variant::kMulti && code > 0xFF ? 2 : 1;
}

// Leaving out a character does not set *cut; only running out of room does.
std::u32string CategoryText::Held(const std::u32string& text, size_t narrow_bytes, const Statement& at, bool* cut) {
  std::u32string held;
  size_t capacity = Capacity(narrow_bytes), used = 0;
  *cut = false;
  for (char32_t c : text) {
    std::u32string replacement(1, c);
    if (!target_.CodeOf(c)) {
      std::optional<std::u32string> transliterated = target_.Transliterate(c);
      if (!transliterated) {
        if (!reported_dropped_) {
          reported_dropped_ = true;
          diagnostics_.Warning(at.at, category_ + ": characters " + target_.charmap().code_set_name() +
                                          " lacks and no transliteration replaces are left out (the first: " +
                                          SymbolName(c) + " in '" + Keyword(at) + "')");
        }
        continue;
      }
      replacement = *transliterated;
    }
    size_t width = 0;
    // Dereferencing CodeOf relies on Transliterate returning only characters the target holds.
    for (char32_t r : replacement) width += Width(*target_.CodeOf(r));
    // A replacement goes in whole or not at all: with capacity 3 and 2 used, one of width 2 ends
    // the text.
    if (used + width > capacity) {
      *cut = true;
      break;
    }
    used += width;
    held += replacement;
  }
  return held;
}

writer::SlotText CategoryText::Fit(const std::u32string& text, size_t narrow_bytes, const Statement& at) {
  bool cut = false;
  std::u32string held = Held(text, narrow_bytes, at, &cut);
  if (cut) {
    diagnostics_.Warning(at.at, "'" + Keyword(at) + "' text \"" + utf8::Encode(text) + "\" is longer than its slot, cut to \"" +
                                    utf8::Encode(held) + "\"");
  }
  return target_.Encode(held);
}

writer::SlotText CategoryText::FitFormat(const std::u32string& format, size_t narrow_bytes, const Statement& at) {
  bool cut = false;
  std::u32string held = Held(format, narrow_bytes, at, &cut);
  if (cut) {
    // A cut can split a directive, as "%d.%m" with capacity 4 leaves "%d.%", so the tail is
    // trimmed before reporting and encoding.
    held = WithoutPartialDirective(held);
    diagnostics_.Warning(at.at, "'" + Keyword(at) + "' format \"" + utf8::Encode(format) +
                                    "\" is longer than its slot, cut to \"" + utf8::Encode(held) + "\"");
  }
  return target_.Encode(held);
}

writer::SlotText CategoryText::Encode(const std::u32string& text, const Statement& at) {
  bool cut = false;
  // SIZE_MAX / 4 is practically unlimited, yet Capacity can double it without overflow; cut is
  // therefore ignored.
  return target_.Encode(Held(text, SIZE_MAX / 4, at, &cut));
}

// Tries no transliteration and reports nothing, so callers can probe a text before choosing it.
bool CategoryText::FitsWhole(const std::u32string& text, size_t narrow_bytes) const {
  size_t capacity = Capacity(narrow_bytes), used = 0;
  for (char32_t c : text) {
    std::optional<uint16_t> code = target_.CodeOf(c);
    if (!code) return false;
    used += Width(*code);
    if (used > capacity) return false;
  }
  return true;
}

}  // namespace qxw32::localedef
