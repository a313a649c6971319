#include "install/install_run.h"

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "install/job_notifications.h"
#include "install/terminal_launcher.h"
#include "platform/fake/fake_desktop.h"
#include "platform/file_system.h"
#include "testing/remove_hook_desktop.h"
#include "testing/temp_dir.h"

namespace zelvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using R = RunOutcome;

// One run on a fake desktop: time, the main queue and the wall clock are the
// test's; the run's files go into a private sticky directory standing in for
// /tmp. Every change the run publishes and every update it posts is kept.
class InstallRunTest : public ::testing::Test {
 protected:
  InstallRunTest() {
    temp_.MakeSticky();
    desktop_.set_temp_directory(temp_.path());
    desktop_.notifications().AddObserver(kInstallRunOutcome,
                                         [this](const InstallRunUpdate& update) {
                                           outcomes_.push_back(update.outcome);
                                           ids_.push_back(update.install_id);
                                         });
  }

  // A run on `desktop` (the fixture's unless given) that records its changes.
  std::unique_ptr<InstallRun> MakeRun(Desktop* desktop = nullptr) {
    return std::make_unique<InstallRun>(
        desktop != nullptr ? *desktop : desktop_,
        [this](const InstallRun::Change& change) { changes_.push_back(change); });
  }

  static TerminalReport Said(const std::string& id, TerminalReport::Kind kind, int status = 0,
                             const Status& reason = Status::Ok()) {
    return TerminalReport{id, kind, status, reason};
  }

  // The ID of the run the clock's second names.
  std::string SecondsID() {
    return TerminalLauncher::InstallID(desktop_.clock().SecondsSince1970());
  }
  std::string StatusPathFor(const std::string& id) const {
    return TerminalLauncher::StatusPath(temp_.path(), id);
  }
  bool RunFileExists(const std::string& id, const char* ext) const {
    return access((temp_.path() + "/" + id + ext).c_str(), F_OK) == 0;
  }

  // Starts a run of the fixture's and has the terminal say it runs it.
  std::string StartReported() {
    const std::string id = SecondsID();
    run_->Start(en_);
    EXPECT_EQ(run_->state(), InstallState::Installing(StatusPathFor(id)));
    EXPECT_TRUE(terminal_.Report(Said(id, TerminalReport::Kind::kStarted)));
    return id;
  }

  // Plays the script's last step: the exit status into the status file.
  void WriteStatus(const std::string& id, const std::string& contents) {
    WriteText(StatusPathFor(id), contents);
  }

  TempDir temp_;
  FakeDesktop desktop_;
  FakeApplication& application_ = desktop_.application();
  FakeTerminal& terminal_ = desktop_.terminal();
  ManualRunLoop& loop_ = desktop_.run_loop();
  ManualClock& clock_ = desktop_.clock();
  FaultInjectingFileSystem& file_system_ = desktop_.file_system();
  const L10n en_{InstallerLanguage::kEn};
  std::vector<InstallRun::Change> changes_;
  std::vector<RunOutcome> outcomes_;
  std::vector<std::string> ids_;  // of each update, in order
  std::unique_ptr<InstallRun> run_ = MakeRun();
};

// The press: installing, the poll going, the run's files made and handed to
// the terminal, the update posted.
TEST_F(InstallRunTest, AStartPublishesInstallingAndPolls) {
  const std::string id = SecondsID();
  run_->Start(en_);
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_EQ(changes_[0].state, InstallState::Installing(StatusPathFor(id)));
  EXPECT_EQ(changes_[0].launch_failure, std::nullopt);
  EXPECT_EQ(loop_.active_timer_count(), 1u);
  ASSERT_EQ(terminal_.runs_opened().size(), 1u);
  EXPECT_EQ(terminal_.runs_opened()[0].install_id, id);
  EXPECT_THAT(outcomes_, ElementsAre(R::kStarted));
  // A second press while it runs does nothing.
  run_->Start(en_);
  EXPECT_EQ(changes_.size(), 1u);
  EXPECT_EQ(terminal_.runs_opened().size(), 1u);
}

