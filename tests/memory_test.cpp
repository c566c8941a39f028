/*
 * Exercises allocation, resizing, freeing and copying through the status each call returns and the
 * pointer it writes back. Blocks are handed over through a void**, and a failing call is expected
 * to null that pointer. The exhaustion test turns on a failure switch in the host layer, which has
 * to be off again before the next ordinary allocation.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host.h"
#include "qxw32.h"

namespace {

TEST(Memory, AllocatedBlockReadsAsZeros) {
  void* block = nullptr;
  ASSERT_EQ(_QX_AllocMemory(4096, &block), QXERR_OK);
  ASSERT_NE(block, nullptr);
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(_QX_FreeMemory(block), 0);
}

TEST(Memory, GrowingKeepsTheFirstBytes) {
  void* block = nullptr;
  ASSERT_EQ(_QX_AllocMemory(8, &block), QXERR_OK);
  std::memcpy(block, "qxw32-ok", 8);
  ASSERT_EQ(_QX_ReallocMemory(1 << 20, &block), QXERR_OK);
  EXPECT_EQ(std::memcmp(block, "qxw32-ok", 8), 0);
  _QX_FreeMemory(block);
}

TEST(Memory, ReallocOfNullAllocatesAndOfZeroFrees) {
  void* block = nullptr;
  ASSERT_EQ(_QX_ReallocMemory(16, &block), QXERR_OK);
  ASSERT_NE(block, nullptr);
  // Resizing to zero frees the block, yet the status is QXERR_NO_MEMORY, so that status alone does
  // not prove exhaustion.
  EXPECT_EQ(_QX_ReallocMemory(0, &block), QXERR_NO_MEMORY);
  EXPECT_EQ(block, nullptr);
}

TEST(Memory, ExhaustionGivesNullAndStatus) {
  // Starts non-null, so a null afterwards must have been written by the failing call.
  void* block = reinterpret_cast<void*>(1);
  qxw32::host::FailAllocationAfter(0);
  EXPECT_EQ(_QX_AllocMemory(16, &block), QXERR_NO_MEMORY);
  EXPECT_EQ(block, nullptr);

  void* kept = nullptr;
  qxw32::host::StopFailingAllocations();
  ASSERT_EQ(_QX_AllocMemory(16, &kept), QXERR_OK);
  void* resized = kept;
  qxw32::host::FailAllocationAfter(0);
  EXPECT_EQ(_QX_ReallocMemory(64, &resized), QXERR_NO_MEMORY);
  EXPECT_EQ(resized, nullptr);
  qxw32::host::StopFailingAllocations();
  _QX_FreeMemory(kept);  // the caller's own copy still owns the block
}

TEST(Memory, FreeOfNullAndEmptyCopyChangeNothing) {
  EXPECT_EQ(_QX_FreeMemory(nullptr), 0);
  char destination[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(_QX_MemoryCopy(destination, "wxyz", 0), 0);
  EXPECT_EQ(std::memcmp(destination, "abcd", 4), 0);
  EXPECT_EQ(_QX_HMemoryCopy(destination, "wx", 2), 0);
  EXPECT_EQ(std::memcmp(destination, "wxcd", 4), 0);
}

}  // namespace
