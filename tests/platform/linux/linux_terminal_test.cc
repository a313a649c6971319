#include "platform/linux/linux_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fake/manual_run_loop.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace zelvo {
namespace {

using Kind = TerminalReport::Kind;
using namespace std::chrono_literals;

// A terminal that runs the wrapper it is given (the last seven arguments) as a
// child of the test, in a process group of its own, and can be closed.
class FakeTerminalProgram {
 public:
  ~FakeTerminalProgram() {
    for (pid_t pid : pids_) {
      kill(-pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  Status Start(const std::vector<std::string>& argv) {
    command_lines_.push_back(argv);
    if (!runs_wrapper_) return Status::Ok();  // a terminal that never runs anything
    std::vector<char*> args;
    for (auto it = argv.end() - 7; it != argv.end(); ++it)
      args.push_back(const_cast<char*>(it->c_str()));
    args.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (err != 0) return Status::FromErrno(args[0], err);
    pids_.push_back(pid);
    return Status::Ok();
  }
  void CloseWindow() { kill(-pids_.back(), SIGHUP); }
  bool WrapperAlive() { return waitpid(pids_.back(), nullptr, WNOHANG) == 0; }
  // The wrapper's end is reported when its channel closes, a moment before the
  // process can be waited for: true once it has ended, within a generous 10 s.
  bool WrapperEnds() {
    for (int i = 0; i < 1000; ++i) {
      if (!WrapperAlive()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  void set_runs_wrapper(bool runs) { runs_wrapper_ = runs; }
  const std::vector<std::vector<std::string>>& command_lines() const { return command_lines_; }

 private:
  bool runs_wrapper_ = true;
  std::vector<pid_t> pids_;
  std::vector<std::vector<std::string>> command_lines_;
};

class LinuxTerminalTest : public ::testing::Test {
 protected:
  LinuxTerminal::Options Options() {
    LinuxTerminal::Options options;
    options.terminal_variable = "";
    options.path_variable = "/usr/bin";
    options.runtime_directory = runtime_.path();
    options.temp_directory = "/nonexistent";
    options.is_executable = [](const std::string& path) { return path == "/usr/bin/xterm"; };
    options.resolve = [](const std::string& path) { return path; };
    options.start = [this](const std::vector<std::string>& argv) { return program_.Start(argv); };
    return options;
  }
  std::string Script(const std::string& body) {
    const std::string path = files_ / "zelvo-install-7.command";
    std::ofstream(path) << "#!/bin/bash\n" << body << "\n";
    chmod(path.c_str(), 0644);  // never made executable: bash runs it
    return path;
  }
  TerminalRun Run(const std::string& body) {
    return {"zelvo-install-7",
            Script(body),
            files_ / "zelvo-install-7.status",
            {.installer_gone = "gone", .already_running = "taken"}};
  }
  TerminalListener Recorder() {
    return [this](const TerminalReport& report) { reports_.push_back(report); };
  }
  // Lets the main queue run until `count` reports have come, or 10 s passed.
  bool WaitForReports(std::size_t count) {
    for (int i = 0; i < 1000 && reports_.size() < count; ++i) {
      loop_.RunMainQueue();
      if (reports_.size() < count) std::this_thread::sleep_for(10ms);
    }
    return reports_.size() >= count;
  }
  std::vector<Kind> Kinds() const {
    std::vector<Kind> kinds;
    for (const auto& r : reports_) kinds.push_back(r.kind);
    return kinds;
  }

  testing::TempDir runtime_;
  testing::TempDir files_;
  ManualRunLoop loop_;
  FakeTerminalProgram program_;
  std::vector<TerminalReport> reports_;
};

TEST_F(LinuxTerminalTest, RunEndsThenCloseEndsItsWindow) {
  LinuxTerminal terminal(loop_, loop_, Options());
  ASSERT_TRUE(terminal.Open(Run("exit 0"), Recorder()).ok());
  ASSERT_EQ(program_.command_lines().size(), 1u);
  const auto& argv = program_.command_lines()[0];
  EXPECT_EQ(argv[0], "/usr/bin/xterm");
  EXPECT_EQ(argv[2], "zelvo-install-7");
  // The wrapper: bash, its file, the channel, the script, the status file and
  // the run's two lines.
  EXPECT_EQ(argv[argv.size() - 7], "/bin/bash");
  EXPECT_EQ(argv[argv.size() - 5].rfind(runtime_.path() + "/zelvo-run-", 0), 0u);
  EXPECT_EQ(argv[argv.size() - 4], files_ / "zelvo-install-7.command");
  EXPECT_EQ(argv[argv.size() - 3], files_ / "zelvo-install-7.status");
  EXPECT_EQ(argv[argv.size() - 2], "gone");
  EXPECT_EQ(argv.back(), "taken");

  ASSERT_TRUE(WaitForReports(2));
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::kStarted, Kind::kScriptEnded}));
  EXPECT_EQ(reports_[1].exit_status, 0);
  // The start deadline no longer matters.
  loop_.Advance(60);
  EXPECT_EQ(reports_.size(), 2u);

  terminal.Close(TerminalRun{"zelvo-install-7", "", ""});
  ASSERT_TRUE(WaitForReports(3));
  EXPECT_EQ(reports_[2].kind, Kind::kGone);
  EXPECT_TRUE(program_.WrapperEnds());
}

TEST_F(LinuxTerminalTest, WindowClosedDuringTheRunIsGoneWithoutEnd) {
  LinuxTerminal terminal(loop_, loop_, Options());
  ASSERT_TRUE(terminal.Open(Run("sleep 30"), Recorder()).ok());
  ASSERT_TRUE(WaitForReports(1));
  program_.CloseWindow();
  ASSERT_TRUE(WaitForReports(2));
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::kStarted, Kind::kGone}));
}

TEST_F(LinuxTerminalTest, TerminalThatNeverRunsTheWrapperIsNotStartedAfterTenSeconds) {
  program_.set_runs_wrapper(false);
  LinuxTerminal terminal(loop_, loop_, Options());
  ASSERT_TRUE(terminal.Open(Run("exit 0"), Recorder()).ok());
  loop_.Advance(9.9);
  loop_.RunMainQueue();
  EXPECT_TRUE(reports_.empty());
  loop_.Advance(0.2);
  loop_.RunMainQueue();
  ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::kNotStarted}));
  EXPECT_EQ(reports_[0].reason,
            Status::Failure(StatusCode::kTerminalDidNotStartRun, "/usr/bin/xterm"));
  // Its channel is gone with it.
  std::error_code ignored;
  EXPECT_TRUE(std::filesystem::is_empty(runtime_.path(), ignored));
}

