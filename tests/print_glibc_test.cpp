// The printer against the C library's snprintf on random (format, value) pairs, under the C
// locale and under de_DE, fr_FR and en_US compiled by both from the same sources, and the
// round trip of every double through %.17g and %'.17g and the number scanner. A sample here;
// bench/print_agreement runs a million pairs per locale.
#include <gtest/gtest.h>

#include <locale.h>

#include <string>

#include "glibc_locale.h"
#include "library_fixture.h"
#include "print_agreement.h"
#include "qxw32.h"
#include "shipped_locales.h"
#include "test_support.h"

namespace qxw32 {
namespace {

constexpr size_t kPairs = 20000;

void ExpectAgreement(HLOCALE ours, locale_t theirs, unsigned seed) {
  print_agreement::Tally tally = print_agreement::Compare(ours, theirs, kPairs, seed);
  for (const std::string& line : tally.shown) ADD_FAILURE() << line;
  EXPECT_EQ(tally.identical, tally.pairs);
  // Every rule was met in the sample, so each was checked.
  for (int r = 0; r < static_cast<int>(print_agreement::Rule::kCount); ++r) {
    EXPECT_GT(tally.by_rule[r], 0u) << print_agreement::RuleName(static_cast<print_agreement::Rule>(r));
  }
  std::vector<std::string> shown;
  EXPECT_EQ(print_agreement::RoundTripFailures(ours, kPairs, seed, &shown), 0u);
  for (const std::string& line : shown) ADD_FAILURE() << line;
}

class PrintAgainstGlibc : public test_support::ClientTest {};

TEST_F(PrintAgainstGlibc, PosixLocale) {
  locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ASSERT_NE(c, static_cast<locale_t>(0));
  ExpectAgreement(QXN_GetSysLocale(), c, 1);
  freelocale(c);
}

#ifdef QXW32_BUILT_DATA_REGISTRY

using ShippedPrintAgainstGlibc = test_support::ShippedLocales;

TEST_F(ShippedPrintAgainstGlibc, GermanFrenchAndAmerican) {
  test_support::TempDir dir;
  unsigned seed = 2;
  for (const char* source : {"de_DE", "fr_FR", "en_US"}) {
    SCOPED_TRACE(source);
    locale_t theirs = test_support::CompileWithGlibc(dir, source, "CP1252", LC_ALL_MASK);
    ASSERT_NE(theirs, static_cast<locale_t>(0));
    HLOCALE ours = nullptr;
    ASSERT_EQ(QX_OpenLocale(&ours, QXC_NUMERIC | QXC_MONETARY, (std::string(source) + ".WIN1252").c_str()), QXERR_OK);
    ExpectAgreement(ours, theirs, seed++);
    EXPECT_EQ(QX_CloseLocale(&ours), QXERR_OK);
    freelocale(theirs);
  }
}

#endif  // QXW32_BUILT_DATA_REGISTRY

}  // namespace
}  // namespace qxw32
