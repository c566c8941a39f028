// qxw32 date --locale NAME [--format FMT] [--at 'YYYY-MM-DD HH:MM:SS[.mmm]']: a time (now, in
// the host's zone, unless --at gives one) as FmtStrTime writes it under the locale's date-time
// format or FMT; qxw32 date --locale NAME --scan FMT TEXT: the fields ScanStrTime reads out of
// TEXT and its count. FMT and TEXT are in the --encoding, and so is what is printed.
#include <time.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <qxw32.h>

#include "io.h"
#include "library_call.h"
#include "locale_choice.h"
#include "locale_text.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "date";
// This size counts the terminator, so a formatted time holds at most 2047 units, the number the
// error message in RunDate gives.
constexpr unsigned short kOutputUnits = 2048;

// The day of the year and the weekday of a record's date.
void CompleteDate(QXTime* t) {
  int32_t day = 0, january_first = 0;
  // The record counts months from 0 and the library from 1, hence the + 1.
  QX_DateToJulian(&day, static_cast<unsigned short>(t->year), static_cast<unsigned short>(t->month + 1),
                  static_cast<unsigned short>(t->day));
  QX_DateToJulian(&january_first, static_cast<unsigned short>(t->year), 1, 1);
  // The day of the year counts from 0, as tm_yday does: 1 January gives 0 and 1 February gives 31.
  t->yearDay = day - january_first;
  // Weekdays count from Sunday as 0, to match the tm_wday that Now copies. Day number 2451545
  // (2000-01-01) leaves 5 when divided by 7 and so gives 6, a Saturday; a remainder of 6 wraps
  // round to 0.
  t->weekday = ((day % 7) + 1) % 7;
}

// "YYYY-MM-DD HH:MM:SS[.mmm]"; false for anything else or a field out of its range.
bool ParseAt(const char* text, QXTime* t) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
  // The %n stores how many characters were read but does not add to sscanf's result, so a full
  // match is 6, not 7. The text after the seconds is then checked by hand.
  if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &consumed) != 6) {
    return false;
  }
  int millisecond = 0;
  const char* rest = text + consumed;
  if (*rest == '.') {
    int digits = 0;
    // Exactly three digits are taken, so the value needs no scaling: .250 goes 2, 25, 250, while
    // .5 is refused. A fourth digit stops the loop and is then refused below because the text has
    // not ended.
    for (++rest; *rest >= '0' && *rest <= '9' && digits < 3; ++rest, ++digits) millisecond = millisecond * 10 + (*rest - '0');
    if (digits != 3) return false;
  }
  if (*rest != '\0' || year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 59) {
    return false;
  }
  *t = QXTime{second, minute, hour, day, month - 1, year, 0, 0, -1, millisecond};
  // The record is built with 0 for the weekday and the day of the year, which CompleteDate derives
  // from the date fields. It has to run after the range check, since it hands month and day to the
  // library. Daylight stays -1, as the text does not tell it.
  CompleteDate(t);
  return true;
}

// Takes the clock once and splits it, so the milliseconds belong to the same instant as the
// seconds. The year becomes a full one (tm_year 124 is 2024), the month stays counted from 0, and
// an unknown daylight state (negative tm_isdst) becomes 0.
QXTime Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return QXTime{local.tm_sec,  local.tm_min,  local.tm_hour, local.tm_mday,
                local.tm_mon,  local.tm_year + 1900,          local.tm_wday, local.tm_yday,
                local.tm_isdst > 0 ? 1 : 0, static_cast<int32_t>(now.tv_nsec / 1000000)};
}

// The locale's codes of text (terminated, as LocaleText gives them) in the entry points' form.
struct Codes {
  // The bytes include the terminator, so even an empty text has a first unit to look at; Format
  // relies on that.
  std::string bytes;
  std::u16string units() const {
    std::u16string out(bytes.size() / 2, u'\0');
    // The bytes are copied, not cast, because a byte string need not be aligned for 16-bit units.
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  }
};

