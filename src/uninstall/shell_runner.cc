#include "uninstall/shell_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace zelvo {
namespace {

using Clock = std::chrono::steady_clock;

// Longer than this counts as no timeout; it also keeps the deadline arithmetic
// far from overflow.
constexpr double kNoTimeoutSeconds = 1e9;

// Starts `path` with `args` in a new process group, output to /dev/null.
// Returns the child's pid, or -1 if it could not be started.
pid_t Spawn(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }

  // Output goes nowhere: a pipe read only after the exit would fill and stall
  // a chatty program until its deadline.
  bool ready =
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
      posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO) == 0;

  // A group of its own, so the watchdog's signals reach its children too; and
  // default signal handling with nothing blocked, whatever this thread or
  // process set, so that SIGTERM can do its work.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  ready = ready && posix_spawnattr_setpgroup(&attr, 0) == 0 &&
          posix_spawnattr_setsigmask(&attr, &none) == 0 &&
          posix_spawnattr_setsigdefault(&attr, &all) == 0 &&
          posix_spawnattr_setflags(
              &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;

  pid_t pid = -1;
  // glibc reports a failed exec (missing file, no permission) as posix_spawn's
  // own result and reaps the failed child itself.
  if (ready && posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ) != 0) {
    pid = -1;
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// What the waiting thread and the watchdog share for one run.
struct RunState {
  std::mutex mutex;
  std::condition_variable changed;
  bool exited = false;  // the child has exited (not yet reaped); no more signals
};

// Sleeps until the deadline unless the child exits first; then SIGTERM, and
// SIGKILL after the grace period. Signals are sent only under the mutex while
// the child is known not to have exited, and the child is reaped only after
// this returns, so its pid (and group id) cannot have been reused.
void Watch(RunState* state, pid_t pid, bool has_deadline, Clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(state->mutex);
  auto exited = [state] { return state->exited; };
  if (!has_deadline) {
    state->changed.wait(lock, exited);
    return;
  }
  if (state->changed.wait_until(lock, deadline, exited)) return;
  kill(-pid, SIGTERM);
  const auto grace = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(ShellRunner::kKillGraceSeconds));
  if (state->changed.wait_until(lock, deadline + grace, exited)) return;
  kill(-pid, SIGKILL);
}

// The fallback when no watchdog thread can be made: the same rules, by polling.
void PollUntilExit(pid_t pid, bool has_deadline, Clock::time_point deadline) {
  const auto grace = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(ShellRunner::kKillGraceSeconds));
  bool terminated = false;
  for (;;) {
    siginfo_t info;
    info.si_pid = 0;
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (info.si_pid != 0) return;
    const Clock::time_point now = Clock::now();
    if (has_deadline && now >= deadline + grace) {
      kill(-pid, SIGKILL);
    } else if (has_deadline && now >= deadline && !terminated) {
      kill(-pid, SIGTERM);
      terminated = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void ShellRunner::Run(const std::string& path, const std::vector<std::string>& args,
                      double timeout_seconds) {
  const pid_t pid = Spawn(path, args);
  if (pid <= 0) return;  // not started: nothing to watch or reap

  // NaN and negative timeouts end the program at once.
  const double timeout = timeout_seconds > 0 ? timeout_seconds : 0;
  const bool has_deadline = timeout < kNoTimeoutSeconds;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(has_deadline ? timeout : 0));

  RunState state;
  std::thread watchdog;
  try {
    watchdog = std::thread(Watch, &state, pid, has_deadline, deadline);
  } catch (const std::system_error&) {
    // Out of threads: nothing may be thrown from here, and the program must
    // still be bounded and reaped.
    PollUntilExit(pid, has_deadline, deadline);
    Reap(pid);
    return;
  }

  // Wait for the exit without reaping (WNOWAIT): until we reap, the pid stays
  // ours and the watchdog may still signal it safely.
  siginfo_t info;
  for (;;) {
    info.si_pid = 0;
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0) break;
    // Anything but an interruption (ECHILD: someone else reaped it, e.g. under
    // SIGCHLD ignored) means the pid is no longer ours to signal.
    if (errno != EINTR) break;
  }
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.exited = true;
  }
  state.changed.notify_all();
  watchdog.join();
  Reap(pid);
}

}  // namespace zelvo
