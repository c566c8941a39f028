// What the time, numeric and monetary compilers share: the statements of a category by keyword,
// single values of a statement, and text fitted into a payload slot in the target's codes.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "ctype/utf8.h"
#include "library/writer/slot_text.h"
#include "tools/localedef/diagnostics.h"
#include "tools/localedef/source_model.h"
#include "tools/localedef/target_charset.h"

namespace qxw32::localedef {

// The statements of a category by keyword. A keyword given again (a definition after a `copy`)
// replaces the earlier one.
std::map<std::string, const Statement*> StatementsByKeyword(const CategorySource& source);

// The one string of a statement such as `d_fmt "%d.%m.%Y"`; none, reported, otherwise.
std::optional<std::u32string> SingleString(const Statement& statement, const Charmap& charmap,
                                           Diagnostics& diagnostics);
// The one integer of a statement such as `frac_digits 2`; none, reported, otherwise.
std::optional<long> SingleInteger(const Statement& statement, Diagnostics& diagnostics);

// Text of one category in the target's codes. Characters the target lacks are left out and
// named in one warning for the category; text longer than its slot is cut at a character and
// reported.
class CategoryText {
 public:
  CategoryText(const TargetCharset& target, std::string category, Diagnostics& diagnostics)
      : target_(target), category_(std::move(category)), diagnostics_(diagnostics) {}

  // Text for a slot of narrow_bytes bytes in the Narrow layout (twice that in the others).
  writer::SlotText Fit(const std::u32string& text, size_t narrow_bytes, const Statement& at);
  // The same for a time format, cut only between directives.
  writer::SlotText FitFormat(const std::u32string& format, size_t narrow_bytes, const Statement& at);
  // Text without a slot (alternative digits).
  writer::SlotText Encode(const std::u32string& text, const Statement& at);

  // Whether the target holds every character of text and the slot holds all of it.
  bool FitsWhole(const std::u32string& text, size_t narrow_bytes) const;
  bool Holds(char32_t character) const { return target_.CodeOf(character).has_value(); }

  const TargetCharset& target() const { return target_; }

 private:
  // The characters of text the target holds, as many as the slot takes.
  std::u32string Held(const std::u32string& text, size_t narrow_bytes, const Statement& at, bool* cut);
  size_t Capacity(size_t narrow_bytes) const;
  size_t Width(uint16_t code) const;

  const TargetCharset& target_;
  std::string category_;
  Diagnostics& diagnostics_;
  bool reported_dropped_ = false;
};

}  // namespace qxw32::localedef