// Format and Scan ask this only for text that is not wide, to choose between the QXM_ and the QXN_
// entry points.
int Variant(HLOCALE h) {
  QXLocaleDetails details{};
  QX_GetHlocaleInfo(h, &details);
  return details.variant;
}

// The formatted text in the locale's codes, without terminator; false when it did not fit.
bool Format(HLOCALE h, bool wide, const Codes& format, const QXTime& t, std::string* codes) {
  // The buffer size is passed in units here, while the result is handed back as bytes, two for
  // each unit.
  if (wide) {
    std::u16string out(kOutputUnits, u'\0');
    const std::u16string f = format.units();
    const unsigned short n = QXW_FmtStrTime(h, out.data(), f.c_str(), &t, kOutputUnits);
    codes->assign(reinterpret_cast<const char*>(out.data()), std::char_traits<char16_t>::length(out.c_str()) * 2);
    // A return of 0 counts as a failure only when the format has something in it, because an empty
    // format rightly writes nothing.
    return n != 0 || f[0] == 0;
  }
  std::string out(kOutputUnits, '\0');
  const unsigned short n = Variant(h) == QX_VARIANT_MULTIBYTE
                               ? QXM_FmtStrTime(h, out.data(), format.bytes.c_str(), &t, kOutputUnits)
                               : QXN_FmtStrTime(h, out.data(), format.bytes.c_str(), &t, kOutputUnits);
  codes->assign(out.c_str());
  return n != 0 || format.bytes[0] == '\0';
}

// Mirrors Format's choice of entry point. The strings that units() returns are temporaries, but
// they live until the end of the full expression, so the pointers stay valid during the call.
unsigned short Scan(HLOCALE h, bool wide, const Codes& text, const Codes& format, QXTime* t) {
  if (wide) return QXW_ScanStrTime(h, text.units().c_str(), format.units().c_str(), t);
  if (Variant(h) == QX_VARIANT_MULTIBYTE) return QXM_ScanStrTime(h, text.bytes.c_str(), format.bytes.c_str(), t);
  return QXN_ScanStrTime(h, text.bytes.c_str(), format.bytes.c_str(), t);
}

void PrintFields(const QXTime& t, unsigned short count) {
  Table table({}, {Align::kLeft, Align::kRight});
  const std::pair<const char*, int32_t> fields[] = {
      {"year", t.year},       {"month", t.month},     {"day", t.day},         {"hour", t.hour},
      {"minute", t.minute},   {"second", t.second},   {"millisecond", t.millisecond},
      {"weekday", t.weekday}, {"yearDay", t.yearDay}, {"daylight", t.daylight}};
  // A value of -1 marks a field with nothing known and shows as a dash; 0 is a real value, such as
  // January or midnight, and is printed.
  for (const auto& [name, value] : fields) table.AddRow({name, value == -1 ? "-" : std::to_string(value)});
  table.AddRow({"count", std::to_string(count)});
  table.Print(stdout);
}

