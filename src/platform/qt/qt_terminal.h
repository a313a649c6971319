#ifndef ZELVO_PLATFORM_QT_QT_TERMINAL_H_
#define ZELVO_PLATFORM_QT_QT_TERMINAL_H_

#include <functional>
#include <string>

#include "platform/terminal.h"

namespace zelvo {

// The run's terminal on macOS. Open hands the script to `open`, which runs a
// .command file in a new Terminal window; Terminal tells nothing back, so the
// listener is never called and the status file's poll decides the run. Close
// runs the window-closing AppleScript that `window_closing_script` makes for
// the run's ID through osascript, synchronously. Main thread only.
// (Linux: LinuxTerminal.)
class QtTerminal final : public Terminal {
 public:
  using WindowClosingScript = std::function<std::string(const std::string& install_id)>;

  explicit QtTerminal(WindowClosingScript window_closing_script);

  Status Open(const TerminalRun& run, TerminalListener listener) override;
  void Close(const TerminalRun& run) override;

 private:
  WindowClosingScript window_closing_script_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_TERMINAL_H_
