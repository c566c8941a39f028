/*
 * Turns the C library's strftime formats into the host's date and time pictures and describes
 * their order and form. Pieces splits a format into fields and literals, expanding composite
 * conversions; WritePieces then keeps only the date or only the time fields and sends them to a
 * Writer, which cuts at the buffer's size. DescribeTimeFormat reads its facts from the pieces,
 * whereas the date descriptions are read from a picture by DescribePicture. DescribeDateFormat
 * builds a bare picture just for that purpose.
 */
#include "config/host_pictures.h"

#include <cstring>
#include <string_view>

namespace qxw32 {
namespace {

using host::HostText;

// kDropped marks a conversion that no picture can express. It stays in the list so that
// WritePieces knows a field is missing between two literals.
enum class Field { kLiteral, kDate, kTime, kDropped };

// One piece of a strftime format: a conversion's picture, or literal text.
struct Piece {
  Field field;
  // A view into the locale's format or a string literal, not a copy, so those strings must outlive
  // the pieces.
  std::string_view text;
};

constexpr int kMaxPieces = 64;
// Composite conversions expand into other formats; this bounds the nesting.
constexpr int kMaxDepth = 3;

class Pieces {
 public:
  explicit Pieces(const host::HostLocale* locale) : locale_(locale) {}

  void Read(std::string_view format, int depth = 0) {
    for (size_t i = 0; i < format.size(); ++i) {
      // A '%' at the very end has no conversion after it and is kept as a literal.
      if (format[i] != '%' || i + 1 == format.size()) {
        Literal(format.substr(i, 1));
        continue;
      }
      ++i;
      // glibc's flags and width, and the E and O modifiers, leave the field what it is, except
      // that '-' drops the leading zero.
      bool unpadded = false;
      // The bound leaves at least one character to serve as the conversion. For "%-d" the loop
      // passes '-', sets unpadded and stops at 'd', which gives "d" instead of "dd".
      while (i + 1 < format.size() && std::strchr("-_0^#EO123456789", format[i]) != nullptr) {
        if (format[i] == '-' || format[i] == '_') unpadded = true;
        ++i;
      }
      Conversion(format[i], unpadded, depth);
    }
  }

  int count() const { return count_; }
  const Piece& operator[](int i) const { return pieces_[i]; }

 private:
  void Add(Field field, std::string_view text) {
    // Pieces beyond the capacity are dropped silently, so a very long format gives a shortened
    // picture.
    if (count_ < kMaxPieces) pieces_[count_++] = {field, text};
  }
  void Literal(std::string_view text) {
    // Adjacent literal characters of the format are adjacent in memory too.
    if (count_ > 0 && pieces_[count_ - 1].field == Field::kLiteral &&
        pieces_[count_ - 1].text.data() + pieces_[count_ - 1].text.size() == text.data()) {
      pieces_[count_ - 1].text = std::string_view(pieces_[count_ - 1].text.data(), pieces_[count_ - 1].text.size() + text.size());
      return;
    }
    Add(Field::kLiteral, text);
  }
  void Nested(HostText item, int depth) {
    // A locale's format could name itself, such as a date format containing "%x". At depth 3 the
    // conversion adds nothing, which ends the recursion.
    if (depth < kMaxDepth) Read(HostItem(locale_, item), depth + 1);
  }
  void Conversion(char c, bool unpadded, int depth) {
    switch (c) {
      case 'a': Add(Field::kDate, "ddd"); break;
      case 'A': Add(Field::kDate, "dddd"); break;
      case 'b':
      case 'h': Add(Field::kDate, "MMM"); break;
      case 'B': Add(Field::kDate, "MMMM"); break;
      case 'd': Add(Field::kDate, unpadded ? "d" : "dd"); break;
      case 'e': Add(Field::kDate, "d"); break;
      case 'm': Add(Field::kDate, unpadded ? "M" : "MM"); break;
      case 'y': Add(Field::kDate, "yy"); break;
      case 'Y':
      case 'G': Add(Field::kDate, "yyyy"); break;
      case 'D': Read("%m/%d/%y", depth + 1); break;
      case 'F': Read("%Y-%m-%d", depth + 1); break;
      case 'x': Nested(HostText::kDateFormat, depth); break;
      case 'H': Add(Field::kTime, unpadded ? "H" : "HH"); break;
      case 'k': Add(Field::kTime, "H"); break;
      case 'I': Add(Field::kTime, unpadded ? "h" : "hh"); break;
      case 'l': Add(Field::kTime, "h"); break;
      case 'M': Add(Field::kTime, "mm"); break;
      case 'S': Add(Field::kTime, "ss"); break;
      case 'p':
      case 'P': Add(Field::kTime, "tt"); break;
      case 'T': Read("%H:%M:%S", depth + 1); break;
      case 'R': Read("%H:%M", depth + 1); break;
      case 'r': Nested(HostText::kTwelveHourFormat, depth); break;
      case 'X': Nested(HostText::kTimeFormat, depth); break;
      case 'n':
      case 't': Literal(" "); break;
      case '%': Literal("%"); break;
      default: Add(Field::kDropped, ""); break;  // zone, weekday numbers, day of the year
    }
  }

