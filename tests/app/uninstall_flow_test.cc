// The menu's uninstall command, driven through the delegate and its menu with a
// fake desktop: confirmation, the background job, the result and the end.

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "platform/alert.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fault_injecting_file_system.h"
#include "platform/menu.h"
#include "testing/recording_content_view.h"
#include "testing/temp_dir.h"
#include "uninstall/uninstall_command.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;
using ::zelvo::testing::RecordingContentView;
using ::zelvo::testing::TempDir;
using ::zelvo::testing::WriteText;

constexpr int kCancel = kAlertFirstButtonReturn + 1;

Alert MakeAlert(const std::string& message, const std::string& info, AlertStyle style,
                std::vector<std::string> buttons,
                std::optional<std::size_t> cancel_button = std::nullopt) {
  Alert alert;
  alert.cancel_button = cancel_button;
  alert.message_text = message;
  alert.informative_text = info;
  alert.style = style;
  alert.buttons = std::move(buttons);
  return alert;
}

class UninstallFlowTest : public ::testing::Test {
 protected:
  UninstallFlowTest() {
    fake_.environment().home = home_.path();
    // A user's uninstall, whoever runs the tests: root works only in its own home.
    fake_.file_system().ReportEffectiveUserId(4242);
  }

  void Launch(const char* language = "en-US") {
    fake_.environment().languages = {language};
    delegate_ = std::make_unique<AppDelegate>(
        fake_, [] { return std::make_shared<RecordingContentView>(); });
    fake_.application().SetDelegate(delegate_.get());
    fake_.application().Run();
  }

  // The user presses Command-Option-Delete.
  void ChooseUninstall() {
    EXPECT_TRUE(fake_.application().PressKeyEquivalent(kDeleteKeyEquivalent,
                                                       kModifierCommand | kModifierOption));
  }

  // Lets the background job run, then the main queue it hands back to.
  void FinishJob() {
    EXPECT_EQ(fake_.run_loop().RunGlobalQueues(), 1);
    fake_.run_loop().RunMainQueue();
  }

  const std::vector<Alert>& alerts() { return fake_.alerts().alerts_shown(); }