// A launch that fails stays idle, says why in the change (for the alert), and
// tells support in one English line; a launch that works writes nothing there.
TEST_F(InstallRunTest, AFailedLaunchPublishesItsReasonAndLogsItInOneLine) {
  const std::string dir = temp_.path();
  ASSERT_EQ(chmod(dir.c_str(), 0700), 0);  // not sticky
  ::testing::internal::CaptureStderr();
  run_->Start(L10n(InstallerLanguage::kZh));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zelvo-installer: Failed to launch Terminal: " + dir +
                ": Not sticky (mode 0700): another user could replace the installer's files\n");
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_TRUE(changes_[0].state.is_idle());
  EXPECT_EQ(changes_[0].launch_failure,
            Status::Failure(StatusCode::kTempDirectoryNotSticky, dir, 0700));
  EXPECT_EQ(loop_.active_timer_count(), 0u);
  EXPECT_THAT(terminal_.runs_opened(), IsEmpty());
  EXPECT_THAT(outcomes_, ElementsAre(R::kNotStarted));
  EXPECT_THAT(ids_, ElementsAre(""));

  temp_.MakeSticky();
  ::testing::internal::CaptureStderr();
  run_->Start(en_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(run_->state().is_installing());
}

TEST_F(InstallRunTest, ARunIsStartedThenSucceededOrFailedOnce) {
  const std::string first = SecondsID();
  run_->Start(en_);
  WriteStatus(first, "3\n");
  loop_.Advance(0.6);
  loop_.RunMainQueue();
  EXPECT_EQ(run_->state(), InstallState::Failed(3));
  // The terminal's report of the same end adds nothing.
  terminal_.Report(Said(first, TerminalReport::Kind::kScriptEnded, 3));
  EXPECT_THAT(outcomes_, ElementsAre(R::kStarted, R::kFailed));

  run_->Reset();
  EXPECT_TRUE(run_->state().is_idle());
  EXPECT_THAT(terminal_.runs_closed(), IsEmpty());  // the old window stays
  clock_.Advance(2);                                // a new second, a new run
  const std::string second = SecondsID();
  run_->Start(en_);
  WriteStatus(second, "0\n");
  loop_.Advance(0.6);
  loop_.RunMainQueue();
  EXPECT_EQ(run_->state(), InstallState::Succeeded());
  EXPECT_THAT(application_.activations(), ElementsAre(true));
  EXPECT_THAT(outcomes_, ElementsAre(R::kStarted, R::kFailed, R::kStarted, R::kSucceeded));
  // Each update names its run, so that the uninstall can name the one under way.
  EXPECT_THAT(ids_, ElementsAre(first, first, second, second));
  EXPECT_EQ(changes_.size(), 5u);  // installing, failed, idle, installing, succeeded

  // The quit closes the latest run's window only.
  run_->CloseLatestWindow();
  ASSERT_EQ(terminal_.runs_closed().size(), 1u);
  EXPECT_EQ(terminal_.runs_closed()[0].install_id, second);
}

// Where the terminal says it runs the run, the shell's own exit status is the
// result: no tick of the poll is needed, and a status file that says otherwise
// (or nothing: a full /tmp) does not stand against it. The file goes.
TEST_F(InstallRunTest, TheShellsStatusIsTheResult) {
  struct Case {
    const char* status_contents;  // empty: the script could not write it
    int shell_status;             // what the terminal reports
    InstallState expected;
  };
  const Case cases[] = {
      {"0\n", 0, InstallState::Succeeded()}, {"3\n", 3, InstallState::Failed(3)},
      {"", 0, InstallState::Succeeded()},    {"", 5, InstallState::Failed(5)},
      {"0\n", 7, InstallState::Failed(7)},   {"4\n", 0, InstallState::Succeeded()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status_contents) + " / " + std::to_string(c.shell_status));
    clock_.Advance(5);
    run_ = MakeRun();
    const std::string id = StartReported();
    WriteStatus(id, c.status_contents);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(terminal_.Report(Said(id, TerminalReport::Kind::kScriptEnded, c.shell_status)));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(run_->state(), c.expected);
    EXPECT_FALSE(RunFileExists(id, ".status"));
    EXPECT_EQ(loop_.active_timer_count(), 0u);
    loop_.Advance(5);
    loop_.RunMainQueue();
    EXPECT_EQ(run_->state(), c.expected);
    EXPECT_EQ(changes_.back().launch_failure, std::nullopt);
  }
}

