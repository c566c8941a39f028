/*
 * Answers questions about national conventions, character classes, letter case and sort order from
 * the C library's locale data. OpenHostLocale turns a name into a handle through a table guarded
 * by a mutex, which remembers failures too; the other public functions take that handle and must
 * not be given null. They ask through the C library's _l functions, so the process's current
 * locale is neither consulted nor changed. Handles are never freed, which lets the queries run
 * without the mutex and keeps the text they return valid.
 */
#include "platform/host_locale.h"

#include <langinfo.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace qxw32::host {

struct HostLocale {
  locale_t locale;
};

namespace {

// A process opens a handful of host locales; this bounds what it remembers. Beyond it a locale
// is opened afresh each time and kept all the same.
constexpr size_t kRememberedLocales = 128;
// Counts the terminator, so the longest name OpenHostLocale accepts has 47 bytes.
constexpr size_t kPosixNameSize = 48;

struct Remembered {
  char name[kPosixNameSize];
  HostLocale* locale;  // null: the host has none
};

// Allocated once and never destroyed, so a call made while static objects are torn down still
// finds a working mutex.
std::mutex& CacheMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// Touched only under CacheMutex. Entries are appended and never removed or changed, so a name that
// failed once keeps answering null.
Remembered remembered[kRememberedLocales];
size_t remembered_count = 0;

// "sr_RS@latin" is installed as "sr_RS.UTF-8@latin".
bool Utf8Name(const char* posix_name, char* out, size_t size) {
  const char* at = std::strchr(posix_name, '@');
  size_t base = at != nullptr ? static_cast<size_t>(at - posix_name) : std::strlen(posix_name);
  const char* modifier = at != nullptr ? at : "";
  constexpr char kCodeset[] = ".UTF-8";
  // sizeof(kCodeset) is 7, terminator included: "sr_RS@latin" needs 5 + 7 + 6 = 18 bytes, the 17
  // characters of the result and its end.
  if (base + sizeof(kCodeset) + std::strlen(modifier) > size) return false;
  std::memcpy(out, posix_name, base);
  std::memcpy(out + base, kCodeset, sizeof(kCodeset) - 1);
  std::strcpy(out + base + sizeof(kCodeset) - 1, modifier);
  return true;
}

HostLocale* Open(const char* posix_name) {
  // The 8 extra bytes cover the 6 that the codeset adds, so a name that passed OpenHostLocale's
  // length check fits.
  char name[kPosixNameSize + 8];
  if (!Utf8Name(posix_name, name, sizeof(name))) return nullptr;
  // "C" and "POSIX" would open, but they are no national locale.
  if (posix_name[0] == '\0' || std::strchr(posix_name, '_') == nullptr) return nullptr;
  locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return nullptr;
  auto* host = new (std::nothrow) HostLocale{locale};
  if (host == nullptr) freelocale(locale);
  return host;
}

// Only days and months use index, and it is not range-checked: 0 to 6 for days, with 0 for Sunday,
// and 0 to 11 for months. kDay with index 1 gives DAY_2, Monday.
nl_item TextItem(HostText item, int index) {
  switch (item) {
    case HostText::kAbbreviatedDay: return ABDAY_1 + index;
    case HostText::kDay: return DAY_1 + index;
    case HostText::kAbbreviatedMonth: return ABMON_1 + index;
    case HostText::kMonth: return MON_1 + index;
    case HostText::kAm: return AM_STR;
    case HostText::kPm: return PM_STR;
    case HostText::kDateTimeFormat: return D_T_FMT;
    case HostText::kDateFormat: return D_FMT;
    case HostText::kTimeFormat: return T_FMT;
    case HostText::kTwelveHourFormat: return T_FMT_AMPM;
    case HostText::kDecimalPoint: return RADIXCHAR;
    case HostText::kThousandsSeparator: return THOUSEP;
    case HostText::kGrouping: return __GROUPING;
    case HostText::kCurrencySymbol: return __CURRENCY_SYMBOL;
    case HostText::kInternationalSymbol: return __INT_CURR_SYMBOL;
    case HostText::kMonetaryDecimalPoint: return __MON_DECIMAL_POINT;
    case HostText::kMonetaryThousandsSeparator: return __MON_THOUSANDS_SEP;
    case HostText::kMonetaryGrouping: return __MON_GROUPING;
    case HostText::kPositiveSign: return __POSITIVE_SIGN;
    case HostText::kNegativeSign: return __NEGATIVE_SIGN;
    case HostText::kLanguageName: return _NL_ADDRESS_LANG_NAME;
    case HostText::kCountryName: return _NL_ADDRESS_COUNTRY_NAME;
    case HostText::kTelephonePrefix: return _NL_TELEPHONE_INT_PREFIX;
  }
  return -1;
}

// The C library answers these items with a pointer to one byte that is the number itself, not a
// digit. It is widened as unsigned, so -1 cannot be mistaken for a stored value.
int ByteItem(const HostLocale* locale, nl_item item) {
  const char* text = nl_langinfo_l(item, locale->locale);
  if (text == nullptr) return -1;
  unsigned char value = static_cast<unsigned char>(text[0]);
  return value == CHAR_MAX ? -1 : value;
}

// Items of the time category that the C library answers as a word, not as text.
unsigned WordItem(const HostLocale* locale, nl_item item) {
  union {
    const char* text;
    unsigned word;
  } answer;
  // The word arrives in the bytes of the returned pointer itself, so it is read through the union
  // and must not be followed as an address.
  answer.text = nl_langinfo_l(item, locale->locale);
  return answer.word;
}

// The weekday of a date written as the number yyyymmdd (Sunday 0), for the C library's week
// origin. Zeller's congruence.
int Weekday(unsigned date) {
  int year = static_cast<int>(date / 10000), month = static_cast<int>(date / 100 % 100), day = static_cast<int>(date % 100);
  // The congruence counts January and February as months 13 and 14 of the year before.
  if (month < 3) {
    month += 12;
    --year;
  }
  int k = year % 100, j = year / 100;
  // 5 * j stands in for -2 * j, equal modulo 7, so the sum cannot go negative. For 19971130 it is
  // 30 + 31 + 97 + 24 + 4 + 95 = 281, which leaves 1, and the next line turns that into 0, Sunday.
  int h = (day + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 Saturday
  return (h + 6) % 7;
}

}  // namespace

const HostLocale* OpenHostLocale(const char* posix_name) {
  if (posix_name == nullptr || std::strlen(posix_name) >= kPosixNameSize) return nullptr;
  // Held across Open as well, so two threads asking for the same new name cannot both open it and
  // add it twice.
  std::lock_guard<std::mutex> guard(CacheMutex());
  for (size_t i = 0; i < remembered_count; ++i) {
    if (std::strcmp(remembered[i].name, posix_name) == 0) return remembered[i].locale;
  }
  HostLocale* locale = Open(posix_name);
  // Once the table is full, a name outside it gets a new handle from each successful call, so
  // different pointers do not prove different locales.
  if (remembered_count < kRememberedLocales) {
    Remembered& entry = remembered[remembered_count++];
    std::strcpy(entry.name, posix_name);
    entry.locale = locale;
  }
  return locale;
}

// Never returns null: an item without text gives "". The grouping items are strings of byte
// values, not printable digits.
const char* HostItem(const HostLocale* locale, HostText item, int index) {
  nl_item code = TextItem(item, index);
  const char* text = code >= 0 ? nl_langinfo_l(code, locale->locale) : nullptr;
  return text != nullptr ? text : "";
}

int HostNumberItem(const HostLocale* locale, HostNumber item) {
  switch (item) {
    case HostNumber::kFractionDigits: return ByteItem(locale, __FRAC_DIGITS);
    case HostNumber::kInternationalFractionDigits: return ByteItem(locale, __INT_FRAC_DIGITS);
    case HostNumber::kPositiveSymbolPrecedes: return ByteItem(locale, __P_CS_PRECEDES);
    case HostNumber::kPositiveSeparatedBySpace: return ByteItem(locale, __P_SEP_BY_SPACE);
    case HostNumber::kNegativeSymbolPrecedes: return ByteItem(locale, __N_CS_PRECEDES);
    case HostNumber::kNegativeSeparatedBySpace: return ByteItem(locale, __N_SEP_BY_SPACE);
    case HostNumber::kPositiveSignPosition: return ByteItem(locale, __P_SIGN_POSN);
    case HostNumber::kNegativeSignPosition: return ByteItem(locale, __N_SIGN_POSN);
    case HostNumber::kFirstWeekday: {
      // The first weekday counts from 1 at the week's origin date.
      int origin = Weekday(WordItem(locale, _NL_TIME_WEEK_1STDAY));
      int first = ByteItem(locale, _NL_TIME_FIRST_WEEKDAY);
      // With origin 19971130 (Sunday, 0) and first 2, the result is (0 + 2 - 1) % 7 = 1, Monday.
      // An absent or zero first falls back to the origin's own weekday.
      return first < 1 ? origin : (origin + first - 1) % 7;
    }
    case HostNumber::kFirstWeekDays: return ByteItem(locale, _NL_TIME_WEEK_1STWEEK);
    case HostNumber::kMeasurement: return ByteItem(locale, _NL_MEASUREMENT_MEASUREMENT);
  }
  return -1;
}

// The classes overlap, so each is tested on its own: "A" gets upper, hex digit and alpha, a tab
// gets space, control and blank.
uint16_t HostCharTypes(const HostLocale* locale, char32_t c) {
  const wint_t w = static_cast<wint_t>(c);
  const locale_t l = locale->locale;
  uint16_t types = 0;
  if (iswupper_l(w, l)) types |= kHostUpper;
  if (iswlower_l(w, l)) types |= kHostLower;
  if (iswdigit_l(w, l)) types |= kHostDigit;
  if (iswspace_l(w, l)) types |= kHostSpace;
  if (iswpunct_l(w, l)) types |= kHostPunctuation;
  if (iswcntrl_l(w, l)) types |= kHostControl;
  if (iswblank_l(w, l)) types |= kHostBlank;
  if (iswxdigit_l(w, l)) types |= kHostHexDigit;
  if (iswalpha_l(w, l)) types |= kHostAlpha;
  return types;
}

// Maps one character to one character; one without such a counterpart comes back unchanged.
char32_t HostToUpper(const HostLocale* locale, char32_t c) {
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale->locale));
}

char32_t HostToLower(const HostLocale* locale, char32_t c) {
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale->locale));
}

// Both strings must end in a zero character. Only the sign of the result has meaning, and 0 means
// the locale ranks them equal.
int HostCollate(const HostLocale* locale, const char32_t* a, const char32_t* b) {
  static_assert(sizeof(wchar_t) == sizeof(char32_t), "the C library's wide characters are UTF-32");
  return wcscoll_l(reinterpret_cast<const wchar_t*>(a), reinterpret_cast<const wchar_t*>(b), locale->locale);
}

}  // namespace qxw32::host
