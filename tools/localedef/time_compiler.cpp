// LC_TIME: names, AM/PM, the formats in the library's directive language, eras and alternative
// digits. d_fmt serves both the date format (%x) and the short date format (%s), the library's
// two dates having one source in POSIX.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "tools/localedef/category_compilers.h"
#include "tools/localedef/conventions_text.h"
#include "tools/localedef/source_values.h"
#include "tools/localedef/time_eras.h"
#include "tools/localedef/time_format.h"

namespace qxw32::localedef {
namespace {

// Slot sizes handed to the text fitter: the short one for abbreviated names and AM/PM, the long
// one for full names, formats and the label before the eras.
constexpr size_t kShortSlot = 16;
constexpr size_t kLongSlot = 32;
constexpr size_t kAltDigitCount = 100;

// Keywords of glibc sources that the library's time data has no place for.
constexpr const char* kNoPlace[] = {"date_fmt", "week", "first_weekday", "first_workday", "cal_direction", "timezone"};
constexpr const char* kAlternativeMonths[] = {"alt_mon", "ab_alt_mon"};

// The order is shared by position with kBuiltinFormats, slots in Run and kNames in BreakCycles, so
// a new slot needs an entry in each; kFormatSlots is their length.
enum FormatSlot { kDateTime, kDate, kTime, kTwelveHour, kEraDate, kEraYear, kShortDate, kFormatSlots };

constexpr const char* kBuiltinFormats[kFormatSlots] = {
    "%a %b %d %X %Z %Y", "%a %b %d", "%I:%M:%S", "%I:%M:%S %p", "", "", ""};

struct Format {
  std::u32string text;  // in the library's language
  // Must be set whenever given is true, since Run dereferences it then; null for a built-in text.
  // It points into the source's statements, which have to stay in place until Run ends.
  const Statement* at = nullptr;
  bool given = false;
};

// Compiles one LC_TIME category in a single Run. Names, eras and digits go straight into the plan,
// whereas formats are gathered in formats_ first: one format can expand another, and what an E
// directive expands depends on whether there are eras, so both are known only once all statements
// are read. After an error Run returns false and the plan may be partly filled.
class TimeCompiler {
 public:
  TimeCompiler(const CategorySource& source, const TargetCharset& target, Diagnostics& diagnostics,
               writer::TimePlan* out)
      : source_(source),
        target_(target),
        diagnostics_(diagnostics),
        out_(*out),
        text_(target, "LC_TIME", diagnostics) {}

  bool Run() {
    size_t errors = diagnostics_.error_count();
    for (size_t i = 0; i < kFormatSlots; ++i) {
      std::string builtin = kBuiltinFormats[i];
      formats_[i].text.assign(builtin.begin(), builtin.end());
    }
    std::map<std::string, const Statement*> last = StatementsByKeyword(source_);
    for (const Statement& statement : source_.statements) {
      // Where a keyword is repeated, only the statement StatementsByKeyword chose is compiled. The
      // comparison is by address, so the loop must refer to the source's own statements, not to
      // copies.
      if (!statement.tokens.empty() && last[statement.tokens[0].text] == &statement) {
        Keyword(statement.tokens[0].text, statement);
      }
    }
    // The order matters: the era fallback may bring in a format that expands itself, so cycles are
    // cut after it, and both steps come before the texts are fitted and encoded into the plan.
    FinishEraFormats();
    BreakCycles();
    writer::SlotText* slots[kFormatSlots] = {&out_.date_time_format,        &out_.date_format,
                                             &out_.time_format,             &out_.twelve_hour_time_format,
                                             &out_.era_date_format,         &out_.era_year_format,
                                             &out_.short_date_format};
    for (size_t i = 0; i < kFormatSlots; ++i) {
      if (formats_[i].given) {
        *slots[i] = text_.FitFormat(formats_[i].text, kLongSlot, *formats_[i].at);
      } else {
        *slots[i] = target_.Encode(formats_[i].text);  // built in, perhaps cut by BreakCycles
      }
    }
    return diagnostics_.error_count() == errors;
  }

