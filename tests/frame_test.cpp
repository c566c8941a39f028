#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <set>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's allocator interface, whose header not every compiler installs.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

#include "frame/client.h"
#include "frame/thread.h"
#include "platform/host.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::BuildTestLocale;
using test_support::ClientTest;

// Leaves the process without a client, whatever earlier tests did.
void DropClient() {
  while (QX_Exit() == 0) {
  }
}

TEST(Frame, InitChecksTheVersionOnlyForANewClient) {
  DropClient();
  struct Case {
    short major, minor, release;
    int32_t expected;
  } cases[] = {{1, 1, 2, QXERR_VERSION}, {2, 1, 1, QXERR_VERSION}, {1, 0, 1, QXERR_VERSION}, {1, 1, 1, QXERR_OK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.major << "." << c.minor << "." << c.release);
    EXPECT_EQ(_QX_InitClient(c.major, c.minor, c.release), c.expected);
  }
  EXPECT_EQ(_QX_InitClient(1, 1, 2), QXERR_OK) << "a process with a client is not asked again";
  EXPECT_EQ(QX_Exit(), 0);
}

TEST(Frame, ExitWithoutClientAnswersMinusOne) {
  DropClient();
  EXPECT_EQ(QX_Exit(), -1);
}

TEST(Frame, ClientInfoWithoutClientLeavesTheRecord) {
  DropClient();
  QXClientInfo info;
  std::memset(&info, 0xAB, sizeof(info));
  EXPECT_EQ(QX_GetClientInfo(&info), QXERR_NO_CLIENT);
  EXPECT_EQ(info.major, 0xAB);
}

TEST(Frame, BuildStampAndVersion) {
  const unsigned char* version = _QX_GetAPIVersion();
  EXPECT_EQ(version[0], 1);
  EXPECT_EQ(version[1], 1);
  EXPECT_EQ(version[2], 1);
  EXPECT_EQ(version[3], 0x20);
  EXPECT_STREQ(_QX_GetAPIDate(), "Jul 26 1995");
  EXPECT_STREQ(_QX_GetAPITime(), "17:14:20");
  EXPECT_EQ(WEP(), 1);
}

class FrameClient : public ClientTest {};

TEST_F(FrameClient, ClientInfoCountsLocales) {
  QXClientInfo info;
  ASSERT_EQ(QX_GetClientInfo(&info), QXERR_OK);
  EXPECT_EQ(info.major, 1);
  EXPECT_EQ(info.minor, 1);
  EXPECT_EQ(info.release, 1);
  EXPECT_EQ(info.flags, 0x20);
  EXPECT_EQ(info.localeCount, 0);
  EXPECT_EQ(info.conversionCount, 0);
  EXPECT_EQ(info.libraryLocaleCount, 0);
  EXPECT_EQ(info.lastLibraryNumber, 0);
  BuildTestLocale("aa_AA.TEST");
  BuildTestLocale("bb_BB.TEST", Variant::kWide);
  ASSERT_EQ(QX_GetClientInfo(&info), QXERR_OK);
  EXPECT_EQ(info.localeCount, 2);
}

TEST_F(FrameClient, HandleValidation) {
  EXPECT_EQ(QX_IsValidHlocale(nullptr), 0);
  HLOCALE own = BuildTestLocale("aa_AA.TEST");
  EXPECT_EQ(QX_IsValidHlocale(own), 1);
  // The system locales belong to the system client, not to the caller.
  EXPECT_EQ(QX_IsValidHlocale(QXN_GetSysLocale()), 0);
  EXPECT_EQ(QX_IsValidHlocale(QXW_GetSysLocale()), 0);
  HLOCALE stranger = reinterpret_cast<HLOCALE>(&own);
  EXPECT_EQ(QX_IsValidHlocale(stranger), 0);
}