TEST_F(LinuxTerminalTest, NoTerminalFailsAtOnceLeavingNothing) {
  auto options = Options();
  options.is_executable = [](const std::string&) { return false; };
  LinuxTerminal terminal(loop_, loop_, options);
  const Status status = terminal.Open(Run("exit 0"), Recorder());
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.code(), StatusCode::kNoTerminal);
  EXPECT_TRUE(program_.command_lines().empty());
  std::error_code ignored;
  EXPECT_TRUE(std::filesystem::is_empty(runtime_.path(), ignored));
}

TEST_F(LinuxTerminalTest, StartFailureFailsAtOnceLeavingNothing) {
  auto options = Options();
  options.start = [](const std::vector<std::string>& argv) {
    return Status::FromErrno(argv[0], ENOEXEC);
  };
  LinuxTerminal terminal(loop_, loop_, options);
  EXPECT_FALSE(terminal.Open(Run("exit 0"), Recorder()).ok());
  loop_.Advance(20);
  loop_.RunMainQueue();
  EXPECT_TRUE(reports_.empty());
  std::error_code ignored;
  EXPECT_TRUE(std::filesystem::is_empty(runtime_.path(), ignored));
}

// A runtime directory that others may enter is not used, nor one where the
// channel cannot be made (no write permission; a path too long for more): the
// channel goes to the temporary directory instead, and the run goes as usual.
TEST_F(LinuxTerminalTest, ARuntimeDirectoryThatWillNotDoIsPassedBy) {
  struct Case {
    const char* what;
    std::function<std::string()> make;  // the runtime directory to use; "" skips
  };
  const Case cases[] = {
      {"open to others",
       [&] {
         chmod(runtime_.path().c_str(), 0755);
         return runtime_.path();
       }},
      {"mode 0500",
       [&]() -> std::string {
         if (geteuid() == 0) return "";  // root writes there all the same
         chmod(runtime_.path().c_str(), 0500);
         return runtime_.path();
       }},
      {"no room for a name in it",
       [&] {
         // Private, but its path leaves no room below PATH_MAX for the channel's.
         std::string dir = runtime_.path();
         while (dir.size() < PATH_MAX - 1 - 250) {
           dir +=
               "/" + std::string(std::min<std::size_t>(240, PATH_MAX - 1 - 250 - dir.size()), 'd');
           EXPECT_EQ(mkdir(dir.c_str(), 0700), 0) << dir.size();
         }
         const std::size_t room = PATH_MAX - 1 - dir.size() - 1 - 8;
         dir += "/" + std::string(room, 'e');
         EXPECT_EQ(mkdir(dir.c_str(), 0700), 0) << dir.size();
         return dir;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string runtime = c.make();
    if (runtime.empty()) continue;
    auto options = Options();
    options.runtime_directory = runtime;
    options.temp_directory = files_.path();
    reports_.clear();
    {
      LinuxTerminal terminal(loop_, loop_, options);
      ASSERT_TRUE(terminal.Open(Run("exit 0"), Recorder()).ok());
      const auto& argv = program_.command_lines().back();
      EXPECT_EQ(argv[argv.size() - 5].rfind(files_.path() + "/zelvo-run-", 0), 0u);
      ASSERT_TRUE(WaitForReports(2));
      terminal.Close(TerminalRun{"zelvo-install-7", "", ""});
      ASSERT_TRUE(WaitForReports(3));
    }
    chmod(runtime_.path().c_str(), 0700);
  }
}

// Once the installer is gone, nothing it queued runs, and the window stays.
TEST_F(LinuxTerminalTest, DestroyedTerminalReportsNothingMore) {
  {
    LinuxTerminal terminal(loop_, loop_, Options());
    ASSERT_TRUE(terminal.Open(Run("sleep 0.2; exit 0"), Recorder()).ok());
    ASSERT_TRUE(WaitForReports(1));
  }
  std::this_thread::sleep_for(500ms);
  loop_.Advance(20);
  loop_.RunMainQueue();
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_TRUE(program_.WrapperAlive());
}

}  // namespace
}  // namespace zelvo

namespace zelvo {
namespace {

// Two presses in one second make two runs of one ID: what the first run's
// channel had already queued must not reach the second.
TEST_F(LinuxTerminalTest, ReportsOfAReplacedRunOfTheSameIdAreDropped) {
  LinuxTerminal terminal(loop_, loop_, Options());
  ASSERT_TRUE(terminal.Open(Run("exit 0"), Recorder()).ok());
  for (int i = 0; i < 1000 && loop_.pending_main_work() < 2; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_GE(loop_.pending_main_work(), 2u);  // started and ended, not yet delivered
  program_.set_runs_wrapper(false);
  ASSERT_TRUE(terminal.Open(Run("exit 0"), Recorder()).ok());
  loop_.RunMainQueue();
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace zelvo
