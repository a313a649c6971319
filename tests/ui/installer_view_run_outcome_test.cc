// What the window tells the application of each install attempt (the exit
// status follows it).

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "install/run_outcome.h"
#include "install/terminal_launcher.h"
#include "ui/installer_view_fixture.h"

namespace zelvo::testing {
namespace {

using ::testing::ElementsAre;
using R = RunOutcome;

class InstallerViewRunOutcomeTest : public InstallerViewFixture {
 protected:
  InstallerViewRunOutcomeTest() {
    notifications_.AddObserver(kInstallRunOutcome,
                               [this](const RunOutcome& outcome) { outcomes_.push_back(outcome); });
  }

  std::vector<RunOutcome> outcomes_;
};

TEST_F(InstallerViewRunOutcomeTest, ARunIsStartedThenSucceededOrFailedOnce) {
  Show();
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
  RunToEnd("0\n");
  EXPECT_THAT(outcomes_, ElementsAre(R::kStarted, R::kFailed, R::kStarted, R::kSucceeded));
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
}

}  // namespace
}  // namespace zelvo::testing
