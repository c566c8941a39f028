// Reading integers and floating-point numbers out of locale text: the sign, money, group and
// exponent rules in every variant, correct rounding, and differential runs against the C
// library's strtol and strtod on random numbers.
#include <gtest/gtest.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "numeric_fixture.h"
#include "qxw32.h"

namespace qxw32 {
namespace {

using test_support::ConventionsFixture;
using test_support::ConventionsLocale;
using test_support::InEveryVariant;
using test_support::TextIn;
using writer::MonetaryPlan;
using writer::NumericPlan;

constexpr int32_t kBad = QXERR_INVALID_ARGUMENT;

struct Scanned {
  int32_t long_status;
  int32_t long_value;
  int32_t double_status;
  double double_value;
  int32_t extended_status;
  long double extended_value;
};

template <Variant V>
Scanned ScanAs(HLOCALE h, const std::string& bytes) {
  auto text = TextIn<V>(bytes);
  Scanned s{};
  s.long_value = s.double_value = s.extended_value = -7;  // every call must set its value
  if constexpr (V == Variant::kNarrow) {
    s.long_status = QXN_StrLong(h, text.c_str(), &s.long_value);
    s.double_status = QXN_StrDouble(h, text.c_str(), &s.double_value);
    s.extended_status = QXN_StrLongDouble(h, text.c_str(), &s.extended_value);
  } else if constexpr (V == Variant::kWide) {
    s.long_status = QXW_StrLong(h, text.c_str(), &s.long_value);
    s.double_status = QXW_StrDouble(h, text.c_str(), &s.double_value);
    s.extended_status = QXW_StrLongDouble(h, text.c_str(), &s.extended_value);
  } else {
    s.long_status = QXM_StrLong(h, text.c_str(), &s.long_value);
    s.double_status = QXM_StrDouble(h, text.c_str(), &s.double_value);
    s.extended_status = QXM_StrLongDouble(h, text.c_str(), &s.extended_value);
  }
  return s;
}

Scanned ScanIn(HLOCALE h, const std::string& bytes) {
  switch (ToLocale(h)->variant()) {
    case Variant::kNarrow: return ScanAs<Variant::kNarrow>(h, bytes);
    case Variant::kWide: return ScanAs<Variant::kWide>(h, bytes);
    case Variant::kMulti: return ScanAs<Variant::kMulti>(h, bytes);
  }
  return {};
}

struct Row {
  const char* text;
  int32_t long_status;
  int32_t long_value;
  int32_t float_status;
  long double float_value;  // the extended form's; the double form's is this rounded to double
};

void ExpectRows(HLOCALE h, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    Scanned s = ScanIn(h, row.text);
    EXPECT_EQ(s.long_status, row.long_status);
    EXPECT_EQ(s.long_value, row.long_value);
    EXPECT_EQ(s.double_status, row.float_status);
    EXPECT_EQ(s.double_value, static_cast<double>(row.float_value));
    EXPECT_EQ(s.extended_status, row.float_status);
    EXPECT_EQ(s.extended_value, row.float_value);
  }
}

std::vector<HLOCALE> SystemLocales() { return {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()}; }

class NumberScan : public ConventionsFixture {};

TEST_F(NumberScan, PosixTextsInEveryVariant) {
  const std::vector<Row> rows = {
      {"  42 apples", 0, 42, 0, 42},
      {"-42", 0, -42, 0, -42},
      {"(42)", 0, -42, 0, -42},
      {"(42", 0, 42, 0, 42},
      {"abc", kBad, 0, kBad, 0},
      {"", kBad, 0, kBad, 0},
      {"4294967297", 0, 1, 0, 4294967297.0},
      {"2147483648", 0, INT32_MIN, 0, 2147483648.0},
      {"-2147483648", 0, INT32_MIN, 0, -2147483648.0},
      {"1.5E3", 0, 1, 0, 1500},
      {"1.5E+3", 0, 1, 0, 1500},
      // The exponent text matches regardless of case, so that what %e prints reads back.
      {"1.5e3", 0, 1, 0, 1500},
      {"2.5E-2", 0, -2, 0, 0.025L},
      {"-2.5E-2", 0, -2, 0, -0.025L},
      {"-2.5E2", 0, -2, 0, -250},
      {"1.", 0, 1, kBad, 0},
      {"1.x", 0, 1, kBad, 0},
      {".5", 0, 5, 0, 5},  // the number starts at its first digit
      {"1E5 apples", 0, 1, 0, 100000},
      {"1.5E", 0, 1, kBad, 0},
      {"1.5E-", 0, -1, kBad, 0},
      // Only a number that ends at the exponent text has an exponent.
      {"E5 apples 2", 0, 5, 0, 5},
      {"7 Eggs", 0, 7, 0, 7},
      // Both signs: positive.
      {"-+5", 0, 5, 0, 5},
      {"(5)+", 0, 5, 0, 5},
      {"12,345.5", 0, 12, 0, 12},  // the C/POSIX locale has no group separator
      {"0.000", 0, 0, 0, 0},
      {"-0", 0, 0, 0, -0.0L},
  };
  for (HLOCALE h : SystemLocales()) {
    SCOPED_TRACE(test_support::VariantName(ToLocale(h)->variant()));
    ExpectRows(h, rows);
  }
}

TEST_F(NumberScan, NullArguments) {
  HLOCALE h = QXN_GetSysLocale();
  int32_t value = 9;
  double d = 9;
  long double e = 9;
  EXPECT_EQ(QXN_StrLong(h, nullptr, &value), kBad);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(QXW_StrDouble(QXW_GetSysLocale(), nullptr, &d), kBad);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(QXM_StrLongDouble(QXM_GetSysLocale(), nullptr, &e), kBad);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(QXN_StrLong(h, "1", nullptr), kBad);
  EXPECT_EQ(QXN_StrDouble(h, "1", nullptr), kBad);
  EXPECT_EQ(QXN_StrLongDouble(h, "1", nullptr), kBad);
}

NumericPlan Numeric(const char* decimal, const char* thousands) {
  NumericPlan plan;
  plan.decimal_point = decimal;
  plan.thousands_separator = thousands;
  plan.grouping = "\x03";
  return plan;
}

MonetaryPlan Monetary(const char* currency, const char* international, const char* decimal, const char* thousands,
                      const char* positive = "", const char* negative = "-") {
  MonetaryPlan plan;
  plan.currency_symbol = currency;
  plan.international_currency_symbol = international;
  plan.monetary_decimal_point = decimal;
  plan.monetary_thousands_separator = thousands;
  plan.positive_sign = positive;
  plan.negative_sign = negative;
  return plan;
}

TEST_F(NumberScan, GroupsMoneyAndSignsOfALocale) {
  struct Case {
    const char* language;
    NumericPlan numeric;
    MonetaryPlan monetary;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {"en_US", Numeric(".", ","), Monetary("$", "USD", ".", ","),
       {
           {"1,234,567", 0, 1234567, 0, 1234567},
           {"12,34", 0, 1234, 0, 1234},  // group sizes are not checked
           {"1,234.5", 0, 1234, 0, 1234.5},
           {"1,234.5,6", 0, 1234, 0, 1234.5},
           {"$1,234.50", 0, 1234, 0, 1234.5},
           {"-$1,234.50", 0, -1234, 0, -1234.5},
           {"($1,234.50)", 0, -1234, 0, -1234.5},
           {"USD1,234.5", 0, 1234, 0, 1234.5},
           // An amount of money has no exponent.
           {"$1E5", 0, 1, 0, 1},
           {"1,000E3", 0, 1000, 0, 1000000},
       }},
      // Separators swapped, and the amounts' own separators differ from the numbers'.
      {"de_DE", Numeric(",", "."), Monetary("DM", "DEM", ";", "'"),
       {
           {"1.234.567", 0, 1234567, 0, 1234567},
           {"1.234,5", 0, 1234, 0, 1234.5},
           {"-1.234,5E2", 0, -1234, 0, -123450},
           {"1,5E-1", 0, -1, 0, 0.15L},
           {"1;5 DM", 0, 1, 0, 1.5},
           {"DM 1'234;5", 0, 1234, 0, 1234.5},
           {"DM 1.234,5", 0, 1, 0, 1},
           {"1,", 0, 1, kBad, 0},
       }},
      // Signs of their own, and an empty positive sign that reads as "+".
      {"xx_XX", Numeric(".", ""), Monetary("", "", ".", "", "", "DB"),
       {
           {"100 DB", 0, -100, 0, -100},
           {"100-", 0, 100, 0, 100},
           {"DB 100 +", 0, 100, 0, 100},
           {"1,000", 0, 1, 0, 1},
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    for (HLOCALE h : OpenAll(InEveryVariant(c.language, c.numeric, c.monetary))) {
      ASSERT_NE(h, nullptr);
      SCOPED_TRACE(test_support::VariantName(ToLocale(h)->variant()));
      ExpectRows(h, c.rows);
    }
  }
}

// Wide separators are one 16-bit character, Multibyte ones one double-byte character; a
// character that merely begins like one is no separator.
TEST_F(NumberScan, SeparatorsAreWholeCharacters) {
  NumericPlan wide_numeric = Numeric(",", "");
  wide_numeric.thousands_separator = u"\u202F";
  NumericPlan multi_numeric = Numeric(",", "\x81\x44");
  MonetaryPlan multi_monetary = Monetary("\x81\x8F", "", "\x81\x43", "\x81\x44", "", "\x81\x7C");
  std::vector<HLOCALE> h = OpenAll({{"fr_FR.WTEST", Variant::kWide, wide_numeric, MonetaryPlan{}},
                                    {"ja_JP.MTEST", Variant::kMulti, multi_numeric, multi_monetary}});
  ASSERT_EQ(h.size(), 2u);
  ExpectRows(h[0], {{"1\xE2\x80\xAF" "234,5", 0, 1234, 0, 1234.5}, {"1\xE2\x80\xAE" "234", 0, 1, 0, 1}});
  ExpectRows(h[1], {{"1\x81\x44" "234,5", 0, 1234, 0, 1234.5},
                    {"1\x82\x44" "234", 0, 1, 0, 1},
                    // The currency symbol brings the amounts' separators and their negative sign.
                    {"\x81\x8F" "1\x81\x44" "234\x81\x43" "5\x81\x7C", 0, -1234, 0, -1234.5},
                    // A trail byte that reads as a digit belongs to its character: no number.
                    {"\x81\x35", kBad, 0, kBad, 0}});
}

// The nearest value of each type, also where rounding the extended value to double would miss
// it, and for texts longer than any digit buffer.
TEST_F(NumberScan, FloatingFormsRoundCorrectly) {
  HLOCALE h = QXN_GetSysLocale();
  const double one_up = std::nextafter(1.0, 2.0);
  const long double one_up_extended = std::nextafter(1.0L, 2.0L);
  // 1 + 2^-53, halfway between 1 and the next double.
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";
  // 1 + 2^-64, halfway between 1 and the next extended value.
  const std::string half_extended = "1.0000000000000000000542101086242752217003726400434970855712890625";
  const std::string zeros(20000, '0');
  struct DoubleRow {
    std::string text;
    double value;
  } double_rows[] = {
      {half, 1.0},  // ties to even
      // Just above halfway: the extended form holds 1 + 2^-53 exactly, and rounding that to
      // double would tie to 1.
      {half + "000001", one_up},
      {half + zeros, 1.0},
      {half + zeros + "1", one_up},
      {"0." + zeros + "1e20005", 10000},
      {"1" + zeros + "e-20000", 1},
      {"4.9406564584124654E-324", 4.9406564584124654e-324},
      {"2.4703282292062328E-324", 4.9406564584124654e-324},
      {"2.4703282292062327E-324", 0},
      {"1.7976931348623157E308", 1.7976931348623157e308},
      {"1.7976931348623159E308", HUGE_VAL},
      {"-1E400", -HUGE_VAL},
      {"1E-400", 0},
      {"1E99999999999999", HUGE_VAL},
      {"0.1", 0.1},
  };
  for (const DoubleRow& row : double_rows) {
    SCOPED_TRACE(row.text.substr(0, 80));
    double value = -7;
    EXPECT_EQ(QXN_StrDouble(h, row.text.c_str(), &value), QXERR_OK);
    EXPECT_EQ(value, row.value);
    EXPECT_EQ(std::signbit(value), std::signbit(row.value));
  }
  struct ExtendedRow {
    std::string text;
    long double value;
  } extended_rows[] = {
      {half_extended, 1.0L},
      {half_extended + "000001", one_up_extended},
      {half_extended + zeros + "1", one_up_extended},
      {"1E-4940", 1E-4940L},  // subnormal
      {"3.6451995318824746025E-4951", 3.6451995318824746025E-4951L},
      {"1E-4952", 0.0L},
      {"1.18973149535723176502E4932", 1.18973149535723176502E4932L},
      {"1E4933", HUGE_VALL},
      {"0.1", 0.1L},
  };
  for (const ExtendedRow& row : extended_rows) {
    SCOPED_TRACE(row.text.substr(0, 80));
    long double value = -7;
    EXPECT_EQ(QXN_StrLongDouble(h, row.text.c_str(), &value), QXERR_OK);
    EXPECT_EQ(value, row.value);
  }
}

TEST_F(NumberScan, ScanningLeavesErrnoAlone) {
  errno = 1234;
  long double value = 0;
  EXPECT_EQ(QXN_StrLongDouble(QXN_GetSysLocale(), "1E-4940", &value), QXERR_OK);
  EXPECT_EQ(errno, 1234);
}

TEST_F(NumberScan, ScanningAllocatesNothing) {
  host::FailAllocationAfter(0);
  double value = 0;
  long double extended = 0;
  int32_t integer = 0;
  EXPECT_EQ(QXN_StrDouble(QXN_GetSysLocale(), "-1.2345678901234567e+89", &value), QXERR_OK);
  EXPECT_EQ(value, -1.2345678901234567e+89);
  EXPECT_EQ(QXW_StrLongDouble(QXW_GetSysLocale(), u"1.5e-3", &extended), QXERR_OK);
  EXPECT_EQ(extended, 1.5e-3L);
  EXPECT_EQ(QXM_StrLong(QXM_GetSysLocale(), "(17)", &integer), QXERR_OK);
  EXPECT_EQ(integer, -17);
  host::StopFailingAllocations();
}

// --- Differential runs ---

// A double in the forms the callers write: the C library's %.17g and %.17e, and under a
// locale its decimal point, with or without groups of three in fixed notation.
struct LocaleForm {
  const char* language;
  const char* decimal;
  const char* thousands;
};

std::string CForm(double value, bool exponent) {
  char text[64];
  std::snprintf(text, sizeof text, exponent ? "%.17e" : "%.17g", value);
  return text;
}

// text: %.17e of the value, "-d.dddddddddddddddde±x".
std::string LocaleText(const std::string& e, const LocaleForm& form, bool grouped) {
  size_t at = e.find('e');
  int exponent = std::atoi(e.c_str() + at + 1);
  std::string sign = e[0] == '-' ? "-" : "";
  std::string digits = e.substr(sign.size(), at - sign.size());
  digits.erase(1, 1);  // the C decimal point
  if (!grouped || exponent < 0 || exponent >= 30) {
    return sign + digits.substr(0, 1) + form.decimal + digits.substr(1) + "E" + e.substr(at + 1);
  }
  if (digits.size() < static_cast<size_t>(exponent) + 1) digits.resize(exponent + 1, '0');
  std::string integer = digits.substr(0, exponent + 1);
  std::string fraction = digits.substr(exponent + 1);
  std::string grouped_integer;
  for (size_t i = 0; i < integer.size(); ++i) {
    if (i != 0 && (integer.size() - i) % 3 == 0) grouped_integer += form.thousands;
    grouped_integer += integer[i];
  }
  return sign + grouped_integer + (fraction.empty() ? "" : form.decimal + fraction);
}

double RandomDouble(std::mt19937_64& random) {
  for (;;) {
    uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) return value;
  }
}

// A million values in four shards, which the test runner can run side by side.
class RandomDoubles : public ConventionsFixture, public ::testing::WithParamInterface<int> {};
constexpr int kShards = 4;

TEST_P(RandomDoubles, ReadBackExactly) {
  const LocaleForm forms[] = {{"de_DE", ",", "."}, {"fr_FR", ",", " "}, {"en_US", ".", ","}};
  std::vector<ConventionsLocale> locales;
  for (const LocaleForm& form : forms) {
    for (const ConventionsLocale& l : InEveryVariant(form.language, Numeric(form.decimal, form.thousands), {})) {
      locales.push_back(l);
    }
  }
  std::vector<HLOCALE> h = OpenAll(locales);
  ASSERT_EQ(h.size(), 9u);
  HLOCALE c = QXN_GetSysLocale();
  std::mt19937_64 random(20240601 + GetParam());
  long checked = 0, mismatches = 0;
  auto expect_same = [&](HLOCALE locale, const std::string& text, double value) {
    double read = 0;
    int32_t status = QXN_StrDouble(locale, text.c_str(), &read);
    ++checked;
    if (status != QXERR_OK || std::memcmp(&read, &value, sizeof value) != 0) {
      if (++mismatches <= 5) ADD_FAILURE() << text << " reads as " << read << " (status " << status << ")";
    }
  };
  constexpr int kValues = 1000000 / kShards;
  for (int i = 0; i < kValues; ++i) {
    // Half the values uniform over the bit patterns, half of moderate size, where fixed
    // notation and groups apply.
    double value = i % 2 == 0 ? RandomDouble(random)
                              : std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 100) - 80);
    if (random() % 2 == 0) value = -value;
    std::string e = CForm(value, true);
    expect_same(c, CForm(value, false), value);
    expect_same(c, e, value);
    size_t form = static_cast<size_t>(i) % 3;
    expect_same(h[form * 3], LocaleText(e, forms[form], false), value);
    expect_same(h[form * 3], LocaleText(e, forms[form], true), value);
  }
  EXPECT_EQ(mismatches, 0) << "of " << checked;
  // The Wide and Multibyte locales read the same texts through the same engine.
  for (int i = 0; i < 20000 / kShards; ++i) {
    double value = RandomDouble(random);
    size_t form = static_cast<size_t>(i) % 3;
    std::string text = LocaleText(CForm(value, true), forms[form], i % 2 == 0);
    std::u16string wide(text.begin(), text.end());
    double read_wide = 0, read_multi = 0;
    ASSERT_EQ(QXW_StrDouble(h[form * 3 + 1], wide.c_str(), &read_wide), QXERR_OK) << text;
    ASSERT_EQ(QXM_StrDouble(h[form * 3 + 2], text.c_str(), &read_multi), QXERR_OK) << text;
    ASSERT_EQ(read_wide, value) << text;
    ASSERT_EQ(read_multi, value) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomDoubles, ::testing::Range(0, kShards));

// strtol of the same text, for values within 32 bits; beyond, the 32-bit wrap of the digits.
void ExpectLongLikeStrtol(HLOCALE h, int64_t value, long* mismatches) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  int32_t read = 0;
  int32_t status = QXN_StrLong(h, text, &read);
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint32_t wrapped = static_cast<uint32_t>(magnitude);
  int32_t expected = static_cast<int32_t>(value < 0 ? 0u - wrapped : wrapped);
  if (value >= INT32_MIN && value <= INT32_MAX) expected = static_cast<int32_t>(std::strtol(text, nullptr, 10));
  if ((status != QXERR_OK || read != expected) && ++*mismatches <= 5) {
    ADD_FAILURE() << text << " reads as " << read << ", want " << expected;
  }
}