 private:
  void Keyword(const std::string& keyword, const Statement& statement) {
    if (keyword == "abday") {
      Names(statement, kShortSlot, out_.abbreviated_day_names);
    } else if (keyword == "day") {
      Names(statement, kLongSlot, out_.day_names);
    } else if (keyword == "abmon") {
      Names(statement, kShortSlot, out_.abbreviated_month_names);
    } else if (keyword == "mon") {
      Names(statement, kLongSlot, out_.month_names);
    } else if (keyword == "am_pm") {
      // Names fills one array, but the plan keeps the two strings apart. Starting from the current
      // values leaves them unchanged when Names rejects the statement.
      std::array<writer::SlotText, 2> am_pm = {out_.am_string, out_.pm_string};
      Names(statement, kShortSlot, am_pm);
      out_.am_string = am_pm[0];
      out_.pm_string = am_pm[1];
    } else if (keyword == "d_t_fmt") {
      TakeFormat(statement, kDateTime);
    } else if (keyword == "d_fmt") {
      TakeFormat(statement, kDate);
      formats_[kShortDate] = formats_[kDate];
    } else if (keyword == "t_fmt") {
      TakeFormat(statement, kTime);
    } else if (keyword == "t_fmt_ampm") {
      // An empty 12-hour format makes strftime's %r fall back on the POSIX one, kept here.
      std::optional<std::u32string> posix = SingleString(statement, target_.charmap(), diagnostics_);
      if (posix && !posix->empty()) TakeFormat(statement, kTwelveHour, *posix);
    } else if (keyword == "era_d_fmt") {
      TakeFormat(statement, kEraDate);
    } else if (keyword == "era_t_fmt" || keyword == "era_d_t_fmt") {
      // Put off until FinishEraFormats, because the formats these are compared with may come later
      // in the source.
      era_time_formats_[keyword] = &statement;
    } else if (keyword == "era") {
      Eras(statement);
    } else if (keyword == "alt_digits") {
      AltDigits(statement);
    } else if (IsOneOf(keyword, kNoPlace)) {
      diagnostics_.Warning(statement.at, "'" + keyword + "' has no place in the library's time data, left out");
    } else if (IsOneOf(keyword, kAlternativeMonths)) {
      diagnostics_.Warning(statement.at, "'" + keyword + "' is not supported: the library has one set of month names, "
                                         "those of 'mon' and 'abmon'");
    } else {
      diagnostics_.Warning(statement.at, "'" + keyword + "' is not a keyword of LC_TIME, left out");
    }
  }

  template <size_t N>
  static bool IsOneOf(const std::string& keyword, const char* const (&set)[N]) {
    for (const char* entry : set) {
      if (keyword == entry) return true;
    }
    return false;
  }

  // N comes from the plan's array; a different number of strings or a faulty operand leaves that
  // array as it was. The error count is compared because StringOperands returns the good operands
  // even after reporting a bad one.
  template <size_t N>
  void Names(const Statement& statement, size_t slot, std::array<writer::SlotText, N>& names) {
    size_t errors = diagnostics_.error_count();
    std::vector<std::u32string> strings = StringOperands(statement, target_.charmap(), diagnostics_);
    if (diagnostics_.error_count() != errors) return;
    if (strings.size() != N) {
      diagnostics_.Error(statement.at, "expected " + std::to_string(N) + " strings after '" + statement.tokens[0].text +
                                           "', found " + std::to_string(strings.size()));
      return;
    }
    for (size_t i = 0; i < N; ++i) names[i] = text_.Fit(strings[i], slot, statement);
  }

  void TakeFormat(const Statement& statement, FormatSlot slot) {
    std::optional<std::u32string> posix = SingleString(statement, target_.charmap(), diagnostics_);
    if (posix) TakeFormat(statement, slot, *posix);
  }

