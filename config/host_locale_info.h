// The host's locale information by item number (GetLocaleInfo): what the committed identifier
// table knows of every identifier, and what the host's installed locale says of the rest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32 {

// Item numbers, as the host numbers them.
namespace lctype {
constexpr uint32_t kLanguageId = 0x01;             // "0409"
constexpr uint32_t kLanguage = 0x02;               // "English (United States)"
constexpr uint32_t kAbbreviatedLanguage = 0x03;    // "ENU"
constexpr uint32_t kNativeLanguage = 0x04;
constexpr uint32_t kCountryCode = 0x05;            // the international dialling code
constexpr uint32_t kCountry = 0x06;
constexpr uint32_t kAbbreviatedCountry = 0x07;     // "USA"
constexpr uint32_t kNativeCountry = 0x08;
constexpr uint32_t kDefaultLanguage = 0x09;
constexpr uint32_t kDefaultCountry = 0x0A;
constexpr uint32_t kOemCodePage = 0x0B;
constexpr uint32_t kListSeparator = 0x0C;
constexpr uint32_t kMeasure = 0x0D;                // 0 metric, 1 US
constexpr uint32_t kDecimal = 0x0E;
constexpr uint32_t kThousand = 0x0F;
constexpr uint32_t kGrouping = 0x10;               // "3;0"
constexpr uint32_t kDigits = 0x11;
constexpr uint32_t kLeadingZero = 0x12;
constexpr uint32_t kNativeDigits = 0x13;
constexpr uint32_t kCurrency = 0x14;
constexpr uint32_t kInternationalSymbol = 0x15;
constexpr uint32_t kMonetaryDecimal = 0x16;
constexpr uint32_t kMonetaryThousand = 0x17;
constexpr uint32_t kMonetaryGrouping = 0x18;
constexpr uint32_t kCurrencyDigits = 0x19;
constexpr uint32_t kInternationalCurrencyDigits = 0x1A;
constexpr uint32_t kPositiveCurrency = 0x1B;
constexpr uint32_t kNegativeCurrency = 0x1C;
constexpr uint32_t kDateSeparator = 0x1D;
constexpr uint32_t kTimeSeparator = 0x1E;
constexpr uint32_t kShortDate = 0x1F;
constexpr uint32_t kLongDate = 0x20;
constexpr uint32_t kDateOrder = 0x21;
constexpr uint32_t kLongDateOrder = 0x22;
constexpr uint32_t kTime = 0x23;                   // 1: 24-hour clock
constexpr uint32_t kCentury = 0x24;
constexpr uint32_t kTimeLeadingZero = 0x25;
constexpr uint32_t kDayLeadingZero = 0x26;
constexpr uint32_t kMonthLeadingZero = 0x27;
constexpr uint32_t kAm = 0x28;
constexpr uint32_t kPm = 0x29;
constexpr uint32_t kDayName1 = 0x2A;               // .. 0x30: Monday .. Sunday
constexpr uint32_t kAbbreviatedDayName1 = 0x31;    // .. 0x37
constexpr uint32_t kMonthName1 = 0x38;             // .. 0x43
constexpr uint32_t kAbbreviatedMonthName1 = 0x44;  // .. 0x4F
constexpr uint32_t kPositiveSign = 0x50;
constexpr uint32_t kNegativeSign = 0x51;
constexpr uint32_t kPositiveSignPosition = 0x52;
constexpr uint32_t kNegativeSignPosition = 0x53;
constexpr uint32_t kPositiveSymbolPrecedes = 0x54;
constexpr uint32_t kPositiveSeparatedBySpace = 0x55;
constexpr uint32_t kNegativeSymbolPrecedes = 0x56;
constexpr uint32_t kNegativeSeparatedBySpace = 0x57;
constexpr uint32_t kIsoLanguage = 0x59;            // "en"
constexpr uint32_t kIsoCountry = 0x5A;             // "US"
constexpr uint32_t kName = 0x5C;                   // "en-US"
constexpr uint32_t kEnglishLanguage = 0x1001;
constexpr uint32_t kEnglishCountry = 0x1002;
constexpr uint32_t kTimeFormat = 0x1003;
constexpr uint32_t kAnsiCodePage = 0x1004;
constexpr uint32_t kTimeMarkPosition = 0x1005;
constexpr uint32_t kCalendarType = 0x1009;
constexpr uint32_t kOptionalCalendar = 0x100B;
constexpr uint32_t kFirstDayOfWeek = 0x100C;       // 0 Monday .. 6 Sunday
constexpr uint32_t kFirstWeekOfYear = 0x100D;
constexpr uint32_t kNegativeNumber = 0x1010;

// Flags that may accompany an item number.
constexpr uint32_t kNoUserOverride = 0x80000000u;
constexpr uint32_t kUseAnsiCodePage = 0x40000000u;  // A forms: the host's code page, not the locale's
constexpr uint32_t kReturnNumber = 0x20000000u;     // the answer as a 32-bit number
}  // namespace lctype

// The answer as GetLocaleInfoW gives it: with size 0 the units the answer needs, terminator
// included; otherwise the units written, terminator included, or 0 when the answer does not fit
// size units, the item is unknown, or the identifier is unknown or, for an item only the
// installed locale knows, not installed. lcid 0 is the host's current locale.
int32_t HostLocaleInfoW(uint32_t lcid, uint32_t item, char16_t* buffer, int32_t size);

// The answer into slot (units), cut to fit and terminated; false when the host has none (slot
// then holds "").
bool HostLocaleTextW(uint32_t lcid, uint32_t item, char16_t* slot, size_t units);

// The answer in UTF-8, cut to fit and terminated; false when the host has none.
bool HostLocaleTextUtf8(uint32_t lcid, uint32_t item, char* slot, size_t size);

// The answer read as a decimal number; fallback when the host has none.
int HostLocaleNumber(uint32_t lcid, uint32_t item, int fallback);

}  // namespace qxw32
