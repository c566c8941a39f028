// One scenario of a client's life with the library's allocator failing its N-th allocation, for
// every N until the scenario runs through: every failure must come back as a status, and what
// answers 0 must be whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/client.h"
#include "frame/thread.h"
#include "library/writer/collate_payload.h"
#include "library/writer/conventions_payload.h"
#include "library/writer/ctype_payload.h"
#include "library/writer/library_writer.h"
#include "library/writer/messages_payload.h"
#include "library/writer/soundex_payload.h"
#include "library/writer/time_payload.h"
#include "library_fixture.h"
#include "platform/host.h"
#include "qxw32.h"

namespace qxw32 {
namespace {

using test_support::TempDir;
using namespace writer;

// Parallel arrays: index i pairs a name with its variant here and with handle h[i] in the
// scenario, so entries must be added or reordered in both together.
const char* const kNames[3] = {"xx_XX.NARROW", "xx_XX.WIDE", "xx_XX.MULTI"};
const Variant kVariants[3] = {Variant::kNarrow, Variant::kWide, Variant::kMulti};

CategoryRecordPlan Record(const std::string& name, std::vector<uint8_t> payload) {
  CategoryRecordPlan record;
  record.name = name;
  record.description = "scenario";
  record.payload = std::move(payload);
  return record;
}

// A locale whose categories all carry tables, so that every loader allocates.
LocalePlan ScenarioLocale(const std::string& name, Variant variant) {
  LocalePlan locale = test_support::Locale(name, variant);
  // Only the multibyte variant gets lead bytes. 0x81 to 0x9F leaves ASCII single-byte, so "a" and
  // "b" still collate as one character each there.
  if (variant == Variant::kMulti) {
    for (unsigned b = 0x81; b <= 0x9F; ++b) SetBit(locale.lead_byte_map, b);
  }
  CollatePlan collate;
  collate.levels.resize(2);
  for (uint16_t c = 'a'; c <= 'z'; ++c) {
    collate.levels[0].weights[c] = static_cast<uint16_t>(c - 'a' + 1);
    collate.levels[1].weights[c] = 1;
  }
  // The first-level weight 30 lies above the 26 of 'z', so "cha" sorts after "cz". Were the
  // contraction lost, 'c' would tie and 'h' (8) would fall below 'z' (26), turning the sign of the
  // result round.
  collate.contractions.push_back({{'c', 'h'}, {{30}, {2}}});
  CtypePlan ctype;
  ctype.class_names = {"alpha"};
  ctype.class_values['a'] = 1;
  ctype.translations.push_back(TranslationPlan{"toupper", {{'a', 'A'}}, {}});
  SoundexPlan soundex;
  soundex.codes['b'] = 1;
  locale.categories[kCollate] = {Record(name, BuildCollatePayload(variant, collate))};
  locale.categories[kCtype] = {Record(name, BuildCtypePayload(variant, ctype))};
  locale.categories[kTime] = {Record(name, BuildTimePayload(variant, TimePlan{}))};
  locale.categories[kMonetary] = {Record(name, BuildMonetaryPayload(variant, MonetaryPlan{}))};
  locale.categories[kNumeric] = {Record(name, BuildNumericPayload(variant, NumericPlan{}))};
  locale.categories[kMessages] = {Record(name, BuildMessagesPayload(variant, MessagesPlan{}))};
  locale.categories[kSoundex] = {Record(name, BuildSoundexPayload(variant, soundex))};
  locale.categories[kUserdef] = {Record(name, BuildUserdefPayload({1, 2, 3}))};
  return locale;
}

// What one run answered; a run without failures gives the figures the others are held to.
struct Outcome {
  // Starts false so that the early return after a failed initialisation counts as incomplete and
  // the caller's loop goes on to the next allocation.
  bool complete = false;
  short collated = 0;
  std::string upper;
  std::string converted;
};

// The statuses accepted for a failed allocation from initialising, opening or updating. Opening a
// conversion is held to a status of its own instead.
bool IsFailureStatus(int32_t status) {
  return status == QXERR_NO_MEMORY || status == QXERR_THREAD || status == QXERR_CATEGORY_CREATE;
}

// The scenario; on a failure each step checks that it was reported and goes on where it can.
Outcome RunScenario(const Outcome* whole) {
  // A null whole marks the reference run: its results are recorded without being compared, while
  // all other expectations still apply.
  Outcome outcome;
  int32_t status = _QX_InitClient(1, 1, 1);
  if (status != QXERR_OK) {
    EXPECT_TRUE(IsFailureStatus(status)) << "init " << status;
    EXPECT_EQ(CurrentClient(), nullptr);
    return outcome;
  }
  QXClientInfo info;
  EXPECT_EQ(QX_GetClientInfo(&info), QXERR_OK);
  EXPECT_EQ(info.lastLibraryNumber, 1) << "an initialisation that answers 0 has its library";
  bool failed = false;

  // Null marks a locale that did not open. Later steps test for it, so one failed open does not
  // keep the other locales from being exercised.
  HLOCALE h[3] = {};
  for (int i = 0; i < 3; ++i) {
    status = QX_OpenLocale(&h[i], QXC_ALL, kNames[i]);
    if (status != QXERR_OK) {
      EXPECT_TRUE(IsFailureStatus(status)) << kNames[i] << " " << status;
      EXPECT_EQ(h[i], nullptr);
      failed = true;
    }
  }
  // Taken before the string calls. When the scratch buffer is not at its full size, the uppercase
  // result is not held to the reference, whereas the collation result always is.
  const bool buffered = CurrentScratchBuffer().size == kScratchSize;
  if (h[0] != nullptr) {
    outcome.collated = QXN_StrCollate(h[0], "cha", "cz");
    char text[] = "abc";
    outcome.upper = QXN_StrUpper(h[0], text);
    if (whole != nullptr) {
      EXPECT_EQ(outcome.collated, whole->collated);
      if (buffered) EXPECT_EQ(outcome.upper, whole->upper);
    }
  }
  if (h[1] != nullptr) {
    const QXWCHAR a[] = {'a', 0}, b[] = {'b', 0};
    EXPECT_LT(QXW_StrCollate(h[1], a, b), 0);
  }
  if (h[2] != nullptr) EXPECT_LT(QXM_StrCollate(h[2], "a", "b"), 0);

  HCONVERSION conversion = nullptr;
  status = QX_OpenConversion(&conversion, "WIN1252", "DOS437", "SUBLATIN");
  if (status == QXERR_OK) {
    char out[8] = {};
    // In WIN1252 the two bytes are À and Æ. The substitution turns them into "A" and "AE", so two
    // bytes become three, which fit in out with the terminator.
    EXPECT_EQ(QX_StrConvert(conversion, out, "\xC0\xC6", sizeof(out)), QXERR_OK);
    outcome.converted = out;
    if (whole != nullptr) EXPECT_EQ(outcome.converted, whole->converted) << "a conversion that opens has its pairs";
  } else {
    EXPECT_EQ(status, QXERR_INVALID_CONVERSION);
    EXPECT_EQ(conversion, nullptr);
    failed = true;
  }

  if (h[0] != nullptr) {
    status = QX_UpdateLocale(&h[0], QXC_COLLATE | QXC_CTYPE, kNames[0]);
    if (status != QXERR_OK) {
      EXPECT_TRUE(IsFailureStatus(status)) << "update " << status;
      failed = true;
    }
    // The update names the locale's own records again, so the result must be the same whether it
    // succeeded or failed. The handle is tested anew because the update receives its address.
    if (h[0] != nullptr) EXPECT_EQ(QXN_StrCollate(h[0], "cha", "cz"), outcome.collated);
  }
  if (conversion != nullptr) EXPECT_EQ(QX_CloseConversion(conversion), QXERR_OK);
  for (HLOCALE& handle : h) {
    if (handle != nullptr) EXPECT_EQ(QX_CloseLocale(&handle), QXERR_OK);
  }
  EXPECT_EQ(QX_Exit(), 0);

  // The caller's allocation countdown is still running, so for a large enough n the failure lands
  // in this second initialisation, after a full exit.
  status = _QX_InitClient(1, 1, 1);
  if (status == QXERR_OK) {
    EXPECT_EQ(QX_GetClientInfo(&info), QXERR_OK);
    EXPECT_EQ(info.lastLibraryNumber, 1);
    EXPECT_EQ(QX_Exit(), 0);
  } else {
    EXPECT_TRUE(IsFailureStatus(status)) << "init again " << status;
    failed = true;
  }
  outcome.complete = !failed;
  return outcome;
}

// Writes the scenario library and a registry file naming it, and points QX_REGISTRY there for the
// length of the test.
class FaultScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("QX_REGISTRY");
    // Copied because setenv below may invalidate the pointer from getenv. The separate flag tells
    // an unset variable from an empty one, and both are stored before the first assertion that
    // could leave SetUp early.
    if (saved != nullptr) saved_registry_ = saved;
    had_registry_ = saved != nullptr;
    LibraryPlan plan;
    for (int i = 0; i < 3; ++i) plan.locales.push_back(ScenarioLocale(kNames[i], kVariants[i]));
    std::string library = dir_.File("scenario.qxl");
    ASSERT_TRUE(WriteLibraryFile(plan, library));
    std::string registry = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n\"LOCALE_LIB1\"=\"" +
                           library + "\"\n";
    std::string registry_path = dir_.Write("registry.reg", std::vector<uint8_t>(registry.begin(), registry.end()));
    setenv("QX_REGISTRY", registry_path.c_str(), 1);
    // Ends clients left from earlier until an exit reports there is none, so that the scenario's
    // own initialisation starts afresh.
    while (QX_Exit() == 0) {
    }
  }
  void TearDown() override {
    host::StopFailingAllocations();
    while (QX_Exit() == 0) {
    }
    if (had_registry_) {
      setenv("QX_REGISTRY", saved_registry_.c_str(), 1);
    } else {
      unsetenv("QX_REGISTRY");
    }
  }

  TempDir dir_;
  std::string saved_registry_;
  bool had_registry_ = false;
};

TEST_F(FaultScenario, EveryAllocationFailureIsReportedAndLeavesNothingHalfBuilt) {
  const Outcome whole = RunScenario(nullptr);
  ASSERT_TRUE(whole.complete);
  // Checks the reference itself: had it lost its pairs, later runs would be compared with an
  // equally wrong text.
  ASSERT_EQ(whole.converted, "AAE") << "SUBLATIN substitutes pairs";
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    host::FailAllocationAfter(n);
    Outcome outcome = RunScenario(&whole);
    host::StopFailingAllocations();
    while (QX_Exit() == 0) {
    }
    // Stops at the first run that reports no failure, or at the first failed expectation, which
    // would otherwise repeat for many values of n.
    if (outcome.complete || ::testing::Test::HasFailure()) break;
    ASSERT_LT(n, 100000);
  }
}

}  // namespace
}  // namespace qxw32
