// An install run and the uninstall never overlap: the delegate with the real
// installer view on a fake desktop, driven as the user drives them.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "install/terminal_launcher.h"
#include "platform/alert.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fixed_text_measurer.h"
#include "platform/menu.h"
#include "testing/temp_dir.h"
#include "ui/installer_view.h"
#include "uninstall/uninstall_command.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;
using ::zelvo::testing::TempDir;
using ::zelvo::testing::WriteText;

constexpr int kCancel = kAlertFirstButtonReturn + 1;

class ExclusiveJobsTest : public ::testing::Test {
 protected:
  ExclusiveJobsTest() {
    temp_.MakeSticky();
    desktop_.set_temp_directory(temp_.path());
    desktop_.environment().home = home_.path();
    desktop_.environment().languages = {"en-US"};
    fs::create_directories(home_ / ".zelvo");
    delegate_ = std::make_unique<AppDelegate>(desktop_, [this] {
      content_ = MakeInstallerContent(desktop_, measurer_);
      return content_.host;
    });
    desktop_.application().SetDelegate(delegate_.get());
    desktop_.application().Run();
  }

  InstallerView& view() { return *content_.view; }

  // A click on the install button, then Return; true if either was taken.
  bool PressInstall() {
    const std::optional<Rect> f = content_.host->FrameOf(InstallerView::kTagInstallButton);
    EXPECT_TRUE(f.has_value());
    if (!f) return false;
    const bool clicked = content_.host->MouseDown(f->x + f->width / 2, f->y + f->height / 2);
    content_.host->MouseUp(f->x + f->width / 2, f->y + f->height / 2);
    const bool returned = content_.host->KeyDown(Key::kReturn);
    return clicked || returned;
  }

  // The user presses Command-Option-Delete.
  void ChooseUninstall() {
    EXPECT_TRUE(desktop_.application().PressKeyEquivalent(kDeleteKeyEquivalent,
                                                          kModifierCommand | kModifierOption));
  }

  // Ends the run under way with `status`, as a poll tick finds it.
  void EndRun(const std::string& status) {
    ASSERT_TRUE(view().install_state().is_installing());
    WriteText(view().install_state().status_file(), status);
    desktop_.run_loop().Advance(0.6);
    desktop_.run_loop().RunMainQueue();
  }

  const std::vector<Alert>& alerts() { return desktop_.alerts().alerts_shown(); }

  TempDir temp_;
  TempDir home_;
  FakeDesktop desktop_;
  FixedTextMeasurer measurer_;
  InstallerContent content_;
  std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(ExclusiveJobsTest, NoRunStartsWhileTheUninstallRuns) {
  // A user's uninstall, whoever runs the tests: root works only in its own home.
  desktop_.file_system().ReportEffectiveUserId(4242);
  ChooseUninstall();  // confirmed: the fake answers the first button
  ASSERT_TRUE(delegate_->is_uninstalling());
  EXPECT_TRUE(view().uninstalling());

  // The install form stays, dimmed and disabled: screen readers hear it
  // unavailable, Tab passes it by, and neither a click nor Return starts a run.
  std::size_t install_buttons = 0;
  for (const AccessibleElement& element : content_.host->AccessibleElements()) {
    if (element.name != "Install Zelvo Mac App") continue;
    ++install_buttons;
    EXPECT_TRUE(element.disabled);
    EXPECT_FALSE(content_.host->PressAccessibleElement(element.id));
  }
  EXPECT_EQ(install_buttons, 1u);
  for (int i = 0; i < 4; ++i) {
    content_.host->KeyDown(Key::kTab);
    for (const AccessibleElement& element : content_.host->AccessibleElements()) {
      EXPECT_FALSE(element.focused && element.name == "Install Zelvo Mac App");
    }
  }
  PressInstall();
  EXPECT_TRUE(view().install_state().is_idle());
  EXPECT_TRUE(desktop_.terminal().runs_opened().empty());
  EXPECT_EQ(alerts().size(), 1u);

  // The uninstall goes on to its end as ever.
  EXPECT_EQ(desktop_.run_loop().RunGlobalQueues(), 1);
  desktop_.run_loop().RunMainQueue();
  EXPECT_FALSE(fs::exists(home_ / ".zelvo"));
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[1].message_text, "Uninstall complete");
  EXPECT_TRUE(desktop_.terminal().runs_opened().empty());
  EXPECT_EQ(desktop_.application().terminate_count(), 1);
}

TEST_F(ExclusiveJobsTest, WhileARunIsUnderWayTheUninstallNamesItAndDoesNothing) {
  ASSERT_TRUE(PressInstall());
  ASSERT_TRUE(view().install_state().is_installing());
  ASSERT_EQ(desktop_.terminal().runs_opened().size(), 1u);
  const std::string run = desktop_.terminal().runs_opened()[0].install_id;

  ChooseUninstall();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], UninstallCommand::DuringRunAlert(L10n(InstallerLanguage::kEn), run));
  EXPECT_FALSE(delegate_->is_uninstalling());
  EXPECT_TRUE(desktop_.run_loop().global_submissions().empty());
  EXPECT_TRUE(fs::exists(home_ / ".zelvo"));

  // Once the run has ended, whatever its outcome, the uninstall is offered again.
  EndRun("3\n");
  ASSERT_TRUE(view().install_state().is_failed());
  desktop_.alerts().QueueAnswer(kCancel);
  ChooseUninstall();
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[1], UninstallCommand::ConfirmationAlert(L10n(InstallerLanguage::kEn)));
}

TEST_F(ExclusiveJobsTest, ARunStartedWhileTheQuestionWasUpStopsTheUninstall) {
  // A press that reaches the window while the confirmation is up (assistive
  // technology presses from the event loop) starts a run; the answer comes after.
  std::string run;
  desktop_.alerts().on_shown = [&](const Alert& alert) {
    if (alert.message_text != "Uninstall Zelvo CLI?") return;
    PressInstall();
    const auto& opened = desktop_.terminal().runs_opened();
    if (!opened.empty()) run = opened.back().install_id;
  };
  ChooseUninstall();
  ASSERT_FALSE(run.empty());
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[1], UninstallCommand::DuringRunAlert(L10n(InstallerLanguage::kEn), run));
  EXPECT_FALSE(delegate_->is_uninstalling());
  EXPECT_TRUE(desktop_.run_loop().global_submissions().empty());
  EXPECT_TRUE(view().install_state().is_installing());
}

TEST_F(ExclusiveJobsTest, TheAlertNamesTheRunInBothLanguages) {
  const std::string run = "zelvo-install-1765000000";
  Alert en;
  en.message_text = "An install is under way";
  en.informative_text =
      "Install " + run + " is still running in Terminal. Uninstall Zelvo CLI once it has ended.";
  en.style = AlertStyle::kInformational;
  en.buttons = {"Got it"};
  EXPECT_EQ(UninstallCommand::DuringRunAlert(L10n(InstallerLanguage::kEn), run), en);
  Alert zh;
  zh.message_text = "正在安装";
  zh.informative_text = "安装 " + run + " 仍在 Terminal 中运行. 请在安装结束后再卸载 Zelvo CLI.";
  zh.style = AlertStyle::kInformational;
  zh.buttons = {"知道了"};
  EXPECT_EQ(UninstallCommand::DuringRunAlert(L10n(InstallerLanguage::kZh), run), zh);
}

}  // namespace
}  // namespace zelvo
