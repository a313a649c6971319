#ifndef ZELVO_UNINSTALL_UNINSTALL_COMMAND_H_
#define ZELVO_UNINSTALL_UNINSTALL_COMMAND_H_

#include <memory>
#include <string>

#include "install/job_notifications.h"
#include "l10n/installer_language.h"
#include "l10n/l10n.h"
#include "platform/alert.h"
#include "platform/desktop.h"
#include "platform/notification_center.h"
#include "platform/weak_anchor.h"

namespace zelvo {

// The menu's uninstall command: asks the user to confirm, runs the Uninstaller
// (as the desktop file system's effective user) on a global queue of class
// user-initiated, shows the outcome and ends the application. A confirmed run always ends the
// application, whatever its outcome.
//
// Owned by the application delegate, which holds the command's state, the
// "uninstalling" flag and the run it follows, through it. The background job holds the
// command through its WeakAnchor: when the result comes back after the command
// is gone, the flag is left alone, and the result alert and the termination
// happen all the same. The job touches no user-interface object.
//
// Main thread only (Handle, the alerts, every read and write of the flag).
// `desktop` outlives the command and every job it queued.

class UninstallCommand {
 public:
  explicit UninstallCommand(Desktop& desktop);
  UninstallCommand(const UninstallCommand&) = delete;
  UninstallCommand& operator=(const UninstallCommand&) = delete;

  // The command, in `language` (read once here: both alerts of this run use it,
  // even if the user switches the language before the result arrives).
  // While an uninstall is under way it returns at once, showing nothing. While
  // an install run is under way (kInstallRunOutcome) it only shows
  // DuringRunAlert, naming the run, and returns: the run would make again what
  // the uninstall deletes. Otherwise it shows the confirmation; any answer but
  // the first button returns with nothing changed, and so does a run that
  // started while the confirmation was up (DuringRunAlert then). On
  // confirmation it sets the flag, posts kUninstallStarted and queues the job,
  // and returns; the result alert and the termination come later, from the
  // main queue.
  void Handle(InstallerLanguage language);

  // True from the user's confirmation until the result reaches the main queue.
  bool is_uninstalling() const { return is_uninstalling_; }

  // The alerts, as values, for tests and for the job.
  static Alert ConfirmationAlert(const L10n& l);
  static Alert ResultAlert(const L10n& l, bool all_ok);
  static Alert DuringRunAlert(const L10n& l, const std::string& install_run);

 private:
  // On the main queue, with the uninstaller's outcome; `command` may be gone.
  static void Finish(Desktop& desktop, const WeakAnchor<UninstallCommand>::Ref& command,
                     InstallerLanguage language, bool all_ok);

  // Shows DuringRunAlert when a run is under way; true if it did.
  bool RefusedForRun(const L10n& l);

  Desktop& desktop_;
  bool is_uninstalling_ = false;
  // The install ID of the run under way, as the installer view last told it;
  // empty when none is.
  std::string install_run_;
  // The job holds the command through this. Last, so it is cut first.
  WeakAnchor<UninstallCommand> anchor_{this};
};

}  // namespace zelvo

#endif  // ZELVO_UNINSTALL_UNINSTALL_COMMAND_H_
