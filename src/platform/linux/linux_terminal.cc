#include "platform/linux/linux_terminal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/linux/detached_process.h"
#include "platform/linux/terminal_table.h"

namespace zelvo {
namespace {

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string Variable(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// $XDG_RUNTIME_DIR is used only if it is what it promises: the user's own
// directory that nobody else may enter.
bool IsPrivateDirectory(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

struct LinuxTerminal::Run {
  // Which opening of this install ID it is: a report queued for an earlier run
  // of the same ID (two presses in one second) must not reach this one.
  std::uint64_t serial = 0;
  std::unique_ptr<RunChannel> channel;
  std::shared_ptr<Timer> start_timer;
  TerminalListener listener;
  bool started = false;
  bool finished = false;  // kGone or kNotStarted reported
};

LinuxTerminal::Options LinuxTerminal::FromEnvironment() {
  Options options;
  options.terminal_variable = Variable("TERMINAL");
  options.path_variable = Variable("PATH");
  options.runtime_directory = Variable("XDG_RUNTIME_DIR");
  return options;
}

LinuxTerminal::LinuxTerminal(RunLoop& run_loop, Dispatch& dispatch, Options options)
    : run_loop_(run_loop), dispatch_(dispatch), options_(std::move(options)) {
  if (!options_.start) options_.start = StartDetachedProcess;
  if (!options_.resolve) options_.resolve = RealPath;
  if (!options_.is_executable) options_.is_executable = IsExecutableFile;
}

LinuxTerminal::~LinuxTerminal() {
  for (auto& [id, run] : runs_) {
    if (run->start_timer) run->start_timer->Invalidate();
  }
  // Each channel's destructor stops its thread; the wrappers see the
  // installer gone and keep their windows.
  runs_.clear();
}

Status LinuxTerminal::Open(const TerminalRun& terminal_run, TerminalListener listener) {
  const std::string& install_id = terminal_run.install_id;
  const std::string& script_path = terminal_run.script_path;
  const auto choice = TerminalTable::Choose(options_.terminal_variable, options_.path_variable,
                                            options_.is_executable, options_.resolve);
  if (!choice) {
    return Status::Failure(StatusCode::kNoTerminal);
  }
  // The runtime directory when it is the user's private one and a channel can
  // be made there (not full, not read-only); else the temporary directory,
  // where the channel's own directory is as private.
  const bool private_runtime = IsPrivateDirectory(options_.runtime_directory);
  StatusOr<std::unique_ptr<RunChannel>> made =
      RunChannel::Create(private_runtime ? options_.runtime_directory : options_.temp_directory);
  if (!made.ok() && private_runtime) made = RunChannel::Create(options_.temp_directory);
  if (!made.ok()) return made.status();
  std::unique_ptr<RunChannel> channel = std::move(*made);
  const std::vector<std::string> command = TerminalTable::CommandLine(
      *choice, install_id,
      channel->WrapperCommand(script_path, terminal_run.status_path, terminal_run.lines));

  // A run of the same ID (two presses in one second) replaces the older one.
  runs_.erase(install_id);
  auto run = std::make_unique<Run>();
  run->listener = std::move(listener);
  WeakAnchor<LinuxTerminal>::Ref weak = anchor_.Weak();
  Dispatch* dispatch = &dispatch_;
  const std::uint64_t serial = ++last_serial_;
  run->serial = serial;
  channel->Watch([weak, dispatch, install_id, serial](RunEvent event, int exit_status) {
    TerminalReport report{install_id, TerminalReport::Kind::kGone, exit_status, {}};
    if (event == RunEvent::kStarted) report.kind = TerminalReport::Kind::kStarted;
    if (event == RunEvent::kEnded) report.kind = TerminalReport::Kind::kScriptEnded;
    dispatch->MainAsync([weak, serial, report] {
      if (LinuxTerminal* self = weak.Get()) self->Report(serial, report);
    });
  });
  run->channel = std::move(channel);

  if (Status started = options_.start(command); !started.ok()) return started;

  const std::string program = choice->program;
  run->start_timer = run_loop_.ScheduleTimer(
      options_.start_timeout_seconds, /*repeats=*/false,
      [weak, install_id, program, serial](Timer&) {
        if (LinuxTerminal* self = weak.Get()) {
          self->Report(serial, {install_id, TerminalReport::Kind::kNotStarted, 0,
                                Status::Failure(StatusCode::kTerminalDidNotStartRun, program)});
        }
      });
  runs_[install_id] = std::move(run);
  return Status::Ok();
}

void LinuxTerminal::Close(const TerminalRun& terminal_run) {
  auto it = runs_.find(terminal_run.install_id);
  if (it == runs_.end() || it->second->finished) return;
  it->second->channel->RequestClose();
}

void LinuxTerminal::Report(std::uint64_t serial, TerminalReport report) {
  auto it = runs_.find(report.install_id);
  if (it == runs_.end() || it->second->serial != serial) return;
  Run& run = *it->second;
  if (run.finished) return;
  switch (report.kind) {
    case TerminalReport::Kind::kStarted:
      run.started = true;
      if (run.start_timer) run.start_timer->Invalidate();
      break;
    case TerminalReport::Kind::kScriptEnded:
      break;
    case TerminalReport::Kind::kGone:
    case TerminalReport::Kind::kNotStarted:
      if (report.kind == TerminalReport::Kind::kNotStarted && run.started) return;
      if (report.kind == TerminalReport::Kind::kGone && !run.started) {
        // Gone before it ever started: the terminal ran something, but not our
        // wrapper to its first line.
        report.kind = TerminalReport::Kind::kNotStarted;
        report.reason = Status::Failure(StatusCode::kTerminalEndedBeforeRun);
      }
      run.finished = true;
      if (run.start_timer) run.start_timer->Invalidate();
      break;
  }
  // The listener may start or close runs; it gets a copy of itself to call.
  TerminalListener listener = run.listener;
  if (run.finished) {
    // The channel's thread is the one that queued this report, and it has
    // already ended; the directory goes now.
    runs_.erase(it);
  }
  listener(report);
}

}  // namespace zelvo
