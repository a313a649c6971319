// The status the process ends with: what the last install attempt or the
// uninstall came to, as the window and the uninstall command tell the delegate.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "app/exit_status.h"
#include "install/job_notifications.h"
#include "platform/fake/fake_desktop.h"
#include "testing/recording_content_view.h"
#include "uninstall/uninstall_command.h"

namespace zelvo {
namespace {

using ::zelvo::testing::RecordingContentView;

class AppDelegateExitStatusTest : public ::testing::Test {
 protected:
  void Launch() {
    delegate_ = std::make_unique<AppDelegate>(
        fake_, [] { return std::make_shared<RecordingContentView>(); });
    fake_.application().SetDelegate(delegate_.get());
    fake_.application().Run();
  }

  FakeDesktop fake_;
  std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(AppDelegateExitStatusTest, TheLastAttemptDecides) {
  using R = RunOutcome;
  struct Case {
    const char* what;
    std::vector<RunOutcome> outcomes;
    int expected;
  };
  const std::vector<Case> cases = {
      {"no run", {}, kExitOk},
      {"succeeded", {R::kStarted, R::kSucceeded}, kExitOk},
      {"failed", {R::kStarted, R::kFailed}, kExitInstallFailed},
      {"still running", {R::kStarted}, kExitInstallUnfinished},
      {"no terminal", {R::kNotStarted}, kExitInstallNotStarted},
      {"terminal ended before the run", {R::kStarted, R::kNotStarted}, kExitInstallNotStarted},
      {"failed, then retried with success",
       {R::kStarted, R::kFailed, R::kStarted, R::kSucceeded},
       kExitOk},
      {"succeeded, then a launch failed",
       {R::kStarted, R::kSucceeded, R::kNotStarted},
       kExitInstallNotStarted},
      {"failed, then retried and quit mid-run",
       {R::kStarted, R::kFailed, R::kStarted},
       kExitInstallUnfinished},
  };
  for (const Case& c : cases) {
    FakeDesktop fake;
    AppDelegate delegate(fake, [] { return std::make_shared<RecordingContentView>(); });
    fake.application().SetDelegate(&delegate);
    fake.application().Run();
    for (RunOutcome outcome : c.outcomes)
      fake.notifications().Post(kInstallRunOutcome, {outcome, "zelvo-install-1"});
    EXPECT_EQ(delegate.ApplicationExitStatus(), c.expected) << c.what;
    // Quit ends the application with it.
    ASSERT_TRUE(fake.application().PressKeyEquivalent("q", kModifierCommand)) << c.what;
    EXPECT_EQ(fake.application().exit_statuses(), std::vector<int>{c.expected}) << c.what;
  }
}

TEST_F(AppDelegateExitStatusTest, TheUninstallsResultOutweighsAnyRun) {
  for (const bool all_ok : {true, false}) {
    for (const bool run_failed : {true, false}) {
      FakeDesktop fake;
      AppDelegate delegate(fake, [] { return std::make_shared<RecordingContentView>(); });
      fake.application().SetDelegate(&delegate);
      fake.application().Run();
      fake.notifications().Post(kInstallRunOutcome, {RunOutcome::kStarted, "zelvo-install-1"});
      fake.notifications().Post(
          kInstallRunOutcome,
          {run_failed ? RunOutcome::kFailed : RunOutcome::kSucceeded, "zelvo-install-1"});
      fake.notifications().Post(kUninstallFinished, all_ok);
      EXPECT_EQ(delegate.ApplicationExitStatus(), all_ok ? kExitOk : kExitUninstallIncomplete)
          << "all_ok=" << all_ok << " run_failed=" << run_failed;
    }
  }
}

TEST_F(AppDelegateExitStatusTest, NothingIsHeardBeforeTheLaunchOrAfterTheDelegateIsGone) {
  // Posted before launching: no observer yet.
  fake_.notifications().Post(kInstallRunOutcome, {RunOutcome::kFailed, "zelvo-install-1"});
  Launch();
  EXPECT_EQ(delegate_->ApplicationExitStatus(), kExitOk);
  delegate_.reset();
  // The observers outlive the delegate and do nothing.
  fake_.notifications().Post(kInstallRunOutcome, {RunOutcome::kFailed, "zelvo-install-1"});
  fake_.notifications().Post(kUninstallFinished, false);
}

}  // namespace
}  // namespace zelvo
