#ifndef ZELVO_PLATFORM_EXIT_CLEANUP_H_
#define ZELVO_PLATFORM_EXIT_CLEANUP_H_

#include <string>

namespace zelvo {

// The files and directories of the process that must not outlive it (a run's
// status file and script, its run channel), for the ways out that skip every
// destructor: the quit's _Exit, exit() when the display connection is lost,
// and the handler of the ending signals. Their owners remove them as usual and
// then forget them; RemoveAllNow removes whatever is still remembered.
//
// Paths are kept as ready C strings in a fixed table of lock-free slots, so
// that RemoveAllNow is async-signal-safe and may run on any thread, also
// while another thread remembers or forgets. Once RemoveAllNow has begun,
// nothing more is remembered (a path written then could be read half-made).
class ExitCleanup {
 public:
  enum class Kind { kFile, kDirectory };

  // How many paths may be remembered at once.
  static constexpr int kSlots = 32;

  // A remembered path: forgotten when destroyed. Movable, not copyable. An
  // entry that could not be remembered (table full, path too long, the process
  // ending) is empty and does nothing.
  class Entry {
   public:
    Entry() = default;
    Entry(const std::string& path, Kind kind);
    ~Entry();
    Entry(Entry&& other) noexcept;
    Entry& operator=(Entry&& other) noexcept;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    bool remembered() const { return slot_ >= 0; }

   private:
    int slot_ = -1;
  };

  ExitCleanup() = delete;

  // Removes every remembered path: the files first (unlink), then the
  // directories (rmdir), the last remembered first, so that one remembered
  // after its parent goes before it. Entries already gone are skipped. Also
  // arranged to run at exit() (registered with the first Entry).
  // Async-signal-safe: atomics, unlink and rmdir only.
  static void RemoveAllNow();
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_EXIT_CLEANUP_H_
