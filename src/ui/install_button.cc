// The install button of the installer view: its four forms, the actions they
// carry, and the polling of a run's status file.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "install/job_notifications.h"
#include "install/status_file.h"
#include "install/terminal_launcher.h"
#include "platform/error_log.h"
#include "ui/installer_view.h"
#include "ui/theme.h"
#include "view/view.h"

namespace zelvo {

using view::Color;
using view::Design;
using view::FlexibleFrame;
using view::kInfinity;
using view::Node;
using view::VAlign;
using view::Weight;

namespace {

// How often a running install's status file is looked for.
constexpr double kPollIntervalSeconds = 0.6;

// The box both forms share, so that swapping one for the other moves nothing:
// the full width offered, exactly 52 pt high.
Node ButtonBox(const Node& row) {
  return row.Frame(FlexibleFrame{.max_width = kInfinity}).Frame(std::nullopt, 52);
}

view::LinearGradient BrandFill() {
  return {{Theme::kBrandPressed, Theme::Tint(Theme::kBrandPressed, 0.85)},
          view::UnitPoint::Top(),
          view::UnitPoint::Bottom()};
}

view::LinearGradient FailedFill() {
  return {{Theme::kZelvoSurfaceLt, Theme::kZelvoSurface},
          view::UnitPoint::Top(),
          view::UnitPoint::Bottom()};
}

}  // namespace

Node InstallerView::ActionButton(const std::string& icon, const std::string& title,
                                 const view::Fill& fill, std::function<void()> action) {
  const Node row = view::HStack(VAlign::kCenter, 10,
                                {
                                    view::SymbolImage(icon, 15, Weight::kSemibold),
                                    view::Text(title).Font(15, Weight::kSemibold, Design::kRounded),
                                })
                       .Foreground(Color::White());
  const Node label =
      ButtonBox(row)
          .Background(view::RoundedRectangle(12).Fill(fill))
          .Overlay(view::RoundedRectangle(12).Stroke(Theme::Tint(Color::White(), 0.06), 1))
          .Shadow(Theme::Tint(Color::Black(), 0.35), 10, 0, 4);
  return view::Button(label, std::move(action))
      .FocusRingStyle(Theme::FocusRing(view::ShapeKind::kRoundedRectangle, 15, 3));
}

Node InstallerView::InstallingButton(const L10n& l) {
  const Node row =
      view::HStack(
          VAlign::kCenter, 10,
          {
              view::Spinner(Theme::kZelvoText2),
              view::Text(l.ButtonInstalling()).Font(15, Weight::kSemibold, Design::kRounded),
          })
          .Foreground(Theme::kZelvoText2);
  // Not a button: no action, no shortcut; a click on it does nothing. Screen
  // readers read it as the install button, busy.
  return ButtonBox(row)
      .Background(view::RoundedRectangle(12).Fill(Theme::Tint(Color::White(), 0.05)))
      .Overlay(view::RoundedRectangle(12).Stroke(Theme::Tint(Color::White(), 0.08), 1))
      .Accessibility({.busy = true});
}

Node InstallerView::InstallButton(const L10n& l) {
  switch (install_state_.kind()) {
    case InstallState::Kind::kIdle:
      return ActionButton("arrow.down.circle.fill", l.ButtonInstallApp(), BrandFill(),
                          [this] { TriggerInstall(); })
          .DefaultActionShortcut()
          .Tag(kTagInstallButton);
    case InstallState::Kind::kInstalling:
      return InstallingButton(l).Tag(kTagInstallButton);
    case InstallState::Kind::kSucceeded:
      return ActionButton("checkmark.circle.fill", l.ButtonSucceeded(), BrandFill(),
                          [this] { Quit(); })
          .DefaultActionShortcut()
          .Tag(kTagInstallButton);
    case InstallState::Kind::kFailed:
      // No default-action shortcut: Return must not start another run by itself.
      return ActionButton("arrow.clockwise", l.ButtonFailed(install_state_.exit_code()),
                          FailedFill(), [this] { Retry(); })
          .Tag(kTagInstallButton);
  }
  return view::EmptyView();
}

void InstallerView::TriggerInstall() {
  // Nothing starts while an uninstall runs: it would delete what the run makes.
  if (!install_state_.is_idle() || uninstalling_) return;
  // On failure the launch has shown its own alert; nothing else changes.
  WeakAnchor<InstallerView>::Ref weak = anchor_.Weak();
  std::optional<TerminalLauncher::Handle> handle =
      TerminalLauncher::Launch(L10n(language_), desktop_, [weak](const TerminalReport& report) {
        if (InstallerView* self = weak.Get()) self->OnTerminalReport(report);
      });
  if (!handle) {
    desktop_.notifications().Post(kInstallRunOutcome, {RunOutcome::kNotStarted, ""});
    return;
  }
  // The ID first, so that a success can always close this run's window.
  current_install_id_ = handle->install_id;
  const StatusFile status_file = handle->status_file;
  current_status_file_ = status_file;
  run_end_ = {};
  run_leftovers_ = handle->leftovers;
  Animate(view::Animation::EaseInOut(0.25),
          [&] { install_state_ = InstallState::Installing(status_file.path); });
  StartPolling(status_file);
  desktop_.notifications().Post(kInstallRunOutcome, {RunOutcome::kStarted, handle->install_id});
}

void InstallerView::Quit() {
  if (current_install_id_) {
    TerminalLauncher::CloseWindow(*current_install_id_, desktop_);
  }
  desktop_.application().Terminate();
}

void InstallerView::Retry() {
  // Only back to the install form: the old ID, files and terminal window stay.
  Animate(view::Animation::Default(), [&] { install_state_ = InstallState::Idle(); });
}

void InstallerView::StartPolling(const StatusFile& status_file) {
  if (poll_timer_) poll_timer_->Invalidate();
  WeakAnchor<InstallerView>::Ref weak = anchor_.Weak();
  FileSystem* file_system = &desktop_.file_system();
  Dispatch* dispatch = &desktop_.dispatch();
  poll_timer_ = desktop_.run_loop().ScheduleTimer(
      kPollIntervalSeconds, /*repeats=*/true,
      [weak, status_file, file_system, dispatch](Timer& timer) {
        const StatusCheck check = CheckStatusFile(*file_system, status_file);
        if (check.outcome == StatusCheck::kNoResultYet) return;
        // One finding per run: no later tick of this timer runs.
        timer.Invalidate();
        const int64_t code = check.exit_code;
        dispatch->MainAsync([weak, code] {
          if (InstallerView* self = weak.Get()) self->OnStatusFound(code);
        });
      });
}

void InstallerView::OnStatusFound(int64_t exit_code) {
  if (!install_state_.is_installing()) return;
  run_end_.status_file_code = exit_code;
  DecideRun();
}

void InstallerView::OnTerminalReport(const TerminalReport& report) {
  // Only the run in progress counts: an older run's window closed later
  // changes nothing.
  if (!install_state_.is_installing() || report.install_id != current_install_id_ ||
      !current_status_file_) {
    return;
  }
  FileSystem& fs = desktop_.file_system();
  // A tick that stopped the poll has read and removed the file, and its
  // finding is queued: the decision waits for it.
  const bool tick_queued = poll_timer_ && !poll_timer_->IsValid() && !run_end_.status_file_code;
  switch (report.kind) {
    case TerminalReport::Kind::kStarted:
      run_end_.reports_end = true;
      return;
    case TerminalReport::Kind::kScriptEnded:
    case TerminalReport::Kind::kGone: {
      if (report.kind == TerminalReport::Kind::kGone) {
        TerminalLauncher::RemoveScript(fs, desktop_.temp_directory(), report.install_id);
        run_end_.gone = true;
      } else {
        run_end_.shell_code = report.exit_status;
      }
      if (tick_queued) return;
      if (poll_timer_) poll_timer_->Invalidate();
      if (!run_end_.status_file_code) {
        const StatusCheck check = CheckStatusFile(fs, *current_status_file_);
        if (check.outcome == StatusCheck::kFinished) {
          run_end_.status_file_code = check.exit_code;
        } else {
          // No result: our file goes. Without the shell's status either (it
          // went without saying: closed, killed), the run counts as failed.
          const int64_t none = CheckStatusFileAfterRunEnded(fs, *current_status_file_).exit_code;
          if (!run_end_.shell_code) run_end_.status_file_code = none;
        }
      }
      DecideRun();
      return;
    }
    case TerminalReport::Kind::kNotStarted: {
      if (poll_timer_) poll_timer_->Invalidate();
      // Nothing ran: the launch's status file (found by its identity) goes, and the script.
      CheckStatusFileAfterRunEnded(fs, *current_status_file_);
      TerminalLauncher::RemoveScript(fs, desktop_.temp_directory(), report.install_id);
      run_leftovers_.reset();
      Animate(view::Animation::Default(), [&] { install_state_ = InstallState::Idle(); });
      desktop_.notifications().Post(kInstallRunOutcome,
                                    {RunOutcome::kNotStarted, report.install_id});
      TerminalLauncher::ShowLaunchFailure(L10n(language_), desktop_, report.reason);
      return;
    }
  }
}

void InstallerView::DecideRun() {
  if (run_end_.shell_code) {
    // The shell's own exit status: a result the script could not write (a
    // full /tmp), or one something else wrote into its file, does not stand
    // against it.
    const int shell = *run_end_.shell_code;
    if (run_end_.status_file_code && *run_end_.status_file_code != shell) {
      LogError(current_install_id_.value_or("") + ": the status file says " +
               std::to_string(*run_end_.status_file_code) + ", the shell's exit status is " +
               std::to_string(shell) + "; the shell's counts");
    }
    FinishRun(shell);
    return;
  }
  if (!run_end_.status_file_code) return;
  // The terminal will still say how the script ended: that decides.
  if (run_end_.reports_end && !run_end_.gone) return;
  FinishRun(*run_end_.status_file_code);
}

void InstallerView::FinishRun(int64_t exit_code) {
  if (!install_state_.is_installing()) return;
  if (poll_timer_) poll_timer_->Invalidate();
  // The status file is read and gone; the script removes itself.
  run_leftovers_.reset();
  Animate(view::Animation::EaseInOut(0.3), [&] {
    install_state_ = exit_code == 0 ? InstallState::Succeeded() : InstallState::Failed(exit_code);
  });
  desktop_.notifications().Post(kInstallRunOutcome,
                                {exit_code == 0 ? RunOutcome::kSucceeded : RunOutcome::kFailed,
                                 current_install_id_.value_or("")});
  // Bring the window in front of the terminal so the user can press quit.
  if (exit_code == 0) desktop_.application().ActivateIgnoringOtherApps(true);
}

}  // namespace zelvo