// Once the terminal says it runs the run, the poll stops: a result written
// into the file before the script ended decides nothing. The report does: the
// shell's status, or, for a shell gone without one, what the file holds then.
TEST_F(InstallRunTest, OnceTheTerminalRunsTheRunOnlyItsReportDecides) {
  struct Case {
    const char* status_contents;
    TerminalReport::Kind report;
    int shell_status;
    InstallState expected;
  };
  const Case cases[] = {
      {"0\n", TerminalReport::Kind::kScriptEnded, 7, InstallState::Failed(7)},
      {"0\n", TerminalReport::Kind::kScriptEnded, 0, InstallState::Succeeded()},
      // The shell went without saying: the file's result stands.
      {"0\n", TerminalReport::Kind::kGone, 0, InstallState::Succeeded()},
      {"6\n", TerminalReport::Kind::kGone, 0, InstallState::Failed(6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.status_contents) + " / " + std::to_string(c.shell_status));
    clock_.Advance(5);
    run_ = MakeRun();
    const std::string id = StartReported();
    EXPECT_EQ(loop_.active_timer_count(), 0u);
    WriteStatus(id, c.status_contents);
    loop_.Advance(3);
    loop_.RunMainQueue();
    EXPECT_TRUE(run_->state().is_installing());
    EXPECT_TRUE(RunFileExists(id, ".status"));
    EXPECT_TRUE(terminal_.Report(Said(id, c.report, c.shell_status)));
    EXPECT_EQ(run_->state(), c.expected);
    EXPECT_FALSE(RunFileExists(id, ".status"));
  }
}

// A tick reads and removes the file, and before its finding runs, the
// terminal's news arrive: it runs the run, then how the run ended. The tick's
// code stands against a "no result" from the file that is gone; the shell's
// own status, where the report carries one, is the result.
TEST_F(InstallRunTest, AReportBetweenATickAndItsFindingKeepsTheTicksCode) {
  struct Case {
    TerminalReport::Kind kind;
    int shell_status;
    InstallState expected;
  };
  const Case cases[] = {
      {TerminalReport::Kind::kScriptEnded, 3, InstallState::Failed(3)},
      {TerminalReport::Kind::kGone, 0, InstallState::Failed(3)},
      {TerminalReport::Kind::kScriptEnded, 0, InstallState::Succeeded()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    clock_.Advance(5);
    RemoveHookDesktop desktop(desktop_);
    std::unique_ptr<InstallRun> run = MakeRun(&desktop);
    const std::string id = SecondsID();
    run->Start(en_);
    WriteStatus(id, "3\n");
    bool queued = false;
    desktop.hooked().on_remove = [&] {
      if (queued) return;
      queued = true;  // ahead of the tick's own finding
      loop_.MainAsync([&] {
        EXPECT_TRUE(terminal_.Report(Said(id, TerminalReport::Kind::kStarted)));
        EXPECT_TRUE(terminal_.Report(Said(id, c.kind, c.shell_status)));
      });
    };
    loop_.Advance(0.6);
    ASSERT_TRUE(queued);
    EXPECT_EQ(run->state(), c.expected);
    EXPECT_FALSE(RunFileExists(id, ".status"));
  }
}

// The terminal closed, or its shell killed, before the script wrote a result:
// failed with a hang-up's 129, both run files gone, and a retry possible.
TEST_F(InstallRunTest, ARunWhoseShellIsGoneFailsWith129) {
  const std::string id = StartReported();
  ASSERT_TRUE(RunFileExists(id, ".command"));
  EXPECT_TRUE(terminal_.Report(Said(id, TerminalReport::Kind::kGone)));
  EXPECT_EQ(run_->state(), InstallState::Failed(129));
  EXPECT_FALSE(RunFileExists(id, ".command"));
  EXPECT_FALSE(RunFileExists(id, ".status"));
  run_->Reset();
  EXPECT_TRUE(run_->state().is_idle());
}

// Only the launch's own status file is ever removed: a file standing at its
// path after ours was taken away stays, whoever made it, and says nothing.
TEST_F(InstallRunTest, AFileThatIsNotOursAtTheStatusPathStays) {
  const std::string id = StartReported();
  const std::string status_path = StatusPathFor(id);
  ASSERT_EQ(rename(status_path.c_str(), (temp_.path() + "/moved-away").c_str()), 0);
  WriteText(status_path, "0\n");
  EXPECT_TRUE(terminal_.Report(Said(id, TerminalReport::Kind::kGone)));
  EXPECT_EQ(run_->state(), InstallState::Failed(129));
  EXPECT_TRUE(RunFileExists(id, ".status"));
  EXPECT_FALSE(RunFileExists(id, ".command"));
}

// No terminal took the run up: back to idle with the reason for the alert,
// logged, nothing left in /tmp and nothing polled any more.
TEST_F(InstallRunTest, ARunNeverStartedGoesBackToIdleWithItsReason) {
  const std::string id = SecondsID();
  run_->Start(en_);
  const Status reason = Status::Failure(StatusCode::kTerminalDidNotStartRun, "/usr/bin/xterm");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(terminal_.Report(Said(id, TerminalReport::Kind::kNotStarted, 0, reason)));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zelvo-installer: Failed to launch Terminal: /usr/bin/xterm: the terminal did not "
            "start the run\n");
  EXPECT_TRUE(run_->state().is_idle());
  EXPECT_EQ(changes_.back().launch_failure, reason);
  EXPECT_FALSE(RunFileExists(id, ".command"));
  EXPECT_FALSE(RunFileExists(id, ".status"));
  EXPECT_EQ(loop_.active_timer_count(), 0u);
  EXPECT_THAT(outcomes_, ElementsAre(R::kStarted, R::kNotStarted));
  EXPECT_THAT(ids_, ElementsAre(id, id));
}

