#ifndef ZELVO_PLATFORM_QT_QT_WORKSPACE_H_
#define ZELVO_PLATFORM_QT_QT_WORKSPACE_H_

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "platform/workspace.h"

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

// Opens files as the desktop does; for a script, that means a new terminal
// window running it (TerminalCommandFor, detached: the terminal outlives the
// installer). On macOS `open` does it. OpenFile returns at once; it answers
// false, silently, when nothing could be started. Main thread only.
class QtWorkspace final : public Workspace {
 public:
  QtWorkspace();
  // For tests: a finder and a $TERMINAL of their own.
  QtWorkspace(ExecutableFinder find_executable, std::optional<QString> terminal_variable);

  bool OpenFile(const std::string& absolute_path) override;

 private:
  ExecutableFinder find_executable_;
  std::optional<QString> terminal_variable_;  // nullopt: read $TERMINAL each time
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_WORKSPACE_H_
