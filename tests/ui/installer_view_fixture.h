#ifndef ZELVO_TESTS_UI_INSTALLER_VIEW_FIXTURE_H_
#define ZELVO_TESTS_UI_INSTALLER_VIEW_FIXTURE_H_

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/terminal_launcher.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fixed_text_measurer.h"
#include "platform/file_system.h"
#include "platform/notification_center.h"
#include "testing/temp_dir.h"
#include "ui/installer_view.h"
#include "view/layout.h"

namespace zelvo::testing {

// The installer view on a fake desktop in the 520 x 520 window with its 28-pt
// title-bar strip. Time, the main queue and the wall clock are the test's; the
// run's files go into a private temporary directory.
class InstallerViewFixture : public ::testing::Test {
 protected:
  static constexpr double kWindowSide = 520;

  InstallerViewFixture() {
    temp_.MakeSticky();
    desktop_.set_temp_directory(temp_.path());
    notifications_.AddObserver(kInstallerLanguageChanged, [this](const InstallerLanguage& lang) {
      posted_.push_back(std::string(RawValue(lang)));
    });
  }

  // Creates the view on `desktop` (the fixture's unless given; it must outlive
  // the content) and gives the host the window's frame.
  void Show(const view::TextMeasurer* measurer = nullptr, Desktop* desktop = nullptr) {
    content_ = MakeInstallerContent(desktop != nullptr ? *desktop : desktop_,
                                    measurer != nullptr ? *measurer : measurer_);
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
      const view::kind::Text* node = item.node->As<view::kind::Text>();
      if (node != nullptr && node->text == text) return true;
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
  FakeDesktop desktop_;
  FakeApplication& application_ = desktop_.application();
  FakeAlertPresenter& alerts_ = desktop_.alerts();
  FakeTerminal& terminal_ = desktop_.terminal();
  ManualRunLoop& loop_ = desktop_.run_loop();
  NotificationCenter& notifications_ = desktop_.notifications();
  ManualClock& clock_ = desktop_.clock();
  FaultInjectingFileSystem& file_system_ = desktop_.file_system();
  FakeEnvironment& environment_ = desktop_.environment();
  FakeImageLibrary& images_ = desktop_.images();
  FixedTextMeasurer measurer_;
  std::vector<std::string> posted_;
  InstallerContent content_;
};

}  // namespace zelvo::testing

#endif  // ZELVO_TESTS_UI_INSTALLER_VIEW_FIXTURE_H_
