#ifndef ZELVO_TESTS_UI_INSTALLER_VIEW_FIXTURE_H_
#define ZELVO_TESTS_UI_INSTALLER_VIEW_FIXTURE_H_

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/terminal_launcher.h"
#include "platform/desktop.h"
#include "platform/fake/fake_alert_presenter.h"
#include "platform/fake/fake_application.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_image_library.h"
#include "platform/fake/fake_terminal.h"
#include "platform/fake/fault_injecting_file_system.h"
#include "platform/fake/fixed_text_measurer.h"
#include "platform/fake/manual_clock.h"
#include "platform/fake/manual_run_loop.h"
#include "platform/file_system.h"
#include "platform/notification_center.h"
#include "platform/view/layout.h"
#include "testing/temp_dir.h"
#include "ui/installer_view.h"

namespace zelvo::testing {

// The installer view on a fake desktop in the 520 x 520 window with its 28-pt
// title-bar strip. Time, the main queue and the wall clock are the test's; the
// run's files go into a private temporary directory.
class InstallerViewFixture : public ::testing::Test {
 protected:
  static constexpr double kWindowSide = 520;

  InstallerViewFixture() : file_system_(FileSystem::Default()) {
    desktop_.application = &application_;
    desktop_.alerts = &alerts_;
    desktop_.terminal = &terminal_;
    desktop_.run_loop = &loop_;
    desktop_.dispatch = &loop_;
    desktop_.notifications = &notifications_;
    desktop_.clock = &clock_;
    desktop_.file_system = &file_system_;
    desktop_.environment = &environment_;
    desktop_.images = &images_;
    temp_.MakeSticky();
    desktop_.temp_directory = temp_.path();
    notifications_.AddObserver(kInstallerLanguageChanged, [this](const InstallerLanguage& lang) {
      posted_.push_back(std::string(RawValue(lang)));
    });
  }

  // Creates the view and gives the host the window's frame.
  void Show(const view::TextMeasurer* measurer = nullptr) {
    content_ = MakeInstallerContent(desktop_, measurer != nullptr ? *measurer : measurer_);
    content_.host->SetFrameSize({kWindowSide, kWindowSide}, kTitleBarHeight);
  }

  view::HostingView& host() { return *content_.host; }
  InstallerView& view() { return *content_.view; }
  const InstallState& state() { return content_.view->install_state(); }

  std::optional<Rect> FrameOf(const char* tag) { return content_.host->FrameOf(tag); }

  // A click at a point: press and release. Returns whether a control took it.
  bool ClickAt(double x, double y) {
    const bool taken = host().MouseDown(x, y);
    host().MouseUp(x, y);
    return taken;
  }
  // A click at the centre of the tagged node.
  bool Click(const char* tag) {
    std::optional<Rect> f = FrameOf(tag);
    EXPECT_TRUE(f.has_value()) << tag;
    if (!f) return false;
    return ClickAt(f->x + f->width / 2, f->y + f->height / 2);
  }

  // True if some text of the current tree reads `text`.
  bool ShowsText(const std::string& text) {
    for (const view::LayoutItem& item : host().layout().items()) {
      if (item.node->kind == view::NodeKind::kText && item.node->text == text) return true;
    }
    return false;
  }

  // Lets animations end and queued work run.
  void Settle() { loop_.Advance(1); }

  // The files of the run the current wall clock would start.
  std::string CurrentInstallID() const {
    return TerminalLauncher::InstallID(clock_.SecondsSince1970());
  }
  std::string StatusPathFor(const std::string& install_id) const {
    return TerminalLauncher::StatusPath(temp_.path(), install_id);
  }

  // Plays the script's last step: the exit status into the status file.
  void WriteStatus(const std::string& contents) {
    ASSERT_TRUE(state().is_installing());
    WriteText(state().status_file(), contents);
  }

  // Starts a run with a click and lets its status file report `contents`.
  void RunToEnd(const std::string& contents) {
    ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
    WriteStatus(contents);
    loop_.Advance(0.6);
    loop_.RunMainQueue();
    Settle();
  }

  TempDir temp_;
  FakeApplication application_;
  FakeAlertPresenter alerts_;
  FakeTerminal terminal_;
  ManualRunLoop loop_;
  NotificationCenter notifications_;
  ManualClock clock_;
  FaultInjectingFileSystem file_system_;
  FakeEnvironment environment_;
  FakeImageLibrary images_;
  FixedTextMeasurer measurer_;
  Desktop desktop_;
  std::vector<std::string> posted_;
  InstallerContent content_;
};

}  // namespace zelvo::testing

#endif  // ZELVO_TESTS_UI_INSTALLER_VIEW_FIXTURE_H_
