/* Uses the library the way a C program does: the umbrella header alone, the shared library,
 * and the records laid out as a C compiler lays them out. */
#include <qxw32.h>

#include <stddef.h>
#include <stdio.h>
#include <string.h>

/* Both counters change only in Check. main prints them and turns failed into the exit status. */
static int passed;
static int failed;

/* Counts one result and returns either way. A failure does not stop the run, so code after a
   failed check must still cope with a null or unset value. */
static void Check(int ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAILED: %s\n", what);
  }
}

static void CheckText(const char* actual, const char* expected, const char* what) {
  /* A null actual counts as a mismatch, and testing it first keeps it away from strcmp. */
  int ok = actual != NULL && strcmp(actual, expected) == 0;
  if (!ok) printf("  got \"%s\", want \"%s\"\n", actual != NULL ? actual : "(null)", expected);
  Check(ok, what);
}

/* main calls this before any client is initialised, so the version, date and time must be
   available without one. */
static void CheckVersion(void) {
  const unsigned char* version = _QX_GetAPIVersion();
  Check(version != NULL && version[0] == 1 && version[1] == 1 && version[2] == 1 &&
            version[3] == 0x20,
        "_QX_GetAPIVersion gives 1, 1, 1, 0x20");
  CheckText(_QX_GetAPIDate(), "Jul 26 1995", "_QX_GetAPIDate");
  CheckText(_QX_GetAPITime(), "17:14:20", "_QX_GetAPITime");
}

static void CheckClientInfo(void) {
  QXClientInfo info;
  /* Filling the record with 0xAB shows that the call writes the fields: on a cleared record the
     zero counts checked below would pass even if nothing were stored. */
  memset(&info, 0xAB, sizeof info);
  Check(QX_GetClientInfo(&info) == QXERR_OK, "QX_GetClientInfo succeeds");
  Check(info.major == 1 && info.minor == 1 && info.release == 1 && info.flags == 0x20,
        "QX_GetClientInfo reports version 1.1.1 and 0x20");
  Check(info.localeCount == 0 && info.conversionCount == 0,
        "a new client has no locales and no conversions");
}

static void CheckNames(void) {
  char name[QX_LOCALE_NAME_SIZE];
  char full[QX_FULL_LOCALE_NAME_SIZE];
  HLOCALE narrow = QXN_GetSysLocale();

  memset(name, 0, sizeof name);
  Check(QX_GetLocaleNameFromLDID(name, 1) == QXERR_OK, "QX_GetLocaleNameFromLDID(1) succeeds");
  CheckText(name, "en_US.DOS437@vela!1", "locale name of LDID 1");
  Check(QX_GetLocaleNameFromLDID(name, 7) == QXERR_LOCALE_NOT_FOUND,
        "LDID 7 has no locale");

  Check(narrow != NULL, "the Narrow system locale exists");
  memset(full, 0, sizeof full);
  /* Check does not stop on a null handle, so the calls that need one are skipped here. */
  if (narrow != NULL) {
    Check(QX_GetFullLocaleName(narrow, full) == QXERR_OK, "QX_GetFullLocaleName succeeds");
    CheckText(full, "POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;",
              "full name of the Narrow system locale");
  }
}

