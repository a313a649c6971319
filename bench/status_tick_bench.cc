// One poll tick of a run's status file (CheckStatusFile on the real file
// system): without the file (the tick of every 0.6 s while a run lasts) and with
// a finished file (the last tick). Also counts the allocations of 10,000 ticks
// of each kind and the heap they leave behind, which must be nothing.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "allocation_counter.h"
#include "install/status_file.h"
#include "platform/file_system.h"

namespace zelvo::bench {
namespace {

// A private directory for the status file, removed at exit. The name lives in
// a plain array: a std::string would be destroyed before the exit handler,
// which runs after the destructors of statics made after it was registered.
char directory_name[] = "/tmp/zelvo-bench-XXXXXX";

const std::string& Directory() {
  static const std::string dir = [] {
    if (mkdtemp(directory_name) == nullptr) std::abort();
    std::atexit([] { rmdir(directory_name); });
    return std::string(directory_name);
  }();
  return dir;
}

// What the launch makes and the install script writes: a new file holding the
// code and a line feed, made without any C++ allocation. Returns which file it is.
FileIdentity WriteStatus(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat st;
  if (fd < 0 || write(fd, "0\n", 2) != 2 || fstat(fd, &st) != 0) std::abort();
  close(fd);
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

void BM_StatusTickWithoutFile(benchmark::State& state) {
  const StatusFile absent{Directory() + "/absent.status", {}};
  FileSystem& fs = *FileSystem::Default();
  for (auto _ : state) {
    StatusCheck check = CheckStatusFile(fs, absent);
    benchmark::DoNotOptimize(check);
  }
}
BENCHMARK(BM_StatusTickWithoutFile);

void BM_StatusTickWithFile(benchmark::State& state) {
  StatusFile file{Directory() + "/run.status", {}};
  FileSystem& fs = *FileSystem::Default();
  for (auto _ : state) {
    file.identity = WriteStatus(file.path);  // not timed: the launch's and the script's part
    const auto start = std::chrono::steady_clock::now();
    StatusCheck check = CheckStatusFile(fs, file);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(check);
    if (check.outcome != StatusCheck::kFinished || check.exit_code != 0) {
      state.SkipWithError("the tick did not read the file");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}
BENCHMARK(BM_StatusTickWithFile)->UseManualTime();

}  // namespace

void ReportStatusTickAllocations() {
  constexpr int kTicks = 10000;
  FileSystem& fs = *FileSystem::Default();
  const StatusFile absent{Directory() + "/absent.status", {}};
  StatusFile present{Directory() + "/run.status", {}};
  // One tick of each first: anything made once (the default file system) is
  // not growth.
  CheckStatusFile(fs, absent);
  present.identity = WriteStatus(present.path);
  CheckStatusFile(fs, present);

  AllocationCounts before = CurrentAllocations();
  for (int i = 0; i < kTicks; ++i) CheckStatusFile(fs, absent);
  AllocationCounts after = CurrentAllocations();
  std::printf(
      "status tick without the file: %d ticks, %lld allocations, live heap growth %lld bytes\n",
      kTicks, static_cast<long long>(after.allocations - before.allocations),
      static_cast<long long>(after.live_bytes - before.live_bytes));
  const long long growth_without = after.live_bytes - before.live_bytes;

  before = CurrentAllocations();
  for (int i = 0; i < kTicks; ++i) {
    present.identity = WriteStatus(present.path);
    CheckStatusFile(fs, present);
  }
  after = CurrentAllocations();
  std::printf(
      "status tick with the file:    %d ticks, %lld allocations, live heap growth %lld bytes\n",
      kTicks, static_cast<long long>(after.allocations - before.allocations),
      static_cast<long long>(after.live_bytes - before.live_bytes));
  const long long growth_with = after.live_bytes - before.live_bytes;
  // For bench/compare.sh.
  std::printf("STATUS_TICK_HEAP_GROWTH_BYTES %lld %lld\n", growth_without, growth_with);
  std::fflush(stdout);
}

}  // namespace zelvo::bench
