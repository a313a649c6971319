#ifndef ZELVO_APP_EXIT_STATUS_H_
#define ZELVO_APP_EXIT_STATUS_H_

namespace zelvo {

// The statuses the installer's process ends with, for scripts that start it
// (the man page lists them).
enum ExitStatus : int {
  // Nothing failed: the last install run succeeded, the uninstall completed,
  // the window was closed before any run, or another instance was brought
  // forward; --help and --version.
  kExitOk = 0,
  // The installer could not start: no display to show its window on.
  kExitNoDisplay = 1,
  // The command line was wrong (an unknown option or an argument).
  kExitUsage = 2,
  // The last install run ended with a failure (the script's status was not 0,
  // or the run ended without writing one).
  kExitInstallFailed = 3,
  // The last install could not start: no terminal could be opened, or it ended
  // before the run began.
  kExitInstallNotStarted = 4,
  // The uninstall ran but did not remove everything.
  kExitUninstallIncomplete = 5,
  // The installer ended while an install run was still under way: its result
  // is unknown.
  kExitInstallUnfinished = 6,
};

}  // namespace zelvo

#endif  // ZELVO_APP_EXIT_STATUS_H_