static void CheckCalendar(void) {
  int32_t julian = 0;
  unsigned short year = 0, month = 0, day = 0;
  double julian_time = 0;
  QXTime t;
  char name[16];
  memset(&t, 0, sizeof t);
  /* month stays 0 from the memset, which is January because QXTime counts months from 0, while
     QX_DateToJulian takes 1 for January. */
  t.year = 2000;
  t.day = 1;
  t.hour = 12;
  /* With 4-byte fields yearDay is the eighth, at 7 * 4 = 28, and millisecond the tenth, at 9 * 4 =
     36. */
  Check(offsetof(QXTime, yearDay) == 28 && offsetof(QXTime, millisecond) == 36, "QXTime lays out ten 32-bit fields");
  Check(offsetof(QXAltTime, millisecond) == 14, "QXAltTime lays out eight 16-bit fields");
  Check(QX_DateToJulian(&julian, 2000, 1, 1) == QXERR_OK && julian == 2451545, "1 January 2000 is day 2451545");
  Check(QX_JulianToDate(2451545, &year, &month, &day) == QXERR_OK && year == 2000 && month == 1 && day == 1,
        "day 2451545 is 1 January 2000");
  /* The fraction is the seconds since midnight divided by 100000, not a share of 86400: noon is
     43200 seconds, hence .432. */
  Check(QX_TimeToJulianTime(&julian_time, &t) == QXERR_OK && julian_time == 2451545.432,
        "noon of 1 January 2000 is julian time 2451545.432");
  /* 86399 seconds are 23 * 3600 + 59 * 60 + 59. The call also leaves t holding a Saturday, 1
     January 2000, which the formatting check further down prints. */
  Check(QX_JulianTimeToTime(&t, 2451545.86399) == QXERR_OK && t.hour == 23 && t.minute == 59 && t.second == 59 &&
            t.weekday == 6 && t.yearDay == 0,
        "julian time 2451545.86399 is 23:59:59 on a Saturday");
  memset(name, 0, sizeof name);
  Check(QX_GetLocaleItem(QXN_GetSysLocale(), name, 8) == QXERR_OK, "item 8 of the Narrow system locale");
  CheckText(name, "Sunday", "item 8 is the full name of Sunday");
  Check(QX_GetLocaleItem(QXN_GetSysLocale(), name, 27) == QXERR_INVALID_CATEGORY, "item 27 is no item");
  {
    char text[32];
    QXTime scanned;
    /* The count leaves out the terminator: 8 + 1 + 2 + 1 + 7 + 1 + 4 = 24. */
    Check(QXN_FmtStrTime(QXN_GetSysLocale(), text, "%A %d %B %Y", &t, sizeof text) == 24, "QXN_FmtStrTime counts");
    CheckText(text, "Saturday 01 January 2000", "the day formatted under the C/POSIX names");
    /* The result is the number of characters read. scanned starts uninitialised, so the weekday,
       the day of the year and the -1 for an hour the format does not name all come from the call. */
    Check(QXN_ScanStrTime(QXN_GetSysLocale(), "2000-01-01", "%Y-%m-%d", &scanned) == 10 && scanned.weekday == 6 &&
              scanned.yearDay == 0 && scanned.hour == -1,
          "QXN_ScanStrTime reads a date and completes its weekday");
  }
}

/* The build keeps the message modules beside the shared library, where it looks first. */
static void CheckMessages(void) {
  char message[64];
  /* With the buffer full of 'x', a leading terminator proves that the failed lookup wrote an empty
     text. */
  memset(message, 'x', sizeof message);
  Check(QX_InitErrorMessages(0x0013) == QXERR_MESSAGES_NOT_FOUND, "no message module for Dutch");
  Check(QX_GetErrorMessage(QXERR_NO_MEMORY, message, sizeof message) == 0 && message[0] == '\0',
        "no message without a module");
#ifdef QXW32_MESSAGE_MODULES
  Check(QX_InitErrorMessages(0x0409) == QXERR_OK, "the English message module loads");
  Check(QX_GetErrorMessage(QXERR_NO_MEMORY, message, sizeof message) == 13, "QX_GetErrorMessage answers the length");
  CheckText(message, "out of memory", "English message of QXERR_NO_MEMORY");
#endif
  QX_UnInitErrorMessages();
  Check(QXEXI_TABLE_SIZE == 1024 && QXEXI_SLOT_NORIX_COMPARE == 7, "the extension interface is declared");
}

static void CheckNumbers(void) {
  HLOCALE narrow = QXN_GetSysLocale();
  QXConvInfo info;
  int32_t value = 0;
  double d = 0;
  QXBCDStr str;
  QXBCD bcd;

  Check(sizeof(QXNConvInfo) == 66 && sizeof(QXWConvInfo) == 104 && sizeof(QXBCD) == 34 &&
            sizeof(QXBCDStr) == 75,
        "the conventions and BCD records have their documented sizes in C");
  Check(offsetof(QXNConvInfo, monetary) == 48 && offsetof(QXWConvInfo, exponentCharacter) == 84 &&
            offsetof(QXBCDStr, digits) == 10,
        "the conventions and BCD fields sit at their documented offsets in C");
  memset(&info, 0xAB, sizeof info);
  Check(QXN_GetConvInfo(narrow, &info) == QXERR_OK, "QXN_GetConvInfo succeeds");
  CheckText(info.narrow.decimalPoint, ".", "the C/POSIX decimal point");
  Check(info.narrow.monetary.fractionDigits == QX_CONV_NOT_AVAILABLE, "no C/POSIX fraction digits");
  Check(QXN_StrLong(narrow, "(42)", &value) == QXERR_OK && value == -42, "QXN_StrLong reads (42) as -42");
  Check(QXN_StrDouble(narrow, "1.5E3", &d) == QXERR_OK && d == 1500, "QXN_StrDouble reads 1.5E3");
  /* The trailing zero counts as a digit, so 12.50 gives the four digits 1250. The unpacking check
     below takes this bcd as its input. */
  Check(QXN_StrBCD(narrow, "(12.50)", &bcd) == QXERR_OK && bcd.digitCount == 4 && bcd.signScale == 0x82,
        "QXN_StrBCD reads (12.50)");
  Check(QX_BCDToBCDStr(&str, &bcd) == QXERR_OK, "QX_BCDToBCDStr succeeds");
  CheckText(str.digits, "1250", "the unpacked digits");
}

