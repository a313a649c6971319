#ifndef ZELVO_PLATFORM_TERMINAL_H_
#define ZELVO_PLATFORM_TERMINAL_H_

#include <string>

namespace zelvo {

// One install run as the terminal sees it: the executable script that a new
// terminal window runs, and the run's ID, which the window's title contains
// while the script runs (the script sets it).
struct TerminalRun {
  std::string install_id;
  std::string script_path;
  bool operator==(const TerminalRun&) const = default;
};

// The terminal that shows install runs. Main thread only.
//
// Open starts `run`'s script in a new terminal window and returns at once,
// without waiting for it; the window stays open after the script ends. It
// returns false when nothing could be started; callers may ignore the answer
// (a run that never starts shows as a run that never ends).
//
// Close closes the window of `run` if it is still open, and returns once that
// is asked for. Windows of other runs and of other programs stay. Every failure
// (no window, no display, nobody answering) is silent.
class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual bool Open(const TerminalRun& run) = 0;
  virtual void Close(const TerminalRun& run) = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_TERMINAL_H_
