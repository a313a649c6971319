#ifndef ZELVO_PLATFORM_LINUX_LINUX_TERMINAL_H_
#define ZELVO_PLATFORM_LINUX_LINUX_TERMINAL_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch.h"
#include "platform/linux/run_channel.h"
#include "platform/run_loop.h"
#include "platform/status.h"
#include "platform/terminal.h"
#include "platform/weak_anchor.h"

namespace zelvo {

// The run's terminal on Linux: the first available terminal of TerminalTable
// runs the run channel's wrapper, which runs the script with /bin/bash and
// reports over the channel. Closing a run's window asks its wrapper to end; the
// terminal then closes its own window. No window of any program is looked at.
//
// A run the wrapper has not reported started within the start timeout (10 s)
// is kNotStarted: no terminal, one that died at start, or one that cannot run
// it. Main thread only; reports arrive on the main thread through `dispatch`,
// never after the terminal object is destroyed. Destroying it forgets every
// run: their wrappers keep their windows open for the user to read and close.
class LinuxTerminal final : public Terminal {
 public:
  struct Options {
    std::string terminal_variable;  // $TERMINAL
    std::string path_variable;      // $PATH
    // $XDG_RUNTIME_DIR; channels go to temp_directory without it, or where one
    // cannot be made in it (mode 0500, full)
    std::string runtime_directory;
    std::string temp_directory = "/tmp";
    double start_timeout_seconds = 10;
    // Starts the terminal's command line; StartDetachedProcess unless a test says.
    std::function<Status(const std::vector<std::string>&)> start;
    // Which file a path finally names (links followed); realpath unless a test says.
    std::function<std::string(const std::string&)> resolve;
    // Whether a path is an executable file; access(X_OK) on a regular file
    // unless a test says.
    std::function<bool(const std::string&)> is_executable;
  };

  LinuxTerminal(RunLoop& run_loop, Dispatch& dispatch, Options options);
  ~LinuxTerminal() override;
  LinuxTerminal(const LinuxTerminal&) = delete;
  LinuxTerminal& operator=(const LinuxTerminal&) = delete;

  // The options of the real desktop: from the process's environment.
  static Options FromEnvironment();

  // Starts the run's script in a new terminal window titled with its ID. Fails
  // at once (nothing started, nothing left) when no terminal is found, the
  // channel cannot be made or the terminal cannot be started.
  Status Open(const TerminalRun& run, TerminalListener listener) override;

  // Asks the run's wrapper to end, which closes its window. Unknown or
  // finished runs are ignored.
  void Close(const TerminalRun& run) override;

 private:
  struct Run;
  void Report(std::uint64_t serial, TerminalReport report);

  RunLoop& run_loop_;
  Dispatch& dispatch_;
  Options options_;
  std::map<std::string, std::unique_ptr<Run>> runs_;
  std::uint64_t last_serial_ = 0;
  // Work queued by a channel's thread or the start timer holds the terminal
  // through this: once it is gone, that work does nothing. Last, so it is cut
  // first.
  WeakAnchor<LinuxTerminal> anchor_{this};
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_LINUX_LINUX_TERMINAL_H_
