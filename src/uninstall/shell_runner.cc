#include "uninstall/shell_runner.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/exit_cleanup.h"

extern char** environ;

namespace zelvo {
namespace {

using Clock = std::chrono::steady_clock;

// Longer than this counts as no timeout; it also keeps the deadline arithmetic
// far from overflow.
constexpr double kNoTimeoutSeconds = 1e9;

// What a terminating signal's handler needs, as lock-free atomics only (the
// handler may read nothing else). Every access is sequentially consistent: the
// handshakes below are of the "each writes its flag, then reads the other's"
// kind, which weaker orders do not make safe.
//
// - g_ending: set by the handler; from then on nothing new is started and no
//   running program is reaped, so that a group the handler may signal stays
//   ours until the process is gone.
// - g_starting: how many runs are between "decided to start" and "registered";
//   the handler waits for them, so a program cannot start unseen.
// - g_groups: the process groups of the programs running now (0: a free slot).
constexpr int kGroupSlots = 8;
std::atomic<bool> g_ending{false};
std::atomic<int> g_starting{0};
std::atomic<pid_t> g_groups[kGroupSlots];

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<pid_t>::is_always_lock_free);

// The signals that end the process by default and that the handler answers.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Takes a slot for `group`; -1 when all are taken (the program then still has
// its timeout, but is not ended with the process).
int Register(pid_t group) {
  for (int i = 0; i < kGroupSlots; ++i) {
    pid_t expected = 0;
    if (g_groups[i].compare_exchange_strong(expected, group)) return i;
  }
  return -1;
}

// The handler of kEndingSignals: ends every registered group, removes what the
// process must not leave behind (ExitCleanup), then ends the process as the
// signal would have. Async-signal-safe: atomics, clock_gettime, kill, unlink,
// rmdir, sigaction and raise only.
void EndRunningGroups(int signo) {
  const int saved_errno = errno;
  g_ending.store(true);
  // Runs being started finish registering as soon as posix_spawn returns; a
  // bound keeps a stuck one from holding the process up.
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (g_starting.load() > 0) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec >= 2) break;
  }
  for (std::atomic<pid_t>& slot : g_groups) {
    const pid_t group = slot.load();
    if (group > 0) kill(-group, SIGKILL);
  }
  ExitCleanup::RemoveAllNow();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signo, &action, nullptr);
  // Blocked until this handler returns; then it ends the process.
  raise(signo);
  errno = saved_errno;
}

// Starts `path` with `args` in a new session (and so a new process group
// whose ID is its pid), output to /dev/null.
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

  // A session of its own, so the watchdog's signals reach its children too and
  // no terminal of ours is its controlling terminal (a program reading
  // standard input in a background group of our terminal would stop there
  // until its deadline); and default signal handling with nothing blocked,
  // whatever this thread or process set, so that SIGTERM can do its work.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  ready = ready && posix_spawnattr_setsigmask(&attr, &none) == 0 &&
          posix_spawnattr_setsigdefault(&attr, &all) == 0 &&
          posix_spawnattr_setflags(
              &attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;

  pid_t pid = -1;
  // glibc reports a failed exec (missing file, no permission) as posix_spawn's
  // own result and reaps the failed child itself; macOS's posix_spawn, a
  // system call, fails before any child exists. (POSIX_SPAWN_SETSID: glibc 2.26
  // and later, macOS 10.15 and later.)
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
// True once the child has exited (not yet reaped); false if it is no longer
// ours to wait for.
bool PollUntilExit(pid_t pid, bool has_deadline, Clock::time_point deadline) {
  const auto grace = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(ShellRunner::kKillGraceSeconds));
  bool terminated = false;
  for (;;) {
    siginfo_t info;
    info.si_pid = 0;
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (info.si_pid != 0) return true;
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

// Ends what the program left running in its process group (a child put in the
// background, say). Only while the program has exited but is not yet reaped:
// its zombie is still a member of the group, so the group's ID cannot have been
// given to anyone else, however long ago the rest of the group began.
void EndLeftovers(pid_t pid) { kill(-pid, SIGKILL); }

void Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Starts the program and registers its group so that no handler can miss it:
// either the handler has begun (then nothing starts) or it waits for this to
// finish and finds the group. The ending signals are blocked on this thread meanwhile,
// so the handler never waits for the thread it runs on.
pid_t StartRegistered(const std::string& path, const std::vector<std::string>& args, int* slot) {
  sigset_t ending;
  sigset_t saved;
  sigemptyset(&ending);
  for (int signo : kEndingSignals) sigaddset(&ending, signo);
  pthread_sigmask(SIG_BLOCK, &ending, &saved);
  g_starting.fetch_add(1);
  pid_t pid = -1;
  if (!g_ending.load()) pid = Spawn(path, args);
  *slot = pid > 0 ? Register(pid) : -1;
  g_starting.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return pid;
}

// Frees the slot, then reaps, unless the process is ending: a handler that
// may have read the group must find it still ours.
void UnregisterAndReap(pid_t pid, int slot) {
  if (slot >= 0) g_groups[slot].store(0);
  if (g_ending.load()) {
    for (;;) pause();  // the handler ends the process
  }
  Reap(pid);
}

}  // namespace

void ShellRunner::EndRunningProgramsWithTheProcess() {
  for (int signo : kEndingSignals) {
    struct sigaction current;
    if (sigaction(signo, nullptr, &current) != 0) continue;
    // A signal ignored or handled by someone else stays so (nohup, a debugger).
    if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = EndRunningGroups;
    sigemptyset(&action.sa_mask);
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    sigaction(signo, &action, nullptr);
  }
}

void ShellRunner::Run(const std::string& path, const std::vector<std::string>& args,
                      double timeout_seconds) {
  int slot = -1;
  const pid_t pid = StartRegistered(path, args, &slot);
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
    if (PollUntilExit(pid, has_deadline, deadline)) EndLeftovers(pid);
    UnregisterAndReap(pid, slot);
    return;
  }

  // Wait for the exit without reaping (WNOWAIT): until we reap, the pid stays
  // ours and the watchdog may still signal it safely.
  siginfo_t info;
  bool exited = false;
  for (;;) {
    info.si_pid = 0;
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0) {
      exited = info.si_pid == pid;
      break;
    }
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
  if (exited) EndLeftovers(pid);
  UnregisterAndReap(pid, slot);
}

}  // namespace zelvo
