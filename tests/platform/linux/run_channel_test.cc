#include "platform/linux/run_channel.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

extern char** environ;

namespace zelvo {
namespace {

using namespace std::chrono_literals;

struct Report {
  RunEvent event;
  int exit_status;
};

// Collects the channel's events from its thread.
class Inbox {
 public:
  RunChannel::Listener listener() {
    return [this](RunEvent event, int status) {
      std::lock_guard lock(mutex_);
      reports_.push_back({event, status});
      arrived_.notify_all();
    };
  }
  // The next report, or nullopt after `timeout`.
  std::optional<Report> Next(std::chrono::milliseconds timeout = 10s) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, timeout, [this] { return !reports_.empty(); })) {
      return std::nullopt;
    }
    Report report = reports_.front();
    reports_.pop_front();
    return report;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Report> reports_;
};

// Stands in for the terminal: runs the wrapper command as a child with its own
// process group, standard input from `stdin_path`.
class FakeTerminal {
 public:
  FakeTerminal(const std::vector<std::string>& argv, const std::string& stdin_path = "/dev/null",
               const std::string& stdout_path = "") {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
    if (!stdout_path.empty()) {
      posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    EXPECT_EQ(posix_spawn(&pid_, args[0], &actions, &attr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  ~FakeTerminal() {
    if (pid_ > 0 && !exited_) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Closing the window: the terminal hangs up on its shell.
  void HangUp() { kill(-pid_, SIGHUP); }
  // Waits up to `timeout` for the wrapper to end; its wait status, or nullopt.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return status;
      }
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

std::string WriteScript(const testing::TempDir& dir, const std::string& body) {
  const std::string path = dir / "run.command";
  std::ofstream(path) << "#!/bin/bash\n" << body << "\n";
  chmod(path.c_str(), 0600);  // not executable: the wrapper runs it with bash
  return path;
}

std::unique_ptr<RunChannel> MakeChannel(const testing::TempDir& dir) {
  auto made = RunChannel::Create(dir.path());
  EXPECT_TRUE(made.ok()) << made.status().message();
  return made.ok() ? std::move(*made) : nullptr;
}

// A channel being watched, and a terminal running its wrapper for a script.
class RunChannelRunTest : public ::testing::Test {
 protected:
  // Returns false (with a failure) when the channel cannot be made.
  bool Start(const std::string& script_body, const std::string& stdin_path = "/dev/null") {
    channel_ = MakeChannel(dir_);
    if (!channel_) return false;
    channel_->Watch(inbox_.listener());
    terminal_.emplace(channel_->WrapperCommand(WriteScript(dir_, script_body)), stdin_path);
    return true;
  }

  testing::TempDir dir_;
  Inbox inbox_;
  std::unique_ptr<RunChannel> channel_;
  std::optional<FakeTerminal> terminal_;  // ended before the channel goes
};

TEST_F(RunChannelRunTest, ReportsStartAndEndThenClosesWhenAsked) {
  ASSERT_TRUE(Start("exit 3"));

  auto started = inbox_.Next();
  ASSERT_TRUE(started);
  EXPECT_EQ(started->event, RunEvent::kStarted);
  auto ended = inbox_.Next();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->event, RunEvent::kEnded);
  EXPECT_EQ(ended->exit_status, 3);

  // The window stays until the installer asks; then the wrapper ends at once.
  EXPECT_FALSE(terminal_->WaitForExit(300ms));
  channel_->RequestClose();
  auto status = terminal_->WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  auto gone = inbox_.Next();
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->event, RunEvent::kGone);
}

TEST_F(RunChannelRunTest, TerminalClosedDuringTheScriptIsGoneWithoutEnd) {
  ASSERT_TRUE(Start("sleep 30"));
  ASSERT_TRUE(inbox_.Next());  // started
  terminal_->HangUp();
  auto next = inbox_.Next();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->event, RunEvent::kGone);
}

TEST_F(RunChannelRunTest, ScriptGetsTheTerminalAsInputAndNotTheChannel) {
  const std::string input = dir_ / "input";
  std::ofstream(input) << "typed by the user\n";
  const std::string out = dir_ / "seen";
  ASSERT_TRUE(
      Start("read -r line; echo \"$line\" > '" + out +
                "'; for fd in 3 4; do [ -e /proc/self/fd/$fd ] && echo \"fd $fd open\" >> '" + out +
                "'; done; exit 0",
            input));
  ASSERT_TRUE(inbox_.Next());
  auto ended = inbox_.Next();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->exit_status, 0);
  std::ifstream seen(out);
  std::string all((std::istreambuf_iterator<char>(seen)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "typed by the user\n");
  channel_->RequestClose();
}

// The installer quits during the run: the script goes on, and the window stays
// open afterwards for the user to read. Nobody will read the result the script
// writes then: the wrapper removes it, and what is left of the channel.
TEST(RunChannelTest, InstallerGoneLeavesTheWindowOpenAndNothingElse) {
  testing::TempDir dir;
  const std::string done = dir / "done";
  const std::string status = dir / "run.status";
  const std::string script =
      WriteScript(dir, "sleep 0.3; echo 0 > '" + status + "'; touch '" + done + "'; exit 0");
  std::string channel_dir;
  std::optional<FakeTerminal> terminal;
  {
    auto channel = MakeChannel(dir);
    ASSERT_TRUE(channel);
    channel_dir = channel->directory();
    Inbox inbox;
    channel->Watch(inbox.listener());
    terminal.emplace(channel->WrapperCommand(script, status));
    ASSERT_TRUE(inbox.Next());
  }  // the installer is gone
  for (int i = 0; i < 300 && access(done.c_str(), F_OK) != 0; ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(access(done.c_str(), F_OK), 0) << "the script did not finish";
  EXPECT_FALSE(terminal->WaitForExit(500ms)) << "the window closed by itself";
  EXPECT_NE(access(status.c_str(), F_OK), 0) << "the result nobody reads stays";
  EXPECT_NE(access(channel_dir.c_str(), F_OK), 0);
}

// The wrapper never waits for an installer that is not there: started after
// the installer quit (its channel made, nobody reading; or the channel already
// removed), it says so, or fails, and ends at once without running the script.
TEST(RunChannelTest, AWrapperStartedAfterTheInstallerQuitEndsAtOnce) {
  for (const bool channel_left : {true, false}) {
    SCOPED_TRACE(channel_left ? "channel left, nobody reading" : "channel removed");
    testing::TempDir dir;
    const std::string ran = dir / "ran";
    const std::string status = dir / "run.status";
    const std::string out = dir / "out";
    std::ofstream(status) << "";
    const std::string script = WriteScript(dir, "touch '" + ran + "'");
    const std::string channel = dir / "zelvo-run-test";
    ASSERT_EQ(mkdir(channel.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((channel + "/events").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((channel + "/control").c_str(), 0600), 0);
    std::ofstream(channel + "/wrapper") << RunChannel::WrapperText();
    if (!channel_left) {
      for (const char* name : {"/events", "/control", "/wrapper"}) unlink((channel + name).c_str());
      rmdir(channel.c_str());
    }
    // The installer's own line, in the window's language, as WrapperCommand passes it.
    FakeTerminal terminal({"/bin/bash", channel + "/wrapper", channel, script, status,
                           "安装器已退出, 本次安装不会运行.", ""},
                          "/dev/null", out);
    const auto exit = terminal.WaitForExit(5s);
    ASSERT_TRUE(exit) << "the wrapper waits";
    EXPECT_TRUE(WIFEXITED(*exit) && WEXITSTATUS(*exit) != 0);
    EXPECT_NE(access(ran.c_str(), F_OK), 0) << "the script ran";
    EXPECT_NE(access(channel.c_str(), F_OK), 0);
    if (channel_left) {
      std::ifstream said(out);
      std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("安装器已退出, 本次安装不会运行.\n"), std::string::npos) << text;
      EXPECT_NE(access(status.c_str(), F_OK), 0);
    }
  }
}

// A terminal that runs its command twice: the second wrapper ends at once
// saying why, the script runs once, and the installer hears one start and one
// end, also when something else writes a second "started" into the channel.
TEST_F(RunChannelRunTest, ASecondCopyIsRefused) {
  const std::string count = dir_ / "count";
  const std::string out = dir_ / "second-out";
  ASSERT_TRUE(Start("echo run >> '" + count + "'; sleep 0.5; exit 4"));
  auto started = inbox_.Next();
  ASSERT_TRUE(started);
  EXPECT_EQ(started->event, RunEvent::kStarted);

  // A line with quotes and a '$' is printed as given, never run.
  FakeTerminal second(
      channel_->WrapperCommand(dir_ / "run.command", "",
                               {.installer_gone = "", .already_running = "It's \"$HOME\" `id`"}),
      "/dev/null", out);
  const auto exit = second.WaitForExit(5s);
  ASSERT_TRUE(exit) << "the second copy waits";
  EXPECT_TRUE(WIFEXITED(*exit) && WEXITSTATUS(*exit) == 1);
  std::ifstream said(out);
  std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("It's \"$HOME\" `id`\n"), std::string::npos) << text;

  {
    const int fd = open((channel_->directory() + "/events").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    constexpr std::string_view kForged = "started\n";
    EXPECT_EQ(write(fd, kForged.data(), kForged.size()), static_cast<ssize_t>(kForged.size()));
    close(fd);
  }
  auto ended = inbox_.Next();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->event, RunEvent::kEnded);
  EXPECT_EQ(ended->exit_status, 4);
  std::ifstream runs(count);
  std::string all((std::istreambuf_iterator<char>(runs)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "run\n");
  channel_->RequestClose();
  ASSERT_TRUE(terminal_->WaitForExit());
  auto gone = inbox_.Next();
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->event, RunEvent::kGone);
  EXPECT_FALSE(inbox_.Next(200ms));
}

TEST(RunChannelTest, DirectoryIsPrivateAndRemovedWithTheChannel) {
  testing::TempDir dir;
  std::string path;
  {
    auto channel = MakeChannel(dir);
    ASSERT_TRUE(channel);
    path = channel->directory();
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    for (const char* name : {"/events", "/control"}) {
      ASSERT_EQ(lstat((path + name).c_str(), &st), 0);
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
    std::ifstream wrapper(path + "/wrapper");
    std::string text((std::istreambuf_iterator<char>(wrapper)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, RunChannel::WrapperText());
  }
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(RunChannelTest, CreateFailsWhereNothingCanBeMade) {
  const auto made = RunChannel::Create("/nonexistent-zelvo-dir");
  ASSERT_FALSE(made.ok());
  EXPECT_NE(made.status().message().find("/nonexistent-zelvo-dir/zelvo-run-"), std::string::npos);
}

TEST(RunChannelTest, ParsesOnlyTheWrapperLines) {
  struct Case {
    const char* line;
    std::optional<RunEventLine> parsed;
  };
  const Case cases[] = {
      {"started", RunEventLine{RunEvent::kStarted, 0}},
      {"ended 0", RunEventLine{RunEvent::kEnded, 0}},
      {"ended 255", RunEventLine{RunEvent::kEnded, 255}},
      {"ended 256", std::nullopt},
      {"ended -1", std::nullopt},
      {"ended 3x", std::nullopt},
      {"ended ", std::nullopt},
      {"started ", std::nullopt},
      {"gone", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseRunEventLine(c.line), c.parsed);
  }
}

}  // namespace
}  // namespace zelvo
