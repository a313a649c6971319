#ifndef ZELVO_UNINSTALL_SHELL_RUNNER_H_
#define ZELVO_UNINSTALL_SHELL_RUNNER_H_

#include <string>
#include <vector>

namespace zelvo {

// Runs one outside program to its end, bounded by a timeout. The uninstaller
// uses it for its two outside commands; it is public only so that it can be
// tested with real child processes.
//
// No shell is involved: `path` is started directly (argv[0] is `path`) and each
// element of `args` reaches the program as one word. The program inherits the
// environment, the working directory and standard input; its standard output
// and standard error go to /dev/null, so nothing it prints reaches ours and
// nothing it prints can hold it up. It runs in a session of its own (and so a
// process group of its own, with no controlling terminal), so that the signals
// below reach what it started as well, and so that a program reading standard
// input from our terminal gets an error instead of stopping there.
//
// Run() blocks until the program has ended, and then reaps it. At `timeout_seconds`
// after the start, a program still running is sent SIGTERM; if it is still
// running kKillGraceSeconds later, SIGKILL. A program that cannot be started
// (missing, not executable) makes the call return at once. Nothing is reported:
// whether the program succeeded, failed or was ended is not told apart.
//
// Thread: any thread but the main one, since it blocks. Each call owns one
// short-lived watchdog thread, ended before the call returns; no signal is ever
// sent to a process that has already been reaped. The only state calls share
// is the record of running process groups that EndRunningProgramsWithTheProcess
// reads (lock-free atomics).
class ShellRunner {
 public:
  ShellRunner() = delete;

  // Time between SIGTERM and SIGKILL for a program that outlives its timeout.
  static constexpr double kKillGraceSeconds = 2.0;

  // A timeout that is not a positive number ends the program at once; one past
  // about thirty years is no timeout at all.
  static void Run(const std::string& path, const std::vector<std::string>& args,
                  double timeout_seconds);

  // Makes SIGTERM, SIGINT and SIGHUP, where they still have their default
  // action, first end (SIGKILL) the process group of every program Run() has
  // running and remove what ExitCleanup remembers, then end the process as
  // before (the default action, so the exit status tells the signal). Once
  // such a signal has arrived, Run() starts nothing more and reaps nothing
  // more. Up to 8 programs running at once are covered. Call once, early in main(), before other
  // threads start.
  static void EndRunningProgramsWithTheProcess();
};

}  // namespace zelvo

#endif  // ZELVO_UNINSTALL_SHELL_RUNNER_H_