  TempDir home_;
  FakeDesktop fake_;
  std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(UninstallFlowTest, ConfirmationAlertInBothLanguages) {
  EXPECT_EQ(
      UninstallCommand::ConfirmationAlert(L10n(InstallerLanguage::kEn)),
      MakeAlert("Uninstall Zelvo CLI?", L10n(InstallerLanguage::kEn).UninstallConfirmMessage(),
                AlertStyle::kWarning, {"Uninstall", "Cancel"}, 1));
  EXPECT_EQ(UninstallCommand::ConfirmationAlert(L10n(InstallerLanguage::kZh)),
            MakeAlert("确认卸载 Zelvo CLI?", L10n(InstallerLanguage::kZh).UninstallConfirmMessage(),
                      AlertStyle::kWarning, {"确认卸载", "取消"}, 1));
}

TEST_F(UninstallFlowTest, CancelChangesNothingAndTheCommandCanBeChosenAgain) {
  Launch();
  fs::create_directories(home_ / ".zelvo");
  for (int answer : {kCancel, kAlertFirstButtonReturn + 2, 0}) {
    fake_.alerts().QueueAnswer(answer);
    ChooseUninstall();
    EXPECT_FALSE(delegate_->is_uninstalling());
    EXPECT_TRUE(fake_.run_loop().global_submissions().empty());
    EXPECT_EQ(fake_.run_loop().pending_main_work(), 0u);
  }
  ASSERT_EQ(alerts().size(), 3u);
  for (const Alert& alert : alerts()) {
    EXPECT_EQ(alert, UninstallCommand::ConfirmationAlert(L10n(InstallerLanguage::kEn)));
  }
  EXPECT_TRUE(fs::exists(home_ / ".zelvo"));
  EXPECT_EQ(fake_.application().terminate_count(), 0);
}

TEST_F(UninstallFlowTest, ConfirmQueuesOneUserInitiatedJobAndIgnoresASecondStart) {
  Launch();
  fs::create_directories(home_ / ".zelvo");
  ChooseUninstall();  // the fake answers the first button
  EXPECT_TRUE(delegate_->is_uninstalling());
  EXPECT_EQ(fake_.run_loop().global_submissions(),
            (std::vector<QosClass>{QosClass::kUserInitiated}));
  // Nothing happens on the main thread until the job has run.
  EXPECT_EQ(alerts().size(), 1u);
  EXPECT_TRUE(fs::exists(home_ / ".zelvo"));
  EXPECT_EQ(fake_.application().terminate_count(), 0);

  // While it runs, the command is ignored: no alert, no second job. The menu
  // stays usable.
  ChooseUninstall();
  EXPECT_EQ(alerts().size(), 1u);
  EXPECT_EQ(fake_.run_loop().global_submissions().size(), 1u);
  EXPECT_TRUE(fake_.application().ChooseMenuItem("About Zelvo Installer"));
  EXPECT_EQ(fake_.application().about_count(), 1);

  FinishJob();
  EXPECT_FALSE(fs::exists(home_ / ".zelvo"));
  EXPECT_EQ(alerts().size(), 2u);
  EXPECT_FALSE(delegate_->is_uninstalling());
}

TEST_F(UninstallFlowTest, NothingInstalledShowsTheDoneAlertThenTerminates) {
  Launch();
  ChooseUninstall();
  // When the result alert is up, the flag is already clear and the
  // application still runs.
  bool uninstalling_at_result = true;
  int terminated_at_result = -1;
  fake_.alerts().on_shown = [&](const Alert&) {
    uninstalling_at_result = delegate_->is_uninstalling();
    terminated_at_result = fake_.application().terminate_count();
  };
  fake_.alerts().QueueAnswer(kCancel);  // any answer ends the application
  FinishJob();

  ASSERT_EQ(alerts().size(), 2u);
  const L10n en(InstallerLanguage::kEn);
  EXPECT_EQ(alerts()[1], MakeAlert(en.UninstallDoneTitle(), en.UninstallDoneMessage(),
                                   AlertStyle::kInformational, {"Quit"}));
  EXPECT_FALSE(uninstalling_at_result);
  EXPECT_EQ(terminated_at_result, 0);
  EXPECT_EQ(fake_.application().terminate_count(), 1);
}

TEST_F(UninstallFlowTest, FailedDeletionShowsTheFailedAlertThenTerminates) {
  // Root ignores permissions, so the failure is injected.
  FaultInjectingFileSystem& faulty = fake_.file_system();
  fs::create_directories(home_ / ".local/bin");
  fs::create_directories(home_ / ".local/lib/zelvo/sub");
  WriteText(home_ / ".local/bin/plimo", "x");
  WriteText(home_ / ".local/lib/zelvo/sub/f", "x");
  fs::create_directories(home_ / ".zelvo");
  faulty.FailRemove(home_ / ".local/lib/zelvo", EACCES);
  Launch("zh-Hans");

  ChooseUninstall();
  FinishJob();

  ASSERT_EQ(alerts().size(), 2u);
  const L10n zh(InstallerLanguage::kZh);
  EXPECT_EQ(alerts()[1], MakeAlert(zh.UninstallFailedTitle(), zh.UninstallFailedMessage(),
                                   AlertStyle::kWarning, {"退出"}));
  EXPECT_EQ(fake_.application().terminate_count(), 1);
  // The paths before and after the failed one went all the same.
  EXPECT_FALSE(fs::exists(home_ / ".local/bin/plimo"));
  EXPECT_TRUE(fs::exists(home_ / ".local/lib/zelvo/sub/f"));
  EXPECT_FALSE(fs::exists(home_ / ".zelvo"));
}

TEST_F(UninstallFlowTest, QuitAndWindowCloseWaitForTheResultThenTheApplicationEnds) {
  struct Way {
    const char* what;
    std::function<bool(FakeApplication&)> ask_to_end;
  };
  const Way ways[] = {
      {"Quit's shortcut",
       [](FakeApplication& app) { return app.PressKeyEquivalent("q", kModifierCommand); }},
      {"the window's close control",
       [](FakeApplication& app) { return app.windows().at(0)->SimulateUserClose(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    FakeDesktop fresh;  // a new application for each way
    fresh.environment().home = home_.path();
    fresh.environment().languages = {"en-US"};
    fresh.file_system().ReportEffectiveUserId(4242);
    fs::create_directories(home_ / ".zelvo");
    auto delegate = std::make_unique<AppDelegate>(
        fresh, [] { return std::make_shared<RecordingContentView>(); });
    fresh.application().SetDelegate(delegate.get());
    fresh.application().Run();
    ASSERT_TRUE(fresh.application().PressKeyEquivalent(kDeleteKeyEquivalent,
                                                       kModifierCommand | kModifierOption));
    ASSERT_TRUE(delegate->is_uninstalling());

    // Asked to end while the job runs: nothing ends yet.
    EXPECT_TRUE(way.ask_to_end(fresh.application()));
    EXPECT_EQ(fresh.application().terminate_count(), 0);

    // The result alert comes first, then the application ends, once.
    int terminated_at_result = -1;
    fresh.alerts().on_shown = [&](const Alert&) {
      terminated_at_result = fresh.application().terminate_count();
    };
    EXPECT_EQ(fresh.run_loop().RunGlobalQueues(), 1);
    fresh.run_loop().RunMainQueue();
    ASSERT_EQ(fresh.alerts().alerts_shown().size(), 2u);
    EXPECT_EQ(fresh.alerts().alerts_shown()[1].message_text, "Uninstall complete");
    EXPECT_EQ(terminated_at_result, 0);
    EXPECT_EQ(fresh.application().terminate_count(), 1);
    EXPECT_FALSE(fs::exists(home_ / ".zelvo"));
  }
}

TEST_F(UninstallFlowTest, ResultKeepsTheLanguageOfTheConfirmation) {
  Launch("zh-Hans-CN");
  ChooseUninstall();
  // The user switches the window to English while the job runs.
  fake_.notifications().Post(kInstallerLanguageChanged, InstallerLanguage::kEn);
  EXPECT_EQ(delegate_->current_language(), InstallerLanguage::kEn);
  EXPECT_EQ(fake_.application().main_menus().back().items[0].submenu->items[0].title,
            "About Zelvo Installer");
  FinishJob();

  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[0].message_text, "确认卸载 Zelvo CLI?");
  EXPECT_EQ(alerts()[1].message_text, L10n(InstallerLanguage::kZh).UninstallDoneTitle());
  EXPECT_EQ(alerts()[1].buttons, std::vector<std::string>{"退出"});

  // A later run would speak the new language; this one ended the application.
  EXPECT_EQ(fake_.application().terminate_count(), 1);
}

TEST_F(UninstallFlowTest, ResultArrivesAfterTheDelegateIsGone) {
  Launch();
  fs::create_directories(home_ / ".zelvo");
  ChooseUninstall();
  delegate_.reset();
  FinishJob();
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[1].style, AlertStyle::kInformational);
  EXPECT_EQ(fake_.application().terminate_count(), 1);
  EXPECT_FALSE(fs::exists(home_ / ".zelvo"));
}

TEST_F(UninstallFlowTest, JobUsesTheEnvironmentsHomeAndRemovesTheSixPaths) {
  const std::vector<std::string> six = {home_ / ".local/bin/zelvo",
                                        home_ / ".local/bin/plimo",
                                        home_ / ".local/bin/trubex",
                                        home_ / ".local/lib/zelvo",
                                        home_ / "Library/LaunchAgents/com.zelvo-cli.daemon.plist",
                                        home_ / ".zelvo"};
  fs::create_directories(home_ / "Library/LaunchAgents");
  WriteText(six[4], "<plist/>");
  fs::create_directories(home_ / ".local/bin");
  fs::create_directories(home_ / ".local/lib/zelvo");
  for (const char* name : {".local/bin/zelvo", ".local/bin/plimo", ".local/bin/trubex"}) {
    WriteText(home_ / name, "not executable, so never run");
  }
  fs::create_directories(home_ / ".zelvo/cache");
  WriteText(home_ / "keep.txt", "keep");
  Launch();
  ChooseUninstall();
  FinishJob();
  for (const std::string& path : six) EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::exists(home_ / "keep.txt"));
  EXPECT_EQ(alerts().back().style, AlertStyle::kInformational);
}

}  // namespace
}  // namespace zelvo