/* C callers pass int for the default size, long for "l" and double for the floating
 * conversions; the bounded forms never write past their size. */
static void CheckPrinting(void) {
  char text[64];
  QXWCHAR wide[16];
  /* The Wide texts are spelled out unit by unit because an L"" literal has wchar_t elements, whose
     size differs between platforms. */
  const QXWCHAR wide_format[] = {'%', 'l', 'd', '|', '%', 's', 0};
  const QXWCHAR wide_word[] = {'o', 'k', 0};
  const QXWCHAR wide_expected[] = {'7', '0', '0', '0', '0', '|', 'o', 'k', 0};
  HLOCALE narrow = QXN_GetSysLocale();
  int32_t count = 0;
  int same = 1;
  int i;

  /* 70000 does not fit in 16 bits, so %d prints 70000 - 65536 = 4464 while %ld keeps the value. %n
     prints nothing and stores the 17 characters written so far. */
  Check(_QXN_FmtStrPrint(narrow, text, "%d %ld %.2f %s%n", 70000, 70000L, 2.5, "x", &count) == 17 && count == 17,
        "_QXN_FmtStrPrint answers the characters printed");
  CheckText(text, "4464 70000 2.50 x", "a default integer keeps its low 16 bits");
  /* %2$s takes the second argument first, giving "abc-12" of 6 characters. The size 5 includes the
     terminator, so four characters are stored although 6 is returned. */
  Check(_QXN_FmtStrPrintN(narrow, text, 5, "%2$s-%1$d", 12, "abc") == 6, "_QXN_FmtStrPrintN answers the whole length");
  CheckText(text, "abc-", "the bounded form cuts the text to its size");
  /* The ( flag puts the negative amount in parentheses instead of giving it a minus sign: 5 + 1 +
     7 = 13 characters. */
  Check(_QXM_FmtStrPrint(QXM_GetSysLocale(), text, "%M|%(M", 12.5, -12.5) == 13, "_QXM_FmtStrPrint prints amounts");
  CheckText(text, "12.50|(12.50)", "the C/POSIX amounts");
  Check(_QXW_FmtStrPrintN(QXW_GetSysLocale(), wide, 16, wide_format, 70000L, wide_word) == 8,
        "_QXW_FmtStrPrintN prints Wide text");
  /* Nine units take in the terminator after the eight characters. */
  for (i = 0; i < 9; ++i) same = same && wide[i] == wide_expected[i];
  Check(same, "the Wide text is 70000|ok");
}

int main(void) {
  CheckVersion();
  CheckMessages();
  /* This needs a process without a client, so it has to precede the successful _QX_InitClient
     below. */
  Check(QX_Exit() == -1, "QX_Exit before any client gives -1");
  Check(_QX_InitClient(1, 1, 2) == QXERR_VERSION, "_QX_InitClient(1, 1, 2) is refused");
  Check(_QX_InitClient(1, 1, 1) == QXERR_OK, "_QX_InitClient(1, 1, 1) succeeds");
  /* The checks from here to QX_Exit share one client. CheckClientInfo goes first because it
     expects the counts of a new one. */
  CheckClientInfo();
  CheckNames();
  CheckNumbers();
  CheckPrinting();
  CheckCalendar();
  Check(QX_Exit() == 0, "QX_Exit gives 0");
  Check(QX_Exit() == -1, "a second QX_Exit gives -1");
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
