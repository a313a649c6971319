#include "platform/mac/mac_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/status_or.h"

extern char** environ;

namespace zelvo {
namespace {

// The errno-style result of the spawn steps below.
int Spawn(const std::vector<std::string>& argv, pid_t* pid) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (const int err = posix_spawn_file_actions_init(&actions)) return err;
  posix_spawnattr_t attr;
  if (const int err = posix_spawnattr_init(&attr)) {
    posix_spawn_file_actions_destroy(&actions);
    return err;
  }
  sigset_t none;
  sigemptyset(&none);
  int err = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (err == 0) {
    err = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (err == 0) err = posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  if (err == 0) err = posix_spawnattr_setsigmask(&attr, &none);
  if (err == 0) err = posix_spawnattr_setpgroup(&attr, 0);
  if (err == 0) {
    err = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  }
  // Both macOS and glibc report a program that cannot be run (missing, not
  // executable) as posix_spawn's own result.
  if (err == 0) err = posix_spawn(pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return err;
}

// Starts argv[0] (a path) with its standard streams on /dev/null, in a
// process group of its own, with nothing blocked: its process ID, or why not
// (the error names argv[0]).
StatusOr<pid_t> Start(const std::vector<std::string>& argv) {
  pid_t pid = -1;
  if (const int err = Spawn(argv, &pid)) return Status::FromErrno(argv[0], err);
  return pid;
}

void Reap(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

MacTerminal::MacTerminal(Options options) : options_(std::move(options)) {}

Status MacTerminal::Open(const TerminalRun& run, TerminalListener /*listener*/) {
  const StatusOr<pid_t> started = Start({options_.open_tool, run.script_path});
  if (!started.ok()) return started.status();
  // `open` ends as soon as Terminal has the file; reaped aside, not waited for.
  try {
    std::thread(Reap, *started).detach();
  } catch (const std::system_error&) {
    // No thread to spare: it stays a zombie until the installer ends.
  }
  return Status::Ok();
}

void MacTerminal::Close(const TerminalRun& run) {
  if (!options_.window_closing_script) return;
  const StatusOr<pid_t> started =
      Start({options_.osascript_tool, "-e", options_.window_closing_script(run.install_id)});
  if (!started.ok()) return;  // every failure of Close is silent
  const pid_t pid = *started;
  using Clock = std::chrono::steady_clock;
  const auto timeout = options_.close_timeout_seconds > 0 ? options_.close_timeout_seconds : 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(timeout));
  for (;;) {
    const pid_t done = waitpid(pid, nullptr, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return;
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Still asking Terminal: the quit goes on without it. Its group is its own.
  kill(-pid, SIGKILL);
  Reap(pid);
}

}  // namespace zelvo
