// Formatted printing: every conversion, flag and size in the three variants, the locale's
// separators, grouping and money, numbered arguments, invalid directives, and the bounds of
// the destination.
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstdarg>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numeric/print_engine.h"
#include "numeric_fixture.h"
#include "print_support.h"
#include "qxw32.h"

namespace qxw32 {
namespace {

using test_support::ConventionsFixture;
using test_support::InEveryVariant;
using test_support::PrintIn;
using test_support::Str;
using test_support::VariantName;
using writer::MonetaryPlan;
using writer::NumericPlan;

constexpr double kInf = std::numeric_limits<double>::infinity();
// The rows expect "+NAN" for this value, so they rely on its sign bit being clear. Negating it
// sets the bit, which is how the last test gets "-NAN".
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One table line. Value is also the type that reaches the variable arguments, so a table's type
// must agree with the sizes in its formats: long for "l", long double for "L", a pointer to QXBCD
// for "B".
template <class Value>
struct Row {
  const char* format;
  Value value;
  const char* expected;
};

// The locales for a table come either from SystemLocales or from OpenAll with plans made by the
// helpers further down. ExpectRows then runs the same ASCII table in each of them, so one list of
// rows checks the narrow, Wide and multibyte variants alike.
class Print : public ConventionsFixture {
 protected:
  std::vector<HLOCALE> SystemLocales() { return {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()}; }

