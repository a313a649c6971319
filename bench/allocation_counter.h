#ifndef ZELVO_BENCH_ALLOCATION_COUNTER_H_
#define ZELVO_BENCH_ALLOCATION_COUNTER_H_

#include <cstdint>

namespace zelvo::bench {

// What the bench binary's replacement operator new and delete (bench_main.cc)
// have seen since the process started: every C++ allocation of every thread.
struct AllocationCounts {
  std::int64_t allocations = 0;  // calls of operator new
  std::int64_t live_bytes = 0;   // usable bytes allocated and not yet freed
};

AllocationCounts CurrentAllocations();

}  // namespace zelvo::bench

#endif  // ZELVO_BENCH_ALLOCATION_COUNTER_H_
