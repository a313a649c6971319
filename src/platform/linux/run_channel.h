#ifndef ZELVO_PLATFORM_LINUX_RUN_CHANNEL_H_
#define ZELVO_PLATFORM_LINUX_RUN_CHANNEL_H_

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/exit_cleanup.h"
#include "platform/status.h"
#include "platform/status_or.h"
#include "platform/terminal.h"

namespace zelvo {

// What the wrapper in the run's terminal reports, in this order: it started
// (the terminal runs it), the script ended (with the script's exit status), and
// the wrapper is gone (it ended, or the terminal or its shell was closed or
// killed). kGone always comes last, once.
enum class RunEvent { kStarted, kEnded, kGone };

// A private line between the installer and the wrapper that one terminal runs
// for one install. The channel is a directory made afresh by mkdtemp (mode 0700,
// owned by the effective user, so no other user can open, replace or write into
// anything in it) holding:
//   wrapper  the fixed bash text the terminal runs: /bin/bash wrapper <dir> <script>
//   events    a FIFO, wrapper -> installer: "started\n", "ended <status>\n"
//   control   a FIFO, installer -> wrapper: "close\n" asks the wrapper to end,
//             and with it the terminal's window
//   claimed   a directory the wrapper makes first: a second copy of the
//             wrapper (a terminal that runs its command twice) finds it, says
//             so and ends at once
// The wrapper opens neither FIFO in a way that could wait: with nobody
// reading events (the installer gone, before or after it started) it says so in
// the terminal and ends. It runs the script with /bin/bash (so a noexec /tmp does
// not matter), its standard input the terminal; the script does not inherit the
// channel. After the script it waits for "close". If the installer is gone (end
// of file on control) it removes the run's status file and the channel, and
// leaves the window open for the user to read and close.
// "Gone" needs no process ID: it is the end of file on events, when the last
// copy of its writing end, the wrapper's, closes. The watcher reports one
// start and one end at most; any later "started" or "ended" is refused.
//
// Every path of the channel is remembered by ExitCleanup from the start, so
// that the installer leaves none of it behind on any way out.
//
// Owned by its user; any thread may create it. Watch's callback runs on the
// channel's own thread; the destructor stops that thread (it must not run on
// it), closes the channel and removes the directory with everything in it.
class RunChannel {
 public:
  using Listener = std::function<void(RunEvent event, int exit_status)>;

  // Makes the channel under `base_directory` ($XDG_RUNTIME_DIR, or /tmp): a new
  // directory "zelvo-run-XXXXXX", the two FIFOs and the wrapper, and opens the
  // installer's ends of the FIFOs. Fails, leaving nothing, if any step does or
  // if the new directory is not the user's own with mode 0700.
  static StatusOr<std::unique_ptr<RunChannel>> Create(const std::string& base_directory);

  ~RunChannel();
  RunChannel(const RunChannel&) = delete;
  RunChannel& operator=(const RunChannel&) = delete;

  // The wrapper's fixed text.
  static std::string_view WrapperText();

  const std::string& directory() const { return directory_; }

  // What the terminal runs: /bin/bash <dir>/wrapper <dir> <script> <status>
  // <gone line> <taken line>. `status_path` (may be empty) is the run's status
  // file, which the wrapper removes when it finds the installer gone after the
  // script. The lines are what the wrapper prints when the installer is gone
  // before the run, or when another window already runs it (empty: its own).
  std::vector<std::string> WrapperCommand(const std::string& script_path,
                                          const std::string& status_path = "",
                                          const TerminalRun::Lines& lines = {}) const;

  // Starts the channel's thread, which calls `listener` for each event as it
  // arrives. Call at most once.
  void Watch(Listener listener);

  // Asks the wrapper to end. Harmless if it is gone.
  void RequestClose();

 private:
  RunChannel(std::string directory, int events_fd, int control_fd, int wake_read, int wake_write);
  void Run(Listener listener);

  std::string directory_;
  int events_fd_;
  int control_fd_;
  int wake_read_;
  int wake_write_;
  std::thread thread_;
  std::vector<ExitCleanup::Entry> leftovers_;  // the directory and what is in it
};

// One line of the events FIFO: the event and, for kEnded, the script's exit
// status (0 otherwise).
struct RunEventLine {
  RunEvent event = RunEvent::kStarted;
  int exit_status = 0;
  bool operator==(const RunEventLine&) const = default;
};

// Parses one line of the events FIFO ("started", "ended 3"). Nothing for a line
// that is not one of those.
std::optional<RunEventLine> ParseRunEventLine(std::string_view line);

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_LINUX_RUN_CHANNEL_H_
