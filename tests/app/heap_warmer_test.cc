#include "app/heap_warmer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zelvo {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;  // the sanitizers' allocator keeps no glibc heap
#else
constexpr bool kOwnAllocator = false;
#endif

// Whatever the size, whether the touching never started, is done or is stopped
// half-way, and however Start() and Release() are called (Start() twice, or
// after the release, when the pieces are gone and must not be touched), every
// piece the warmer took is freed on release, and the heap keeps it as free
// space for what comes next instead of handing it back to the system.
TEST(HeapWarmerTest, FreesEveryPieceAndTheHeapKeepsThem) {
  struct Case {
    const char* name;
    std::size_t bytes;
  };
  const Case cases[] = {
      {"nothing", 0},
      {"less than a piece", 1000},
      {"one piece", HeapWarmer::kPieceBytes},
      {"not a whole number of pieces", (std::size_t{1} << 20) + 1},
      {"the default", HeapWarmer::kDefaultBytes},
  };
  enum class Calls { kReleaseOnly, kStartRelease, kStartTwiceRelease, kReleaseStart, kStartOnly };
  const struct {
    const char* name;
    Calls calls;
  } orders[] = {
      {"released, never started", Calls::kReleaseOnly},
      {"started, released", Calls::kStartRelease},
      {"started twice, released", Calls::kStartTwiceRelease},
      {"released, then started", Calls::kReleaseStart},
      {"started, released by the destructor", Calls::kStartOnly},
  };
  for (const auto& order : orders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(order.name) + ", " + c.name);
#ifdef __GLIBC__
      const struct mallinfo2 before = mallinfo2();
#endif
      {
        // Under the sanitizers this still runs: a piece left behind is a leak,
        // a piece written after it is freed a use after free.
        HeapWarmer warmer(c.bytes);
        switch (order.calls) {
          case Calls::kReleaseOnly:
            warmer.Release();
            break;
          case Calls::kStartRelease:
            warmer.Start();
            warmer.Release();
            break;
          case Calls::kStartTwiceRelease:
            warmer.Start();
            warmer.Start();
            warmer.Release();
            break;
          case Calls::kReleaseStart:
            warmer.Release();
            warmer.Start();
            break;
          case Calls::kStartOnly:
            warmer.Start();
            break;
        }
      }
#ifdef __GLIBC__
      if (kOwnAllocator) continue;  // the glibc heap's figures do not see it
      const struct mallinfo2 after = mallinfo2();
      // In use as before, give or take the bookkeeping of a page.
      EXPECT_LE(after.uordblks, before.uordblks + 4096);
      EXPECT_GE(after.fordblks, c.bytes);
      EXPECT_EQ(after.hblks, before.hblks) << "no piece was mapped on its own";
#endif
    }
  }
}

}  // namespace
}  // namespace zelvo
