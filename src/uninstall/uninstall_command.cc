#include "uninstall/uninstall_command.h"

#include <utility>

#include "uninstall/uninstaller.h"

namespace zelvo {

UninstallCommand::UninstallCommand(const Desktop& desktop) : desktop_(desktop) {}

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

void UninstallCommand::Handle(InstallerLanguage language) {
  if (state_->is_uninstalling) return;
  const L10n l(language);
  if (desktop_.alerts->RunModal(ConfirmationAlert(l)) != kAlertFirstButtonReturn) return;
  state_->is_uninstalling = true;

  // The job copies what it needs: the services outlive it, the command may not.
  const Desktop desktop = desktop_;
  std::weak_ptr<State> state = state_;
  desktop_.dispatch->GlobalAsync(QosClass::kUserInitiated, [desktop, state, language] {
    const Uninstaller::Report report =
        Uninstaller::Run(desktop.environment->HomeDirectory(), *desktop.file_system);
    const bool all_ok = report.all_ok;
    desktop.dispatch->MainAsync(
        [desktop, state, language, all_ok] { Finish(desktop, state, language, all_ok); });
  });
}

void UninstallCommand::Finish(const Desktop& desktop, const std::weak_ptr<State>& state,
                              InstallerLanguage language, bool all_ok) {
  if (std::shared_ptr<State> alive = state.lock()) alive->is_uninstalling = false;
  // Whatever the answer, the application ends after the result.
  desktop.alerts->RunModal(ResultAlert(L10n(language), all_ok));
  desktop.application->Terminate();
}

}  // namespace zelvo
