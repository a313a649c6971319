#ifndef ZELVO_APP_HEAP_WARMER_H_
#define ZELVO_APP_HEAP_WARMER_H_

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace zelvo {

// Start-up only: makes the C library's heap ready for the first frame while
// the rest of start-up goes on. Up to the first frame the process fills a few
// megabytes of heap (font engines, glyph caches, the window's backing store,
// silhouettes and blur grids), and each page touched for the first time costs
// a page fault, microseconds each on a virtual machine. Made first thing in
// main(), it
//   - has allocations of up to 16 MiB served from the heap rather than mapped
//     one by one, and what is freed kept there (up to 32 MiB) rather than
//     handed back, so that a grid dropped and the next one made share pages;
//   - takes `bytes` of heap in pieces, before anything else grows it.
// Start() touches every page of the pieces on a thread of its own (the other
// core). It is a call of its own because the moment matters: while the
// process connects to a display server, that server needs the other core to
// answer, and a thread faulting pages in there delays the connection by more
// than it saves later; once connected, the main thread waits for the session
// bus, and the touching has the other core to itself.
// Release() stops the touching where it is and frees the pieces on the
// calling thread: they stay in the heap, their touched pages ready for what
// comes next; untouched ones cost nothing. The thread never allocates or
// frees, so it holds no lock of the allocator's. Nothing reads or keeps what
// the pieces held. Without glibc it only takes and frees the pieces; if no
// thread can be started they are freed at once. Owned by main(); Start() and
// Release() (also from the destructor) from the thread that made it.
class HeapWarmer final {
 public:
  // A little less than the heap the first frame takes (about 4.5 MiB): pages
  // touched and never used would only add to the peak memory.
  static constexpr std::size_t kDefaultBytes = std::size_t{4} << 20;
  static constexpr std::size_t kPieceBytes = std::size_t{256} << 10;

  // Takes the pieces; touches nothing yet.
  explicit HeapWarmer(std::size_t bytes = kDefaultBytes);
  ~HeapWarmer();
  HeapWarmer(const HeapWarmer&) = delete;
  HeapWarmer& operator=(const HeapWarmer&) = delete;

  // Starts touching the pieces' pages on a thread of its own. Does nothing
  // after the first call or after Release().
  void Start();

  // Stops the touching (within a few pages) and frees every piece.
  // Idempotent.
  void Release();

 private:
  std::vector<char*> pieces_;
  bool started_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace zelvo

#endif  // ZELVO_APP_HEAP_WARMER_H_