TEST_F(FrameClient, ThreadsRegisterLazilyWithTheirOwnScratchBuffers) {
  constexpr int kThreads = 6;
  std::vector<std::thread> threads;
  std::vector<uint8_t*> buffers(kThreads);
  std::vector<uint32_t> sizes(kThreads);
  std::atomic<int> ready{0};
  std::atomic<bool> release{false};
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ScratchBuffer scratch = CurrentScratchBuffer();
      buffers[i] = scratch.data;
      sizes[i] = scratch.size;
      ++ready;
      while (!release) std::this_thread::yield();
    });
  }
  while (ready < kThreads) std::this_thread::yield();
  Client* client = CurrentClient();
  EXPECT_EQ(CountLinks(client->thread_head), kThreads + 1);
  release = true;
  for (std::thread& t : threads) t.join();
  std::set<uint8_t*> distinct(buffers.begin(), buffers.end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads));
  for (uint32_t size : sizes) EXPECT_EQ(size, kScratchSize);
  EXPECT_EQ(CountLinks(client->thread_head), 1) << "exiting threads unregister";
}

TEST(FrameThreads, UnregisteringTheFirstThreadMovesTheListHead) {
  DropClient();
  std::atomic<int> step{0};
  std::thread first([&] {
    ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
    step = 1;
    while (step != 2) std::this_thread::yield();
  });
  while (step != 1) std::this_thread::yield();
  Thread* main_thread = CurrentThread();
  ASSERT_NE(main_thread, nullptr);
  Client* client = CurrentClient();
  ASSERT_NE(static_cast<ThreadLink*>(client->thread_head)->payload(), main_thread);
  step = 2;
  first.join();
  ASSERT_NE(client->thread_head, nullptr);
  EXPECT_EQ(static_cast<ThreadLink*>(client->thread_head)->payload(), main_thread);
  EXPECT_EQ(client->thread_head->previous(), nullptr);
  EXPECT_EQ(QX_Exit(), 0);
}

TEST(FrameThreads, AThreadWithoutClientHasNoScratchBuffer) {
  DropClient();
  ScratchBuffer scratch = CurrentScratchBuffer();
  EXPECT_EQ(scratch.data, nullptr);
  EXPECT_EQ(scratch.size, 0u);
}

TEST(FrameThreads, ScratchBufferAllocationFailureStillRegisters) {
  DropClient();
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  std::thread worker([] {
    // Thread object and link succeed, the 4096-byte buffer fails.
    host::FailAllocationAfter(2);
    ScratchBuffer scratch = CurrentScratchBuffer();
    host::StopFailingAllocations();
    EXPECT_NE(CurrentThread(), nullptr);
    EXPECT_EQ(scratch.size, 0u);
  });
  worker.join();
  EXPECT_EQ(QX_Exit(), 0);
}

TEST(FrameFaults, ClientCreationFailuresLeaveNoClient) {
  DropClient();
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);  // the system part exists from here on
  ASSERT_EQ(QX_Exit(), 0);
  for (long n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    host::FailAllocationAfter(n);
    int32_t status = _QX_InitClient(1, 1, 1);
    host::StopFailingAllocations();
    if (status == QXERR_OK) {
      EXPECT_EQ(QX_Exit(), 0);
      break;
    }
    EXPECT_TRUE(status == QXERR_NO_MEMORY || status == QXERR_THREAD) << status;
    EXPECT_EQ(CurrentClient(), nullptr);
  }
}

// What a client's exit ends must not pull a working thread's buffer from under it: the system
// locales live on, and so does every thread's own record.
TEST(FrameThreads, ExitLeavesOtherThreadsTheirBuffers) {
  DropClient();
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  std::atomic<int> step{0};
  std::thread worker([&] {
    ScratchBuffer scratch = CurrentScratchBuffer();
    ASSERT_EQ(scratch.size, kScratchSize);
    char text[] = "still mine";
    QXN_StrUpper(QXN_GetSysLocale(), text);
    step = 1;
    while (step != 2) std::this_thread::yield();
    // The client is gone; the buffer this thread was given is still its own.
    std::memset(scratch.data, 0x5A, scratch.size);
    EXPECT_EQ(CurrentThread(), nullptr) << "no client, no registration";
    char again[] = "after exit";
    EXPECT_STREQ(QXN_StrUpper(QXN_GetSysLocale(), again), "AFTER EXIT");
    step = 3;
    while (step != 4) std::this_thread::yield();
    // A new client lists the thread again, with the buffer it already had.
    EXPECT_EQ(CurrentScratchBuffer().data, scratch.data);
    EXPECT_EQ(CountLinks(CurrentClient()->thread_head), 2);
  });
  while (step != 1) std::this_thread::yield();
  EXPECT_EQ(QX_Exit(), 0);
  step = 2;
  while (step != 3) std::this_thread::yield();
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  step = 4;
  worker.join();
  EXPECT_EQ(CountLinks(CurrentClient()->thread_head), 1) << "the ended thread took its record along";
  EXPECT_EQ(QX_Exit(), 0);
}

