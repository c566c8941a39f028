/*
 * Rewrites strftime formats into the library's directive language and scans formats already in
 * that language. TranslateTimeFormat copies plain text and cuts each '%' sequence into a
 * PosixDirective, which Translator turns into output by its letter: numbers through the kNumbers
 * table, the day %e by its own rules, other letters directly or by expansion. Output and warnings
 * gather in one TranslatedTimeFormat that the two share. LibraryDirectives reads the target syntax
 * back, and WithoutPartialDirective relies on it to find where the last complete directive ends.
 */
#include "tools/localedef/time_format.h"

#include <cstring>

#include "tools/localedef/conventions_text.h"

namespace qxw32::localedef {
namespace {

enum class Pad { kNone, kZero, kSpace };

// A number directive of strftime and the library directive that prints the same number. The
// library pads its two-digit numbers with zeros unless told otherwise, and prints u, w and Y
// as they come, as strftime does.
struct NumberDirective {
  char posix;
  char library;
  // Where the two pads differ, PaddingModifier makes up the difference: k wants a space where the
  // library's H gives a zero, so +_ is put before the H.
  Pad posix_pad;
  Pad library_pad;
  bool takes_era;
  bool takes_alt_digits;
  // When false, the flags -, _ and 0 are ignored without a warning.
  bool takes_padding;
};

constexpr NumberDirective kNumbers[] = {
    {'d', 'd', Pad::kZero, Pad::kZero, false, true, true},
    {'H', 'H', Pad::kZero, Pad::kZero, false, true, true},
    {'k', 'H', Pad::kSpace, Pad::kZero, false, true, true},
    {'I', 'I', Pad::kZero, Pad::kZero, false, true, true},
    {'l', 'I', Pad::kSpace, Pad::kZero, false, true, true},
    {'m', 'm', Pad::kZero, Pad::kZero, false, true, true},
    {'M', 'M', Pad::kZero, Pad::kZero, false, true, true},
    {'S', 'S', Pad::kZero, Pad::kZero, false, true, true},
    {'y', 'y', Pad::kZero, Pad::kZero, true, true, true},
    {'C', 'C', Pad::kZero, Pad::kZero, true, false, true},
    {'j', 'j', Pad::kZero, Pad::kZero, false, true, true},
    {'U', 'U', Pad::kZero, Pad::kZero, false, true, true},
    {'V', 'V', Pad::kZero, Pad::kZero, false, true, true},
    {'W', 'W', Pad::kZero, Pad::kZero, false, true, true},
    {'u', 'u', Pad::kNone, Pad::kNone, false, true, false},
    {'w', 'w', Pad::kNone, Pad::kNone, false, true, false},
    {'Y', 'Y', Pad::kNone, Pad::kNone, true, false, false},
};

// Directives that print text or expand a format, the same letter in both languages.
constexpr char kSameLetters[] = "aAbBpZntcxXrDT%";
// Those of them that take E in strftime.
constexpr char kEraLetters[] = "cxX";
// strftime directives the library cannot print.
constexpr char kUnsupported[] = "zsGg+";

const NumberDirective* FindNumber(char32_t letter) {
  for (const NumberDirective& number : kNumbers) {
    if (static_cast<char32_t>(number.posix) == letter) return &number;
  }
  return nullptr;
}

// Zero is ruled out because strchr would match it with the terminator. Values from 0x80 up are
// ruled out before the cast because narrowing could turn them into a letter of the set: U+0141
// would become 'A'.
bool IsIn(const char* set, char32_t c) { return c != 0 && c < 0x80 && std::strchr(set, static_cast<char>(c)); }

// Gives nothing when the library already pads as wanted, so %0k comes out as plain %H, while %_d
// becomes %+_d.
const char* PaddingModifier(Pad wanted, Pad library_default) {
  if (wanted == library_default) return "";
  switch (wanted) {
    case Pad::kNone: return "-";
    case Pad::kZero: return "+0";
    case Pad::kSpace: return "+_";
  }
  return "";
}

std::u32string Ascii(const std::string& text) { return std::u32string(text.begin(), text.end()); }

// One strftime directive as written: "%" flags width modifier letter.
struct PosixDirective {
  std::string text;  // for messages
  char32_t pad_flag = 0;   // the last of '-', '_', '0'
  char32_t case_flag = 0;  // '^' or '#'
  // The number itself is not stored, as the output never carries a width.
  bool has_width = false;
  char32_t modifier = 0;  // 'E' or 'O'
  char32_t letter = 0;
};

class Translator {
 public:
  // Holds only a reference, so out must outlive the translator.
  explicit Translator(TranslatedTimeFormat& out) : out_(out) {}

