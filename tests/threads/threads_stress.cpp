// Many threads at once on one client: opens, closes, updates and compares of library locales
// (under more names and masks than the pool has entries, so that closes evict while other
// threads take parked locales back), conversions, case mapping, case-insensitive matches and
// tokenising on the system locales, short-lived threads, and one thread cycling QX_Exit and
// _QX_InitClient. Every answer is checked against the one a single thread got.
// Run: qxw32_threads_stress [SECONDS].
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/writer/collate_payload.h"
#include "library/writer/ctype_payload.h"
#include "library/writer/library_writer.h"
#include "qxw32.h"

namespace {

using namespace qxw32;
using namespace qxw32::writer;

const char* const kLocales[] = {"aa_AA.STRESS", "bb_BB.STRESS", "cc_CC.STRESS", "dd_DD.STRESS", "ee_EE.STRESS",
                                "ff_FF.STRESS"};
const unsigned short kMask = QXC_COLLATE | QXC_CTYPE;
// Every name under every mask is one entry of the pool: more than its 16, so that closes evict
// parked locales while other threads take theirs back without the lock.
const unsigned short kChurnMasks[] = {0, QXC_COLLATE, QXC_CTYPE, kMask};
constexpr int kNames = sizeof(kLocales) / sizeof(kLocales[0]);
constexpr int kMasks = sizeof(kChurnMasks) / sizeof(kChurnMasks[0]);
constexpr int kChurnKeys = kNames * kMasks;
constexpr int kHotKeys = 8;

LocalePlan StressLocale(const std::string& name, bool reversed) {
  LocalePlan locale;
  locale.entry_name = name;
  locale.description = "stress locale";
  locale.variant = Variant::kNarrow;
  CollatePlan collate;
  collate.levels.resize(1);
  for (uint16_t c = 'a'; c <= 'z'; ++c) {
    collate.levels[0].weights[c] = static_cast<uint16_t>(reversed ? 'z' - c + 1 : c - 'a' + 1);
  }
  CtypePlan ctype;
  ctype.translations.push_back(TranslationPlan{"toupper", {{'a', 'A'}, {'b', 'B'}}, {}});
  CategoryRecordPlan collate_record;
  collate_record.name = name;
  collate_record.description = "stress";
  collate_record.payload = BuildCollatePayload(Variant::kNarrow, collate);
  CategoryRecordPlan ctype_record = collate_record;
  ctype_record.payload = BuildCtypePayload(Variant::kNarrow, ctype);
  locale.categories[kCollate] = {collate_record};
  locale.categories[kCtype] = {ctype_record};
  return locale;
}

// What one thread answered, alone.
struct Answers {
  short collated[2];
  short churned[kChurnKeys];
  std::string upper;
  int32_t matched;
  std::string converted;
};

struct Shared {
  std::atomic<bool> stop{false};
  std::atomic<long> operations{0};
  std::atomic<long> wrong{0};
  std::atomic<long> cycles{0};
  // Held shared by the threads that use the client's own locales and conversions, and
  // exclusively by the thread that ends and starts the client. The lock lets readers in while
  // others read, so that one of them always held it and the client hardly ever cycled: they
  // wait while the cycling thread wants it.
  std::shared_mutex client;
  std::atomic<bool> cycle_wanted{false};
  // Odd from just before the client ends until the next one has started.
  std::atomic<long> client_changes{0};
  std::atomic<HCONVERSION> conversion{nullptr};
  Answers with_client{};
  Answers without_client{};
};

void Wrong(Shared& shared, const char* what) {
  if (shared.wrong.fetch_add(1) < 10) std::fprintf(stderr, "wrong answer: %s\n", what);
}

std::string Upper(HLOCALE h, const char* text) {
  char copy[32];
  std::strcpy(copy, text);
  return QXN_StrUpper(h, copy);
}

// The system-locale work, which goes on while clients come and go: with a client or without
// one, each answer must be one of the two a single thread got.
void SystemWork(Shared& shared) {
  HLOCALE sys = QXN_GetSysLocale();
  std::string upper = Upper(sys, "mixed Case text");
  if (upper != shared.with_client.upper) Wrong(shared, "upper");
  int32_t matched = QXN_StrMatchi(sys, "Alpha", "alphb");
  if (matched != shared.with_client.matched && matched != shared.without_client.matched) Wrong(shared, "matchi");
  // The tokens are the thread's while it has a registration: all three with a client, none
  // without one, and the first few when the client ends before the last call.
  char tokens[] = "one two  three";
  int count = 0;
  const long changes_before = shared.client_changes.load();
  for (char* t = QXN_StrScanForTokens(tokens, " "); t != nullptr; t = QXN_StrScanForTokens(nullptr, " ")) ++count;
  const bool client_throughout = changes_before % 2 == 0 && shared.client_changes.load() == changes_before;
  if (count > 3 || (client_throughout && count != 3)) Wrong(shared, "tokens");
  // A handle of a client that has ended converts nothing; one of the current client converts.
  HCONVERSION h = shared.conversion.load();
  char out[8] = {};
  int32_t status = QX_StrConvert(h, out, "\xC0\xE9", sizeof(out));
  if (status == QXERR_OK ? shared.with_client.converted != out : status != QXERR_CONVERSION_NOT_READY) {
    Wrong(shared, "convert");
  }
  shared.operations += 4;
}

void LocaleWork(Shared& shared) {
  while (shared.cycle_wanted) std::this_thread::yield();
  std::shared_lock<std::shared_mutex> in_use(shared.client);
  for (int i = 0; i < 2; ++i) {
    HLOCALE h = nullptr;
    if (QX_OpenLocale(&h, kMask, kLocales[i]) != QXERR_OK) {
      Wrong(shared, "open");
      continue;
    }
    if (QXN_StrCollate(h, "abc", "abd") != shared.with_client.collated[i]) Wrong(shared, "collate");
    if (i == 0 && QX_UpdateLocale(&h, QXC_COLLATE, kLocales[0]) != QXERR_OK) Wrong(shared, "update");
    if (QXN_StrCollate(h, "abc", "abd") != shared.with_client.collated[i]) Wrong(shared, "collate after update");
    if (QX_CloseLocale(&h) != QXERR_OK) Wrong(shared, "close");
    shared.operations += 4;
  }
  // Mostly a few keys that stay parked, so that opens take them back; now and then one of the
  // rest, whose close evicts.
  thread_local std::minstd_rand random(static_cast<unsigned>(std::hash<std::thread::id>()(std::this_thread::get_id())));
  for (int round = 0; round < kChurnKeys; ++round) {
    const int key = static_cast<int>(random() % 4 != 0 ? random() % kHotKeys : kHotKeys + random() % (kChurnKeys - kHotKeys));
    HLOCALE h = nullptr;
    if (QX_OpenLocale(&h, kChurnMasks[key % kMasks], kLocales[key / kMasks]) != QXERR_OK) {
      Wrong(shared, "pooled open");
      continue;
    }
    if (QXN_StrCollate(h, "abc", "abd") != shared.with_client.churned[key]) Wrong(shared, "pooled collate");
    if (QX_CloseLocale(&h) != QXERR_OK) Wrong(shared, "pooled close");
    shared.operations += 3;
  }
  HCONVERSION own = nullptr;
  if (QX_OpenConversion(&own, "WIN1252", "DOS437", "SUBLATIN") != QXERR_OK) {
    Wrong(shared, "open conversion");
    return;
  }
  char out[8] = {};
  if (QX_StrConvert(own, out, "\xC0\xE9", sizeof(out)) != QXERR_OK || shared.with_client.converted != out) {
    Wrong(shared, "own conversion");
  }
  if (QX_CloseConversion(own) != QXERR_OK) Wrong(shared, "close conversion");
  shared.operations += 3;
}

// Ends the client and starts a new one, with a conversion for the others to use.
void CycleClient(Shared& shared) {
  shared.cycle_wanted = true;
  std::unique_lock<std::shared_mutex> alone(shared.client);
  shared.cycle_wanted = false;
  // Only a registered thread's QX_Exit ends the client; a scratch-buffer operation registers.
  QXN_StrMatchi(QXN_GetSysLocale(), "a", "a");
  ++shared.client_changes;
  if (QX_Exit() != 0) Wrong(shared, "exit");
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  if (_QX_InitClient(1, 1, 1) != QXERR_OK) Wrong(shared, "init");
  ++shared.client_changes;
  HCONVERSION h = nullptr;
  if (QX_OpenConversion(&h, "WIN1252", "DOS437", "SUBLATIN") != QXERR_OK) Wrong(shared, "cycle conversion");
  shared.conversion.store(h);
  shared.operations += 3;
  ++shared.cycles;
}

Answers Measure(HCONVERSION conversion, const std::vector<HLOCALE>& locales) {
  Answers answers{};
  for (size_t i = 0; i < locales.size(); ++i) answers.collated[i] = QXN_StrCollate(locales[i], "abc", "abd");
  for (int key = 0; key < kChurnKeys && !locales.empty(); ++key) {
    HLOCALE h = nullptr;
    if (QX_OpenLocale(&h, kChurnMasks[key % kMasks], kLocales[key / kMasks]) != QXERR_OK) std::exit(2);
    answers.churned[key] = QXN_StrCollate(h, "abc", "abd");
    QX_CloseLocale(&h);
  }
  answers.upper = Upper(QXN_GetSysLocale(), "mixed Case text");
  answers.matched = QXN_StrMatchi(QXN_GetSysLocale(), "Alpha", "alphb");
  char out[8] = {};
  if (conversion != nullptr && QX_StrConvert(conversion, out, "\xC0\xE9", sizeof(out)) == QXERR_OK) answers.converted = out;
  return answers;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  char pattern[] = "/tmp/qxw32-stress-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 2;
  const std::string dir = pattern;
  LibraryPlan plan;
  for (int i = 0; i < kNames; ++i) plan.locales.push_back(StressLocale(kLocales[i], i % 2 == 1));
  const std::string library = dir + "/stress.qxl", registry = dir + "/registry.reg";
  if (!WriteLibraryFile(plan, library)) return 2;
  std::ofstream(registry) << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n\"LOCALE_LIB1\"=\""
                          << library << "\"\n";
  setenv("QX_REGISTRY", registry.c_str(), 1);

  Shared shared;
  if (_QX_InitClient(1, 1, 1) != QXERR_OK) return 2;
  std::vector<HLOCALE> locales(2);
  for (int i = 0; i < 2; ++i) {
    if (QX_OpenLocale(&locales[i], kMask, kLocales[i]) != QXERR_OK) return 2;
  }
  HCONVERSION conversion = nullptr;
  if (QX_OpenConversion(&conversion, "WIN1252", "DOS437", "SUBLATIN") != QXERR_OK) return 2;
  shared.with_client = Measure(conversion, locales);
  for (HLOCALE& h : locales) QX_CloseLocale(&h);
  QX_Exit();
  shared.without_client = Measure(nullptr, {});
  if (_QX_InitClient(1, 1, 1) != QXERR_OK || QX_OpenConversion(&conversion, "WIN1252", "DOS437", "SUBLATIN") != 0) {
    return 2;
  }
  shared.conversion.store(conversion);

  const unsigned cores = std::thread::hardware_concurrency();
  const unsigned workers = cores < 4 ? 4 : (cores > 12 ? 12 : cores);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) {
    threads.emplace_back([&shared, i] {
      while (!shared.stop) {
        if (i % 3 == 0) {
          LocaleWork(shared);
        } else if (i % 3 == 1) {
          SystemWork(shared);
        } else {
          // Threads that register, work once and end.
          std::thread brief([&shared] { SystemWork(shared); });
          brief.join();
        }
      }
    });
  }
  threads.emplace_back([&shared] {
    while (!shared.stop) {
      CycleClient(shared);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  shared.stop = true;
  for (std::thread& t : threads) t.join();
  QX_Exit();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::printf("threads stress: %u workers, %d s, %ld operations, %ld client cycles, %ld wrong answers\n", workers,
              seconds, shared.operations.load(), shared.cycles.load(), shared.wrong.load());
  return shared.wrong.load() == 0 ? 0 : 1;
}