int RunDate(std::span<char* const> args) {
  LocaleChoice choice;
  LocaleText text;
  const char* format = nullptr;
  const char* at = nullptr;
  const char* scan = nullptr;
  const char* output = nullptr;
  std::vector<const char*> operands;
  Options options(kName, "--locale NAME [--format FMT] [--at 'YYYY-MM-DD HH:MM:SS[.mmm]']\n--locale NAME --scan FMT TEXT",
                  "Prints a time as QXN_FmtStrTime (QXW_ and QXM_ for a Wide or Multibyte locale) writes it\n"
                  "under the locale's date-time format (%c) or FMT: now, in the host's zone, unless --at\n"
                  "gives the time. With --scan, prints the fields QXN_ScanStrTime reads out of TEXT under\n"
                  "FMT, - for a field not given, and the count of characters it read (0: the format was not\n"
                  "used to its end).");
  choice.Declare(options);
  text.Declare(options);
  options.Value('f', "format", "FMT", "the format to write the time in", &format);
  options.Value(0, "at", "'YYYY-MM-DD HH:MM:SS[.mmm]'", "the time to write, not now", &at);
  options.Value('s', "scan", "FMT", "read TEXT under FMT instead", &scan);
  options.Value('o', "output", "FILE", "write to FILE, not standard output", &output);
  options.Operands("TEXT", 0, 1, &operands);
  // Parse gives a value when the command is to end here, and that value is the exit status.
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (choice.locale == nullptr) return options.UsageError("missing --locale NAME");
  // The combinations of options are checked before the library session starts, so a wrong command
  // line costs no library call.
  if (scan != nullptr && operands.empty()) return options.UsageError("--scan FMT needs the TEXT to read");
  if (scan == nullptr && !operands.empty()) return options.UsageError("a TEXT is read only with --scan FMT");
  if (scan != nullptr && (format != nullptr || at != nullptr)) {
    return options.UsageError("--scan reads a text; --format and --at write one");
  }
  QXTime t{};
  if (at != nullptr && !ParseAt(at, &t)) return options.UsageError(std::string("not a time: '") + at + "'");
  // With --scan the record t stays zero and is not used; the fields go into scanned instead.
  if (scan == nullptr && at == nullptr) t = Now();

  ClientSession session;
  if (!session.ok()) return kExitFailure;
  HLOCALE h = nullptr;
  QXLocaleDetails details{};
  // A locale that is found is opened for the time category only if it holds it. When the lookup
  // fails, the time category is asked for all the same and Open gives the verdict.
  const unsigned short mask =
      QX_GetNamedLocaleInfo(choice.locale, &details) == QXERR_OK ? details.categoryMask & QXC_TIME : QXC_TIME;
  if (!choice.AddLibraries() || !choice.Open(mask, &h)) return kExitFailure;
  // From here on a failure clears ok and does not return, so that the locale is still closed and
  // the session ended below.
  bool ok = text.Ready(h, true);
  std::string printed;
  QXTime scanned{};
  unsigned short count = 0;
  if (ok && scan != nullptr) {
    Codes f, input;
    // Both texts are turned into the locale's codes before the scan; if FMT fails, TEXT is not
    // tried.
    ok = text.In(scan, "FMT", &f.bytes) && text.In(operands[0], "TEXT", &input.bytes);
    if (ok) count = Scan(h, text.wide(), input, f, &scanned);
  } else if (ok) {
    Codes f;
    std::string codes;
    // The default %c takes the same conversion as a user's FMT, since a wide locale needs it in
    // 16-bit units too.
    ok = text.In(format != nullptr ? format : "%c", "FMT", &f.bytes);
    if (ok && !Format(h, text.wide(), f, t, &codes)) {
      Error("the time does not fit in %u characters", kOutputUnits - 1u);
      ok = false;
    }
    if (ok && !text.Out(codes, &printed)) {
      Error("cannot write the locale's text in the encoding");
      ok = false;
    }
  }
  if (ok) text.WarnMissing(scan != nullptr ? "the text read" : "the format");
  // The locale is closed before the session that it was opened in, and an error in either step
  // makes the whole run fail.
  if (!Succeeded(QX_CloseLocale(&h), "cannot close locale \"%s\"", choice.locale)) ok = false;
  if (!session.Exit() || !ok) return kExitFailure;
  // The output file is opened only after all library work has succeeded, so a failed run does not
  // empty an existing file.
  if (!RedirectOutput(output)) return kExitUsage;
  if (scan != nullptr) {
    PrintFields(scanned, count);
  } else {
    printed += '\n';
    // The length is passed on because the encoded text may hold NUL bytes.
    WriteOut(printed.data(), printed.size());
  }
  return kExitOk;
}

const Registration kRegistration(kName, "print a time under a locale's formats, or the fields read out of a text",
                                 RunDate);

}  // namespace
}  // namespace qxw32_tool
