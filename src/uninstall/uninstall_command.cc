#include "uninstall/uninstall_command.h"

#include <utility>

#include "uninstall/uninstaller.h"

namespace zelvo {

UninstallCommand::UninstallCommand(Desktop& desktop) : desktop_(desktop) {}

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
  if (is_uninstalling_) return;
  const L10n l(language);
  if (desktop_.alerts().RunModal(ConfirmationAlert(l)) != kAlertFirstButtonReturn) return;
  is_uninstalling_ = true;

  // The job holds the desktop, which outlives it; the command may not.
  Desktop* desktop = &desktop_;
  desktop_.dispatch().GlobalAsync(
      QosClass::kUserInitiated, [desktop, weak = anchor_.Weak(), language] {
        const Uninstaller::Report report =
            Uninstaller::Run(desktop->environment().HomeDirectory(), desktop->file_system());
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