  const host::HostLocale* locale_;
  Piece pieces_[kMaxPieces];
  int count_ = 0;
};

class Writer {
 public:
  Writer(char* out, size_t size) : out_(out), size_(size) {
    if (size_ > 0) out_[0] = '\0';
  }
  void Put(char c) {
    // Text that does not fit is dropped, and the buffer stays terminated after every character;
    // with size 0 nothing is written.
    if (length_ + 1 < size_) {
      out_[length_++] = c;
      out_[length_] = '\0';
    }
  }
  void Put(std::string_view text) {
    for (char c : text) Put(c);
  }
  // Letters stand for fields in a picture, so literal ones are quoted; a quote is doubled.
  void PutLiteral(std::string_view text) {
    bool quoted = false;
    for (char c : text) {
      bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      // A quote is written at each change between letters and other characters: " de " becomes "
      // 'de' ", with the spaces outside the quotes.
      if (letter != quoted) {
        Put('\'');
        quoted = letter;
      }
      if (c == '\'') Put('\'');
      Put(c);
    }
    if (quoted) Put('\'');
  }

 private:
  char* out_;
  size_t size_;
  size_t length_ = 0;
};

bool IsSeparatorText(std::string_view text) {
  for (char c : text) {
    if (std::strchr(" ,.-/:", c) == nullptr) return false;
  }
  return true;
}

void WritePieces(const Pieces& pieces, bool (*keep)(const Piece&), Writer& out) {
  // A literal is kept only between two kept fields, so that dropping fields leaves no stray
  // separators.
  int last_kept = -1;
  for (int i = 0; i < pieces.count(); ++i) {
    const Piece& piece = pieces[i];
    if (piece.field == Field::kLiteral || !keep(piece)) continue;
    if (last_kept >= 0) {
      bool dropped_between = false;
      // If a field was dropped between two kept ones, the first separator literal met there is cut
      // to its first character and ends the gap. Keeping dates in "%a %T %d" thus gives "ddd dd":
      // the first space stays and the colons go. With nothing dropped, the literals are copied
      // whole.
      for (int j = last_kept + 1; j < i; ++j) dropped_between |= pieces[j].field != Field::kLiteral;
      for (int j = last_kept + 1; j < i; ++j) {
        if (pieces[j].field != Field::kLiteral) continue;
        if (dropped_between && IsSeparatorText(pieces[j].text)) {
          out.Put(pieces[j].text.substr(0, 1));
          break;
        }
        out.PutLiteral(pieces[j].text);
      }
    } else {
      // Before the first kept field, and likewise after the last, words are kept but pure
      // separators are left out, so a picture neither starts nor ends with a stray comma or space.
      for (int j = 0; j < i; ++j) {
        if (pieces[j].field == Field::kLiteral && !IsSeparatorText(pieces[j].text)) out.PutLiteral(pieces[j].text);
      }
    }
    out.Put(piece.text);
    last_kept = i;
  }
  for (int j = last_kept + 1; j < pieces.count() && last_kept >= 0; ++j) {
    if (pieces[j].field == Field::kLiteral && !IsSeparatorText(pieces[j].text)) out.PutLiteral(pieces[j].text);
  }
}

bool KeepDate(const Piece& piece) { return piece.field == Field::kDate; }
bool KeepTime(const Piece& piece) { return piece.field == Field::kTime; }

}  // namespace

void ShortDatePicture(const host::HostLocale* locale, char* picture, size_t size) {
  Pieces pieces(locale);
  pieces.Read(HostItem(locale, HostText::kDateFormat));
  Writer out(picture, size);
  WritePieces(pieces, KeepDate, out);
}

void LongDatePicture(const host::HostLocale* locale, char* picture, size_t size) {
  Pieces pieces(locale);
  pieces.Read(HostItem(locale, HostText::kDateTimeFormat));
  // A long date spells its names out.
  Writer out(picture, size);
  char abbreviated[kPictureSize];
  Writer shortened(abbreviated, sizeof(abbreviated));
  WritePieces(pieces, KeepDate, shortened);
  for (const char* p = abbreviated; *p != '\0';) {
    // Measures a run of 'd' or 'M'; for another character the empty set gives 0 and it is copied
    // alone. Runs of exactly three become four, so "ddd dd MMM yyyy" turns into "dddd dd MMMM
    // yyyy".
    size_t run = std::strspn(p, p[0] == 'd' ? "d" : p[0] == 'M' ? "M" : "");
    if (run == 3) {
      out.Put(p[0] == 'd' ? "dddd" : "MMMM");
      p += run;
    } else if (run > 0) {
      out.Put(std::string_view(p, run));
      p += run;
    } else {
      out.Put(*p++);
    }
  }
}

TimePicture DescribeTimeFormat(const host::HostLocale* locale) {
  TimePicture t;
  Pieces pieces(locale);
  pieces.Read(HostItem(locale, HostText::kTimeFormat));
  Writer out(t.picture, sizeof(t.picture));
  WritePieces(pieces, KeepTime, out);
  bool hour_seen = false;
  for (int i = 0; i < pieces.count(); ++i) {
    const Piece& piece = pieces[i];
    if (piece.field != Field::kTime) continue;
    char first = piece.text[0];
    if (first == 'H' || first == 'h') {
      // Only the first hour field decides the clock, the leading zero and the separator.
      // "%H:%M:%S" gives a 24-hour clock, a leading zero because "HH" has two letters, and ":"
      // from the literal right behind it.
      if (!hour_seen) {
        t.twenty_four_hours = first == 'H';
        t.leading_zero = piece.text.size() == 2;
        if (i + 1 < pieces.count() && pieces[i + 1].field == Field::kLiteral) {
          std::string_view sep = pieces[i + 1].text.substr(0, sizeof(t.separator) - 1);
          std::memcpy(t.separator, sep.data(), sep.size());
        }
      }
      hour_seen = true;
    } else if (first == 't' && !hour_seen) {
      // The am/pm mark counts as first only when it comes before any hour, as in "%p %I:%M".
      t.mark_first = true;
    }
  }
  if (t.separator[0] == '\0') std::strcpy(t.separator, ":");
  return t;
}

DatePicture DescribePicture(const char* picture) {
  DatePicture d;
  int order[3] = {-1, -1, -1};  // positions of month, day, year
  int position = 0;
  bool quoted = false;
  for (const char* p = picture; *p != '\0';) {
    if (*p == '\'') {
      quoted = !quoted;
      ++p;
      continue;
    }
    char c = *p;
    size_t run = 1;
    while (p[run] == c) ++run;
    p += run;
    if (quoted) continue;
    int field = c == 'M' ? 0 : c == 'd' ? 1 : c == 'y' ? 2 : -1;
    // Day names are not the day of the month.
    if (field < 0 || (field == 1 && run > 2) || order[field] >= 0) continue;
    order[field] = position++;
    if (field == 0 && run <= 2) d.month_leading_zero = run == 2;
    if (field == 1) d.day_leading_zero = run == 2;
    if (field == 2) d.century = run >= 4;
  }
  // Year before both others gives 2, and day before month gives 1; otherwise the order keeps its
  // initial value. "dd.MM.yyyy" puts day at 0, month at 1 and year at 2, so the answer is 1, while
  // "yyyy-MM-dd" gives 2.
  if (order[2] >= 0 && order[2] < order[0] && order[2] < order[1]) {
    d.order = 2;
  } else if (order[1] >= 0 && (order[0] < 0 || order[1] < order[0])) {
    d.order = 1;
  }
  return d;
}

DatePicture DescribeDateFormat(const char* format) {
  // Only the fields' order and forms matter, so the format's own conversions do.
  char picture[kPictureSize];
  // Each field is written with a space in front, so that equal letters from neighbouring
  // conversions do not join into one run: "%m/%d/%Y" becomes " MM dd yyyy". Literals are left out
  // and need no quoting.
  Writer out(picture, sizeof(picture));
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%' || p[1] == '\0') continue;
    ++p;
    bool unpadded = false;
    while (p[1] != '\0' && std::strchr("-_0^#EO", *p) != nullptr) {
      if (*p == '-' || *p == '_') unpadded = true;
      ++p;
    }
    switch (*p) {
      case 'd': out.Put(unpadded ? " d" : " dd"); break;
      case 'e': out.Put(" d"); break;
      case 'm': out.Put(unpadded ? " M" : " MM"); break;
      case 'y': out.Put(" yy"); break;
      case 'Y': out.Put(" yyyy"); break;
      case 'D': out.Put(" MM dd yy"); break;
      case 'F': out.Put(" yyyy MM dd"); break;
      default: break;
    }
  }
  return DescribePicture(picture);
}

}  // namespace qxw32
