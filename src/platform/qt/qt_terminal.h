#ifndef ZELVO_PLATFORM_QT_QT_TERMINAL_H_
#define ZELVO_PLATFORM_QT_QT_TERMINAL_H_

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "platform/terminal.h"

namespace zelvo {

// How a terminal emulator is started for a script.
struct TerminalCommand {
  QString program;
  QStringList arguments;
  bool operator==(const TerminalCommand&) const = default;
};

// Finds an executable by name on PATH (or checks an absolute path); returns its
// path, or empty when there is none.
using ExecutableFinder = std::function<QString(const QString& name)>;

// The terminal for `script` on Linux: `terminal_variable` ($TERMINAL, taken as one
// program name, never split or given to a shell) when it is found, else
// x-terminal-emulator, else xterm. The window must stay open after the script
// ends, showing its last lines under the title the script set: the xterm family
// (also behind x-terminal-emulator, links resolved) gets `-hold -e <script>`;
// any other terminal `-e /bin/sh -c '"$0"; while read -r _; do :; done' <script>`,
// which waits for the window to be closed (or Ctrl-D). The script path is only
// ever an argument, never shell text. Empty when no terminal is found.
std::optional<TerminalCommand> TerminalCommandFor(const QString& script,
                                                  const QString& terminal_variable,
                                                  const ExecutableFinder& find_executable);

// The run's terminal.
//
// On Linux, Open starts TerminalCommandFor(the script), detached (the terminal
// outlives the installer, and holds none of our standard streams). Close asks
// every top-level X11 window whose name contains the run's ID to close
// (X11WindowCloser) and returns once the requests are sent.
//
// On macOS, Open hands the script to `open`, which runs a .command file in a
// new Terminal window; Close runs the window-closing AppleScript that
// `window_closing_script` makes for the run's ID through osascript,
// synchronously.
//
// Main thread only.
class QtTerminal final : public Terminal {
 public:
  // The AppleScript that closes the windows of the run with an install ID; only
  // macOS uses it.
  using WindowClosingScript = std::function<std::string(const std::string& install_id)>;

  explicit QtTerminal(WindowClosingScript window_closing_script = nullptr);
  // For tests: a finder and a $TERMINAL of their own.
  QtTerminal(ExecutableFinder find_executable, std::optional<QString> terminal_variable);

  bool Open(const TerminalRun& run) override;
  void Close(const TerminalRun& run) override;

  // How many windows the last Close asked to close (not on macOS).
  int last_windows_asked() const { return last_windows_asked_; }

 private:
  ExecutableFinder find_executable_;
  std::optional<QString> terminal_variable_;  // nullopt: read $TERMINAL each time
  WindowClosingScript window_closing_script_;
  int last_windows_asked_ = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_TERMINAL_H_
