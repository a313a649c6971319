#ifndef ZELVO_INSTALL_RUN_OUTCOME_H_
#define ZELVO_INSTALL_RUN_OUTCOME_H_

#include "platform/notification_center.h"

namespace zelvo {

// Where the window's latest install attempt got to, as the installer view
// tells the application (which ends the process with a status that says it).
enum class RunOutcome {
  // A script was handed to the terminal; its result is not known yet.
  kStarted,
  // The status file held 0.
  kSucceeded,
  // Any other result, or the run ended without one.
  kFailed,
  // No run began: the terminal could not be opened, or ended before the run
  // started.
  kNotStarted,
};

// Posted by the installer view on the main thread at each of the moments above.
inline constexpr NotificationName<RunOutcome> kInstallRunOutcome{"installRunOutcome"};

}  // namespace zelvo

#endif  // ZELVO_INSTALL_RUN_OUTCOME_H_
