#ifndef ZELVO_UNINSTALL_UNINSTALLER_H_
#define ZELVO_UNINSTALL_UNINSTALLER_H_

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "uninstall/root_trust.h"

namespace zelvo {

// Takes away what an installation of the product left in the user's home
// directory H: stops the daemon with the product's own tool, unloads the
// daemon's LaunchAgent, and deletes the fixed paths of RemovalList under H.
// Stateless: static operations only.
//
// Thread: Run() blocks for as long as the two outside commands run (up to
// 10 s + 5 s, plus the shell runner's grace period each), so it is called on a
// background thread, never the main one. It touches no user-interface state.
// Two runs at once are prevented by the caller.
class Uninstaller {
 public:
  Uninstaller() = delete;

  struct Report {
    // True unless deleting an existing path failed, a path could not be looked
    // up, or the uninstall refused to work in `home` at all.
    bool all_ok = true;
    bool operator==(const Report&) const = default;
  };

  static constexpr const char* kLaunchctlPath = "/bin/launchctl";
  static constexpr double kDaemonStopTimeoutSeconds = 10;
  static constexpr double kUnloadTimeoutSeconds = 5;

  // H + "/.local/bin/zelvo": the product's command-line tool.
  static std::string ToolPath(const std::string& home);
  // H + "/Library/LaunchAgents/com.zelvo-cli.daemon.plist": the daemon's agent.
  static std::string AgentPath(const std::string& home);
  // The six paths deleted, in the order they are deleted.
  static std::vector<std::string> RemovalList(const std::string& home);

  // Runs the whole uninstall for the home directory `home` through `fs`:
  // 1. if the tool path is an executable file, runs it with "daemon" "stop"
  //    (timeout 10 s);
  // 2. if the agent path exists, runs `launchctl_path` with "unload" "-w" and
  //    the agent path (timeout 5 s);
  // 3. deletes each path of the removal list that exists (links followed for
  //    the check, so a dangling link counts as absent), a directory with all it
  //    holds and a link as a link, never its target; never anything on another
  //    file system than the path's own (FileSystem::RemoveAll).
  // Every step runs whatever an earlier one did. all_ok is cleared by a failed
  // deletion of an existing path, and by a path whose lookup failed for any
  // reason but "not there" (ENOENT, ENOTDIR): one that could not be checked
  // may still be there. What the commands did is not reported.
  //
  // Refused, with nothing run or touched and all_ok false:
  // - an empty or relative `home` (HOME unset and no password entry), which
  //   would turn the paths into ones at the file system's root or the working
  //   directory;
  // - `effective_uid` 0, unless `trust` finds that `home` is root's own home
  //   directory, that nobody but root can change any directory on the way to
  //   an entry of the removal list, and that the tool and `launchctl_path`
  //   (where they exist) are root's and unchangeable by anyone else: run as
  //   root with another user's HOME (`sudo -E`, HOME=/tmp, a home whose
  //   .local is a user's), the uninstall would run that user's program as
  //   root and delete through that user's links. Each program is checked
  //   again right before it is started; a check that fails then ends the run
  //   there, with nothing deleted, all_ok false.
  static Report Run(const std::string& home, FileSystem& fs,
                    const std::string& launchctl_path = kLaunchctlPath);
  static Report Run(const std::string& home, FileSystem& fs, const std::string& launchctl_path,
                    unsigned effective_uid, RootTrust& trust = RootTrust::Default());
};

}  // namespace zelvo

#endif  // ZELVO_UNINSTALL_UNINSTALLER_H_
