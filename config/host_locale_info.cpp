/*
 * Answers locale items by number in up to three steps: the identifier table, then the installed
 * locale's dates and times, then its numbers and money. Lookup resolves the identifier and runs
 * the steps in that order; each either puts the answer into an Answer as UTF-8 and returns true,
 * or returns false with nothing added. The public functions then turn that text into what their
 * caller wants: UTF-16, a 32-bit number, UTF-8 or an int. Items from the table need no installed
 * locale, while the others fail without one.
 */
#include "config/host_locale_info.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "ctype/utf8.h"
#include "config/host_identifiers.h"
#include "config/host_pictures.h"

namespace qxw32 {
namespace {

using host::HostNumber;
using host::HostText;

// Clears the top four bits, and with them the lctype flags, so that the bare item number reaches
// the switches.
constexpr uint32_t kItemMask = 0x0FFFFFFFu;

// An answer in UTF-8; text beyond its capacity is cut, which no answer of the host reaches.
class Answer {
 public:
  void Add(std::string_view text) {
    for (char c : text) {
      // One byte stays reserved for the terminator, so at most 255 bytes of text are kept.
      if (length_ + 1 < sizeof(text_)) text_[length_++] = c;
    }
    text_[length_] = '\0';
  }
  void AddNumber(long value) {
    char digits[24];
    std::snprintf(digits, sizeof(digits), "%ld", value);
    Add(digits);
  }
  const char* text() const { return text_; }
  size_t length() const { return length_; }

