#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "frame/client.h"
#include "frame/thread.h"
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

}  // namespace
}  // namespace qxw32
