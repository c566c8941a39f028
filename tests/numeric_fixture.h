// Locales whose numeric and monetary conventions come from plans, written into one library per
// test and opened in their variants; and test texts in each variant's units.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/writer/conventions_payload.h"
#include "library/writer/library_writer.h"
#include "library_fixture.h"
#include "locale/locale.h"
#include "payload_load_support.h"
#include "qxw32.h"
#include "test_support.h"

namespace qxw32::test_support {

struct ConventionsLocale {
  std::string name;  // a base name, e.g. "de_DE.TEST"
  Variant variant = Variant::kNarrow;
  writer::NumericPlan numeric;
  writer::MonetaryPlan monetary;
};

// A library of the locales' numeric and monetary categories. Multibyte locales have the lead
// bytes 0x81..0x9F, as in the first half of Shift JIS.
inline std::vector<uint8_t> ConventionsLibrary(const std::vector<ConventionsLocale>& locales) {
  writer::LibraryPlan library;
  for (const ConventionsLocale& l : locales) {
    writer::LocalePlan locale = Locale(l.name, l.variant);
    if (l.variant == Variant::kMulti) {
      locale.lead_byte_map.assign(32, 0);
      for (unsigned b = 0x81; b <= 0x9F; ++b) writer::SetBit(locale.lead_byte_map, b);
    }
    locale.categories[kNumeric] = {{l.name, "test numeric", 1, 0, writer::BuildNumericPayload(l.variant, l.numeric)}};
    locale.categories[kMonetary] = {
        {l.name, "test monetary", 1, 0, writer::BuildMonetaryPayload(l.variant, l.monetary)}};
    library.locales.push_back(locale);
  }
  return writer::BuildLibrary(library);
}

class ConventionsFixture : public ClientTest {
 protected:
  // Handles in the order of locales; a failure to open fails the test.
  std::vector<HLOCALE> OpenAll(const std::vector<ConventionsLocale>& locales) {
    std::string path = dir_.Write("conventions.qxl", ConventionsLibrary(locales));
    EXPECT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    std::vector<HLOCALE> handles;
    for (const ConventionsLocale& l : locales) {
      HLOCALE h = nullptr;
      EXPECT_EQ(QX_OpenLocale(&h, QXC_NUMERIC | QXC_MONETARY, l.name.c_str()), QXERR_OK) << l.name;
      if (h != nullptr) opened_.push_back(h);
      handles.push_back(h);
    }
    return handles;
  }

  void TearDown() override {
    for (HLOCALE h : opened_) {
      ToLocale(h)->closing = 1;
      EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
    }
    ClientTest::TearDown();
  }

  TempDir dir_;
  std::vector<HLOCALE> opened_;
};

// The same locale in the three variants, named base + ".N", ".W" and ".M" after their variant.
inline std::vector<ConventionsLocale> InEveryVariant(const std::string& language, const writer::NumericPlan& numeric,
                                                     const writer::MonetaryPlan& monetary) {
  return {{language + ".NTEST", Variant::kNarrow, numeric, monetary},
          {language + ".WTEST", Variant::kWide, numeric, monetary},
          {language + ".MTEST", Variant::kMulti, numeric, monetary}};
}

// Text in a variant's units: Narrow and Multibyte take the bytes, Wide the 16-bit units of the
// bytes read as UTF-8 (a byte that is not UTF-8 stands for itself), as plans' texts do.
template <Variant V>
std::basic_string<typename VariantTraits<V>::Unit> TextIn(const std::string& bytes) {
  if constexpr (V == Variant::kWide) {
    return writer::SlotText(bytes).Units();
  } else {
    return bytes;
  }
}

}  // namespace qxw32::test_support
