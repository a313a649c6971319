#include "install/install_run.h"

#include <utility>

#include "install/job_notifications.h"
#include "platform/desktop.h"
#include "platform/error_log.h"

namespace zelvo {
namespace {

// How often a running install's status file is looked for.
constexpr double kPollIntervalSeconds = 0.6;

// For support, in one language whatever the window's.
void LogLaunchFailure(const Status& error) {
  const L10n en(InstallerLanguage::kEn);
  LogError(en.TerminalFailTitle() + ": " + en.Reason(error));
}

}  // namespace

InstallRun::InstallRun(Desktop& desktop, Listener listener)
    : desktop_(desktop), listener_(std::move(listener)) {}

InstallRun::~InstallRun() {
  // The run loop keeps a scheduled timer alive; stop it so that no tick
  // outlives the run (its block holds the run only weakly, but need not run).
  StopPolling();
}

void InstallRun::Start(const L10n& l) {
  if (!state_.is_idle()) return;
  StatusOr<TerminalLauncher::Handle> launched =
      TerminalLauncher::Launch(l, desktop_, [weak = anchor_.Weak()](const TerminalReport& report) {
        if (InstallRun* self = weak.Get()) self->OnTerminalReport(report);
      });
  if (!launched.ok()) {
    LogLaunchFailure(launched.status());
    desktop_.notifications().Post(kInstallRunOutcome, {RunOutcome::kNotStarted, ""});
    Publish(state_, launched.status());
    return;
  }
  const TerminalLauncher::Handle& handle = *launched;
  // The ID first, so that a success can always close this run's window.
  current_install_id_ = handle.install_id;
  current_status_file_ = handle.status_file;
  run_end_ = {};
  run_leftovers_ = handle.leftovers;
  Publish(InstallState::Installing(handle.status_file.path));
  StartPolling(handle.status_file);
  desktop_.notifications().Post(kInstallRunOutcome, {RunOutcome::kStarted, handle.install_id});
}

void InstallRun::Reset() {
  if (state_.is_idle() || state_.is_installing()) return;
  Publish(InstallState::Idle());
}

void InstallRun::CloseLatestWindow() {
  if (current_install_id_) TerminalLauncher::CloseWindow(*current_install_id_, desktop_);
}

void InstallRun::StartPolling(const StatusFile& status_file) {
  StopPolling();
  FileSystem* file_system = &desktop_.file_system();
  Dispatch* dispatch = &desktop_.dispatch();
  poll_timer_ = desktop_.run_loop().ScheduleTimer(
      kPollIntervalSeconds, /*repeats=*/true,
      [weak = anchor_.Weak(), status_file, file_system, dispatch](Timer& timer) {
        const StatusCheck check = CheckStatusFile(*file_system, status_file);
        if (check.outcome == StatusCheck::kNoResultYet) return;
        // One finding per run: no later tick of this timer runs.
        timer.Invalidate();
        if (InstallRun* self = weak.Get()) self->run_end_.finding_queued = true;
        const int64_t code = check.exit_code;
        dispatch->MainAsync([weak, code] {
          if (InstallRun* self = weak.Get()) self->OnStatusFound(code);
        });
      });
}

void InstallRun::StopPolling() {
  if (poll_timer_) poll_timer_->Invalidate();
}

void InstallRun::OnStatusFound(int64_t exit_code) {
  if (!state_.is_installing()) return;
  run_end_.finding_queued = false;
  run_end_.status_file_code = exit_code;
  // The terminal's report decides, unless it has already said the shell went.
  if (run_end_.terminal_decides && !run_end_.gone) return;
  FinishRun(exit_code);
}

void InstallRun::OnTerminalReport(const TerminalReport& report) {
  // Only the run in progress counts: an older run's window closed later
  // changes nothing.
  if (!state_.is_installing() || report.install_id != current_install_id_ ||
      !current_status_file_) {
    return;
  }
  FileSystem& fs = desktop_.file_system();
  switch (report.kind) {
    case TerminalReport::Kind::kStarted:
      // From here on the terminal's report is the route of the result.
      run_end_.terminal_decides = true;
      StopPolling();
      return;
    case TerminalReport::Kind::kScriptEnded:
      // The shell's own exit status: a result the script could not write (a
      // full /tmp) does not stand against it. Our status file goes, unread.
      RemoveStatusFile(fs, *current_status_file_);
      FinishRun(report.exit_status);
      return;
    case TerminalReport::Kind::kGone: {
      TerminalLauncher::RemoveScript(fs, desktop_.temp_directory(), report.install_id);
      run_end_.gone = true;
      // A tick read and removed the file just before: its finding, queued,
      // decides when it runs.
      if (run_end_.finding_queued) return;
      // The shell went without saying (closed, killed): what the script wrote
      // before it went, else no result.
      const int64_t code = run_end_.status_file_code
                               ? *run_end_.status_file_code
                               : CheckStatusFileAfterRunEnded(fs, *current_status_file_).exit_code;
      FinishRun(code);
      return;
    }
    case TerminalReport::Kind::kNotStarted:
      NotStarted(report);
      return;
  }
}

void InstallRun::NotStarted(const TerminalReport& report) {
  StopPolling();
  // Nothing ran: the launch's status file (found by its identity) goes, and the script.
  FileSystem& fs = desktop_.file_system();
  RemoveStatusFile(fs, *current_status_file_);
  TerminalLauncher::RemoveScript(fs, desktop_.temp_directory(), report.install_id);
  run_leftovers_.reset();
  LogLaunchFailure(report.reason);
  desktop_.notifications().Post(kInstallRunOutcome, {RunOutcome::kNotStarted, report.install_id});
  Publish(InstallState::Idle(), report.reason);
}

void InstallRun::FinishRun(int64_t exit_code) {
  if (!state_.is_installing()) return;
  StopPolling();
  // The status file is read and gone; the script removes itself.
  run_leftovers_.reset();
  Publish(exit_code == 0 ? InstallState::Succeeded() : InstallState::Failed(exit_code));
  desktop_.notifications().Post(kInstallRunOutcome,
                                {exit_code == 0 ? RunOutcome::kSucceeded : RunOutcome::kFailed,
                                 current_install_id_.value_or("")});
  // Bring the window in front of the terminal so the user can press quit.
  if (exit_code == 0) desktop_.application().ActivateIgnoringOtherApps(true);
}

void InstallRun::Publish(InstallState state, std::optional<Status> launch_failure) {
  state_ = std::move(state);
  if (listener_) listener_(Change{state_, std::move(launch_failure)});
}

}  // namespace zelvo
