// The install button of the installer view: its four forms, the actions they
// carry, and the polling of a run's status file.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "install/run_outcome.h"
#include "install/status_file.h"
#include "install/terminal_launcher.h"
#include "platform/view/view.h"
#include "ui/installer_view.h"
#include "ui/theme.h"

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
  if (!install_state_.is_idle()) return;
  // On failure the launch has shown its own alert; nothing else changes.
  WeakAnchor<InstallerView>::Ref weak = anchor_.Weak();
  std::optional<TerminalLauncher::Handle> handle =
      TerminalLauncher::Launch(L10n(language_), desktop_, [weak](const TerminalReport& report) {
        if (InstallerView* self = weak.Get()) self->OnTerminalReport(report);
      });
  if (!handle) {
    desktop_.notifications().Post(kInstallRunOutcome, RunOutcome::kNotStarted);
    return;
  }
  // The ID first, so that a success can always close this run's window.
  current_install_id_ = handle->install_id;
  const StatusFile status_file = handle->status_file;
  current_status_file_ = status_file;
  Animate(view::Animation::EaseInOut(0.25),
          [&] { install_state_ = InstallState::Installing(status_file.path); });
  StartPolling(status_file);
  desktop_.notifications().Post(kInstallRunOutcome, RunOutcome::kStarted);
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
          if (InstallerView* self = weak.Get()) self->FinishRun(code);
        });
      });
}

void InstallerView::OnTerminalReport(const TerminalReport& report) {
  // Only the run in progress counts: an older run's window closed later
  // changes nothing.
  if (!install_state_.is_installing() || report.install_id != current_install_id_ ||
      !current_status_file_) {
    return;
  }
  FileSystem& fs = desktop_.file_system();
  switch (report.kind) {
    case TerminalReport::Kind::kStarted:
      return;
    case TerminalReport::Kind::kScriptEnded:
    case TerminalReport::Kind::kGone: {
      if (report.kind == TerminalReport::Kind::kGone) {
        TerminalLauncher::RemoveScript(fs, desktop_.temp_directory(), report.install_id);
      }
      // A tick that stopped the poll has read and removed the file, and its
      // outcome is queued: that decides.
      if (poll_timer_ && !poll_timer_->IsValid()) return;
      // The same decision as a poll tick, taken now; a run that ended without
      // writing a result (closed, killed, a full /tmp) counts as failed.
      FinishRun(CheckStatusFileAfterRunEnded(fs, *current_status_file_).exit_code);
      return;
    }
    case TerminalReport::Kind::kNotStarted: {
      if (poll_timer_) poll_timer_->Invalidate();
      // Nothing ran: the launch's status file (found by its identity) goes, and the script.
      CheckStatusFileAfterRunEnded(fs, *current_status_file_);
      TerminalLauncher::RemoveScript(fs, desktop_.temp_directory(), report.install_id);
      Animate(view::Animation::Default(), [&] { install_state_ = InstallState::Idle(); });
      desktop_.notifications().Post(kInstallRunOutcome, RunOutcome::kNotStarted);
      TerminalLauncher::ShowLaunchFailure(L10n(language_), desktop_, Status::Error(report.reason));
      return;
    }
  }
}

void InstallerView::FinishRun(int64_t exit_code) {
  // A poll tick and the terminal's report may both find the result.
  if (!install_state_.is_installing()) return;
  if (poll_timer_) poll_timer_->Invalidate();
  Animate(view::Animation::EaseInOut(0.3), [&] {
    install_state_ = exit_code == 0 ? InstallState::Succeeded() : InstallState::Failed(exit_code);
  });
  desktop_.notifications().Post(kInstallRunOutcome,
                                exit_code == 0 ? RunOutcome::kSucceeded : RunOutcome::kFailed);
  // Bring the window in front of the terminal so the user can press quit.
  if (exit_code == 0) desktop_.application().ActivateIgnoringOtherApps(true);
}

}  // namespace zelvo
