// What the window tells the application of each install attempt (the exit
// status follows it).

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "install/job_notifications.h"
#include "install/terminal_launcher.h"
#include "ui/installer_view_fixture.h"

namespace zelvo::testing {
namespace {

using ::testing::ElementsAre;
using R = RunOutcome;

class InstallerViewRunOutcomeTest : public InstallerViewFixture {
 protected:
  InstallerViewRunOutcomeTest() {
    notifications_.AddObserver(kInstallRunOutcome, [this](const InstallRunUpdate& update) {
      outcomes_.push_back(update.outcome);
      ids_.push_back(update.install_id);
    });
  }

  std::vector<RunOutcome> outcomes_;
  std::vector<std::string> ids_;  // of each update, in order
};

TEST_F(InstallerViewRunOutcomeTest, ARunIsStartedThenSucceededOrFailedOnce) {
  Show();
  const std::string first = CurrentInstallID();
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  EXPECT_THAT(outcomes_, ElementsAre(R::kStarted));
  WriteStatus("3\n");
  loop_.Advance(0.6);
  loop_.RunMainQueue();
  // The terminal's report of the same end adds nothing.
  terminal_.Report({*view().current_install_id(), TerminalReport::Kind::kScriptEnded, 3, Status()});
  Settle();
  EXPECT_THAT(outcomes_, ElementsAre(R::kStarted, R::kFailed));

  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));  // retry: back to the form
  Settle();
  clock_.Advance(2);  // a new second, a new run
  const std::string second = CurrentInstallID();
  RunToEnd("0\n");
  EXPECT_THAT(outcomes_, ElementsAre(R::kStarted, R::kFailed, R::kStarted, R::kSucceeded));
  // Each update names its run, so that the uninstall can name the one under way.
  EXPECT_THAT(ids_, ElementsAre(first, first, second, second));
}

TEST_F(InstallerViewRunOutcomeTest, ALaunchThatFailsOrATerminalThatNeverRanIsNotStarted) {
  Show();
  file_system_.FailWrite(temp_.path(), EACCES);
  EXPECT_TRUE(Click(InstallerView::kTagInstallButton));
  Settle();
  EXPECT_THAT(outcomes_, ElementsAre(R::kNotStarted));

  file_system_.ClearFaults();
  clock_.Advance(2);
  const std::string id = CurrentInstallID();
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  EXPECT_TRUE(terminal_.Report(
      {id, TerminalReport::Kind::kNotStarted, 0, Status::Failure(StatusCode::kNoTerminal)}));
  EXPECT_THAT(outcomes_, ElementsAre(R::kNotStarted, R::kStarted, R::kNotStarted));
  EXPECT_THAT(ids_, ElementsAre("", id, id));
}

}  // namespace
}  // namespace zelvo::testing
