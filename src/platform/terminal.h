#ifndef ZELVO_PLATFORM_TERMINAL_H_
#define ZELVO_PLATFORM_TERMINAL_H_

#include <functional>
#include <string>

#include "platform/status.h"

namespace zelvo {

// One install run as the terminal sees it: the script that a new terminal
// window runs, the run's ID, which titles the window, and the status file the
// script writes (which a terminal that outlives the installer may remove).
struct TerminalRun {
  // Lines a terminal that reports on the run may print itself, in the window's
  // language: the installer is gone before the run started; another window
  // already runs this install.
  struct Lines {
    std::string installer_gone;
    std::string already_running;
    bool operator==(const Lines&) const = default;
  };
  std::string install_id;
  std::string script_path;
  std::string status_path;
  Lines lines = {};
  bool operator==(const TerminalRun&) const = default;
};

// What the installer hears of a run, where the desktop can tell:
//   kStarted      the terminal runs it
//   kScriptEnded  the script has ended: its status file holds the result now,
//                 unless it could not be written
//   kGone         the run's shell is gone: after kScriptEnded its window was
//                 closed; before it, the terminal or the shell was closed or killed
//   kNotStarted   no terminal took the run up in time; `reason` says why
// kGone and kNotStarted each end a run's reports.
struct TerminalReport {
  enum class Kind { kStarted, kScriptEnded, kGone, kNotStarted };
  std::string install_id;
  Kind kind = Kind::kStarted;
  int exit_status = 0;  // kScriptEnded: the script's own exit status
  Status reason;        // kNotStarted: why (a failed status)
  bool operator==(const TerminalReport&) const = default;
};
using TerminalListener = std::function<void(const TerminalReport&)>;

// The terminal that shows install runs. Main thread only; the listener is
// called on the main thread, never after the terminal is destroyed.
//
// Open starts `run`'s script in a new terminal window and returns at once,
// without waiting for it. It fails, starting nothing, when no terminal can be
// started at all (none installed). `listener` hears how the run goes; a
// desktop that cannot tell (macOS: Terminal opens the .command file) never
// calls it. The window stays open after the script ends.
//
// Close closes the window of `run` if it is still open. Windows of other runs
// and of other programs stay. Every failure is silent.
//
// Destroying the terminal (the installer quits) leaves every window open for
// the user to read and close; a script still running goes on.
class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual Status Open(const TerminalRun& run, TerminalListener listener) = 0;
  virtual void Close(const TerminalRun& run) = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_TERMINAL_H_
