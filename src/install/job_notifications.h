#ifndef ZELVO_INSTALL_JOB_NOTIFICATIONS_H_
#define ZELVO_INSTALL_JOB_NOTIFICATIONS_H_

#include <string>

#include "platform/notification_center.h"

namespace zelvo {

// What the installer's two jobs, an install run and the uninstall, tell the
// rest of the application. In-process notifications, posted and delivered
// synchronously on the main thread. The two jobs never overlap (an uninstall
// would delete what the run is making, and a run would make again what the
// uninstall has just deleted), and the process's exit status says how the last
// of them went.

// Where the window's latest install attempt got to.
enum class RunOutcome {
  // A script was handed to the terminal; its result is not known yet.
  kStarted,
  // The run ended with exit status 0.
  kSucceeded,
  // Any other result, or the run ended without one.
  kFailed,
  // No run began: the terminal could not be opened, or ended before the run
  // started.
  kNotStarted,
};

struct InstallRunUpdate {
  RunOutcome outcome = RunOutcome::kNotStarted;
  // The run's install ID (empty for kNotStarted when the launch made none).
  std::string install_id;
  bool operator==(const InstallRunUpdate&) const = default;
};

// Posted by the install run (InstallRun) at each of the moments above. A run is under
// way from its kStarted to the next update.
inline constexpr NotificationName<InstallRunUpdate> kInstallRunOutcome{"installRunOutcome"};

// Posted by the uninstall command once the user has confirmed an uninstall.
// Nothing follows it but kUninstallFinished, the result alert and the end of
// the application. The payload says nothing more.
inline constexpr NotificationName<bool> kUninstallStarted{"uninstallStarted"};

// Posted by the uninstall command when a confirmed uninstall's result is known,
// before its alert: true when everything was removed.
inline constexpr NotificationName<bool> kUninstallFinished{"uninstallFinished"};

}  // namespace zelvo

#endif  // ZELVO_INSTALL_JOB_NOTIFICATIONS_H_
