#include "app/test_trace.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/install_state.h"
#include "platform/fake/fake_alert_presenter.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fixed_text_measurer.h"
#include "platform/fake/manual_run_loop.h"
#include "platform/view/hosting_view.h"
#include "platform/view/view.h"
#include "testing/temp_dir.h"
#include "ui/installer_view.h"

namespace zelvo {
namespace {

using ::zelvo::testing::ReadText;
using ::zelvo::testing::TempDir;
using ::zelvo::testing::WriteText;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  EXPECT_TRUE(line.empty()) << "unterminated line: " << line;
  return lines;
}

// A window's content with a tagged button whose title and state the test sets.
class TestTraceTest : public ::testing::Test {
 protected:
  TestTraceTest() {
    trace_ = TestTrace::Open(path_);
    host_ = std::make_shared<view::HostingView>(
        [this] {
          using namespace view;
          return VStack(
              HAlign::kCenter, 0,
              {Spacer(), Button(HStack(VAlign::kCenter, 4, {Text(title_), Text("·")}), [] {})
                             .Frame(200, 50)
                             .Tag(InstallerView::kTagInstallButton)});
        },
        loop_, measurer_);
    content_ = TestTrace::WrapContent(trace_, host_, [this] { return state_; });
  }

  TempDir dir_;
  std::string path_ = dir_ / "trace";
  ManualRunLoop loop_;
  FixedTextMeasurer measurer_;
  std::string title_ = "Install";
  InstallState state_;
  std::shared_ptr<TestTrace> trace_;
  std::shared_ptr<view::HostingView> host_;
  std::shared_ptr<ContentView> content_;
};

TEST_F(TestTraceTest, ReportsStateAndButtonOnlyWhenTheyChange) {
  ASSERT_NE(trace_, nullptr);
  int repaints = 0;
  content_->SetNeedsDisplayHandler([&] { ++repaints; });
  content_->SetFrameSize({520, 520}, 28);
  EXPECT_EQ(Lines(ReadText(path_)),
            (std::vector<std::string>{"state idle", "button 160 470 200 50 Install ·"}));

  // A rebuild that changes nothing adds nothing.
  host_->Rebuild();
  EXPECT_EQ(Lines(ReadText(path_)).size(), 2u);

  // The window still learns of every repaint request.
  const int before = repaints;
  state_ = InstallState::Failed(3);
  title_ = "Install failed (exit code 3) · retry";
  host_->Rebuild();
  EXPECT_GT(repaints, before);
  EXPECT_EQ(
      Lines(ReadText(path_)),
      (std::vector<std::string>{"state idle", "button 160 470 200 50 Install ·", "state failed(3)",
                                "button 160 470 200 50 Install failed (exit code 3) · retry ·"}));
}

TEST_F(TestTraceTest, ReportsAlertsAndTheirAnswers) {
  FakeDesktop desktop;
  FakeAlertPresenter& alerts = desktop.alerts();
  alerts.QueueAnswer(kAlertFirstButtonReturn + 1);
  std::unique_ptr<Desktop> traced_desktop = TestTrace::WrapDesktop(trace_, desktop);
  AlertPresenter* traced = &traced_desktop->alerts();
  Alert alert;
  alert.SetMessageText("Two\nlines");
  alert.SetInformativeText("Run\nthis");
  alert.AddButtonWithTitle("OK");
  alert.AddButtonWithTitle("Cancel");
  EXPECT_EQ(traced->RunModal(alert), kAlertFirstButtonReturn + 1);
  ASSERT_EQ(alerts.alerts_shown().size(), 1u);
  EXPECT_EQ(alerts.alerts_shown()[0], alert);
  EXPECT_EQ(Lines(ReadText(path_)),
            (std::vector<std::string>{"alert Two lines", "detail Run this", "answer 1001"}));
}

TEST_F(TestTraceTest, AppendsAndNeverWritesThroughALink) {
  trace_->Line("first");
  std::shared_ptr<TestTrace> again = TestTrace::Open(path_);
  ASSERT_NE(again, nullptr);
  again->Line("second");
  EXPECT_EQ(Lines(ReadText(path_)), (std::vector<std::string>{"first", "second"}));

  WriteText(dir_ / "target", "untouched");
  ASSERT_EQ(symlink((dir_ / "target").c_str(), (dir_ / "link").c_str()), 0);
  EXPECT_EQ(TestTrace::Open(dir_ / "link"), nullptr);
  EXPECT_EQ(ReadText(dir_ / "target"), "untouched");
  EXPECT_EQ(TestTrace::Open(dir_ / "missing/trace"), nullptr);
}

}  // namespace
}  // namespace zelvo