// The scratch-buffer operations and conversions of a registered thread take no global lock, so
// they go on while another thread holds it.
TEST(FrameThreads, RegisteredThreadsWorkWhileTheLockIsHeld) {
  DropClient();
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  HCONVERSION conversion = nullptr;
  ASSERT_EQ(QX_OpenConversion(&conversion, "WIN1252", "DOS437", nullptr), QXERR_OK);
  std::atomic<bool> registered{false};
  std::atomic<bool> go{false};
  // A thread of its own rather than std::async, whose wait joins the thread: the thread's exit
  // unregisters it, which takes the lock this test holds.
  std::promise<bool> result;
  std::future<bool> work = result.get_future();
  std::thread worker([&] {
    CurrentScratchBuffer();
    registered = true;
    while (!go) std::this_thread::yield();
    char text[] = "abc";
    QXN_StrUpper(QXN_GetSysLocale(), text);
    char out[8];
    int32_t converted = QX_StrConvert(conversion, out, "\xE9", sizeof(out));
    char tokens[] = "a b";
    bool tokenised = QXN_StrScanForTokens(tokens, " ") != nullptr;
    result.set_value(std::string(text) == "ABC" && converted == QXERR_OK && out[0] == '\x82' && tokenised &&
                     QXN_StrMatchi(QXN_GetSysLocale(), "Abc", "aBC") == 0);
  });
  while (!registered) std::this_thread::yield();
  bool done_under_lock = false;
  {
    host::Lock lock;
    go = true;
    done_under_lock = work.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  }
  worker.join();
  EXPECT_TRUE(done_under_lock);
  EXPECT_TRUE(work.get());
  EXPECT_EQ(QX_CloseConversion(conversion), QXERR_OK);
  EXPECT_EQ(QX_Exit(), 0);
}

#if defined(__SANITIZE_ADDRESS__)
// glibc ends the process when it cannot allocate the registration of a thread_local destructor,
// so a thread's first registration may allocate only through the library's allocator (whose
// failures become statuses): its record, its link and its scratch buffer.
namespace allocations {
thread_local bool counting = false;
thread_local std::vector<size_t>* seen = nullptr;
void OnMalloc(const volatile void*, size_t size) {
  if (counting && seen != nullptr) {
    counting = false;  // the vector's own growth is not the library's
    seen->push_back(size);
    counting = true;
  }
}
void OnFree(const volatile void*) {}
}  // namespace allocations

TEST(FrameThreads, AFirstRegistrationAllocatesOnlyThroughTheLibrary) {
  DropClient();
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  std::vector<size_t> sizes;
  sizes.reserve(64);
  __sanitizer_install_malloc_and_free_hooks(allocations::OnMalloc, allocations::OnFree);
  std::thread worker([&] {
    allocations::seen = &sizes;
    allocations::counting = true;
    CurrentScratchBuffer();
    allocations::counting = false;
  });
  worker.join();
  __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
  std::multiset<size_t> expected = {sizeof(Thread), sizeof(ThreadLink), kScratchSize};
  EXPECT_EQ(std::multiset<size_t>(sizes.begin(), sizes.end()), expected);
  EXPECT_EQ(QX_Exit(), 0);
}
#endif

}  // namespace
}  // namespace qxw32
