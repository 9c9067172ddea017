// Memory status, the runtime's random numbers, last error and rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "plat/host.h"
#include "plat/platform.h"

namespace {

// Pins down the platform layer's memory, random number, last-error and rectangle calls with fixed
// expected results. The simulated memory figure and the random generator's state belong to the
// process, so the first test sets its own figure and each random test seeds before it draws. The
// last error belongs to the calling thread and is read straight after the call it describes. The
// rectangle test is a chain in which one output variable is overwritten step by step.
TEST(MemoryStatus, SimulatedFigureIsReturnedUnchanged) {
  plathost::SetSimulatedMemory(32u << 20);
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwAvailPhys, SIZE_T{32u << 20});
  // Were allocations deducted, the 32 MiB figure would drop to 24 MiB here.
  std::vector<char> big(8u << 20, 1);  // no accounting of allocations
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwAvailPhys, SIZE_T{32u << 20});
  EXPECT_GE(status.dwTotalPhys, status.dwAvailPhys);
  EXPECT_EQ(status.dwLength, sizeof status);

  plathost::SetSimulatedMemory(0);
  GlobalMemoryStatus(&status);
  EXPECT_GT(status.dwAvailPhys, SIZE_T{0});
  // SIZE_T can be 64 bits wide, but callers get figures that fit in 32 bits even on a host with
  // more memory than that.
  EXPECT_LE(status.dwAvailPhys, SIZE_T{0xFFFFFFFFu});
  EXPECT_LE(status.dwTotalPhys, SIZE_T{0xFFFFFFFFu});
  GlobalMemoryStatus(nullptr);  // ignored
}

TEST(VirtualMemory, BlocksReadZeroHoldWhatIsWrittenAndAreReleasedOnce) {
  // Small and large-page sizes, and one that ends inside a large page.
  for (SIZE_T size : {SIZE_T{1}, SIZE_T{5000}, SIZE_T{2} << 20, (SIZE_T{12} << 20) + 4321}) {
    auto *p = static_cast<uint8_t *>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(p[0], 0);
    // For size 1 all three offsets are 0, so the same byte is read three times; larger sizes probe
    // both ends and the middle.
    EXPECT_EQ(p[size / 2], 0);
    EXPECT_EQ(p[size - 1], 0);
    p[size - 1] = 7;
    EXPECT_EQ(p[size - 1], 7);
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE)) << size;
    // The pointer is stale by now, so the call has to reject it by its address alone.
    EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE)) << "released twice";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(VirtualMemory, OnlyThePlainUseIsAccepted) {
  // Supplies an address that VirtualAlloc did not hand out, used both as a requested base and as a
  // block to release.
  int here = 0;
  EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(&here, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, 0x02), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  void *p = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(p, nullptr);
  // A release with a non-zero size must fail and leave the block live, because the last line still
  // has to free it.
  EXPECT_FALSE(VirtualFree(p, 4096, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(nullptr, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(&here, 0, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
}

TEST(CrtRand, ClassicSequence) {
  crt_srand(1);  // the state of a generator that was never seeded
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(crt_rand(), value);
  crt_srand(12345);
  const int first = crt_rand();
  crt_srand(12345);
  EXPECT_EQ(crt_rand(), first);
  EXPECT_LE(first, CRT_RAND_MAX);
}

// Concurrent callers share one sequence: together they draw exactly the
// values one caller would have drawn, none lost or repeated.
TEST(CrtRand, ConcurrentCallersShareOneSequence) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  crt_srand(7);
  std::vector<int> expected;
  for (int i = 0; i < kThreads * kPerThread; ++i) expected.push_back(crt_rand());
  // Seeding again puts the threads at the state from which the 4 * 2000 = 8000 expected values
  // were drawn.
  crt_srand(7);
  // Sized before the threads start, so the outer vector never moves and each thread appends to its
  // own element without a lock.
  std::vector<std::vector<int>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&drawn, t] {
      for (int i = 0; i < kPerThread; ++i) drawn[t].push_back(crt_rand());
    });
  }
  for (auto &thread : threads) thread.join();
  std::vector<int> all;
  for (const auto &d : drawn) all.insert(all.end(), d.begin(), d.end());
  std::sort(all.begin(), all.end());
  // Which thread gets which value varies from run to run, so both lists are sorted; duplicates
  // still count, and a lost or repeated draw shows.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(all, expected);
}

TEST(LastError, IsPerThread) {
  SetLastError(1234);
  // Starts at neither 0 nor 1234, so a 0 afterwards must have come from the other thread.
  DWORD seenByOther = 99;
  std::thread([&] { seenByOther = GetLastError(); }).join();
  EXPECT_EQ(seenByOther, 0u);
  EXPECT_EQ(GetLastError(), 1234u);
}

bool Is(const RECT &r, LONG l, LONG t, LONG rr, LONG b) {
  RECT want{l, t, rr, b};
  return EqualRect(&r, &want) != FALSE;
}

TEST(Rectangles, IntersectUnionSubtract) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out{};
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_TRUE(Is(out, 5, 5, 10, 10));
  RECT far{30, 30, 40, 40};
  EXPECT_FALSE(IntersectRect(&out, &a, &far));
  // The failed intersection also empties the output, which still held 5, 5, 10, 10.
  EXPECT_TRUE(IsRectEmpty(&out));
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_TRUE(Is(out, 0, 0, 20, 20));
  // Spans the full width of a (0 to 10) and reaches down to 4, so what is left is one rectangle,
  // from 4 to 10.
  RECT topBand{-5, -5, 15, 4};
  EXPECT_TRUE(SubtractRect(&out, &a, &topBand));
  EXPECT_TRUE(Is(out, 0, 4, 10, 10));
  EXPECT_TRUE(SubtractRect(&out, &a, &b));  // not a band: unchanged
  EXPECT_TRUE(EqualRect(&out, &a));
  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right edge is outside
  // Changes a itself, hence last: 0, 0, 10, 10 grows to -1, -2, 11, 12 and then moves to 2, 1, 14,
  // 15.
  InflateRect(&a, 1, 2);
  OffsetRect(&a, 3, 3);
  EXPECT_TRUE(Is(a, 2, 1, 14, 15));
}

}  // namespace
