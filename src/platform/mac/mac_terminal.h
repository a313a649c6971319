#ifndef ZELVO_PLATFORM_MAC_MAC_TERMINAL_H_
#define ZELVO_PLATFORM_MAC_MAC_TERMINAL_H_

#include <functional>
#include <string>

#include "platform/terminal.h"

namespace zelvo {

// The run's terminal on macOS: Terminal, reached through its two command-line
// tools. Open hands the run's .command file to `open`, which asks Terminal to
// run it in a new window, and returns at once without waiting for `open`.
// Terminal tells nothing back, so the listener is never called and the status
// file's poll decides the run. Close runs the window-closing AppleScript that
// `window_closing_script` makes for the run's ID with `osascript -e`, and
// waits for it, at most `close_timeout_seconds` (Apple events give up after
// two minutes); then it ends osascript. Every failure of Close is silent.
//
// POSIX only, so it is built and tested everywhere; the tools are options so
// that tests stand in for them. Main thread only. (Linux: LinuxTerminal.)
class MacTerminal final : public Terminal {
 public:
  using WindowClosingScript = std::function<std::string(const std::string& install_id)>;
  struct Options {
    std::string open_tool = "/usr/bin/open";
    std::string osascript_tool = "/usr/bin/osascript";
    double close_timeout_seconds = 120;
    WindowClosingScript window_closing_script;
  };

  explicit MacTerminal(Options options);

  // Fails, starting nothing, when `open` cannot be started.
  Status Open(const TerminalRun& run, TerminalListener listener) override;
  void Close(const TerminalRun& run) override;

 private:
  Options options_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_MAC_MAC_TERMINAL_H_