 private:
  char text_[256] = {};
  size_t length_ = 0;
};

// The host writes groupings as sizes separated by ';', ending in ";0" when the last size
// repeats; the C library's bytes repeat their last size unless CHAR_MAX ends them.
void AddGrouping(const char* bytes, Answer& out) {
  // Byte 3 alone gives "3;0", and 3, 3 gives "3;3;0". Bytes 3, 127 give "3", which does not
  // repeat, and an empty string gives "0", no grouping at all.
  size_t n = 0;
  for (; bytes[n] != '\0' && static_cast<unsigned char>(bytes[n]) != 127; ++n) {
    if (n > 0) out.Add(";");
    out.AddNumber(static_cast<unsigned char>(bytes[n]));
  }
  if (n == 0) {
    out.Add("0");
  } else if (bytes[n] == '\0') {
    out.Add(";0");
  }
}

// Positive currency formats 0-3 and negative 0-15, from where the C library puts symbol, space
// and sign.
int PositiveCurrencyFormat(int precedes, int separated) {
  // A negative argument stands for a value the locale does not specify: precedes then counts as 1
  // and separated as 0. A symbol after the value with a space between (0, 1) gives 3.
  precedes = precedes == 0 ? 0 : 1;
  separated = separated > 0 ? 1 : 0;
  return precedes ? (separated ? 2 : 0) : (separated ? 3 : 1);
}

int NegativeCurrencyFormat(int precedes, int separated, int position) {
  precedes = precedes == 0 ? 0 : 1;
  separated = separated > 0 ? 1 : 0;
  // [position][precedes][separated]; a sign before or after the symbol where the symbol
  // follows or precedes the value takes the nearest of the host's forms.
  static constexpr int kFormats[5][2][2] = {
      {{4, 15}, {0, 14}},  // parentheses
      {{5, 8}, {1, 9}},    // sign first
      {{7, 10}, {3, 11}},  // sign last
      {{6, 13}, {1, 9}},   // sign just before the symbol
      {{7, 10}, {2, 12}},  // sign just after the symbol
  };
  // A position outside the table is taken as sign first. With position 1, a symbol that follows
  // after a space (precedes 0, separated 1) gives 8, and one directly in front (1, 0) gives 1.
  if (position < 0 || position > 4) position = 1;
  return kFormats[position][precedes][separated];
}

// The first character of text that is not a conversion, as the separator of its fields.
void AddSeparator(const char* picture, const char* fallback, Answer& out) {
  for (const char* p = picture; *p != '\0'; ++p) {
    // A conversion is skipped together with the character after its '%', so "%d.%m.%Y" gives ".".
    // A format of nothing but conversions and spaces ends in the fallback.
    if (*p == '%') {
      if (p[1] != '\0') ++p;
      continue;
    }
    if (*p != ' ') {
      // The whole UTF-8 character is taken, so a separator of several bytes is not cut after its
      // first one.
      const utf8::Decoded d = utf8::Decode(p);
      out.Add(std::string_view(p, d.length));
      return;
    }
  }
  out.Add(fallback);
}

// Answers from the committed row alone, so these items work for identifiers whose locale is not
// installed. On false nothing has been added to out, which Lookup relies on when it hands the same
// Answer to the next step.
bool TableItem(const resources::LcidEntry& e, uint32_t item, Answer& out) {
  char hex[8];
  switch (item) {
    case lctype::kLanguageId:
    case lctype::kDefaultLanguage:
      std::snprintf(hex, sizeof(hex), "%04x", static_cast<unsigned>(e.lcid & 0xFFFF));
      out.Add(hex);
      return true;
    case lctype::kLanguage:
      out.Add(e.english_language);
      out.Add(" (");
      out.Add(e.english_country);
      out.Add(")");
      return true;
    case lctype::kAbbreviatedLanguage: out.Add(e.language_abbreviation); return true;
    case lctype::kAbbreviatedCountry: out.Add(e.country_abbreviation); return true;
    case lctype::kEnglishLanguage: out.Add(e.english_language); return true;
    case lctype::kCountry:
    case lctype::kEnglishCountry: out.Add(e.english_country); return true;
    case lctype::kOemCodePage: out.AddNumber(e.oem_code_page); return true;
    case lctype::kAnsiCodePage: out.AddNumber(e.ansi_code_page); return true;
    case lctype::kIsoLanguage:
    case lctype::kIsoCountry:
    case lctype::kName: {
      std::string_view posix = e.posix_name;
      size_t underscore = posix.find('_');
      std::string_view language = posix.substr(0, underscore);
      // "de_DE@euro" has its underscore at 2 and '@' at 5, so 5 - 2 - 1 = 2 characters, "DE", are
      // taken. Without an '@' find returns npos, and substr clips the huge count to the end of the
      // name.
      std::string_view country = posix.substr(underscore + 1, posix.find('@') - underscore - 1);
      if (item != lctype::kIsoCountry) out.Add(language);
      if (item == lctype::kName) out.Add("-");
      if (item != lctype::kIsoLanguage) out.Add(country);
      return true;
    }
    default: return false;
  }
}

// The name ranges are tested before the switch because each covers consecutive item numbers. Like
// TableItem, it adds nothing to out when it returns false, so NumberItem can continue with the
// same Answer.
bool TimeItem(const host::HostLocale* l, uint32_t item, Answer& out) {
  if (item >= lctype::kDayName1 && item < lctype::kDayName1 + 7) {
    // The items count from Monday, but the locale's days count from Sunday as 0, hence the shift
    // by one: item 0x2A gives day 1, and item 0x30 gives (6 + 1) % 7 = 0, Sunday.
    out.Add(HostItem(l, HostText::kDay, static_cast<int>((item - lctype::kDayName1 + 1) % 7)));
    return true;
  }
  if (item >= lctype::kAbbreviatedDayName1 && item < lctype::kAbbreviatedDayName1 + 7) {
    out.Add(HostItem(l, HostText::kAbbreviatedDay, static_cast<int>((item - lctype::kAbbreviatedDayName1 + 1) % 7)));
    return true;
  }
  if (item >= lctype::kMonthName1 && item < lctype::kMonthName1 + 12) {
    out.Add(HostItem(l, HostText::kMonth, static_cast<int>(item - lctype::kMonthName1)));
    return true;
  }
  if (item >= lctype::kAbbreviatedMonthName1 && item < lctype::kAbbreviatedMonthName1 + 12) {
    out.Add(HostItem(l, HostText::kAbbreviatedMonth, static_cast<int>(item - lctype::kAbbreviatedMonthName1)));
    return true;
  }
  // Both descriptions are worked out before the item is known to be one of this switch, so number
  // and currency items pay for them too on their way to NumberItem.
  const char* date = HostItem(l, HostText::kDateFormat);
  const TimePicture time = DescribeTimeFormat(l);
  const DatePicture short_date = DescribeDateFormat(date);
  switch (item) {
    case lctype::kAm: out.Add(HostItem(l, HostText::kAm)); return true;
    case lctype::kPm: out.Add(HostItem(l, HostText::kPm)); return true;
    case lctype::kDateSeparator: AddSeparator(date, "/", out); return true;
    case lctype::kTimeSeparator: out.Add(time.separator); return true;
    case lctype::kShortDate: {
      char picture[kPictureSize];
      ShortDatePicture(l, picture, sizeof(picture));
      out.Add(picture);
      return true;
    }
    case lctype::kLongDate:
    case lctype::kLongDateOrder: {
      char picture[kPictureSize];
      LongDatePicture(l, picture, sizeof(picture));
      if (item == lctype::kLongDate) {
        out.Add(picture);
      } else {
        // The order is read back from the finished picture, so it agrees with what kLongDate
        // answers.
        out.AddNumber(DescribePicture(picture).order);
      }
      return true;
    }
    case lctype::kTimeFormat: out.Add(time.picture); return true;
    case lctype::kDateOrder: out.AddNumber(short_date.order); return true;
    case lctype::kTime: out.AddNumber(time.twenty_four_hours ? 1 : 0); return true;
    case lctype::kTimeLeadingZero: out.AddNumber(time.leading_zero ? 1 : 0); return true;
    case lctype::kTimeMarkPosition: out.AddNumber(time.mark_first ? 1 : 0); return true;
    case lctype::kCentury: out.AddNumber(short_date.century ? 1 : 0); return true;
    case lctype::kDayLeadingZero: out.AddNumber(short_date.day_leading_zero ? 1 : 0); return true;
    case lctype::kMonthLeadingZero: out.AddNumber(short_date.month_leading_zero ? 1 : 0); return true;
    case lctype::kCalendarType: out.Add("1"); return true;
    case lctype::kOptionalCalendar: out.Add("0"); return true;
    case lctype::kFirstDayOfWeek: {
      int weekday = HostNumberItem(l, HostNumber::kFirstWeekday);
      // Turns a week counted from Sunday as 0 into one counted from Monday as 0: Sunday gives (0 +
      // 6) % 7 = 6 and Monday gives 7 % 7 = 0. An unspecified day counts as Sunday.
      out.AddNumber(weekday < 0 ? 6 : (weekday + 6) % 7);
      return true;
    }
    case lctype::kFirstWeekOfYear: {
      int days = HostNumberItem(l, HostNumber::kFirstWeekDays);
      // The locale gives the fewest days the first week must have: 4 becomes rule 2, a full week
      // of 7 becomes rule 1, and other values become 0, the week holding January 1.
      out.AddNumber(days == 4 ? 2 : days == 7 ? 1 : 0);
      return true;
    }
    default: return false;
  }
}

bool NumberItem(const host::HostLocale* l, uint32_t item, Answer& out) {
  // HostNumberItem reports an unspecified value as negative; the fallback replaces it so that no
  // negative number reaches the answer.
  auto number = [&](HostNumber n, int fallback) {
    int value = HostNumberItem(l, n);
    out.AddNumber(value < 0 ? fallback : value);
    return true;
  };
  switch (item) {
    case lctype::kCountryCode:
    case lctype::kDefaultCountry: {
      const char* prefix = HostItem(l, HostText::kTelephonePrefix);
      out.Add(*prefix != '\0' ? prefix : "1");
      return true;
    }
    case lctype::kNativeLanguage: out.Add(HostItem(l, HostText::kLanguageName)); return true;
    case lctype::kNativeCountry: out.Add(HostItem(l, HostText::kCountryName)); return true;
    case lctype::kListSeparator:
      // The C library has no list separator; the host separates lists by ';' where the comma is
      // the decimal point.
      out.Add(std::strcmp(HostItem(l, HostText::kDecimalPoint), ",") == 0 ? ";" : ",");
      return true;
    case lctype::kMeasure: out.AddNumber(HostNumberItem(l, HostNumber::kMeasurement) == 2 ? 1 : 0); return true;
    case lctype::kDecimal: out.Add(HostItem(l, HostText::kDecimalPoint)); return true;
    case lctype::kThousand: out.Add(HostItem(l, HostText::kThousandsSeparator)); return true;
    case lctype::kGrouping: AddGrouping(HostItem(l, HostText::kGrouping), out); return true;
    case lctype::kDigits: out.Add("2"); return true;
    case lctype::kLeadingZero: out.Add("1"); return true;
    case lctype::kNegativeNumber: out.Add("1"); return true;
    case lctype::kNativeDigits: out.Add("0123456789"); return true;
    case lctype::kCurrency: out.Add(HostItem(l, HostText::kCurrencySymbol)); return true;
    case lctype::kInternationalSymbol: {
      // The C library's symbol carries the separator that follows it ("USD ").
      std::string_view symbol = HostItem(l, HostText::kInternationalSymbol);
      // A symbol shorter than three characters, even an empty one, is passed on as it is, since
      // substr clips the count.
      out.Add(symbol.substr(0, 3));
      return true;
    }
    case lctype::kMonetaryDecimal: out.Add(HostItem(l, HostText::kMonetaryDecimalPoint)); return true;
    case lctype::kMonetaryThousand: out.Add(HostItem(l, HostText::kMonetaryThousandsSeparator)); return true;
    case lctype::kMonetaryGrouping: AddGrouping(HostItem(l, HostText::kMonetaryGrouping), out); return true;
    case lctype::kCurrencyDigits: return number(HostNumber::kFractionDigits, 2);
    case lctype::kInternationalCurrencyDigits: return number(HostNumber::kInternationalFractionDigits, 2);
    case lctype::kPositiveCurrency:
      out.AddNumber(PositiveCurrencyFormat(HostNumberItem(l, HostNumber::kPositiveSymbolPrecedes),
                                           HostNumberItem(l, HostNumber::kPositiveSeparatedBySpace)));
      return true;
    case lctype::kNegativeCurrency:
      out.AddNumber(NegativeCurrencyFormat(HostNumberItem(l, HostNumber::kNegativeSymbolPrecedes),
                                           HostNumberItem(l, HostNumber::kNegativeSeparatedBySpace),
                                           HostNumberItem(l, HostNumber::kNegativeSignPosition)));
      return true;
    case lctype::kPositiveSign: out.Add(HostItem(l, HostText::kPositiveSign)); return true;
    case lctype::kNegativeSign: {
      const char* sign = HostItem(l, HostText::kNegativeSign);
      out.Add(*sign != '\0' ? sign : "-");
      return true;
    }
    case lctype::kPositiveSignPosition: return number(HostNumber::kPositiveSignPosition, 3);
    case lctype::kNegativeSignPosition: return number(HostNumber::kNegativeSignPosition, 0);
    case lctype::kPositiveSymbolPrecedes: return number(HostNumber::kPositiveSymbolPrecedes, 1);
    case lctype::kPositiveSeparatedBySpace: return number(HostNumber::kPositiveSeparatedBySpace, 0);
    case lctype::kNegativeSymbolPrecedes: return number(HostNumber::kNegativeSymbolPrecedes, 1);
    case lctype::kNegativeSeparatedBySpace: return number(HostNumber::kNegativeSeparatedBySpace, 0);
    default: return false;
  }
}

// The table comes first, so its items never open a host locale. The default identifiers are
// resolved before the search, and the row's own lcid is used from there on. It fails for an
// identifier without a row, for an item that no step knows, and for an item beyond the table when
// the locale is not installed.
bool Lookup(uint32_t lcid, uint32_t item, Answer& out) {
  const resources::LcidEntry* entry = FindLcid(ResolveLcid(lcid));
  if (entry == nullptr) return false;
  if (TableItem(*entry, item, out)) return true;
  const host::HostLocale* l = HostLocaleOf(entry->lcid);
  if (l == nullptr) return false;
  return TimeItem(l, item, out) || NumberItem(l, item, out);
}

// The answer as UTF-16 units into out (capacity units), cut to fit; the units the whole answer
// needs, terminator included.
size_t ToUtf16(const Answer& answer, char16_t* out, size_t capacity) {
  std::string_view text(answer.text(), answer.length());
  size_t needed = 0;
  // Counts each unit but stores it only while a place for the terminator remains, so the result is
  // the full size even when the text is cut. With capacity 0, out is never touched and may be
  // null.
  auto put = [&](char16_t unit) {
    if (needed + 1 < capacity) out[needed] = unit;
    ++needed;
  };
  while (!text.empty()) {
    utf8::Decoded d = utf8::Decode(text);
    // Malformed bytes become one replacement character per decoding step. The loop needs Decode to
    // report a length of at least 1 for text that is not empty, or it would not end.
    char32_t c = d.status == utf8::Status::kCharacter ? d.character : U'\uFFFD';
    if (c > 0xFFFF) {
      // Characters beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
      // give 0xD83D and whose lower ten give 0xDE00.
      c -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (c >> 10)));
      put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      put(static_cast<char16_t>(c));
    }
    text.remove_prefix(d.length);
  }
  // The terminator goes after the last unit if the text fitted, otherwise into the last place of
  // the buffer.
  if (capacity > 0) out[needed < capacity ? needed : capacity - 1] = 0;
  return needed + 1;
}

