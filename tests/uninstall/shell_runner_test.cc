#include "uninstall/shell_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace zelvo {
namespace {

using ::zelvo::testing::ReadText;
using ::zelvo::testing::RunInChild;
using ::zelvo::testing::TempDir;
using ::zelvo::testing::WriteText;

using Clock = std::chrono::steady_clock;

double SecondsToRun(const std::string& path, const std::vector<std::string>& args, double timeout) {
  const Clock::time_point start = Clock::now();
  ShellRunner::Run(path, args, timeout);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// True once `pid` is no process at all, or a zombie of someone else's (an
// orphan waiting for init to reap it is dead all the same).
bool IsGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t paren = text.rfind(')');
  return paren == std::string::npos || text.size() < paren + 3 || text[paren + 2] == 'Z' ||
         text[paren + 2] == 'X';
}

// Waits up to a generous bound for `pid` to be gone.
bool BecomesGone(pid_t pid) {
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(10);
  while (!IsGone(pid)) {
    if (Clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

pid_t ReadPid(const std::string& path) { return std::atoi(ReadText(path).c_str()); }

class ShellRunnerTest : public ::testing::Test {
 protected:
  // Writes an executable sh script into the temporary directory.
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = dir_ / name;
    WriteText(path, "#!/bin/sh\n" + body);
    EXPECT_EQ(chmod(path.c_str(), 0755), 0);
    return path;
  }

  void TearDown() override {
    // Every child was reaped: no zombie left behind.
    int status;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }

  TempDir dir_;
};

TEST_F(ShellRunnerTest, PassesEachArgumentAsOneWordWithoutAShell) {
  const std::string out = dir_ / "argv";
  const std::string path =
      Script("show", "for a in \"$0\" \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + out + "'\n");
  ShellRunner::Run(path, {"daemon", "a b", "'q'", "$HOME", "*", ""}, 30);
  EXPECT_EQ(ReadText(out), "[" + path + "]\n[daemon]\n[a b]\n['q']\n[$HOME]\n[*]\n[]\n");
}

TEST_F(ShellRunnerTest, InheritsEnvironmentAndWorkingDirectory) {
  const std::string out = dir_ / "env";
  const std::string path =
      Script("env", "printf '%s|%s' \"$ZELVO_RUNNER_TEST\" \"$(pwd)\" > '" + out + "'\n");
  setenv("ZELVO_RUNNER_TEST", "inherited", 1);
  ShellRunner::Run(path, {}, 30);
  unsetenv("ZELVO_RUNNER_TEST");
  EXPECT_EQ(ReadText(out), "inherited|" + std::filesystem::current_path().string());
}

TEST_F(ShellRunnerTest, QuickExitReturnsWithoutWaitingForTheTimeout) {
  // Were the call to wait for the deadline, it would take 60 s.
  EXPECT_LT(SecondsToRun("/bin/true", {}, 60), 30);
  EXPECT_LT(SecondsToRun("/bin/false", {}, 60), 30);
}

TEST_F(ShellRunnerTest, ProgramPastItsTimeoutIsTerminatedWithWhatItStarted) {
  const std::string path = Script("slow", "echo $$ > '" + (dir_ / "pid") + "'\n" +
                                              "sleep 60 &\n"
                                              "echo $! > '" +
                                              (dir_ / "child") + "'\n" + "wait\n");
  EXPECT_LT(SecondsToRun(path, {}, 3), 30);
  const pid_t pid = ReadPid(dir_ / "pid");
  const pid_t child = ReadPid(dir_ / "child");
  ASSERT_GT(pid, 0);
  ASSERT_GT(child, 0);
  EXPECT_EQ(kill(pid, 0), -1) << "the program was not reaped";
  EXPECT_TRUE(BecomesGone(child)) << "what the program started outlived it";
}

TEST_F(ShellRunnerTest, WhatAProgramLeavesInItsGroupEndsWithIt) {
  // Exits at once, successfully, leaving a child in the background; another
  // child has left the group (a session of its own, made before the program
  // ends) and is not ours to end.
  const std::string escaped_file = dir_ / "escaped";
  const std::string path =
      Script("leaves", "sleep 60 &\necho $! > '" + (dir_ / "child") +
                           "'\n"
                           "setsid sh -c 'echo $$ > \"$1\"; exec sleep 60' sh '" +
                           escaped_file + "' < /dev/null > /dev/null 2>&1 &\n" + "while [ ! -s '" +
                           escaped_file + "' ]; do sleep 0.01; done\n");
  EXPECT_LT(SecondsToRun(path, {}, 60), 30);
  const pid_t child = ReadPid(dir_ / "child");
  const pid_t escaped = ReadPid(dir_ / "escaped");
  ASSERT_GT(child, 0);
  ASSERT_GT(escaped, 0);
  EXPECT_TRUE(BecomesGone(child)) << "the program's child outlived it";
  EXPECT_FALSE(IsGone(escaped)) << "a process of another group was ended";
  kill(escaped, SIGKILL);
}

TEST_F(ShellRunnerTest, ProgramIgnoringSigtermIsKilledAfterTheGracePeriod) {
  // The ignored SIGTERM is inherited by the sleeping child too.
  const std::string path = Script("stubborn",
                                  "trap '' TERM\n"
                                  "echo $$ > '" +
                                      (dir_ / "pid") +
                                      "'\n"
                                      "sleep 60 &\n"
                                      "echo $! > '" +
                                      (dir_ / "child") +
                                      "'\n"
                                      "while :; do wait; done\n");
  // 3 s timeout + 2 s grace (the timeout leaves time to write the pid files); without the kill the
  // call would never return.
  EXPECT_LT(SecondsToRun(path, {}, 3), 30);
  const pid_t pid = ReadPid(dir_ / "pid");
  const pid_t child = ReadPid(dir_ / "child");
  ASSERT_GT(pid, 0);
  ASSERT_GT(child, 0);
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_TRUE(BecomesGone(child));
}

TEST_F(ShellRunnerTest, TimeoutsThatAreNotPositiveEndTheProgramAtOnce) {
  for (const double timeout : {0.0, -5.0, std::nan("")}) {
    EXPECT_LT(SecondsToRun("/bin/sleep", {"60"}, timeout), 30) << timeout;
  }
}

TEST_F(ShellRunnerTest, MuchOutputNeitherBlocksNorReachesOurStreams) {
  const std::string path = Script("chatty",
                                  "head -c 10000000 /dev/zero\n"
                                  "head -c 10000000 /dev/zero >&2\n"
                                  "echo done > '" +
                                      (dir_ / "done") + "'\n");
  // Catch whatever would reach our own standard output and error.
  const std::string caught = dir_ / "caught";
  fflush(nullptr);
  const int saved_out = dup(STDOUT_FILENO);
  const int saved_err = dup(STDERR_FILENO);
  const int sink = open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(sink, 0);
  dup2(sink, STDOUT_FILENO);
  dup2(sink, STDERR_FILENO);
  // A pipe that is read only after the exit would stall the program until the
  // 60 s timeout.
  const double seconds = SecondsToRun(path, {}, 60);
  dup2(saved_out, STDOUT_FILENO);
  dup2(saved_err, STDERR_FILENO);
  close(saved_out);
  close(saved_err);
  close(sink);

  EXPECT_LT(seconds, 30);
  EXPECT_EQ(ReadText(dir_ / "done"), "done\n");
  EXPECT_EQ(std::filesystem::file_size(caught), 0u);
}

TEST_F(ShellRunnerTest, ProgramThatCannotStartReturnsAtOnce) {
  WriteText(dir_ / "not_executable", "#!/bin/sh\ntouch '" + (dir_ / "ran") + "'\n");
  ASSERT_EQ(chmod((dir_ / "not_executable").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_ / "directory");
  WriteText(dir_ / "garbage",
            "\x7f"
            "ELF not really");
  ASSERT_EQ(chmod((dir_ / "garbage").c_str(), 0755), 0);

  for (const std::string& path : {dir_ / "missing", dir_ / "not_executable", dir_ / "directory",
                                  dir_ / "garbage", std::string()}) {
    EXPECT_LT(SecondsToRun(path, {"daemon", "stop"}, 60), 30) << path;
    int status;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ran"));
}

TEST_F(ShellRunnerTest, ProgramReadingOurTerminalIsNotStoppedByIt) {
  // The test's process as a shell starts it: a session leader with a terminal,
  // in the terminal's foreground group. A program in a mere group of its own
  // reads from a background group: it is stopped (SIGTTIN) and stays stopped
  // until it is killed past its deadline. In a session of its own the terminal
  // is not its controlling one, and it reads the line waiting there.
  const std::string out = dir_ / "read";
  const std::string path = Script("reader", "read line\necho \"$line\" > '" + out + "'\n");
  const std::string result = RunInChild([&path] {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || setsid() < 0) {
      return std::string("no terminal");
    }
    const int tty = open(ptsname(master), O_RDWR);  // becomes the controlling terminal
    if (tty < 0 || dup2(tty, STDIN_FILENO) < 0) return std::string("no terminal");
    if (write(master, "typed\n", 6) != 6) return std::string("no terminal");
    const double seconds = SecondsToRun(path, {}, 10);
    return std::string(seconds < 5 ? "quick" : "held up");
  });
  EXPECT_EQ(result, "quick");
  EXPECT_EQ(ReadText(out), "typed\n");
}

// The process ends by `signo` while a program runs that ignores SIGTERM and
// has started a child of its own.
void EndProcessWhileAProgramRuns(const std::string& program, const std::string& pids, int signo) {
  ShellRunner::EndRunningProgramsWithTheProcess();
  std::thread runner([&program] { ShellRunner::Run(program, {}, 1000); });
  while (ReadText(pids).find('\n') == ReadText(pids).rfind('\n')) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  raise(signo);
  runner.join();  // not reached
}

TEST_F(ShellRunnerTest, ProcessEndedBySignalEndsTheRunningProgramFirst) {
  for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string pids = dir_ / ("pids" + std::to_string(signo));
    const std::string program = Script("hangs" + std::to_string(signo),
                                       "trap '' TERM\n"
                                       "sleep 1000 &\n"
                                       "echo $! > '" +
                                           pids +
                                           "'\n"
                                           "echo $$ >> '" +
                                           pids + "'\n" + "wait\n");
    // The process ends as the signal says, as it did without the handler.
    EXPECT_EXIT(EndProcessWhileAProgramRuns(program, pids, signo), ::testing::KilledBySignal(signo),
                "")
        << signo;
    // The program and its child are gone with it, not left running.
    std::istringstream in(ReadText(pids));
    pid_t child = 0;
    pid_t pid = 0;
    in >> child >> pid;
    ASSERT_GT(child, 0);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(BecomesGone(pid)) << signo;
    EXPECT_TRUE(BecomesGone(child)) << signo;
  }
}

TEST_F(ShellRunnerTest, SignalsIgnoredBeforeStayIgnored) {
  // As under nohup: SIGHUP was ignored, so it must not end the process now.
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);
        ShellRunner::EndRunningProgramsWithTheProcess();
        raise(SIGHUP);
        raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace zelvo
