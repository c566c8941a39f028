// The host's own locales: the C library's locale objects, opened by POSIX name in their UTF-8
// form, and the queries the platform bridge builds its answers from. This is the one place that
// calls the C library's locale functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32::host {

// An opened host locale. Opened locales live as long as the process and may be used from any
// thread at once.
struct HostLocale;

// The host's locale of that POSIX name ("de_DE", "sr_RS@latin"), or null when the host has no
// such locale installed. The answer is remembered, so later calls cost a lookup.
const HostLocale* OpenHostLocale(const char* posix_name);

// Text items, answered in UTF-8 (the locale's own codeset).
enum class HostText {
  kAbbreviatedDay,    // index 0..6, Sunday first
  kDay,               // index 0..6
  kAbbreviatedMonth,  // index 0..11
  kMonth,             // index 0..11
  kAm,
  kPm,
  kDateTimeFormat,    // strftime pictures
  kDateFormat,
  kTimeFormat,
  kTwelveHourFormat,
  kDecimalPoint,
  kThousandsSeparator,
  kGrouping,          // C grouping bytes
  kCurrencySymbol,
  kInternationalSymbol,
  kMonetaryDecimalPoint,
  kMonetaryThousandsSeparator,
  kMonetaryGrouping,
  kPositiveSign,
  kNegativeSign,
  kLanguageName,      // in the language itself
  kCountryName,       // in the locale's language
  kTelephonePrefix,   // the international dialling code of the country
};

// Never null: an item the locale lacks is "".
const char* HostItem(const HostLocale* locale, HostText item, int index = 0);

// Numeric items; -1 when the locale does not say (CHAR_MAX in the C library's terms).
enum class HostNumber {
  kFractionDigits,
  kInternationalFractionDigits,
  kPositiveSymbolPrecedes,
  kPositiveSeparatedBySpace,
  kNegativeSymbolPrecedes,
  kNegativeSeparatedBySpace,
  kPositiveSignPosition,
  kNegativeSignPosition,
  kFirstWeekday,      // 0 Sunday .. 6 Saturday
  kFirstWeekDays,     // days of the first week that must lie in the year
  kMeasurement,       // 1 metric, 2 US
};

int HostNumberItem(const HostLocale* locale, HostNumber item);

// The host's character types, with the values of its CT_CTYPE1 types.
enum HostCharType : uint16_t {
  kHostUpper = 0x001,
  kHostLower = 0x002,
  kHostDigit = 0x004,
  kHostSpace = 0x008,
  kHostPunctuation = 0x010,
  kHostControl = 0x020,
  kHostBlank = 0x040,
  kHostHexDigit = 0x080,
  kHostAlpha = 0x100,
};

uint16_t HostCharTypes(const HostLocale* locale, char32_t c);
char32_t HostToUpper(const HostLocale* locale, char32_t c);
char32_t HostToLower(const HostLocale* locale, char32_t c);

// The locale's order of two terminated UTF-32 strings: negative, 0 or positive.
int HostCollate(const HostLocale* locale, const char32_t* a, const char32_t* b);

}  // namespace qxw32::host
