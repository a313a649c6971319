#ifndef ZELVO_PLATFORM_WORKSPACE_H_
#define ZELVO_PLATFORM_WORKSPACE_H_

#include <string>

namespace zelvo {

// Opens files with the desktop's default application. Main thread only.
// OpenFile returns at once, without waiting for what it started. For a
// ".command" script that means a new terminal window running it, which stays open
// after the script ends. Returns false when nothing could be started; callers
// may ignore the answer.
class Workspace {
 public:
  virtual ~Workspace() = default;
  virtual bool OpenFile(const std::string& absolute_path) = 0;
};

// Runs AppleScript source synchronously. Main thread only. Every failure (no
// interpreter, a script it does not understand, nobody answering) is silent.
// On Linux the stand-in understands the terminal-window-closing script: every
// top-level window whose name contains the quoted text is asked to close.
class AppleScriptRunner {
 public:
  virtual ~AppleScriptRunner() = default;
  virtual void Execute(const std::string& source) = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_WORKSPACE_H_
