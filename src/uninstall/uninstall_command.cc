#include "uninstall/uninstall_command.h"

#include <utility>

#include "install/job_notifications.h"
#include "uninstall/uninstaller.h"

namespace zelvo {

UninstallCommand::UninstallCommand(Desktop& desktop) : desktop_(desktop) {
  desktop_.notifications().AddObserver(
      kInstallRunOutcome, [weak = anchor_.Weak()](const InstallRunUpdate& update) {
        if (UninstallCommand* self = weak.Get()) {
          // A run is under way from its start to its next update.
          self->install_run_ = update.outcome == RunOutcome::kStarted ? update.install_id : "";
        }
      });
}

Alert UninstallCommand::ConfirmationAlert(const L10n& l) {
  Alert alert;
  alert.SetMessageText(l.UninstallConfirmTitle());
  alert.SetInformativeText(l.UninstallConfirmMessage());
  alert.SetAlertStyle(AlertStyle::kWarning);
  alert.AddButtonWithTitle(l.UninstallButton());
  alert.AddCancelButtonWithTitle(l.ButtonCancel());
  return alert;
}

Alert UninstallCommand::ResultAlert(const L10n& l, bool all_ok) {
  Alert alert;
  if (all_ok) {
    alert.SetMessageText(l.UninstallDoneTitle());
    alert.SetInformativeText(l.UninstallDoneMessage());
    alert.SetAlertStyle(AlertStyle::kInformational);
  } else {
    alert.SetMessageText(l.UninstallFailedTitle());
    alert.SetInformativeText(l.UninstallFailedMessage());
    alert.SetAlertStyle(AlertStyle::kWarning);
  }
  alert.AddButtonWithTitle(l.ButtonQuit());
  return alert;
}

Alert UninstallCommand::DuringRunAlert(const L10n& l, const std::string& install_run) {
  Alert alert;
  alert.SetMessageText(l.UninstallDuringRunTitle());
  alert.SetInformativeText(l.UninstallDuringRunMessage(install_run));
  alert.SetAlertStyle(AlertStyle::kInformational);
  alert.AddButtonWithTitle(l.ButtonGotIt());
  return alert;
}

bool UninstallCommand::RefusedForRun(const L10n& l) {
  if (install_run_.empty()) return false;
  desktop_.alerts().RunModal(DuringRunAlert(l, install_run_));
  return true;
}

void UninstallCommand::Handle(InstallerLanguage language) {
  if (is_uninstalling_) return;
  const L10n l(language);
  if (RefusedForRun(l)) return;
  if (desktop_.alerts().RunModal(ConfirmationAlert(l)) != kAlertFirstButtonReturn) return;
  // A press that reached the window while the question was up may have
  // started a run meanwhile.
  if (RefusedForRun(l)) return;
  is_uninstalling_ = true;
  // From here on no install run may start.
  desktop_.notifications().Post(kUninstallStarted, true);

  // The job holds the desktop, which outlives it; the command may not.
  Desktop* desktop = &desktop_;
  desktop_.dispatch().GlobalAsync(
      QosClass::kUserInitiated, [desktop, weak = anchor_.Weak(), language] {
        FileSystem& fs = desktop->file_system();
        const Uninstaller::Report report =
            Uninstaller::Run(desktop->environment().HomeDirectory(), fs,
                             Uninstaller::kLaunchctlPath, fs.EffectiveUserId());
        const bool all_ok = report.all_ok;
        desktop->dispatch().MainAsync(
            [desktop, weak, language, all_ok] { Finish(*desktop, weak, language, all_ok); });
      });
}

void UninstallCommand::Finish(Desktop& desktop, const WeakAnchor<UninstallCommand>::Ref& command,
                              InstallerLanguage language, bool all_ok) {
  if (UninstallCommand* self = command.Get()) self->is_uninstalling_ = false;
  desktop.notifications().Post(kUninstallFinished, all_ok);
  // Whatever the answer, the application ends after the result.
  desktop.alerts().RunModal(ResultAlert(L10n(language), all_ok));
  desktop.application().Terminate();
}

}  // namespace zelvo
