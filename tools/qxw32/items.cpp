// qxw32 items --locale NAME [OPTION]... [ITEM]...: a locale's items by number and name, as
// QX_GetLocaleItem answers them, like `locale -k`. Text shows in UTF-8: a Wide locale's as it
// is, the others' converted from the locale's character set; what cannot be converted, and
// control characters, show as \xNN.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <qxw32.h>

#include "io.h"
#include "item_table.h"
#include "library/writer/slot_text.h"
#include "library_call.h"
#include "locale_choice.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "items";
constexpr size_t kItemBytes = 512;  // more than any item's text, a path included
constexpr int kWideVariant = 2;

void AppendEscaped(std::string& out, unsigned char byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  out += hex;
}

// ASCII as it is, but for the quote, the backslash and control characters.
bool AppendAscii(std::string& out, uint32_t c) {
  if (c >= 0x80) return false;
  if (c < 0x20 || c == 0x7F) {
    AppendEscaped(out, static_cast<unsigned char>(c));
  } else {
    if (c == '"' || c == '\\') out += '\\';
    out += static_cast<char>(c);
  }
  return true;
}

void AppendUnits(std::string& out, const char16_t* units) {
  for (size_t i = 0; units[i] != 0; ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    if (!AppendAscii(out, c)) qxw32::writer::AppendUtf8(out, c);
  }
}

// Shows the locale's text in UTF-8.
class TextShower {
 public:
  explicit TextShower(HLOCALE h) {
    QXLocaleDetails details{};
    if (QX_GetHlocaleInfo(h, &details) != QXERR_OK) return;
    wide_ = details.variant == kWideVariant;
    if (!wide_) {
      const std::string charset = TextOf(details.characterSetName);
      if (QX_OpenConversion(&conversion_, charset.c_str(), "Unicode", "DEFAULT") != QXERR_OK) conversion_ = nullptr;
    }
  }
  ~TextShower() {
    if (conversion_ != nullptr) QX_CloseConversion(conversion_);
  }
  TextShower(const TextShower&) = delete;
  TextShower& operator=(const TextShower&) = delete;

  bool wide() const { return wide_; }

  std::string Quoted(const void* text) const {
    std::string out = "\"";
    if (wide_) {
      AppendUnits(out, static_cast<const char16_t*>(text));
    } else {
      AppendBytes(out, static_cast<const char*>(text), conversion_);
    }
    return out + "\"";
  }

  // Single-byte text of the host, such as a path: no conversion.
  static std::string QuotedBytes(const char* text) {
    std::string out = "\"";
    AppendBytes(out, text, nullptr);
    return out + "\"";
  }

 private:
  static void AppendBytes(std::string& out, const char* bytes, HCONVERSION conversion) {
    char16_t units[kItemBytes] = {};
    if (conversion != nullptr && QX_StrConvert(conversion, units, bytes, sizeof(units) - 2) == QXERR_OK) {
      AppendUnits(out, units);
      return;
    }
    for (const char* p = bytes; *p != '\0'; ++p) {
      if (!AppendAscii(out, static_cast<unsigned char>(*p))) AppendEscaped(out, static_cast<unsigned char>(*p));
    }
  }

  bool wide_ = false;
  HCONVERSION conversion_ = nullptr;
};

std::string DayNumberText(const uint8_t* bytes) {
  const auto day = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  if (day == 0) return "0";
  unsigned short year = 0, month = 0, date = 0;
  QX_JulianToDate(day, &year, &month, &date);
  // The 16-bit year holds years before 1 AD as their two's complement.
  int32_t first_day = 0;
  QX_DateToJulian(&first_day, 1, 1, 1);
  const int full_year = day < first_day ? static_cast<int16_t>(year) : year;
  char text[48];
  std::snprintf(text, sizeof text, "%d (%04d-%02u-%02u)", day, full_year, month, date);
  return text;
}

// The value column of one item; false after reporting a failed call.
bool ValueOf(HLOCALE h, const TextShower& shower, const Item& item, std::string* value) {
  union {
    uint8_t bytes[kItemBytes];
    char16_t units[kItemBytes / 2];
  } out;
  std::memset(&out, 0, sizeof(out));
  if (!Succeeded(QX_GetLocaleItem(h, &out, item.number), "cannot read item %u (%s)", item.number, item.name.c_str())) {
    return false;
  }
  out.units[kItemBytes / 2 - 1] = 0;
  switch (item.kind) {
    case ItemKind::kText:
      *value = shower.Quoted(&out);
      break;
    case ItemKind::kCharacter:
      // One unit: what follows it is whatever the buffer held, so it is cut there.
      if (shower.wide()) {
        out.units[1] = 0;
      } else {
        out.bytes[1] = 0;
      }
      *value = shower.Quoted(&out);
      break;
    case ItemKind::kDayNumber:
      *value = DayNumberText(out.bytes);
      break;
    case ItemKind::kHostText:
      *value = TextShower::QuotedBytes(reinterpret_cast<const char*>(out.bytes));
      break;
  }
  return true;
}

// The categories the locale's library holds of those that answer items; an open asking for a
// category the library lacks fails, and the built-in data of such a category is what its items
// answer anyway.
unsigned short ItemCategories(const char* locale) {
  constexpr unsigned short kAnswering = QXC_TIME | QXC_MONETARY | QXC_NUMERIC | QXC_MESSAGE;
  QXLocaleDetails details{};
  if (QX_GetNamedLocaleInfo(locale, &details) != QXERR_OK) return kAnswering;
  return details.categoryMask & kAnswering;
}

int RunItems(std::span<char* const> args) {
  LocaleChoice choice;
  const char* output = nullptr;
  std::vector<const char*> words;
  Options options(kName, "--locale NAME [OPTION]... [ITEM]...",
                  "Prints the items of a locale as QX_GetLocaleItem answers them, one a line: number, name\n"
                  "and value, text in quotes and in UTF-8, era dates as day numbers with their dates. An\n"
                  "ITEM is a number or a name (43, d_t_fmt, abday_1); with none, every item is printed.");
  choice.Declare(options);
  options.Value('o', "output", "FILE", "write to FILE, not standard output", &output);
  options.Operands("ITEM", 0, kAnyCount, &words);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (choice.locale == nullptr) return options.UsageError("missing --locale NAME");
  std::vector<Item> items;
  for (const char* word : words) {
    std::optional<Item> item = FindItem(word);
    if (!item) return options.UsageError(std::string("no item is numbered or named '") + word + "'");
    items.push_back(*item);
  }
  if (items.empty()) items = AllItems();

  ClientSession session;
  if (!session.ok()) return kExitFailure;
  HLOCALE h = nullptr;
  if (!choice.AddLibraries() || !choice.Open(ItemCategories(choice.locale), &h)) return kExitFailure;
  Table table({}, {Align::kRight, Align::kLeft, Align::kLeft});
  bool ok = true;
  {
    TextShower shower(h);
    for (const Item& item : items) {
      std::string value;
      if (!(ok = ValueOf(h, shower, item, &value))) break;
      table.AddRow({std::to_string(item.number), item.name, value});
    }
  }
  if (!Succeeded(QX_CloseLocale(&h), "cannot close the locale")) ok = false;
  if (!session.Exit() || !ok) return kExitFailure;
  if (!RedirectOutput(output)) return kExitUsage;
  table.Print(stdout);
  return kExitOk;
}

const Registration kRegistration(kName, "print a locale's items by number and name, like locale -k", RunItems);

}  // namespace
}  // namespace qxw32_tool