// An older run's window closed later says nothing about the run in progress.
TEST_F(InstallRunTest, AnOlderRunsReportsChangeNothing) {
  const std::string old_id = StartReported();
  ASSERT_TRUE(terminal_.Report(Said(old_id, TerminalReport::Kind::kScriptEnded, 2)));
  ASSERT_EQ(run_->state(), InstallState::Failed(2));
  run_->Reset();
  clock_.Advance(10);
  const std::string new_id = SecondsID();
  run_->Start(en_);
  ASSERT_EQ(run_->state(), InstallState::Installing(StatusPathFor(new_id)));
  EXPECT_TRUE(terminal_.Report(Said(old_id, TerminalReport::Kind::kGone)));
  EXPECT_EQ(run_->state(), InstallState::Installing(StatusPathFor(new_id)));
  EXPECT_TRUE(RunFileExists(new_id, ".status"));
}

// The run's timer and queued work hold it weakly: once it is gone, a tick, a
// queued finding or a report must touch nothing (ASan would see it).
TEST_F(InstallRunTest, AGoneRunsTimerQueuedFindingAndReportsDoNothing) {
  std::string id = SecondsID();
  run_->Start(en_);
  WriteStatus(id, "0\n");
  const std::size_t changes_before = changes_.size();
  run_.reset();
  EXPECT_EQ(loop_.active_timer_count(), 0u);
  loop_.Advance(3);
  EXPECT_TRUE(terminal_.Report(Said(id, TerminalReport::Kind::kScriptEnded, 0)));
  EXPECT_EQ(changes_.size(), changes_before);
  EXPECT_THAT(application_.activations(), IsEmpty());

  // A tick has read the result; the run goes before its finding runs.
  clock_.Advance(5);
  RemoveHookDesktop desktop(desktop_);
  run_ = MakeRun(&desktop);
  id = SecondsID();
  run_->Start(en_);
  WriteStatus(id, "0\n");
  desktop.hooked().on_remove = [this] { loop_.MainAsync([this] { run_.reset(); }); };
  loop_.Advance(0.6);
  EXPECT_EQ(run_, nullptr);
  EXPECT_THAT(application_.activations(), IsEmpty());
  EXPECT_EQ(changes_.back().state, InstallState::Installing(StatusPathFor(id)));
}

}  // namespace
}  // namespace zelvo::testing