  void Directive(const PosixDirective& d) {
    // Neither this warning nor the next stops the translation: %^a still comes out as %a.
    if (d.case_flag != 0) {
      Warn("the '" + utf8::Encode(std::u32string(1, d.case_flag)) + "' flag of '" + d.text + "' is not supported, left out");
    }
    if (d.has_width) Warn("the field width of '" + d.text + "' is not supported, left out");
    // Handled ahead of the table because here the padding decides the target letter and not just
    // the modifier.
    if (d.letter == 'e') {
      Day(d);
    } else if (const NumberDirective* number = FindNumber(d.letter)) {
      Number(d, *number);
    } else if (IsIn(kSameLetters, d.letter)) {
      // E survives only for c and x: %Ec stays as it is, while %EX and %EA lose it with a warning.
      // An O is dropped for all of these letters.
      bool era = d.modifier == 'E' && IsIn(kEraLetters, d.letter);
      if (d.modifier == 'E' && d.letter == 'X') {
        era = false;
        Warn("'" + d.text + "' is written as '%X': there is no era time format");
      } else if (d.modifier != 0 && !era) {
        DropModifier(d);
      }
      Emit(era ? "E" : "", static_cast<char>(d.letter));
    } else if (d.letter == 'h') {
      Unmodified(d);
      Emit("", 'b');
    } else if (d.letter == 'R') {
      Unmodified(d);
      out_.format += U"%H:%M";
    } else if (d.letter == 'F') {
      Unmodified(d);
      out_.format += U"%Y-%m-%d";
    } else if (d.letter == 'P') {
      Unmodified(d);
      Warn("'" + d.text + "' is written as '%p': the AM/PM strings are not put in lower case");
      Emit("", 'p');
    } else if (IsIn(kUnsupported, d.letter)) {
      Warn("'" + d.text + "' has no equivalent in the library's time formats, left out");
    } else {
      Warn("'" + d.text + "' is not a strftime directive, left out");
    }
  }

  void Warn(const std::string& message) { out_.warnings.push_back(message); }

 private:
  void Number(const PosixDirective& d, const NumberDirective& number) {
    // An E or O that the number cannot take is dropped with a warning, and the number is still
    // printed.
    bool era = false, alt = false;
    if (d.modifier == 'E' && number.takes_era) {
      era = true;
    } else if (d.modifier == 'O' && number.takes_alt_digits) {
      alt = true;
    } else if (d.modifier == 'O' && number.posix == 'C') {
      Warn("'" + d.text + "' is written as '%C': the century has no alternative digits");
    } else if (d.modifier != 0) {
      DropModifier(d);
    }
    // An explicit flag overrides strftime's own padding. %_Ey wants a space where y gives a zero,
    // so E and +_ are joined into %E+_y.
    Pad wanted = number.posix_pad;
    if (number.takes_padding && d.pad_flag != 0) {
      wanted = d.pad_flag == '-' ? Pad::kNone : d.pad_flag == '_' ? Pad::kSpace : Pad::kZero;
    }
    std::string modifiers = era ? "E" : alt ? "O" : "";
    modifiers += PaddingModifier(wanted, number.library_pad);
    Emit(modifiers, number.library);
  }

  // strftime's %e pads with a space; the library's e pads only under '+' and then always with
  // a space, so a zero-padded day is its d.
  void Day(const PosixDirective& d) {
    bool alt = d.modifier == 'O';
    if (d.modifier == 'E') DropModifier(d);
    // No flag and '_' mean the same here: %e and %_e give %+e, while %-e gives %e and %0e gives
    // %d.
    Pad wanted = d.pad_flag == '-' ? Pad::kNone : d.pad_flag == '0' ? Pad::kZero : Pad::kSpace;
    // Alternative digits are not padded by strftime, nor by the library without '+'.
    if (alt && wanted == Pad::kSpace) wanted = Pad::kNone;
    std::string modifiers = alt ? "O" : "";
    switch (wanted) {
      case Pad::kNone: Emit(modifiers, 'e'); break;
      case Pad::kZero: Emit(modifiers, 'd'); break;
      case Pad::kSpace: Emit(modifiers + "+", 'e'); break;
    }
  }