// Takes plain decimal digits only, so an empty text, a sign or a grouping such as "3;0" is
// refused. The value is written only on success.
bool ParseNumber(const char* text, uint32_t* value) {
  if (*text == '\0') return false;
  uint32_t n = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || n > UINT32_MAX / 10) return false;
    n = n * 10 + static_cast<uint32_t>(*p - '0');
  }
  *value = n;
  return true;
}

}  // namespace

int32_t HostLocaleInfoW(uint32_t lcid, uint32_t item, char16_t* buffer, int32_t size) {
  if (size < 0 || (size > 0 && buffer == nullptr)) return 0;
  Answer answer;
  if (!Lookup(lcid, item & kItemMask, answer)) return 0;
  if (item & lctype::kReturnNumber) {
    // Two units hold the number, as the host writes it.
    uint32_t value = 0;
    // The text is parsed before size is looked at, so even a query for the size answers 0 when the
    // item is not a number.
    if (!ParseNumber(answer.text(), &value)) return 0;
    if (size == 0) return 2;
    if (size < 2) return 0;
    // The 32-bit value fills two char16_t units with no terminator; copying bytes avoids writing
    // through a pointer of another type.
    std::memcpy(buffer, &value, sizeof(value));
    return 2;
  }
  // The first pass only counts. An answer that does not fit is therefore refused before anything
  // is written to the buffer, unlike in HostLocaleTextW, which cuts it.
  size_t needed = ToUtf16(answer, nullptr, 0);
  if (size == 0) return static_cast<int32_t>(needed);
  if (needed > static_cast<size_t>(size)) return 0;
  ToUtf16(answer, buffer, static_cast<size_t>(size));
  return static_cast<int32_t>(needed);
}