  // Each row in each locale: the text the row expects, and its length. A row's format may take
  // its value up to three times.
  template <class Value>
  void ExpectRows(const std::vector<HLOCALE>& locales, const std::vector<Row<Value>>& rows) {
    // Callers name Value explicitly because it cannot be deduced from a nested braced list. The
    // two traces put the variant and the format into a failure message, which would otherwise show
    // only the texts.
    for (HLOCALE h : locales) {
      SCOPED_TRACE(VariantName(ToLocale(h)->variant()));
      for (const Row<Value>& row : rows) {
        SCOPED_TRACE(row.format);
        // The value is passed three times whatever the format takes: surplus variable arguments
        // are ignored, while a missing one would be read as garbage. "%+d|% d|%+ d" with 3 uses
        // all of them, "%d" only the first.
        test_support::Printed p = PrintIn(h, row.format, row.value, row.value, row.value);
        EXPECT_EQ(p.text, row.expected);
        // Rows print ASCII text: a character is a unit.
        const auto length = static_cast<int32_t>(std::strlen(row.expected));
        // Units and characters are counted separately by the printer and differ once a character
        // takes two bytes. Rows with such characters would fail here, which is why the double-byte
        // tests do not use this function.
        EXPECT_EQ(p.units, length);
        EXPECT_EQ(p.chars, length);
      }
    }
  }
};

TEST_F(Print, IntegersTakeTheLow16BitsWithoutL) {
  // Without "l" the value is cut to 16 bits before it is given a sign: 70000 - 65536 is 4464,
  // 65535 becomes -1 under "%hd", and INT_MIN has only zeros in its low half. A precision turns
  // the zero flag off, so "%08.3d" pads 007 with spaces. The width of "%#08x" includes the "0x".
  ExpectRows<int>(SystemLocales(), {
                                       {"%d", 70000, "4464"},
                                       {"%i", -70000, "-4464"},
                                       {"%hd", 65535, "-1"},
                                       {"%Hd", 65535, "-1"},
                                       {"%Nd %Fd", 7, "7 7"},
                                       {"%u", -1, "65535"},
                                       {"%+u", 5, "+5"},
                                       {"% u", 5, " 5"},
                                       {"%+x", 255, "ff"},
                                       {"%X", 0xBEEF, "BEEF"},
                                       {"%o", 65535, "177777"},
                                       {"%#x", 0, "0"},
                                       {"%#x", 255, "0xff"},
                                       {"%#X", 255, "0XFF"},
                                       {"%#o", 8, "010"},
                                       {"%#o", 0, "0"},
                                       {"%#.0o", 0, "0"},
                                       {"%.0d", 0, ""},
                                       {"%5.0d|", 0, "     |"},
                                       {"%.4d", -7, "-0007"},
                                       {"%5d|%-5d|", 42, "   42|42   |"},
                                       {"%05d", -42, "-0042"},
                                       {"%-05d|", 42, "42   |"},
                                       {"%08.3d", 7, "     007"},
                                       {"%#08x", 255, "0x0000ff"},
                                       {"%+d|% d|%+ d", 3, "+3| 3|+3"},
                                       {"%d", INT_MIN, "0"},
                                       {"%c", 'A' + 65536, "A"},
                                       {"%3c|%-3c|", 'x', "  x|x  |"},
                                       // The digits are not grouped without a thousands separator.
                                       {"%'d", 12345, "12345"},
                                   });
  // With "l" the value is cut to 32 bits, even where long has 64: 0x1234567890 prints as 34567890,
  // and -1 as 4294967295 under "%lu".
  ExpectRows<long>(SystemLocales(), {
                                        {"%ld", 70000L, "70000"},
                                        {"%ld", static_cast<long>(INT32_MIN), "-2147483648"},
                                        {"%lu", -1L, "4294967295"},
                                        {"%lx", 0x1234567890L, "34567890"},
                                        {"%+ld", 0L, "+0"},
                                    });
}

TEST_F(Print, FloatingConversions) {
  // Precision stops at 40 places, so "%.50f" of a third shows 40 digits and no zeros after them.
  // Exact ties go to the even digit in each notation: 15 under "%.0e" gives 2e+01, and 1234.5
  // under "%10.3e" gives 1.234e+03. An infinity ignores the zero flag and is padded with spaces.
  ExpectRows<double>(SystemLocales(), {
                                          {"%f", 1.5, "1.500000"},
                                          {"%.50f", 1.0 / 3, "0.3333333333333333148296162562473909929395"},
                                          {"%.0f|%#.0f", 2.5, "2|2."},
                                          {"%.2f", 0.125, "0.12"},  // a true tie rounds to even
                                          {"%.2f", 0.135, "0.14"},  // 0.135 is a little above it
                                          {"%f", -0.0, "-0.000000"},
                                          {"%f", kInf, "+INF"},
                                          {"%e", -kInf, "-INF"},
                                          {"%g", kNaN, "+NAN"},
                                          {"%08f|%-6E|", kInf, "    +INF|+INF  |"},
                                          {"%+.2f|% .1f", 3.14159, "+3.14| 3.1"},
                                          {"%08.2f", -3.14159, "-0003.14"},
                                          {"%e", 12345.678, "1.234568e+04"},
                                          {"%.0e|%#.0e", 15.0, "2e+01|2.e+01"},
                                          {"%E", 1e100, "1.000000E+100"},
                                          {"%e", 0.0, "0.000000e+00"},
                                          {"%g", 0.0001, "0.0001"},
                                          {"%g", 0.00001, "1e-05"},
                                          {"%g", 100000.0, "100000"},
                                          {"%g", 1000000.0, "1e+06"},
                                          {"%.3g", 1234567.0, "1.23e+06"},
                                          {"%.0g", 0.5, "0.5"},
                                          {"%G", 1e-10, "1E-10"},
                                          {"%#g|%g", 1.0, "1.00000|1"},
                                          {"%#.3g", 100.0, "100."},
                                          {"%.40g", 0.1, "0.1000000000000000055511151231257827021182"},
                                          {"%10.3e|%-10.1g|", 1234.5, " 1.234e+03|1e+03     |"},
                                          {"%.2f", 1e20, "100000000000000000000.00"},
                                      });
  // 1e4000 lies far outside the range of double, so these rows need a long double with a wider
  // exponent and would fail if the value passed through a double on the way.
  ExpectRows<long double>(SystemLocales(), {
                                               {"%Lf", 1.5L, "1.500000"},
                                               {"%Le", 1e4000L, "1.000000e+4000"},
                                               {"%.3Lg", 123456.0L, "1.23e+05"},
                                               {"%.20Lf", 0.1L, "0.10000000000000000000"},
                                           });
  // A long double in fixed notation prints every digit of its integer part.
  test_support::Printed p = PrintIn(QXN_GetSysLocale(), "%.0Lf", std::numeric_limits<long double>::max());
  // The largest value is about 1.18973149535e4932, so its integer part has 4932 + 1 digits. Only
  // the length and the leading digits are compared, which spares the test a literal of that size.
  EXPECT_EQ(p.units, 4933);
  EXPECT_EQ(p.text.substr(0, 12), "118973149535");
}

// Few places are printed from exact integers, more through std::to_chars: both must give the
// correctly rounded digits, at the ties and where one hands over to the other (10^p * |value|
// near 2^64, and the subnormals).
TEST_F(Print, FixedNotationIsCorrectlyRounded) {
  // The last two rows stand on either side of 2^64 = 18446744073709551616. Scaled by 10^8,
  // 184467440737.0955 is about 18446744073709548950, just below it. Scaled by 100,
  // 184467440737095520, the double nearest to the literal, is just above it. The row before them
  // is 2^64 itself. Negative values that round to zero keep their minus.
  ExpectRows<double>(SystemLocales(), {
                                          {"%.0f|%.0f", 0.5, "0|0"},
                                          {"%.0f", 1.5, "2"},
                                          {"%.1f", 0.25, "0.2"},
                                          {"%.1f", 0.75, "0.8"},
                                          {"%.3f", 1.0005, "1.000"},  // a little below the tie
                                          {"%.2f", 2.675, "2.67"},
                                          {"%.8f", 5e-324, "0.00000000"},
                                          {"%.8f", -1e-9, "-0.00000000"},
                                          {"%.0f", 18446744073709551616.0, "18446744073709551616"},
                                          {"%.2f", 184467440737095516.0, "184467440737095520.00"},
                                          {"%.8f", 184467440737.0955, "184467440737.09548950"},
                                      });
  // The seed is fixed, so a failing value comes up again on the next run with the same library.
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  // Exponents from -1080 to 70 reach from below the smallest subnormal, 2^-1074, to beyond 2^64,
  // so both ways of printing and the step between them are drawn.
  std::uniform_int_distribution<int> exponent(-1080, 70), precision(0, 10), ties(0, 1);
  for (int i = 0; i < 20000; ++i) {
    // The value depends on places, so places is drawn first. For a value m / 2^(places + 3),
    // 10^places times the value is m * 5^places / 8, which ends in exactly one half when m is 4
    // modulo 8. With m = 4 and one place the value is 0.25, scaled to 2.5: a tie at every
    // precision, for one m in eight.
    const int places = precision(random);
    // Half of the values are multiples of 2^-(places + 3), many of them ties.
    double value = ties(random) == 0 ? std::ldexp(mantissa(random), exponent(random))
                                     : std::ldexp(std::round(std::ldexp(mantissa(random), 20)), -places - 3);
    char expected[400];
    // std::to_chars writes no terminating zero, so the expected text is built from the start of
    // the buffer up to r.ptr. It rounds correctly at a given precision, which makes it the
    // reference here.
    std::to_chars_result r = std::to_chars(expected, expected + sizeof expected, value, std::chars_format::fixed, places);
    char printed[400];
    _QXN_FmtStrPrintN(QXN_GetSysLocale(), printed, sizeof printed, "%.*f", places, value);
    // ASSERT leaves the test at the first mismatch, so one defect does not report thousands of
    // values.
    ASSERT_EQ(std::string(printed), std::string(expected, r.ptr)) << "%." << places << "f of " << value;
  }
}

TEST_F(Print, StringsPointersAndCounts) {
  // The zero flag does not apply to texts, so "%05s" pads with spaces. A null text prints as "0",
  // while an empty one prints nothing.
  ExpectRows<Str>(SystemLocales(), {
                                       {"%s", {"abc"}, "abc"},
                                       {"%.2s|%5s|%-5s|", {"abc"}, "ab|  abc|abc  |"},
                                       {"%05s", {"ab"}, "   ab"},
                                       {"%s", {nullptr}, "0"},
                                       {"[%s]", {""}, "[]"},
                                   });
  for (HLOCALE h : SystemLocales()) {
    // Both counters start at -1, a value "%n" cannot store, so a store that never happened shows.
    // The counts are of what was printed before each directive: 3 after "abc", 6 after "abc de".
    int32_t count = -1;
    int16_t short_count = -1;
    EXPECT_EQ(PrintIn(h, "abc%n de%hnf", &count, &short_count).text, "abc def");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(short_count, 6);
    // A null pointer for "%n" is passed over: nothing is stored and nothing is printed.
    EXPECT_EQ(PrintIn(h, "%n", static_cast<int32_t*>(nullptr)).text, "");
    // A pointer prints as upper-case hexadecimal at its full size without "0x". With 8-byte
    // pointers that is twelve zeros and 12AB, and a width of 20 puts four spaces in front. The
    // expected text is computed from sizeof(void*), so it holds for 4-byte pointers too.
    void* address = reinterpret_cast<void*>(static_cast<uintptr_t>(0x12AB));
    EXPECT_EQ(PrintIn(h, "%p|%20p", address, address).text,
              std::string(sizeof(void*) * 2 - 4, '0') + "12AB|" + std::string(20 - sizeof(void*) * 2, ' ') +
                  std::string(sizeof(void*) * 2 - 4, '0') + "12AB");
    // A percent sign takes no padding: the width in "%5%" is accepted and has no effect.
    EXPECT_EQ(PrintIn(h, "100%% %5%|").text, "100% %|");
  }
}

// The rest of the format from the directive's "%" is printed as it stands, and nothing
// after it is read.
TEST_F(Print, AnInvalidDirectiveEndsThePrinting) {
  // The value is still passed three times, but a directive after the invalid one must stay as
  // text: "%d%y%d" prints 5 and then "%y%d". A "(" is accepted after a width, where it changes
  // nothing for an integer, but not after a precision.
  ExpectRows<int>(SystemLocales(), {
                                       {"abc%y def %d", 1, "abc%y def %d"},
                                       {"abc%", 1, "abc%"},
                                       {"%d%y%d", 5, "5%y%d"},
                                       {"%0-5d", 5, "%0-5d"},   // flags come before "0"
                                       {"%Bd", 5, "%Bd"},       // BCD is for floating conversions
                                       {"%.5.5d", 5, "%.5.5d"},
                                       {"%5\x01d", 5, "%5\x01d"},
                                       {"%l5d", 5, "%l5d"},
                                       {"%hF", 5, "%hF"},
                                       {"%5(d", 5, "    5"},
                                       {"%.5(d", 5, "%.5(d"},
                                   });
}

TEST_F(Print, StarsTakeWidthPrecisionAndFill) {
  HLOCALE h = QXN_GetSysLocale();
  EXPECT_EQ(PrintIn(h, "[%*d]", 5, 42).text, "[   42]");
  // Unlike in C, a negative width from a star does not mean left alignment.
  EXPECT_EQ(PrintIn(h, "[%*d]", -5, 42).text, "[42]");  // a negative width gives no padding
  EXPECT_EQ(PrintIn(h, "[%.*f]", 2, 3.14159).text, "[3.14]");
  // A negative precision counts as none given, so the default of six places returns.
  EXPECT_EQ(PrintIn(h, "[%.*f]", -2, 3.14159).text, "[3.141590]");
  EXPECT_EQ(PrintIn(h, "[%*.*s]", 4, 2, Str{"abc"}).text, "[  ab]");
  // The number after ":" is the room for the part before the decimal point, not for the whole
  // amount. Here -6 works as 6: four spaces and "12" make six characters, then ".50" follows.
  EXPECT_EQ(PrintIn(h, "[%:*M]", -6, 12.5).text, "[    12.50]");
  // The second star takes the fill character from the arguments, so the order is room, fill,
  // amount.
  EXPECT_EQ(PrintIn(h, "[%:**M]", 6, '*', 12.5).text, "[****12.50]");
  EXPECT_EQ(PrintIn(h, "[%*d]", 65541, 1).text, "[    1]");  // the low 16 bits: 5
}

TEST_F(Print, WidthsAndPrecisionsAreBounded) {
  HLOCALE h = QXN_GetSysLocale();
  char small[8];
  // Width is held at 32767, the largest signed 16-bit number. The result is the length of the
  // whole text although only seven characters and the terminator fit in the buffer.
  EXPECT_EQ(_QXN_FmtStrPrintN(h, small, sizeof small, "%99999d", 1), 32767);
  EXPECT_STREQ(small, "       ");
  EXPECT_EQ(_QXN_FmtStrPrintN(h, nullptr, 0, "%.99999d", 1), 32767);
  // For floating conversions the limit is 40 places, not 32767: "1." and 40 digits make 42.
  EXPECT_EQ(_QXN_FmtStrPrintN(h, nullptr, 0, "%.99999f", 1.0), 42);
  EXPECT_EQ(_QXN_FmtStrPrintN(h, nullptr, 0, "%*d", 32767, 1), 32767);
}

// snprintf's contract, cut at a whole character.
TEST_F(Print, BoundedFormsCutAtAWholeCharacter) {
  HLOCALE n = QXN_GetSysLocale();
  char out[16];
  std::memset(out, 'x', sizeof out);
  // With size 0 not even a terminator is written, which the untouched 'x' shows. The result is the
  // full length for every size, so a caller can measure first with a null destination and then
  // allocate one unit more.
  EXPECT_EQ(_QXN_FmtStrPrintN(n, out, 0, "abc"), 3);
  EXPECT_EQ(out[0], 'x');
  EXPECT_EQ(_QXN_FmtStrPrintN(n, nullptr, 0, "%d-%s", 12345, "xyz"), 9);
  EXPECT_EQ(_QXN_FmtStrPrintN(n, out, 1, "abc"), 3);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(_QXN_FmtStrPrintN(n, out, 4, "abc"), 3);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(_QXN_FmtStrPrintN(n, out, 3, "abc"), 3);
  EXPECT_STREQ(out, "ab");
  // The cut can fall between a conversion and the text after it: five digits and the terminator
  // fill the six units, and the remaining four characters are only counted.
  EXPECT_EQ(_QXN_FmtStrPrintN(n, out, 6, "%d|%s", 12345, "xyz"), 9);
  EXPECT_STREQ(out, "12345");

  QXWCHAR wide[4];
  // The size is in units, not bytes: four Wide units hold three digits and the terminator.
  EXPECT_EQ(_QXW_FmtStrPrintN(QXW_GetSysLocale(), wide, 4, u"%d", 12345), 5);
  EXPECT_EQ(std::u16string(wide), u"123");

  std::vector<HLOCALE> h = OpenAll({{"ja_JP.MTEST", Variant::kMulti, NumericPlan{}, MonetaryPlan{}}});
  ASSERT_EQ(h.size(), 1u);
  char multi[8];
  // "a", a double-byte character, "b": 4 bytes, 3 characters.
  EXPECT_EQ(_QXM_FmtStrPrintN(h[0], multi, 3, "a\x81\x40%s", "b"), 4);
  EXPECT_STREQ(multi, "a");
  EXPECT_EQ(_QXM_FmtStrPrintN(h[0], multi, 4, "a\x81\x40%s", "b"), 4);
  EXPECT_STREQ(multi, "a\x81\x40");
  // The unbounded form returns characters, here 3, where the bounded form returned 4 bytes for the
  // same text.
  EXPECT_EQ(_QXM_FmtStrPrint(h[0], multi, "a\x81\x40%s", "b"), 3);
}

// The whole engine on a va_list, without the entry points' inline printing of plain formats.
template <Variant V>
PrintCounts ThroughEngine(HLOCALE h, UnitOf<V>* destination, size_t size, const UnitOf<V>* format, ...) {
  // The engine gets the address of the list, not a copy, so it reads on from wherever the list
  // stands. Here that is the first argument, as nothing has been read before.
  va_list args;
  va_start(args, format);
  PrintCounts counts = PrintFormat<V>(ToLocale(h), destination, size, format, &args);
  va_end(args);
  return counts;
}

// A format through the bounded entry point and through the engine alone, into destinations of
// every size up to one more than the text needs, between guards that neither may touch.
template <Variant V, class... Args>
void ExpectAsTheEngine(HLOCALE h, const std::string& format, Args... args) {
  using Unit = UnitOf<V>;
  SCOPED_TRACE(format);
  test_support::PrintArguments<V> pass;
  const std::basic_string<Unit> f = test_support::TextIn<V>(format);
  // The branch is chosen at compile time, so only the call that matches the unit type is compiled.
  // There is none for the multibyte variant; this template serves narrow and Wide.
  auto entry = [&](Unit* destination, size_t size) {
    if constexpr (V == Variant::kNarrow) return _QXN_FmtStrPrintN(h, destination, size, f.c_str(), pass.Pass(args)...);
    else return _QXW_FmtStrPrintN(h, destination, size, f.c_str(), pass.Pass(args)...);
  };
  // The null destination measures the text, and the engine must give the same length before any
  // contents are compared. The length also sets the range of sizes below.
  const int32_t whole = entry(nullptr, 0);
  ASSERT_GE(whole, 0);
  ASSERT_EQ(ThroughEngine<V>(h, nullptr, 0, f.c_str(), pass.Pass(args)...).units, static_cast<uint64_t>(whole));
  // No case prints the value 0x7F, so a unit that still holds it was not written. Guards on both
  // sides show a write before the start as well as one past the end.
  constexpr size_t kGuard = 8;
  constexpr Unit kUntouched = 0x7F;
  // The largest size is exactly the text and its terminator. Up to there each size is filled to
  // its last unit, which the last check below depends on; a larger buffer would end in units that
  // nobody wrote.
  for (size_t size = 0; size <= static_cast<size_t>(whole) + 1; ++size) {
    SCOPED_TRACE(size);
    std::basic_string<Unit> ours(size + 2 * kGuard, kUntouched), engine(ours);
    EXPECT_EQ(entry(ours.data() + kGuard, size), whole);
    ThroughEngine<V>(h, engine.data() + kGuard, size, f.c_str(), pass.Pass(args)...);
    EXPECT_EQ(ours, engine);
    // The first changed unit must be the first of the destination and the last changed one its
    // terminator. For a text of 3 and a size of 2, one character lands at index 8 and the
    // terminator at 9, which is 8 + 2 - 1. With size 0 nothing may change, so both searches find
    // nothing.
    EXPECT_EQ(ours.find_first_not_of(kUntouched), size == 0 ? std::basic_string<Unit>::npos : kGuard);
    EXPECT_EQ(ours.find_last_not_of(kUntouched), size == 0 ? std::basic_string<Unit>::npos : kGuard + size - 1);
  }
}

// Formats of text and lone conversions are printed by the entry points themselves, and the
// engine takes over at the first other directive.
TEST_F(Print, PlainFormatsPrintAsTheEngineDoes) {
  const std::string long_text(40, 'q');  // longer than the short copies
  auto in_both = [&](auto... cases) {
    HLOCALE n = QXN_GetSysLocale(), w = QXW_GetSysLocale();
    (cases(n, w), ...);
  };
  // The returned function keeps its own copies of the format and arguments, since it runs only
  // later, inside in_both, once for each of the two locales.
  auto both = [](const std::string& format, auto... args) {
    return [=](HLOCALE n, HLOCALE w) {
      ExpectAsTheEngine<Variant::kNarrow>(n, format, args...);
      ExpectAsTheEngine<Variant::kWide>(w, format, args...);
    };
  };
  // The numbers include the ends of the 16-bit range and INT32_MIN, whose magnitude does not fit
  // in its own type. In the mixed formats the engine must go on with the argument after those
  // already printed: in "%d then %5d and %s" it has to start at 34, not at 12.
  in_both(both("%d|%d|%d|%d", 0, -1, 32767, -32768),
          both("%i %u %o %x %X", 70000, -1, 0, 0xBEEF, 0xBEEF),
          both("%ld %li %lu %lx %lo", INT32_MIN, 0L, -1L, 0xDEADBEEFL, 1L),
          both("[%s|%s|%s]", Str{"abc"}, Str{""}, Str{nullptr}),
          both("<%s>" + long_text, Str{long_text.c_str()}),
          both("100%% of %d%%", 7),
          both("%d then %5d and %s", 12, 34, Str{"rest"}),  // the engine from the width on
          both("%s %.1f %d", Str{"pi"}, 3.14159, -5),
          both("%ls|%l%|%lc", Str{"t"}, 65L),               // "l" before no integer conversion
          both("%d %1$d", 9),                              // numbered: the engine from the start
          both("abc%"), both("%l"), both("%y %d", 1), both(""));
}

// The engine's buffer holds 160 Wide characters and 80 bytes; longer texts go out in pieces.
TEST_F(Print, LongTextsAreComplete) {
  std::string long_text(1000, 'w');
  // Every seventh character is a marker that depends on its position. Neither 80 nor 160 is a
  // multiple of 7, so a lost or repeated piece of the buffer's size moves the markers out of step
  // and shows in the comparison.
  for (size_t i = 0; i < long_text.size(); i += 7) long_text[i] = static_cast<char>('a' + i % 26);
  for (HLOCALE h : SystemLocales()) {
    SCOPED_TRACE(VariantName(ToLocale(h)->variant()));
    // The length comes from three sources in turn, an argument, the format's own text and the
    // padding of a number, because each of them has to pass the end of the buffer.
    test_support::Printed p = PrintIn(h, "<%s>" + long_text + "<%300d>", Str{long_text.c_str()}, 5);
    EXPECT_EQ(p.text, "<" + long_text + ">" + long_text + "<" + std::string(299, ' ') + "5>");
  }
}

TEST_F(Print, NumberedArguments) {
  HLOCALE h = QXN_GetSysLocale();
  EXPECT_EQ(PrintIn(h, "%2$s %1$s", Str{"world"}, Str{"hello"}).text, "hello world");
  EXPECT_EQ(PrintIn(h, "%1$d %1$d %2$.1f", 7, 2.5).text, "7 7 2.5");
  // The double is printed first but passed second. Its place among the arguments is known only
  // once the type of argument 1 is known, so the whole format has to be looked at before the first
  // value is read.
  EXPECT_EQ(PrintIn(h, "%2$.1f %1$d", 7, 2.5).text, "2.5 7");
  EXPECT_EQ(PrintIn(h, "%2$Lf %1$d", 7, 2.5L).text, "2.500000 7");
  // The star of "%1$*d" is the argument after 1, and argument 2 becomes 3.
  EXPECT_EQ(PrintIn(h, "[%1$*d] %2$s", 42, 5, Str{"x"}).text, "[   42] x");
  // Argument 2 is taken by no directive: it is read as an int.
  EXPECT_EQ(PrintIn(h, "%3$s %1$d", 1, 2, Str{"three"}).text, "three 1");
  // A directive without a number takes its place among the directives.
  EXPECT_EQ(PrintIn(h, "%d %1$d %d", 4, 5, 6).text, "4 4 6");
  // Taken as another type: invalid from there on.
  EXPECT_EQ(PrintIn(h, "%1$d %1$s", 4).text, "4 %1$s");
  // "$" after other characters clears them.
  EXPECT_EQ(PrintIn(h, "[%-5$d]", 4).text, "[4]");
  // More than 32 directives: the 33rd finds nothing to take.
  std::string format;
  // All 33 directives name argument 1, so the limit is on directives and not on arguments. The
  // 33rd is treated as invalid, and it and the "x" after it print as text.
  for (int i = 0; i < 33; ++i) format += "%1$d";
  EXPECT_EQ(PrintIn(h, format + "x", 9).text, std::string(32, '9') + "%1$dx");
  // 21 long doubles take 63 slots of 32 bits and are taken by number; 22 take 66 and are
  // taken in the caller's order.
  std::string format21 = "%2$.0Lf%1$.0Lf";
  // The format starts with arguments 2 and 1, so the two ways of reading give different texts:
  // "21345..." when taken by number, "12345..." when taken in the caller's order.
  for (int i = 3; i <= 21; ++i) format21 += "%" + std::to_string(i) + "$.0Lf";
  const std::string format22 = format21 + "%22$.0Lf";
  auto print = [&](const std::string& f) {
    // Argument n is n modulo 10, so each digit printed tells which argument was read. All 22 are
    // passed for both formats, and the shorter one leaves the last unread.
    return PrintIn(h, f, 1.0L, 2.0L, 3.0L, 4.0L, 5.0L, 6.0L, 7.0L, 8.0L, 9.0L, 0.0L, 1.0L, 2.0L, 3.0L, 4.0L, 5.0L,
                   6.0L, 7.0L, 8.0L, 9.0L, 0.0L, 1.0L, 2.0L).text;
  };
  EXPECT_EQ(print(format21), "213456789012345678901");
  EXPECT_EQ(print(format22), "1234567890123456789012");
}

// Each byte of grouping is the size of one group, counted from the right, so "\x03" means groups
// of three.
NumericPlan Numeric(const char* decimal, const char* thousands, const char* grouping) {
  NumericPlan plan;
  plan.decimal_point = decimal;
  plan.thousands_separator = thousands;
  plan.grouping = grouping;
  return plan;
}

TEST_F(Print, TheLocalesPointAndGrouping) {
  NumericPlan numeric = Numeric(",", ".", "\x03");
  numeric.exponent_character = "x10^";
  std::vector<HLOCALE> locales = OpenAll(InEveryVariant("de_DE", numeric, MonetaryPlan{}));
  // With grouping, precision and width count the separators too, and added zeros get no separators
  // of their own. 1.234.567 has nine characters, so "%'.10ld" adds one zero and "%'012ld" three.
  ExpectRows<long>(locales, {
                                {"%'ld", 1234567L, "1.234.567"},
                                {"%'ld", -1234567L, "-1.234.567"},
                                {"%'ld", 123L, "123"},
                                {"%'ld|%ld", 1234L, "1.234|1234"},
                                {"%'.10ld", 1234567L, "01.234.567"},
                                {"%'012ld", 1234567L, "0001.234.567"},
                                {"%'12ld|%'-12ld|", 1234567L, "   1.234.567|1.234.567   |"},
                                {"%'lx", 0x12345678L, "12.345.678"},
                                // The zero of "#o" stands before the groups, as the precision's zeros do.
                                {"%'#lo", 01234567L, "01.234.567"},
                                {"%'#.11lo", 01234567L, "001.234.567"},
                            });
  // The locale's exponent text replaces the "e", in upper case for "G". 1234567 has exponent 6,
  // which the default precision of 6 sends to exponent notation, where there is nothing to group.
  // With precision 10 it stays fixed and is grouped.
  ExpectRows<double>(locales, {
                                  {"%'.2f", 1234567.891, "1.234.567,89"},
                                  {"%.2f", 1234567.891, "1234567,89"},
                                  {"%'.0f|%'#.0f", 1234.0, "1.234|1.234,"},
                                  {"%'f", 0.5, "0,500000"},
                                  {"%'g", 1234567.0, "1,23457x10^+06"},
                                  {"%'G", 1234567.0, "1,23457X10^+06"},
                                  {"%'.10g", 1234567.0, "1.234.567"},
                                  {"%'014.2f", -1234567.891, "-01.234.567,89"},
                              });
  // Group sizes are used in turn and then again from the first: 3, 2, 3, 2 from the right.
  std::vector<HLOCALE> cycling = OpenAll(InEveryVariant("hi_IN", Numeric(".", ",", "\x03\x02"), MonetaryPlan{}));
  // From the right, 1234567890 splits into 890, 67, 345 and 12.
  ExpectRows<long>(cycling, {{"%'ld", 1234567890L, "12,345,67,890"}, {"%'ld", 12345L, "12,345"}});
  // 255 ends the grouping.
  std::vector<HLOCALE> once = OpenAll(InEveryVariant("xx_XX", Numeric(".", ",", "\x03\xFF"), MonetaryPlan{}));
  ExpectRows<long>(once, {{"%'ld", 1234567890L, "1234567,890"}});
}

// A double-byte separator or point is one character, for the width too.
TEST_F(Print, DoubleByteSeparatorsAreOneCharacter) {
  MonetaryPlan monetary;
  monetary.currency_symbol = "\x81\x8F";
  monetary.monetary_decimal_point = "\x81\x43";
  monetary.monetary_thousands_separator = "\x81\x44";
  monetary.monetary_grouping = "\x03";
  monetary.fraction_digits = 2;
  monetary.positive_symbol_precedes = 1;
  monetary.positive_sign_position = 1;
  std::vector<HLOCALE> h = OpenAll({{"ja_JP.MTEST", Variant::kMulti, Numeric("\x81\x41", "\x81\x44", "\x03"), monetary}});
  ASSERT_EQ(h.size(), 1u);
  test_support::Printed p = PrintIn(h[0], "[%'14.1f]", 1234567.25);
  // The literals are split because a hexadecimal escape takes every hexadecimal digit after it:
  // "\x44234" would be a single escape.
  EXPECT_EQ(p.text, "[   1\x81\x44" "234\x81\x44" "567\x81\x41" "2]");
  // The number has 11 characters and three spaces fill the width of 14; the brackets make 16. Two
  // separators and the point take a second byte each, hence 19 units.
  EXPECT_EQ(p.chars, 16);
  EXPECT_EQ(p.units, 19);
  // Precisions and widths of texts count characters, and a trail byte is no "%".
  p = PrintIn(h[0], "[%.2s|%4s]", Str{"\x81\x40\x81\x41z"}, Str{"\x81\x40z"});
  EXPECT_EQ(p.text, "[\x81\x40\x81\x41|  \x81\x40z]");
  // The byte 0x81 starts a double-byte character and takes the first "%" as its second byte. The
  // "d" after it is plain text, and the 5 goes to the second "%d".
  EXPECT_EQ(PrintIn(h[0], "a\x81%d%d", 5).text, "a\x81%d5");
  p = PrintIn(h[0], "[%'12M]", 1234.5);
  EXPECT_EQ(p.text, "[   \x81\x8F" "1\x81\x44" "234\x81\x43" "50]");
  EXPECT_EQ(p.chars, 14);
}

// Symbol place and spacing are the same for positive and negative amounts; only the sign positions
// are given separately. The fraction digits differ, 2 for "%M" and 3 for "%I", so a row shows
// which of them was used.
MonetaryPlan Money(const char* currency, const char* international, uint8_t precedes, uint8_t separated,
                   uint8_t positive_position, uint8_t negative_position) {
  MonetaryPlan plan;
  plan.currency_symbol = currency;
  plan.international_currency_symbol = international;
  plan.monetary_decimal_point = ".";
  plan.monetary_thousands_separator = ",";
  plan.monetary_grouping = "\x03";
  plan.negative_sign = "-";
  plan.fraction_digits = 2;
  plan.international_fraction_digits = 3;
  plan.positive_symbol_precedes = plan.negative_symbol_precedes = precedes;
  plan.positive_separated_by_space = plan.negative_separated_by_space = separated;
  plan.positive_sign_position = positive_position;
  plan.negative_sign_position = negative_position;
  return plan;
}

TEST_F(Print, AmountsOfMoney) {
  NumericPlan numeric = Numeric(".", ",", "\x03");
  // "(" overrides the locale's sign position for negative amounts only. In "%I" the minus stands
  // after the symbol although the position is 1. The room given after ":" includes separators: "
  // 1,234" is six characters. Ties go to the even digit here too, so 0.0625 with three places is
  // 0.062.
  ExpectRows<double>(OpenAll(InEveryVariant("en_US", numeric, Money("$", "USD ", 1, 0, 1, 1))),
                     {
                         {"%M", 1234.5, "$1234.50"},
                         {"%'M", 1234.5, "$1,234.50"},
                         {"%M", -12.5, "-$12.50"},
                         {"%(M", -12.5, "($12.50)"},
                         {"%(M", 12.5, "$12.50"},
                         {"%!M", 12.5, "12.50"},
                         {"%I", 1234.5, "USD 1234.500"},
                         {"%I", -12.5, "USD -12.500"},
                         {"%!I", -12.5, "-12.500"},
                         {"%:6M", 12.5, "$    12.50"},
                         {"%':6M", 1234.5, "$ 1,234.50"},
                         {"%010:6M", 12.5, "$000012.50"},
                         {"%12M|%-12M|", 12.5, "      $12.50|$12.50      |"},
                         {"%.0M|%#.0M", 12.5, "$12|$12."},
                         {"%.3M", 0.0625, "$0.062"},
                         {"%M", kInf, "+INF"},
                         {"%M", 0.0, "$0.00"},
                     });
  // Symbol after the amount, separated by a space; sign after everything.
  ExpectRows<double>(OpenAll(InEveryVariant("de_DE", numeric, Money("EUR", "EUR ", 0, 1, 2, 2))),
                     {{"%M", 12.5, "12.50 EUR"}, {"%M", -12.5, "12.50 EUR-"}, {"%!M", -12.5, "12.50-"}});
  // Sign position 0: parentheses; 7 counts as 0.
  ExpectRows<double>(OpenAll(InEveryVariant("xx_XX", numeric, Money("$", "", 1, 1, 1, 0))),
                     {{"%M", -12.5, "($ 12.50)"}, {"%M", 12.5, "$ 12.50"}});
  // The same position is given for both signs, yet only the negative amount gets parentheses.
  ExpectRows<double>(OpenAll(InEveryVariant("yy_YY", numeric, Money("$", "", 0, 0, 7, 7))),
                     {{"%M", -12.5, "(12.50$)"}, {"%M", 12.5, "12.50$"}});
  // Sign position 3 puts the sign before the symbol, 4 after it.
  ExpectRows<double>(OpenAll(InEveryVariant("zz_ZZ", numeric, Money("$", "", 0, 1, 3, 4))),
                     {{"%M", -1.5, "1.50 $-"}, {"%M", 1.5, "1.50 $"}});
  // The C/POSIX locale has no symbol, sign positions or fraction digits.
  ExpectRows<double>(SystemLocales(), {{"%M", 12.5, "12.50"}, {"%M", -12.5, "(12.50)"}, {"%I", -12.5, "-12.50"}});
}

TEST_F(Print, AnEmptyNegativeSignIsAMinus) {
  MonetaryPlan plan = Money("$", "", 1, 0, 1, 1);
  plan.negative_sign = "";
  // With a positive sign set, positive amounts carry it in the place where the minus would stand.
  plan.positive_sign = "+";
  ExpectRows<double>(OpenAll(InEveryVariant("xx_XX", NumericPlan{}, plan)), {{"%M", -2.0, "-$2.00"}, {"%M", 2.0, "+$2.00"}});
}

// Builds a number from its decimal digits, of which the last scale ones stand after the point:
// "12345" with scale 2 is 123.45. The digits are copied with their terminator, so they must fit in
// the structure's array.
QXBCD BCD(const char* digits, uint8_t scale, bool negative) {
  QXBCDStr str{};
  str.sign = negative ? 1 : 0;
  str.scale = scale;
  str.digitCount = static_cast<uint8_t>(std::strlen(digits));
  std::strcpy(str.digits, digits);
  QXBCD bcd;
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns one.
  EXPECT_EQ(QX_BCDFromBCDStr(&bcd, &str), QXERR_OK);
  return bcd;
}

// BCD digits round half up.
TEST_F(Print, BCDNumbers) {
  const QXBCD price = BCD("12345", 2, false);      // 123.45
  // At one place -0.05 is a tie and goes away from zero to -0.1. With no places it becomes zero
  // and keeps its sign, "-0".
  const QXBCD small = BCD("5", 2, true);           // -0.05
  // Rounding 62 nines to three digits carries through all of them, so the exponent grows from 61
  // to 62 and the digits become 1.00.
  const QXBCD large = BCD("99999999999999999999999999999999999999999999999999999999999999", 0, false);
  const QXBCD zero = BCD("", 0, false);
  ExpectRows<const QXBCD*>(SystemLocales(), {
                                                {"%Bf", &price, "123.450000"},
                                                {"%.1Bf", &price, "123.5"},
                                                {"%.1Bf", &small, "-0.1"},
                                                {"%.0Bf", &small, "-0"},
                                                {"%Be", &price, "1.234500e+02"},
                                                {"%.2Be", &large, "1.00e+62"},
                                                {"%Bg|%.2Bg", &price, "123.45|1.2e+02"},
                                                {"%Bg|%Bf|%Be", &zero, "0|0.000000|0.000000e+00"},
                                                {"%BM", &price, "123.45"},
                                            });
  QXBCD bad = price;
  // 0xA1 is not made of decimal digits, so the number is malformed. The directive then counts as
  // invalid, as it does for a null pointer, and is printed as text from its "%" on. The change is
  // made in a copy, and price stays valid.
  bad.digits[0] = 0xA1;
  ExpectRows<const QXBCD*>(SystemLocales(), {{"[%Bf]", &bad, "[%Bf]"}, {"[%Bf]", nullptr, "[%Bf]"}});
}

// Infinities and not-a-numbers have a sign even when positive, and the same text in every
// conversion.
TEST_F(Print, SpecialValuesKeepTheirTexts) {
  for (double value : {kInf, -kInf, kNaN, -kNaN}) {
    // Not-a-number has to be tested first, and its sign read with signbit: it compares false with
    // everything, so "value < 0" would send it to "+INF".
    const char* text = std::isnan(value) ? (std::signbit(value) ? "-NAN" : "+NAN") : value < 0 ? "-INF" : "+INF";
    // Neither case, sign flags, precision, grouping nor the money conversions change these texts,
    // so one expected text serves for the whole list.
    for (const char* format : {"%f", "%e", "%G", "%+g", "% .3f", "%I", "%'M"}) {
      EXPECT_EQ(PrintIn(QXN_GetSysLocale(), format, value).text, text) << format;
    }
  }
}

}  // namespace
}  // namespace qxw32