  void DropModifier(const PosixDirective& d) {
    Warn("the '" + utf8::Encode(std::u32string(1, d.modifier)) + "' of '" + d.text + "' is left out");
  }

  // Padding flags mean nothing to a directive without a number and are dropped quietly, as
  // strftime ignores them there too; an E or O is named.
  void Unmodified(const PosixDirective& d) {
    if (d.modifier != 0) DropModifier(d);
  }

  void Emit(const std::string& modifiers, char letter) {
    out_.format += U'%';
    out_.format += Ascii(modifiers);
    out_.format += static_cast<char32_t>(letter);
  }

  TranslatedTimeFormat& out_;
};

bool IsAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

TranslatedTimeFormat TranslateTimeFormat(const std::u32string& posix) {
  TranslatedTimeFormat out;
  Translator translator(out);
  for (size_t i = 0; i < posix.size(); ++i) {
    if (posix[i] != U'%') {
      out.format += posix[i];
      continue;
    }
    // Made anew for each directive so that no flag carries over to the next.
    PosixDirective d;
    size_t j = i + 1;
    // A '0' at this point is a flag, so %05d is read as the zero flag and the width 5. Flags after
    // the width are not accepted: in %5-d the '-' is taken as the letter.
    for (; j < posix.size(); ++j) {
      char32_t c = posix[j];
      if (c == '-' || c == '_' || c == '0') {
        d.pad_flag = c;
      } else if (c == '^' || c == '#') {
        d.case_flag = c;
      } else {
        break;
      }
    }
    while (j < posix.size() && IsAsciiDigit(posix[j])) {
      d.has_width = true;
      ++j;
    }
    // One modifier at most is read; a second E or O would be taken as the letter.
    if (j < posix.size() && (posix[j] == 'E' || posix[j] == 'O')) d.modifier = posix[j++];
    // There is no letter to translate, so the whole tail from the '%' is dropped and the text
    // before it stays.
    if (j >= posix.size()) {
      translator.Warn("'" + utf8::Encode(posix.substr(i)) + "' at the end of a format is not a directive, left out");
      break;
    }
    d.letter = posix[j];
    d.text = utf8::Encode(posix.substr(i, j + 1 - i));
    // Leaves i on the letter, and the loop's increment steps past it. This also keeps the second
    // '%' of %% from opening a new directive.
    i = j;
    translator.Directive(d);
  }
  return out;
}

std::vector<LibraryDirective> LibraryDirectives(const std::u32string& format) {
  std::vector<LibraryDirective> directives;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != U'%') continue;
    LibraryDirective d;
    d.begin = i;
    size_t j = i + 1;
    // Modifiers are accepted in whatever order they stand. A '+' takes a following _ or 0 with it,
    // so the letter of %+_H is H and that of %+e is e.
    for (; j < format.size(); ++j) {
      char32_t c = format[j];
      if (c == '-' || c == 'O') continue;
      if (c == 'E') {
        d.era = true;
      } else if (c == '+') {
        if (j + 1 < format.size() && (format[j + 1] == '_' || format[j + 1] == '0')) ++j;
      } else if (c == '$') {
        // If '$' is the last character, j ends up one past the size after the loop's increment,
        // which the >= test below allows for.
        ++j;  // the name source
      } else {
        break;
      }
    }
    // The scan ran off the end, so nothing can follow this directive.
    if (j >= format.size()) break;
    // A letter outside ASCII is listed as '?', with end still one past it.
    d.letter = format[j] < 0x80 ? static_cast<char>(format[j]) : '?';
    d.end = j + 1;
    directives.push_back(d);
    i = j;
  }
  return directives;
}

std::u32string WithoutPartialDirective(const std::u32string& format) {
  std::vector<LibraryDirective> whole = LibraryDirectives(format);
  // Whole directives contain '%' themselves, so the search starts after the last of them, and a
  // '%' found from there on has no letter. In "%d.%+" the last whole directive ends at 2 and the
  // next '%' is at 3, so "%d." is returned.
  size_t scanned = whole.empty() ? 0 : whole.back().end;
  size_t percent = format.find(U'%', scanned);
  return percent == std::u32string::npos ? format : format.substr(0, percent);
}

}  // namespace qxw32::localedef