// The slot is emptied first, so a caller that ignores the result still finds a terminated string
// there if units is not 0. The item is not masked here or in the two functions below, so it must
// come without flags.
bool HostLocaleTextW(uint32_t lcid, uint32_t item, char16_t* slot, size_t units) {
  if (units > 0) slot[0] = 0;
  Answer answer;
  if (!Lookup(lcid, item, answer)) return false;
  ToUtf16(answer, slot, units);
  return true;
}

bool HostLocaleTextUtf8(uint32_t lcid, uint32_t item, char* slot, size_t size) {
  if (size > 0) slot[0] = '\0';
  Answer answer;
  if (!Lookup(lcid, item, answer) || size == 0) return false;
  std::string_view text(answer.text(), answer.length());
  // Cut at a character boundary.
  size_t n = 0;
  while (n < text.size()) {
    utf8::Decoded d = utf8::Decode(text.substr(n));
    // Stops before a character that would leave no room for the terminator: with size 3, "aé"
    // needs three bytes and a terminator, so only "a" is stored.
    if (n + d.length >= size) break;
    n += d.length;
  }
  std::memcpy(slot, text.data(), n);
  slot[n] = '\0';
  return true;
}

int HostLocaleNumber(uint32_t lcid, uint32_t item, int fallback) {
  Answer answer;
  uint32_t value = 0;
  // Text that is not a plain number, such as a grouping, gives the fallback just as a missing
  // answer does, and so does a value that an int cannot hold.
  if (!Lookup(lcid, item, answer) || !ParseNumber(answer.text(), &value) || value > INT32_MAX) return fallback;
  return static_cast<int>(value);
}

}  // namespace qxw32