TEST_F(NumberScan, LongAgreesWithStrtolAndWrapsBeyond) {
  HLOCALE h = QXN_GetSysLocale();
  long mismatches = 0;
  for (int64_t v = -(1 << 20); v <= (1 << 20); ++v) ExpectLongLikeStrtol(h, v, &mismatches);
  for (int64_t power = 10; power <= INT64_MAX / 10; power *= 10) {
    for (int64_t v : {power - 1, power, power + 1, -power - 1, -power, -power + 1}) ExpectLongLikeStrtol(h, v, &mismatches);
  }
  for (int64_t v : {int64_t{INT32_MAX}, int64_t{INT32_MAX} + 1, int64_t{INT32_MIN}, int64_t{INT32_MIN} - 1,
                    int64_t{UINT32_MAX}, int64_t{UINT32_MAX} + 1, INT64_MAX, INT64_MIN + 1}) {
    ExpectLongLikeStrtol(h, v, &mismatches);
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 1000000; ++i) {
    ExpectLongLikeStrtol(h, static_cast<int32_t>(random()), &mismatches);
    if (i % 8 == 0) ExpectLongLikeStrtol(h, static_cast<int64_t>(random()) >> (random() % 32), &mismatches);
  }
  EXPECT_EQ(mismatches, 0);
}

// Every 32-bit value: run on demand (--gtest_also_run_disabled_tests), as it takes minutes.
TEST_F(NumberScan, DISABLED_LongAgreesWithStrtolOnEvery32BitValue) {
  HLOCALE h = QXN_GetSysLocale();
  unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<long> mismatches(threads, 0);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (int64_t v = INT32_MIN + static_cast<int64_t>(t); v <= INT32_MAX; v += threads) {
        char text[24];  // room for any 64-bit value, as the compiler cannot see v's range
        std::snprintf(text, sizeof text, "%" PRId64, v);
        int32_t read = 0;
        if (QXN_StrLong(h, text, &read) != QXERR_OK || read != std::strtol(text, nullptr, 10)) ++mismatches[t];
      }
    });
  }
  for (std::thread& w : workers) w.join();
  long total = 0;
  for (long m : mismatches) total += m;
  EXPECT_EQ(total, 0);
}

}  // namespace
}  // namespace qxw32