  void TakeFormat(const Statement& statement, FormatSlot slot, const std::u32string& posix) {
    formats_[slot] = Format{Translate(posix, statement), &statement, true};
  }

  std::u32string Translate(const std::u32string& posix, const Statement& at) {
    TranslatedTimeFormat translated = TranslateTimeFormat(posix);
    for (const std::string& warning : translated.warnings) diagnostics_.Warning(at.at, warning);
    return translated.format;
  }

  void Eras(const Statement& statement) {
    size_t errors = diagnostics_.error_count();
    std::vector<std::u32string> strings = StringOperands(statement, target_.charmap(), diagnostics_);
    if (diagnostics_.error_count() != errors) return;
    CompiledEras eras;
    if (!CompileEras(strings, statement, text_, diagnostics_, &eras)) return;
    out_.eras = eras.eras;
    out_.era_years_from_january = out_.eras.empty() ? 0 : 1;
    if (!eras.before_eras_label.empty()) {
      out_.before_eras_label = text_.Fit(eras.before_eras_label, kLongSlot, statement);
    }
    // The year format comes out of the era entries, not from a keyword of its own, so messages
    // about this slot point to the 'era' statement.
    if (!eras.year_format.empty()) formats_[kEraYear] = Format{Translate(eras.year_format, statement), &statement, true};
  }

  void AltDigits(const Statement& statement) {
    size_t errors = diagnostics_.error_count();
    std::vector<std::u32string> strings = StringOperands(statement, target_.charmap(), diagnostics_);
    if (diagnostics_.error_count() != errors) return;
    if (strings.size() > kAltDigitCount) {
      diagnostics_.Warning(statement.at, "'alt_digits' has " + std::to_string(strings.size()) +
                                             " entries; the library's numbers end at 99, the rest is left out");
      strings.resize(kAltDigitCount);
    }
    out_.alt_digits.clear();
    // The position in the list is the number an entry stands for, so an empty one cannot be
    // skipped without shifting those after it: with entry 2 empty, only 0 and 1 remain.
    for (size_t n = 0; n < strings.size(); ++n) {
      writer::SlotText digit = text_.Encode(strings[n], statement);
      // An empty entry ends the list for the library.
      if (digit.Bytes().empty() && digit.Units().empty()) {
        diagnostics_.Warning(statement.at, "'alt_digits' entry " + std::to_string(n) +
                                               " is empty in the target, the list ends before it");
        break;
      }
      out_.alt_digits.push_back(digit);
    }
  }

  // The library's %Ex falls back on nothing, strftime's on d_fmt. The era time formats have no
  // slot: %Ec is the era date format and the time format.
  void FinishEraFormats() {
    // Only a date format given by the source is taken over, not the built-in one. It also replaces
    // an era_d_fmt that is given but empty.
    if (!out_.eras.empty() && (!formats_[kEraDate].given || formats_[kEraDate].text.empty()) &&
        formats_[kDate].given) {
      formats_[kEraDate] = formats_[kDate];
    }
    for (const auto& [keyword, statement] : era_time_formats_) {
      std::optional<std::u32string> posix = SingleString(*statement, target_.charmap(), diagnostics_);
      if (!posix) continue;
      std::u32string translated = Translate(*posix, *statement);
      // A warning is due only where the output would differ. With the era date "%d" and the time
      // "%H", %Ec prints "%d %H"; an era_d_t_fmt that translates to exactly that is dropped
      // silently.
      std::u32string library = keyword == "era_t_fmt" ? formats_[kTime].text
                                                      : formats_[kEraDate].text + U" " + formats_[kTime].text;
      if (translated != library) {
        diagnostics_.Warning(statement->at, "'" + keyword + "' has no place in the library's time data, left out" +
                                                (keyword == "era_d_t_fmt"
                                                     ? std::string(" (%Ec prints the era date and the time format)")
                                                     : std::string()));
      }
    }
  }

