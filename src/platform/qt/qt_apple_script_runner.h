#ifndef ZELVO_PLATFORM_QT_QT_APPLE_SCRIPT_RUNNER_H_
#define ZELVO_PLATFORM_QT_QT_APPLE_SCRIPT_RUNNER_H_

#include <optional>
#include <string>

#include "platform/workspace.h"

namespace zelvo {

// The quoted name of the terminal-window-closing script: the text in
// `every window whose name contains "<name>"` inside `tell application
// "Terminal"`, with a `close` of the windows found. Backslash escapes in the
// name are read as AppleScript reads them. Nothing for any other script, or an empty name (which
// would match every window).
std::optional<std::string> ParseWindowClosingScript(const std::string& source);

// Runs AppleScript. On macOS: /usr/bin/osascript with the source, synchronously.
// Elsewhere the terminal stand-in answers the window-closing script itself:
// every top-level X11 window whose name contains the quoted name is asked to
// close (X11WindowCloser), and Execute returns once the requests are sent. Any
// other script, no display, no match: nothing happens, silently. Main thread
// only.
class QtAppleScriptRunner final : public AppleScriptRunner {
 public:
  void Execute(const std::string& source) override;
  // How many windows the last Execute asked to close (not on macOS).
  int last_windows_asked() const { return last_windows_asked_; }

 private:
  int last_windows_asked_ = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_APPLE_SCRIPT_RUNNER_H_
