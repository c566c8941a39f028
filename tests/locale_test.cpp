/*
 * Checks the life of a locale object from creation to destruction, mostly on locales built in
 * memory with no library registered. Such a locale shares the built-in categories of its variant's
 * system locale by reference count. Closing it normally parks it in a pool of fixed size, from
 * which an open with the same name and mask takes it back; the closing mark, eviction or the
 * client's exit destroys it. Several tests run a second thread, because a locale belongs to the
 * thread that created or last took it and the pool is used without the lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "frame/thread.h"
#include "locale/category.h"
#include "locale/lifecycle.h"
#include "locale/locale.h"
#include "locale/pool.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::BuildTestLocale;
using test_support::ClientTest;

class Locales : public ClientTest {};

TEST_F(Locales, SystemLocalesCarryTheBuiltInDescription) {
  struct Case {
    HLOCALE handle;
    const char* description;
    uint8_t variant, min_size, max_size;
  } cases[] = {{QXN_GetSysLocale(), "Narrow System Locale", 1, 1, 1},
               {QXW_GetSysLocale(), "Wide System Locale", 2, 2, 2},
               {QXM_GetSysLocale(), "Multibyte System Locale", 3, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ASSERT_NE(c.handle, nullptr);
    const QXLocaleInfo& d = ToLocale(c.handle)->description;
    EXPECT_STREQ(d.name, "POSIX");
    EXPECT_STREQ(d.description, c.description);
    EXPECT_EQ(d.variant, c.variant);
    EXPECT_EQ(d.owner, 0);
    EXPECT_EQ(d.minCharSize, c.min_size);
    EXPECT_EQ(d.maxCharSize, c.max_size);
    EXPECT_EQ(d.reserved3, 6);
    EXPECT_EQ(d.categoryMask, 0x3F);
    // The version is four raw bytes with no terminator of its own, so it is compared by length and
    // not as a string.
    EXPECT_EQ(std::memcmp(d.version, "\x01\x01\x01\x20", 4), 0);
    char full[QX_FULL_LOCALE_NAME_SIZE];
    ASSERT_EQ(QX_GetFullLocaleName(c.handle, full), QXERR_OK);
    // Nine fields, each ended by a semicolon: the base name first, then the categories.
    EXPECT_STREQ(full, "POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;");
    for (int i = 0; i < kCategoryCount; ++i) {
      char name[32];
      ASSERT_EQ(QX_GetFullCategoryName(c.handle, CategoryBit(i), name), QXERR_OK);
      EXPECT_STREQ(name, "POSIX");
    }
  }
}

TEST_F(Locales, CategoryNameOfAnUnknownBitOrVariant) {
  char name[32];
  EXPECT_EQ(QX_GetFullCategoryName(QXN_GetSysLocale(), 0x100, name), QXERR_INVALID_CATEGORY);
  // 0x03 sets two bits. The query takes exactly one category, so a combination is refused like the
  // unknown bit above.
  EXPECT_EQ(QX_GetFullCategoryName(QXN_GetSysLocale(), 0x03, name), QXERR_INVALID_CATEGORY);
  HLOCALE h = BuildTestLocale("aa_AA.TEST");
  ToLocale(h)->description.variant = 9;
  EXPECT_EQ(QX_GetFullCategoryName(h, QXC_CTYPE, name), QXERR_INVALID_HLOCALE);
  // The locale is still open when the test ends, so it gets its valid variant back before anything
  // else handles it.
  ToLocale(h)->description.variant = 1;
}

TEST_F(Locales, BuiltInCategoriesAreSharedWithTheSystemLocaleOfTheVariant) {
  for (Variant v : {Variant::kNarrow, Variant::kWide, Variant::kMulti}) {
    SCOPED_TRACE(static_cast<int>(v));
    TLocale* system = SystemLocale(v);
    int16_t before[kCategoryCount];
    // Other locales may hold references too, so the test compares against counts taken now and not
    // against fixed numbers.
    for (int i = 0; i < kCategoryCount; ++i) before[i] = system->categories[i]->reference_count();
    HLOCALE h = BuildTestLocale("aa_AA.TEST", v);
    TLocale* locale = ToTLocale(h);
    for (int i = 0; i < kCategoryCount; ++i) {
      EXPECT_EQ(locale->categories[i], system->categories[i]);
      // The locale keeps each category's data pointer beside the category itself. Code that
      // replaces a category has to replace both, or lookups would go on using the old data.
      EXPECT_EQ(locale->category_data[i], system->categories[i]->data());
      EXPECT_EQ(system->categories[i]->reference_count(), before[i] + 1);
    }
    // A parked locale would keep its references, and the counts below would stay one too high.
    locale->closing = 1;  // close for real
    ASSERT_EQ(QX_CloseLocale(&h), QXERR_OK);
    for (int i = 0; i < kCategoryCount; ++i) EXPECT_EQ(system->categories[i]->reference_count(), before[i]);
  }
}

TEST_F(Locales, CloneSharesCategoriesAndReleaseGivesThemBack) {
  HLOCALE h = BuildTestLocale("aa_AA.TEST", Variant::kMulti);
  TLocale* locale = ToTLocale(h);
  // Marks 0x81 as a lead byte: 0x81 >> 3 is byte 16 of the map and 0x81 & 7 is bit 1. The clone
  // must carry this bit in a map of its own.
  locale->lead_byte_map[0x81 >> 3] |= 1 << (0x81 & 7);
  int16_t before = locale->categories[kCtype]->reference_count();
  auto* copy = static_cast<TLocale*>(locale->Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(locale->categories[kCtype]->reference_count(), before + 1);
  EXPECT_STREQ(copy->name, locale->name);
  EXPECT_NE(copy->name, locale->name);
  EXPECT_NE(copy->lead_byte_map, locale->lead_byte_map) << "maps belong to each object";
  EXPECT_EQ(copy->lead_byte_map[0x81 >> 3], locale->lead_byte_map[0x81 >> 3]);
  // CopyFrom takes over the state and ends the copy's life, so copy must not be used or deleted
  // afterwards. The reference that Clone added goes with it, which brings the count back to its
  // earlier value.
  locale->CopyFrom(copy);  // releases the copy
  EXPECT_EQ(locale->categories[kCtype]->reference_count(), before);
  EXPECT_STREQ(locale->name, "aa_AA.TEST");
}

TEST_F(Locales, DefaultMapsAndCollationSettingsPerVariant) {
  struct Case {
    Variant variant;
    uint16_t flags;
    size_t defined_bytes;
  } cases[] = {{Variant::kNarrow, 5, 32}, {Variant::kWide, 1, 8192}, {Variant::kMulti, 1, 8192}};
  // The map has one bit per character: 32 bytes cover 256 characters and 8192 bytes cover 65536.
  // In each variant just the first 32 bytes are set, so characters 0 to 255 start as defined. The
  // lead byte map exists for the multibyte variant alone, so code for the others has to expect
  // null there.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.variant));
    TLocale* locale = CreateLocale(c.variant);
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(locale->collation_info[0], 1);
    EXPECT_EQ(locale->collation_info[1], c.flags);
    EXPECT_EQ(locale->collation_info[2], 1);
    for (size_t i = 0; i < c.defined_bytes; ++i) ASSERT_EQ(locale->defined_char_map[i], i < 32 ? 0xFF : 0) << i;
    EXPECT_EQ(locale->lead_byte_map != nullptr, c.variant == Variant::kMulti);
    EXPECT_EQ(locale->collate_fns.collation_info, &_QX_CollationInfo);
    // This object was made directly with CreateLocale, so the test deletes it itself instead of
    // closing a handle.
    delete locale;
  }
}

TEST_F(Locales, CloseRules) {
  EXPECT_EQ(QX_CloseLocale(nullptr), QXERR_INVALID_HLOCALE);
  HLOCALE none = nullptr;
  EXPECT_EQ(QX_CloseLocale(&none), QXERR_INVALID_HLOCALE);

  HLOCALE h = BuildTestLocale("aa_AA.TEST");
  int32_t from_other = QXERR_OK;
  // A locale can be closed by its own thread only. The refusal comes back as a status and leaves
  // the handle set, so the owner can still close it below.
  std::thread other([&] { from_other = QX_CloseLocale(&h); });
  other.join();
  EXPECT_EQ(from_other, QXERR_THREAD);
  EXPECT_NE(h, nullptr) << "a refused close keeps the handle";
  EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
  EXPECT_EQ(h, nullptr);

  // Closing a system locale succeeds and clears the caller's handle, but the shared object stays
  // usable, as the name query below shows.
  HLOCALE system = QXN_GetSysLocale();
  EXPECT_EQ(QX_CloseLocale(&system), QXERR_OK);
  EXPECT_EQ(system, nullptr);
  EXPECT_NE(QXN_GetSysLocale(), nullptr);
  char name[32];
  EXPECT_EQ(QX_GetFullCategoryName(QXN_GetSysLocale(), QXC_TIME, name), QXERR_OK);
}

TEST_F(Locales, AClosedLocaleIsParkedAndTakenBackByAnIdenticalOpen) {
  HLOCALE h = BuildTestLocale("aa_AA.TEST", Variant::kNarrow, 0);
  TLocale* parked = ToTLocale(h);
  ASSERT_EQ(QX_CloseLocale(&h), QXERR_OK);
  EXPECT_EQ(parked->pool_state, kParked);
  EXPECT_EQ(QX_IsValidHlocale(ToHandle(parked)), 1) << "a parked locale stays in the client's list";

  HLOCALE other_mask = nullptr;
  // The mask is part of the match. The parked locale was built with mask 0, so this open passes it
  // over, goes on to the libraries and finds none registered.
  EXPECT_EQ(QX_OpenLocale(&other_mask, QXC_CTYPE, "aa_AA.TEST"), QXERR_LIBRARY_NOT_FOUND);
  EXPECT_EQ(other_mask, nullptr);

  HLOCALE again = nullptr;
  ASSERT_EQ(QX_OpenLocale(&again, 0, "aa_AA.TEST"), QXERR_OK);
  EXPECT_EQ(ToTLocale(again), parked);
  EXPECT_EQ(parked->pool_state, kInUse);

  // Re-closing the same object reuses its entry.
  int used = LocaleSystem().pool->used();
  ASSERT_EQ(QX_CloseLocale(&again), QXERR_OK);
  EXPECT_EQ(LocaleSystem().pool->used(), used);
}

TEST_F(Locales, TheSeventeenthCloseEvictsTheLocaleParkedLongest) {
  std::vector<HLOCALE> handles;
  // All the names differ and all the locales are open together, so each one is a separate object.
  for (int i = 0; i < LocalesPool::kEntryCount + 1; ++i) {
    handles.push_back(BuildTestLocale(("l" + std::to_string(i) + "_XX.TEST").c_str()));
  }
  // The close sets the caller's handle to null, so copies are needed to ask about the locales
  // later.
  std::vector<HLOCALE> kept = handles;
  // Closing in index order makes locale 0 the one parked longest when the pool is full.
  for (int i = 0; i < LocalesPool::kEntryCount; ++i) ASSERT_EQ(QX_CloseLocale(&handles[i]), QXERR_OK);
  EXPECT_EQ(LocaleSystem().pool->used(), LocalesPool::kEntryCount);
  ASSERT_EQ(QX_CloseLocale(&handles.back()), QXERR_OK);
  EXPECT_EQ(LocaleSystem().pool->used(), LocalesPool::kEntryCount);
  EXPECT_EQ(QX_IsValidHlocale(kept[0]), 0) << "parked first, destroyed first";
  for (size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(QX_IsValidHlocale(kept[i]), 1) << i;
}

TEST_F(Locales, WhenEveryEntryIsInUseTheOfferedLocaleIsDestroyed) {
  std::vector<HLOCALE> handles;
  for (int i = 0; i < LocalesPool::kEntryCount; ++i) {
    std::string name = "u" + std::to_string(i) + "_XX.TEST";
    HLOCALE h = BuildTestLocale(name.c_str());
    ASSERT_EQ(QX_CloseLocale(&h), QXERR_OK);
    // Taking a locale back does not free its entry. After the loop the pool is full of entries in
    // use, so there is no parked locale to evict for the next close.
    ASSERT_EQ(QX_OpenLocale(&h, 0, name.c_str()), QXERR_OK);  // back in use, entry kept
    handles.push_back(h);
  }
  HLOCALE extra = BuildTestLocale("extra_XX.TEST");
  HLOCALE copy = extra;
  // The close still reports success: destroying the locale instead of parking it makes no
  // difference to the caller.
  ASSERT_EQ(QX_CloseLocale(&extra), QXERR_OK);
  EXPECT_EQ(QX_IsValidHlocale(copy), 0);
  for (HLOCALE h : handles) EXPECT_EQ(QX_IsValidHlocale(h), 1);
}

// A thread reopens what it closed last, also when an identical locale is parked in an earlier
// entry; a thread that took nothing from the pool yet takes the first in entry order.
TEST_F(Locales, ATakeTriesTheEntryTheThreadTookFromLastFirst) {
  // Two identical locales are parked, a in the earlier entry and b in the later one. The other
  // thread has no history and gets a; this thread then gets b, which makes b's entry its last.
  // With both parked again, this thread must get b although a comes first in entry order.
  HLOCALE a = BuildTestLocale("aa_AA.TEST");
  HLOCALE b = BuildTestLocale("aa_AA.TEST");
  TLocale* first = ToTLocale(a);
  TLocale* second = ToTLocale(b);
  ASSERT_EQ(QX_CloseLocale(&a), QXERR_OK);
  ASSERT_EQ(QX_CloseLocale(&b), QXERR_OK);
  HLOCALE from_other = nullptr;
  std::thread other([&] { EXPECT_EQ(QX_OpenLocale(&from_other, 0, "aa_AA.TEST"), QXERR_OK); });
  other.join();
  EXPECT_EQ(ToTLocale(from_other), first) << "first in entry order";
  ASSERT_EQ(QX_OpenLocale(&b, 0, "aa_AA.TEST"), QXERR_OK);
  EXPECT_EQ(ToTLocale(b), second);
  // Taking the locale made the other thread its owner. Without this change the close below would
  // be refused with QXERR_THREAD.
  ToLocale(from_other)->creator_thread = host::ThreadId();
  ASSERT_EQ(QX_CloseLocale(&from_other), QXERR_OK);
  ASSERT_EQ(QX_CloseLocale(&b), QXERR_OK);
  ASSERT_EQ(QX_OpenLocale(&b, 0, "aa_AA.TEST"), QXERR_OK);
  EXPECT_EQ(ToTLocale(b), second) << "the entry this thread took from last";
  EXPECT_EQ(first->pool_state, kParked);
  ASSERT_EQ(QX_CloseLocale(&b), QXERR_OK);
}

// Taking a parked locale back and parking it again take no lock, so they go on while another
// thread holds it.
TEST_F(Locales, PooledOpensAndClosesGoOnWhileTheLockIsHeld) {
  HLOCALE h = BuildTestLocale("aa_AA.TEST");
  TLocale* parked = ToTLocale(h);
  ASSERT_EQ(QX_CloseLocale(&h), QXERR_OK);
  std::atomic<bool> registered{false};
  std::atomic<bool> go{false};
  // A thread of its own rather than std::async, whose wait joins the thread: the thread's exit
  // unregisters it, which takes the lock this test holds.
  std::promise<bool> result;
  std::future<bool> work = result.get_future();
  std::thread worker([&] {
    // Registers the worker before the test takes the lock, so that its first locale call does not
    // have to do so while the lock is held.
    CurrentThread();
    registered = true;
    while (!go) std::this_thread::yield();
    bool same = true;
    // Ends at the first round that fails to get the same object back or to close it, and reports
    // that through the promise.
    for (int i = 0; i < 100 && same; ++i) {
      HLOCALE again = nullptr;
      same = QX_OpenLocale(&again, 0, "aa_AA.TEST") == QXERR_OK && ToTLocale(again) == parked &&
             QX_CloseLocale(&again) == QXERR_OK && again == nullptr;
    }
    // The result is set before the thread ends, so the future becomes ready even while the
    // thread's exit waits for the lock.
    result.set_value(same);
  });
  while (!registered) std::this_thread::yield();
  bool done_under_lock = false;
  {
    // The block limits the lock to the timed wait. It must be released before the join, because
    // the worker's exit needs it and the join would otherwise never return. The five seconds bound
    // the wait if a pooled call does block.
    host::Lock lock;
    go = true;
    done_under_lock = work.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  }
  worker.join();
  EXPECT_TRUE(done_under_lock);
  EXPECT_TRUE(work.get());
  EXPECT_EQ(parked->pool_state, kParked);
}

// Threads that reopen and close their own names at once each get one of their own locales
// back every time, never one another thread holds.
TEST_F(Locales, ConcurrentPooledOpensEachTakeAParkedLocaleOfTheirOwn) {
  // Eight threads with two locales each park 16, which fills the pool exactly. With one more
  // thread a close could evict a locale that another thread still expects to find.
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&wrong, t] {
      const std::string name = "t" + std::to_string(t) + "_XX.TEST";
      HLOCALE own[2] = {BuildTestLocale(name.c_str()), BuildTestLocale(name.c_str())};
      // The two locales of a thread have the same name and may come back in either order, so each
      // result is compared with both.
      const TLocale* mine[2] = {ToTLocale(own[0]), ToTLocale(own[1])};
      for (HLOCALE& h : own) QX_CloseLocale(&h);
      for (int round = 0; round < kRounds; ++round) {
        HLOCALE h[2] = {};
        for (HLOCALE& one : h) {
          if (QX_OpenLocale(&one, 0, name.c_str()) != QXERR_OK) ++wrong;
        }
        for (HLOCALE one : h) {
          const TLocale* locale = ToTLocale(one);
          // A taken locale must be one of the thread's own, marked in use and owned by this
          // thread; anything else means that two threads claimed one entry or that the claim was
          // seen half done.
          if ((locale != mine[0] && locale != mine[1]) || locale->pool_state != kInUse ||
              locale->creator_thread != host::ThreadId()) {
            ++wrong;
          }
        }
        // Both opens of a round are held at once, so the same object twice means that an entry was
        // handed out while in use.
        if (h[0] == h[1]) ++wrong;
        for (HLOCALE& one : h) {
          if (one != nullptr && QX_CloseLocale(&one) != QXERR_OK) ++wrong;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(LocaleSystem().pool->used(), 2 * kThreads);
}

// Whoever destroys a locale waits until a thread that found it in the pool has done reading it.
TEST_F(Locales, DestroyingALocaleWaitsForItsReaders) {
  HLOCALE h = BuildTestLocale("aa_AA.TEST");
  TLocale* locale = ToTLocale(h);
  ASSERT_EQ(QX_CloseLocale(&h), QXERR_OK);
  Thread* self = CurrentThread();
  ASSERT_NE(self, nullptr);
  // Announces that this thread is reading the locale, as an open does while it examines a pool
  // entry. Until the announcement is withdrawn, DestroyLocale has to wait.
  ASSERT_TRUE(AnnounceHazard(self, locale));
  std::atomic<bool> destroyed{false};
  std::thread destroyer([&] {
    DestroyLocale(locale);
    destroyed = true;
  });
  // Gives the destroyer time to reach its wait. If the thread starts late the check below still
  // passes, so a slow machine cannot make the test fail here.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(destroyed) << "destroyed while a reader holds it";
  WithdrawHazard(self);
  destroyer.join();
  EXPECT_TRUE(destroyed);
  // Destroying the locale also gave its pool entry back, so no later open can find the dead
  // object.
  EXPECT_EQ(LocaleSystem().pool->used(), 0);
}

TEST_F(Locales, ExitClosesPooledLocalesAndTheClient) {
  HLOCALE parked = BuildTestLocale("aa_AA.TEST");
  BuildTestLocale("bb_BB.TEST");  // left open: the client's destruction closes it
  ASSERT_EQ(QX_CloseLocale(&parked), QXERR_OK);
  ASSERT_EQ(QX_Exit(), 0);
  EXPECT_EQ(LocaleSystem().pool->used(), 0);
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  QXClientInfo info;
  ASSERT_EQ(QX_GetClientInfo(&info), QXERR_OK);
  // Neither the parked locale nor the one left open may carry over into the new client.
  EXPECT_EQ(info.localeCount, 0);
}

TEST_F(Locales, OpensWithoutLibraries) {
  struct Case {
    const char* name;
    int32_t expected;
  } cases[] = {{"en_US.DOS437", QXERR_LIBRARY_NOT_FOUND},
               {"en_US.DOS437@vela!1", QXERR_LIBRARY_NOT_FOUND},
               {"fr_FR;a;b;;;;;;;", QXERR_LIBRARY_NOT_FOUND},
               {"en_US.DOS437@vela;x", QXERR_INVALID_ARGUMENT},
               {"a_very_long_base_name_that_cannot_fit.DOS437", QXERR_INVALID_ARGUMENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as a value that is not null, so the check below shows that a failed open itself
    // clears the handle.
    HLOCALE h = reinterpret_cast<HLOCALE>(1);
    EXPECT_EQ(QX_OpenLocale(&h, QXC_ALL, c.name), c.expected);
    EXPECT_EQ(h, nullptr);
  }
  // The statuses show the order of the checks. Arguments come first, then the language driver:
  // identifier 7 and "NOSUCHLD" fail there, while identifier 1 and "ASCII" get as far as the
  // search for a library.
  HLOCALE h = nullptr;
  EXPECT_EQ(QX_OpenLocale(&h, 0, nullptr), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_OpenLocaleWithLDID(&h, 0, 1), QXERR_LIBRARY_NOT_FOUND);
  EXPECT_EQ(QX_OpenLocaleWithLDID(&h, 0, 7), QXERR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(QX_OpenLocaleWithLDName(&h, 0, "ASCII"), QXERR_LIBRARY_NOT_FOUND);
  EXPECT_EQ(QX_OpenLocaleWithLDName(&h, 0, "NOSUCHLD"), QXERR_RESOURCE_NOT_FOUND);
  HLOCALE model = BuildTestLocale("zz_ZZ.TEST");
  EXPECT_EQ(QX_OpenThreadLocale(&h, model, 0), QXERR_LIBRARY_NOT_FOUND);
  EXPECT_EQ(QX_OpenThreadLocale(&h, nullptr, 0), QXERR_INVALID_HLOCALE);
}

TEST(LocalesNoClient, OpenWithoutClient) {
  // QX_Exit answers 0 while there was a client to end. Looping until it refuses removes clients
  // that earlier tests left in this process.
  while (QX_Exit() == 0) {
  }
  HLOCALE h = nullptr;
  EXPECT_EQ(QX_OpenLocale(&h, 0, "en_US.DOS437"), QXERR_NO_CLIENT);
  QXLocaleDetails details;
  QXLibraryInfo library{};
  EXPECT_EQ(QX_GetLocaleInfo(1, &details, &library), QXERR_NO_CLIENT);
  EXPECT_EQ(QX_GetNamedLocaleInfo("en_US.DOS437", &details), QXERR_NO_CLIENT);
}

TEST_F(Locales, UpdateRules) {
  HLOCALE h = BuildTestLocale("aa_AA.TEST");
  int32_t from_other = QXERR_OK;
  std::thread other([&] { from_other = QX_UpdateLocale(&h, QXC_CTYPE, "bb_BB.TEST"); });
  other.join();
  EXPECT_EQ(from_other, QXERR_THREAD);
  HLOCALE system = QXN_GetSysLocale();
  // Makes this thread the system locale's owner, so that the update gets past the thread check and
  // is refused for being a system locale.
  ToLocale(system)->creator_thread = host::ThreadId();
  EXPECT_EQ(QX_UpdateLocale(&system, QXC_CTYPE, "bb_BB.TEST"), QXERR_LOCALE_NOT_FOUND);
  HLOCALE same = h;
  EXPECT_EQ(QX_UpdateLocale(&h, QXC_CTYPE, "@vela!1"), QXERR_LIBRARY_NOT_FOUND);
  EXPECT_EQ(h, same);
  EXPECT_EQ(QX_UpdateLocale(&h, QXC_CTYPE, nullptr), QXERR_INVALID_ARGUMENT);
}

TEST_F(Locales, InfoQueries) {
  QXLocaleDetails details;
  QXLibraryInfo library{};
  EXPECT_EQ(QX_GetLocaleInfo(1, nullptr, &library), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_GetLocaleInfo(1, &details, nullptr), QXERR_INVALID_ARGUMENT);
  HLOCALE h = BuildTestLocale("aa_AA.TEST");
  // Filled with 0xCD, so that the empty name below shows the call cleared the record.
  std::memset(&details, 0xCD, sizeof(details));
  EXPECT_EQ(QX_GetHlocaleInfo(h, &details), QXERR_OK);
  const char* full_name = details.fullName;
  // The record points at the locale's own string and holds no copy, so fullName is good only while
  // the locale lives and its name stays unchanged.
  EXPECT_EQ(full_name, ToTLocale(h)->full_name);
  EXPECT_EQ(details.name[0], '\0') << "the record is cleared; no library describes the locale";
  EXPECT_STREQ(full_name, "aa_AA.TEST;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;POSIX;");
}

TEST_F(Locales, FlagsAndIdentifiersArePlainStorage) {
  HLOCALE h = BuildTestLocale("aa_AA.TEST");
  EXPECT_EQ(QX_GetCmpFlags(h), 0u);
  EXPECT_EQ(QX_GetMapFlags(h), 0u);
  QX_SetCmpFlags(h, 0x1001);
  QX_SetMapFlags(h, 0x200);
  EXPECT_EQ(QX_GetCmpFlags(h), 0x1001u);
  EXPECT_EQ(QX_GetMapFlags(h), 0x200u);
  EXPECT_EQ(QX_GetLCID(h), 0u);
  QXUserDefData* userdef = QX_GetUserDefLocation(h);
  ASSERT_NE(userdef, nullptr);
  // The userdef block belongs to the shared built-in category, so both locales return the same
  // address. It has no payload, and callers have to expect the null pointer.
  EXPECT_EQ(userdef, QX_GetUserDefLocation(QXN_GetSysLocale()));
  EXPECT_STREQ(userdef->record.description, "C/POSIX LC_userdef");
  const void* payload = userdef->payload;
  EXPECT_EQ(payload, nullptr);
}

}  // namespace
}  // namespace qxw32