  // The slot a directive expands, kFormatSlots for one that expands none. E forms select the
  // era formats only where the locale has eras, as the library's formatter does.
  std::vector<FormatSlot> Expands(const LibraryDirective& d) const {
    bool era = d.era && !out_.eras.empty();
    switch (d.letter) {
      // %Ec prints two formats one after the other, so a cycle may run through either. An empty
      // list means that the directive expands no slot.
      case 'c': return era ? std::vector<FormatSlot>{kEraDate, kTime} : std::vector<FormatSlot>{kDateTime};
      case 'x': return {era ? kEraDate : kDate};
      case 'X': return {kTime};
      case 'r': return {kTwelveHour};
      case 's': return {kShortDate};
      case 'Y':
        if (era) return {kEraYear};
        return {};
      default: return {};
    }
  }

  // Depth-first search over the slots that the formats expand. The target is tested before seen,
  // so a directive that leads straight to its own slot is found at once. Marking slots in seen
  // ends the walk even if the formats hold a loop that bypasses the target, and a slot searched in
  // vain is not searched again.
  bool Reaches(FormatSlot from, FormatSlot target, std::array<bool, kFormatSlots>& seen) const {
    if (from == target) return true;
    if (seen[from]) return false;
    seen[from] = true;
    for (const LibraryDirective& d : LibraryDirectives(formats_[from].text)) {
      for (FormatSlot next : Expands(d)) {
        if (Reaches(next, target, seen)) return true;
      }
    }
    return false;
  }

  // A format that expands itself, directly or through others, would never end. The formats the
  // source gives are cut first, so that a cycle through a built-in format is broken in the
  // source's own.
  void BreakCycles() {
    // The short date and the era year have no keyword of their own, so they are named after the
    // statement that supplies them.
    static constexpr const char* kNames[kFormatSlots] = {"d_t_fmt",   "d_fmt", "t_fmt",      "t_fmt_ampm",
                                                         "era_d_fmt", "era",   "d_fmt"};
    std::vector<size_t> order;
    // Say t_fmt translates to "%c" and d_t_fmt is absent. The built-in date and time format
    // contains %X, so the two loop. The given t_fmt is handled first and loses its %c, while the
    // built-in format keeps its %X.
    for (bool given : {true, false}) {
      for (size_t slot = 0; slot < kFormatSlots; ++slot) {
        if (formats_[slot].given == given) order.push_back(slot);
      }
    }
    for (size_t slot : order) {
      bool changed = true;
      while (changed) {
        changed = false;
        std::u32string& text = formats_[slot].text;
        for (const LibraryDirective& d : LibraryDirectives(text)) {
          bool cycle = false;
          for (FormatSlot next : Expands(d)) {
            std::array<bool, kFormatSlots> seen{};
            if (Reaches(next, static_cast<FormatSlot>(slot), seen)) cycle = true;
          }
          if (!cycle) continue;
          // A built-in format has no statement, so the category's own position stands in.
          const SourcePosition& at = formats_[slot].at != nullptr ? formats_[slot].at->at : source_.at;
          diagnostics_.Warning(at, "'" + utf8::Encode(text.substr(d.begin, d.end - d.begin)) + "' in '" + kNames[slot] +
                                       "' leads back to itself, left out");
          text.erase(d.begin, d.end - d.begin);
          changed = true;
          // Erasing moved the rest of the text, so begin and end of the remaining directives no
          // longer fit it and the format is read again. The loop ends because each further round
          // works on a shorter text.
          break;
        }
      }
    }
  }

  const CategorySource& source_;
  const TargetCharset& target_;
  Diagnostics& diagnostics_;
  writer::TimePlan& out_;
  CategoryText text_;
  std::array<Format, kFormatSlots> formats_;
  std::map<std::string, const Statement*> era_time_formats_;
};

}  // namespace

bool CompileTime(const CategorySource& source, const TargetCharset& target, Diagnostics& diagnostics,
                 writer::TimePlan* out) {
  return TimeCompiler(source, target, diagnostics, out).Run();
}

}  // namespace qxw32::localedef
