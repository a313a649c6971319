#include "app/heap_warmer.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <system_error>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zelvo {
namespace {

void TouchAndFree(std::vector<char*> pieces, std::size_t piece_bytes) {
#ifdef SCHED_IDLE
  // Only time no other thread wants: never in the main thread's way.
  sched_param idle{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
  const long page_size = sysconf(_SC_PAGESIZE);
  const std::size_t page = page_size > 0 ? static_cast<std::size_t>(page_size) : 4096;
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(HeapWarmer::kTouchWindowMs);
  for (char* piece : pieces) {
    if (std::chrono::steady_clock::now() < until) {
      volatile char* bytes = piece;
      for (std::size_t at = 0; at < piece_bytes; at += page) bytes[at] = 0;
    }
    std::free(piece);
  }
}

}  // namespace

HeapWarmer::HeapWarmer(std::size_t bytes) {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
  std::vector<char*> pieces;
  for (std::size_t taken = 0; taken < bytes; taken += kPieceBytes) {
    char* piece = static_cast<char*>(std::malloc(kPieceBytes));
    if (piece == nullptr) break;
    pieces.push_back(piece);
  }
  if (pieces.empty()) return;
  try {
    thread_ = std::thread(TouchAndFree, pieces, kPieceBytes);
  } catch (const std::system_error&) {
    // No thread to spare: the first frame touches its pages itself.
    for (char* piece : pieces) std::free(piece);
  }
}

HeapWarmer::~HeapWarmer() { Wait(); }

void HeapWarmer::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace zelvo
