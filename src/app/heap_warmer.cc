#include "app/heap_warmer.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zelvo {

HeapWarmer::HeapWarmer(std::size_t bytes) {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
  for (std::size_t taken = 0; taken < bytes; taken += kPieceBytes) {
    char* piece = static_cast<char*>(std::malloc(kPieceBytes));
    if (piece == nullptr) break;
    pieces_.push_back(piece);
  }
}

void HeapWarmer::Start() {
  if (started_ || pieces_.empty()) return;
  started_ = true;
  const long page_size = sysconf(_SC_PAGESIZE);
  const std::size_t page = page_size > 0 ? static_cast<std::size_t>(page_size) : 4096;
  try {
    // The pieces are the thread's to write until Release() has joined it.
    thread_ = std::thread([this, page, pieces = pieces_] {
      for (char* piece : pieces) {
        volatile char* bytes = piece;
        for (std::size_t at = 0; at < kPieceBytes; at += page) {
          if (stop_.load(std::memory_order_relaxed)) return;
          bytes[at] = 0;
        }
      }
    });
  } catch (const std::system_error&) {
    Release();  // no thread to spare: the first frame touches its pages itself
  }
}

HeapWarmer::~HeapWarmer() { Release(); }

void HeapWarmer::Release() {
  started_ = true;  // nothing left to start
  stop_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
  for (char* piece : pieces_) std::free(piece);
  pieces_.clear();
}

}  // namespace zelvo
