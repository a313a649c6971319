#ifndef ZELVO_INSTALL_INSTALL_RUN_H_
#define ZELVO_INSTALL_INSTALL_RUN_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "install/install_state.h"
#include "install/status_file.h"
#include "install/terminal_launcher.h"
#include "l10n/l10n.h"
#include "platform/run_loop.h"
#include "platform/status.h"
#include "platform/terminal.h"
#include "platform/weak_anchor.h"

namespace zelvo {

class Desktop;

// The window's install run, from the press of the install button to its
// result: the launch, the 0.6 s poll of the status file, what the terminal
// reports, the run no terminal took up, and the verdict. It owns the state of
// the run and tells its owner (the installer view) every change through one
// listener; the owner shows the state and, when the change carries a failure,
// the launch failure alert (TerminalLauncher::FailureAlert).
//
// The result's one route. Where the terminal says it runs the run (kStarted:
// Linux), from then on its report decides and the poll stops: kScriptEnded
// carries the shell's own exit status, which is the result; a shell gone
// without it (kGone: killed, its window closed) leaves what the script wrote
// into the status file before it went, else 129 (CheckStatusFileAfterRunEnded).
// Where the terminal never says so (macOS), the poll alone decides: the tick
// that finds the status file's line ends the run. Either way the status file
// is read through its identity and removed once, and the script removes
// itself (or is removed when its shell is gone).
//
// It also posts kInstallRunOutcome (install/job_notifications.h) at each of
// the moments that notification names, and logs a failure to start in one
// English line (LogError).
//
// State, kept across runs:
//   state                 idle, installing, succeeded or failed (InstallState)
//   poll_timer            the 0.6 s timer of the latest run; never cleared, only stopped
//   current_install_id    the latest successful launch's ID; never cleared
//
// Main thread only. The desktop must outlive the run. The listener is called
// synchronously from Start and Reset and from the work the run gets from the
// run loop (timer ticks, queued findings, terminal reports). Its timer and that
// work hold the run through its WeakAnchor: once the run is destroyed they do
// nothing, and the destructor stops the poll timer.
class InstallRun {
 public:
  struct Change {
    InstallState state;
    // A failed launch, or a run no terminal took up: why, for the alert the
    // owner shows once the state is shown.
    std::optional<Status> launch_failure;
  };
  using Listener = std::function<void(const Change&)>;

  InstallRun(Desktop& desktop, Listener listener);
  ~InstallRun();
  InstallRun(const InstallRun&) = delete;
  InstallRun& operator=(const InstallRun&) = delete;

  const InstallState& state() const { return state_; }

  // The press of the install button. Only in the state idle; otherwise it does
  // nothing. Launches a run in the language of `l` (TerminalLauncher::Launch):
  // on success the state becomes installing and the poll starts; on failure the
  // state stays idle and the change carries the failure.
  void Start(const L10n& l);

  // Back to idle from succeeded or failed, and nothing else: the latest run's
  // ID stays, and its files and terminal window with it.
  void Reset();

  // Asks the terminal to close the window of the latest run launched, if there
  // is one (TerminalLauncher::CloseWindow). Synchronous; silent on failure.
  void CloseLatestWindow();

 private:
  // What is known of the current run's end.
  struct RunEnd {
    bool terminal_decides = false;            // the terminal said the run started
    bool gone = false;                        // the terminal said the run's shell is gone
    bool finding_queued = false;              // a tick's finding waits in the main queue
    std::optional<int64_t> status_file_code;  // read (and removed) by a tick
  };

  void StartPolling(const StatusFile& status_file);
  // The result a poll tick read from the status file, run from the main queue.
  void OnStatusFound(int64_t exit_code);
  void OnTerminalReport(const TerminalReport& report);
  void NotStarted(const TerminalReport& report);
  void FinishRun(int64_t exit_code);
  void StopPolling();
  void Publish(InstallState state, std::optional<Status> launch_failure = std::nullopt);

  Desktop& desktop_;
  Listener listener_;
  InstallState state_;
  std::shared_ptr<Timer> poll_timer_;
  std::optional<std::string> current_install_id_;
  std::optional<StatusFile> current_status_file_;  // of current_install_id_
  RunEnd run_end_;
  // The current run's files, removed should the process end before the run.
  std::shared_ptr<TerminalLauncher::Leftovers> run_leftovers_;
  // The poll timer and the work it queues hold the run through this. Last, so
  // it is cut first.
  WeakAnchor<InstallRun> anchor_{this};
};

}  // namespace zelvo

#endif  // ZELVO_INSTALL_INSTALL_RUN_H_
