#ifndef ZELVO_INSTALL_JOB_NOTIFICATIONS_H_
#define ZELVO_INSTALL_JOB_NOTIFICATIONS_H_

#include <string>

#include "platform/notification_center.h"

namespace zelvo {

// The installer's two jobs, an install run and the uninstall, never overlap: an
// uninstall would delete what the run is making, and a run would make again
// what the uninstall has just deleted. Each side tells the other through these
// in-process notifications (delivered synchronously on the main thread).

// Posted by the installer view whenever the run under way changes: the install
// ID of the run now under way (installing), or empty once none is.
inline constexpr NotificationName<std::string> kInstallRunChanged{"installRunChanged"};

// Posted by the uninstall command once the user has confirmed an uninstall.
// Nothing follows it but the result alert and the end of the application.
// The payload says nothing more.
inline constexpr NotificationName<bool> kUninstallStarted{"uninstallStarted"};

}  // namespace zelvo

#endif  // ZELVO_INSTALL_JOB_NOTIFICATIONS_H_
