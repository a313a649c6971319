#include "ui/installer_view.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "install/terminal_launcher.h"
#include "testing/remove_hook_desktop.h"
#include "ui/installer_view_fixture.h"
#include "ui/theme.h"

namespace zelvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class InstallerViewTest : public InstallerViewFixture {};

TEST_F(InstallerViewTest, StartsIdleInTheSystemLanguageWithNothingRunning) {
  environment_.languages = {"zh-Hans-CN", "en-US"};
  Show();
  EXPECT_EQ(view().language(), InstallerLanguage::kZh);
  EXPECT_TRUE(state().is_idle());
  EXPECT_THAT(terminal_.runs_opened(), IsEmpty());
  EXPECT_TRUE(ShowsText("安装 Zelvo Mac App"));
  EXPECT_TRUE(ShowsText("Zelvo Installer"));
  // An idle window holds no timer at all.
  EXPECT_EQ(loop_.active_timer_count(), 0u);
  EXPECT_THAT(posted_, IsEmpty());
}

// What makes the coming launch fail.
enum class Spoiler { kTheStatusFileCannotBeMade, kTheScriptCannotBeWritten };

void PrintTo(Spoiler c, std::ostream* os) {
  *os << (c == Spoiler::kTheStatusFileCannotBeMade ? "TheStatusFileCannotBeMade"
                                                   : "TheScriptCannotBeWritten");
}

class InstallerViewFailedLaunchTest : public InstallerViewFixture,
                                      public ::testing::WithParamInterface<Spoiler> {};

TEST_P(InstallerViewFailedLaunchTest, ShowsItsAlertAndLeavesEverythingAsItWas) {
  Show();
  switch (GetParam()) {
    case Spoiler::kTheStatusFileCannotBeMade:
      file_system_.FailCreate(temp_.path(), EACCES);
      break;
    case Spoiler::kTheScriptCannotBeWritten:
      file_system_.FailWrite(temp_.path(), EACCES);
      break;
  }
  EXPECT_TRUE(Click(InstallerView::kTagInstallButton));
  Settle();
  ASSERT_EQ(alerts_.alerts_shown().size(), 1u);
  EXPECT_EQ(alerts_.alerts_shown()[0].message_text, "Failed to launch Terminal");
  EXPECT_TRUE(state().is_idle());
  EXPECT_EQ(loop_.active_timer_count(), 0u);
  EXPECT_THAT(terminal_.runs_opened(), IsEmpty());
  EXPECT_TRUE(ShowsText("Install Zelvo Mac App"));
}

INSTANTIATE_TEST_SUITE_P(Causes, InstallerViewFailedLaunchTest,
                         ::testing::Values(Spoiler::kTheStatusFileCannotBeMade,
                                           Spoiler::kTheScriptCannotBeWritten));

// The second's name taken (planted by another user, or another installer's run
// in the same second): the run takes another name, without an alert, and the
// window, its poll and the quit all follow that name.
TEST_F(InstallerViewTest, ARunUnderAnotherNameIsFollowedToTheQuit) {
  Show();
  const std::string taken = CurrentInstallID();
  WriteText(StatusPathFor(taken), "0\n");
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  EXPECT_THAT(alerts_.alerts_shown(), IsEmpty());
  ASSERT_EQ(terminal_.runs_opened().size(), 1u);
  const std::string id = terminal_.runs_opened()[0].install_id;
  EXPECT_TRUE(id.starts_with(taken + "-")) << id;
  EXPECT_EQ(state(), InstallState::Installing(StatusPathFor(id)));
  // The forged result at the taken name is nobody's result.
  loop_.Advance(1.2);
  loop_.RunMainQueue();
  EXPECT_TRUE(state().is_installing());
  WriteStatus("0\n");
  loop_.Advance(0.6);
  loop_.RunMainQueue();
  Settle();
  ASSERT_EQ(state(), InstallState::Succeeded());
  EXPECT_TRUE(Click(InstallerView::kTagInstallButton));
  ASSERT_EQ(terminal_.runs_closed().size(), 1u);
  EXPECT_EQ(terminal_.runs_closed()[0].install_id, id);
  EXPECT_EQ(ReadText(StatusPathFor(taken)), "0\n");
}

TEST_F(InstallerViewTest, LaunchStoresTheIdShowsTheBusyBoxAndPolls) {
  Show();
  const std::string id = CurrentInstallID();
  EXPECT_TRUE(Click(InstallerView::kTagInstallButton));
  EXPECT_EQ(state(), InstallState::Installing(StatusPathFor(id)));
  EXPECT_THAT(terminal_.runs_opened(),
              ElementsAre(TerminalRun{id,
                                      TerminalLauncher::ScriptPath(temp_.path(), id),
                                      StatusPathFor(id),
                                      {L10n(view().language()).ShellInstallerGoneLine(),
                                       L10n(view().language()).ShellAlreadyRunningLine()}}));
  EXPECT_TRUE(ShowsText("Installing · see logs in Terminal"));
  // With no status yet, ticks change nothing; the next tick after it reads it.
  loop_.Advance(6);
  EXPECT_TRUE(state().is_installing());
  WriteStatus("0\n");
  loop_.Advance(0.6);
  EXPECT_EQ(state(), InstallState::Succeeded());
}

struct Outcome {
  const char* contents;
  InstallState expected;
  bool activated;
  const char* title;
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << "status file \"" << o.contents << "\""; }

class InstallerViewOutcomeTest : public InstallerViewFixture,
                                 public ::testing::WithParamInterface<Outcome> {};

TEST_P(InstallerViewOutcomeTest, TheTickThatFindsTheStatusEndsTheRun) {
  const Outcome& c = GetParam();
  Show();
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  const std::string status_file = state().status_file();
  WriteStatus(c.contents);
  loop_.Advance(0.6);
  loop_.RunMainQueue();
  EXPECT_EQ(state(), c.expected);
  EXPECT_EQ(application_.activations(),
            c.activated ? std::vector<bool>{true} : std::vector<bool>{});
  EXPECT_EQ(FileSystem::Default()->PresenceOf(status_file), Presence::kAbsent);
  Settle();
  EXPECT_EQ(loop_.active_timer_count(), 0u);  // neither the poll nor an animation
  EXPECT_TRUE(ShowsText(c.title));
  // No later tick of the stopped timer runs, even if the file comes back.
  WriteText(status_file, "0\n");
  loop_.Advance(3);
  EXPECT_EQ(state(), c.expected);
  EXPECT_EQ(FileSystem::Default()->PresenceOf(status_file), Presence::kPresent);
  EXPECT_EQ(application_.terminate_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, InstallerViewOutcomeTest,
                         ::testing::Values(Outcome{"0\n", InstallState::Succeeded(), true,
                                                   "Install succeeded · click to quit"},
                                           Outcome{"3\n", InstallState::Failed(3), false,
                                                   "Install failed (exit code 3) · retry"},
                                           Outcome{" +0 \n", InstallState::Succeeded(), true,
                                                   "Install succeeded · click to quit"},
                                           Outcome{"abc\n", InstallState::Failed(-1), false,
                                                   "Install failed (exit code -1) · retry"}));

TEST_F(InstallerViewTest, AStatusWithoutItsLineFeedIsNotTheResultYet) {
  Show();
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  // The launch made the file empty; the shell then writes the digits before
  // the line feed.
  loop_.Advance(1.2);
  EXPECT_TRUE(state().is_installing());
  WriteStatus("0");
  loop_.Advance(1.8);
  loop_.RunMainQueue();
  EXPECT_TRUE(state().is_installing());
  WriteStatus("0\n");
  loop_.Advance(0.6);
  loop_.RunMainQueue();
  EXPECT_EQ(state(), InstallState::Succeeded());
}

struct ReturnCase {
  const char* name;
  const char* run_to;  // the status of a finished run before Return; null: no run
  bool used;           // Return found a button to press
  bool busy_after;     // a run is going after Return
  int terminations;
};

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }

class InstallerViewReturnTest : public InstallerViewFixture,
                                public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(InstallerViewReturnTest, ReturnPressesOnlyAButtonWithTheShortcut) {
  const ReturnCase& c = GetParam();
  Show();
  if (c.run_to != nullptr) RunToEnd(c.run_to);
  const InstallState before = state();
  EXPECT_EQ(host().KeyDown(Key::kReturn), c.used);
  Settle();
  EXPECT_EQ(terminal_.runs_opened().size(), 1u);
  EXPECT_EQ(state().is_installing(), c.busy_after);
  if (!c.busy_after) {
    EXPECT_EQ(state(), before);
  }
  EXPECT_EQ(application_.terminate_count(), c.terminations);
  // The busy box is no button: Return finds nothing to press.
  if (c.busy_after) {
    EXPECT_FALSE(host().KeyDown(Key::kReturn));
  }
  EXPECT_EQ(terminal_.runs_opened().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(States, InstallerViewReturnTest,
                         ::testing::Values(
                             // Idle: the install button starts a run.
                             ReturnCase{"Idle", nullptr, true, true, 0},
                             // Failed: no shortcut; Return must not start another run by itself.
                             ReturnCase{"Failed", "3\n", false, false, 0},
                             // Succeeded: Return quits.
                             ReturnCase{"Succeeded", "0\n", true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerViewTest, AClickOnTheBusyBoxDoesNothing) {
  Show();
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  Settle();
  const std::optional<Rect> box = FrameOf(InstallerView::kTagInstallButton);
  ASSERT_TRUE(box.has_value());
  for (double dx : {2.0, box->width / 2, box->width - 2}) {
    EXPECT_FALSE(ClickAt(box->x + dx, box->y + box->height / 2));
  }
  Settle();
  EXPECT_TRUE(state().is_installing());
  EXPECT_EQ(terminal_.runs_opened().size(), 1u);
  EXPECT_THAT(alerts_.alerts_shown(), IsEmpty());
}

TEST_F(InstallerViewTest, AClickAnywhereOnTheActionButtonPressesIt) {
  Show();
  const std::optional<Rect> box = FrameOf(InstallerView::kTagInstallButton);
  ASSERT_TRUE(box.has_value());
  // Near the left end, far from the centred icon and title.
  EXPECT_TRUE(ClickAt(box->x + 12, box->y + box->height / 2));
  EXPECT_TRUE(state().is_installing());
}

TEST_F(InstallerViewTest, RetryGoesBackToIdleAndKeepsTheOldId) {
  Show();
  const std::string first_id = CurrentInstallID();
  RunToEnd("2\n");
  ASSERT_EQ(state(), InstallState::Failed(2));
  EXPECT_TRUE(Click(InstallerView::kTagInstallButton));
  EXPECT_TRUE(state().is_idle());
  Settle();
  EXPECT_TRUE(ShowsText("Install Zelvo Mac App"));
  // Nothing was re-run or closed.
  EXPECT_EQ(terminal_.runs_opened().size(), 1u);
  EXPECT_THAT(terminal_.runs_closed(), IsEmpty());

  // The next press is a completely new run.
  clock_.Advance(7);
  const std::string second_id = CurrentInstallID();
  ASSERT_NE(second_id, first_id);
  EXPECT_TRUE(Click(InstallerView::kTagInstallButton));
  EXPECT_EQ(state(), InstallState::Installing(StatusPathFor(second_id)));
}

TEST_F(InstallerViewTest, QuitClosesTheLatestRunsWindowThenTerminates) {
  std::vector<int> terminations_before_close;
  terminal_.on_close = [&](const TerminalRun&) {
    terminations_before_close.push_back(application_.terminate_count());
  };
  Show();
  const std::string failed_id = CurrentInstallID();
  RunToEnd("1\n");
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));  // retry
  clock_.Advance(30);
  const std::string latest_id = CurrentInstallID();
  RunToEnd("0\n");
  ASSERT_EQ(state(), InstallState::Succeeded());

  EXPECT_TRUE(Click(InstallerView::kTagInstallButton));
  EXPECT_THAT(
      terminal_.runs_closed(),
      ElementsAre(TerminalRun{latest_id, TerminalLauncher::ScriptPath(temp_.path(), latest_id),
                              StatusPathFor(latest_id)}));
  EXPECT_NE(failed_id, latest_id);
  EXPECT_THAT(terminations_before_close, ElementsAre(0));
  EXPECT_EQ(application_.terminate_count(), 1);
}

TEST_F(InstallerViewTest, TheToggleSwitchesEveryTextAndAnnouncesEachRealChange) {
  Show();
  ASSERT_EQ(view().language(), InstallerLanguage::kEn);
  EXPECT_TRUE(Click(InstallerView::kTagLangEn));  // the current language
  EXPECT_THAT(posted_, IsEmpty());
  EXPECT_FALSE(host().IsAnimating());

  EXPECT_TRUE(Click(InstallerView::kTagLangZh));
  EXPECT_EQ(view().language(), InstallerLanguage::kZh);
  EXPECT_THAT(posted_, ElementsAre("zh"));
  Settle();
  EXPECT_TRUE(ShowsText("本地 AI 工作台 · 一键安装"));
  EXPECT_TRUE(ShowsText("安装 Zelvo Mac App"));
  EXPECT_TRUE(ShowsText("Zelvo Installer"));
  EXPECT_FALSE(ShowsText("Install Zelvo Mac App"));

  EXPECT_TRUE(Click(InstallerView::kTagLangZh));
  EXPECT_TRUE(Click(InstallerView::kTagLangEn));
  EXPECT_TRUE(Click(InstallerView::kTagLangZh));
  EXPECT_TRUE(Click(InstallerView::kTagLangEn));
  EXPECT_THAT(posted_, ElementsAre("zh", "en", "zh", "en"));
  EXPECT_TRUE(state().is_idle());
}

TEST_F(InstallerViewTest, TheSelectedLabelIsHighlighted) {
  Show();
  auto label = [&](const char* tag) -> const view::LayoutItem* {
    const int button = host().layout().IndexOf(tag);
    for (const view::LayoutItem& item : host().layout().items()) {
      for (int p = item.parent; p >= 0; p = host().layout().items()[p].parent) {
        if (p == button && item.node->Is<view::kind::Text>()) return &item;
      }
    }
    return nullptr;
  };
  for (InstallerLanguage lang : {InstallerLanguage::kEn, InstallerLanguage::kZh}) {
    if (lang == InstallerLanguage::kZh) Click(InstallerView::kTagLangZh);
    Settle();
    const view::LayoutItem* zh = label(InstallerView::kTagLangZh);
    const view::LayoutItem* en = label(InstallerView::kTagLangEn);
    ASSERT_NE(zh, nullptr);
    ASSERT_NE(en, nullptr);
    const view::LayoutItem* on = lang == InstallerLanguage::kZh ? zh : en;
    const view::LayoutItem* off = lang == InstallerLanguage::kZh ? en : zh;
    EXPECT_EQ(on->node->As<view::kind::Text>()->font.weight, view::Weight::kSemibold);
    EXPECT_EQ(on->foreground, Theme::kBrandHover);
    EXPECT_EQ(off->node->As<view::kind::Text>()->font.weight, view::Weight::kMedium);
    EXPECT_EQ(off->foreground, Theme::kZelvoText2);
    EXPECT_EQ(zh->node->As<view::kind::Text>()->text, "中");
    EXPECT_EQ(en->node->As<view::kind::Text>()->text, "EN");
  }
}

TEST_F(InstallerViewTest, TheWholeBoxOfALangButtonTakesClicksButTheDotDoesNot) {
  Show();
  const std::optional<Rect> zh = FrameOf(InstallerView::kTagLangZh);
  ASSERT_TRUE(zh.has_value());
  EXPECT_GE(zh->width, 20);
  EXPECT_FALSE(Click(InstallerView::kTagLangDot));
  EXPECT_EQ(view().language(), InstallerLanguage::kEn);
  // A point beside the glyph, still inside the box.
  EXPECT_TRUE(ClickAt(zh->x + 1, zh->y + zh->height / 2));
  EXPECT_EQ(view().language(), InstallerLanguage::kZh);
  EXPECT_THAT(posted_, ElementsAre("zh"));
}

TEST_F(InstallerViewTest, TheToggleWorksWhileInstallingAndRelabelsTheBusyBox) {
  Show();
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  const InstallState running = state();
  EXPECT_TRUE(Click(InstallerView::kTagLangZh));
  Settle();
  EXPECT_EQ(state(), running);
  EXPECT_TRUE(ShowsText("安装中 · Terminal 内查看日志"));
  EXPECT_FALSE(ShowsText("Installing · see logs in Terminal"));
  EXPECT_THAT(posted_, ElementsAre("zh"));
}

TEST_F(InstallerViewTest, TheToggleRelabelsAFailedRunWithoutChangingIt) {
  Show();
  RunToEnd("1\n");
  EXPECT_TRUE(ShowsText("Install failed (exit code 1) · retry"));
  EXPECT_TRUE(Click(InstallerView::kTagLangZh));
  Settle();
  EXPECT_EQ(state(), InstallState::Failed(1));
  EXPECT_TRUE(ShowsText("安装失败 (退出码 1) · 重试"));
}

TEST_F(InstallerViewTest, TheLogoIsTheAppIconThenTheProductLogoThenTheMonogram) {
  struct Case {
    std::vector<std::string> images;
    const char* shown;  // image name, or nullptr for the monogram
  };
  const Case cases[] = {
      {{}, nullptr},
      {{"zelvo-logo"}, "zelvo-logo"},
      {{"AppIcon", "zelvo-logo"}, "AppIcon"},
  };
  for (const Case& c : cases) {
    for (const std::string& name : c.images) images_.Add(name, 400, 200);
    Show();
    const std::optional<Rect> block = FrameOf(InstallerView::kTagLogoBlock);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->width, 84);
    EXPECT_EQ(block->height, 84);
    const view::LayoutItem* image = nullptr;
    bool monogram = false;
    for (const view::LayoutItem& item : host().layout().items()) {
      if (item.node->Is<view::kind::Image>()) image = &item;
      const view::kind::Text* text = item.node->As<view::kind::Text>();
      if (text != nullptr && text->text == "Z") {
        monogram = true;
        EXPECT_EQ(text->font.size, 40);
        EXPECT_EQ(text->font.weight, view::Weight::kBold);
        EXPECT_EQ(text->font.design, view::Design::kRounded);
        EXPECT_EQ(item.foreground, view::Color::White());
      }
    }
    if (c.shown == nullptr) {
      EXPECT_TRUE(monogram);
      EXPECT_EQ(image, nullptr);
    } else {
      ASSERT_NE(image, nullptr);
      EXPECT_FALSE(monogram);
      EXPECT_EQ(image->node->As<view::kind::Image>()->image.name, c.shown);
      EXPECT_EQ(image->node->As<view::kind::Image>()->corner_radius, 14);
      // Fitted into the 60 x 60 box, proportions kept, centred on the tile.
      EXPECT_EQ(image->frame.width, 60);
      EXPECT_EQ(image->frame.height, 30);
      EXPECT_EQ(image->frame.x + 30, block->x + 42);
      EXPECT_EQ(image->frame.y + 15, block->y + 42);
    }
  }
}

// The view's timer and queued work hold it weakly: once the window's content
// is gone, a tick or a queued outcome must touch nothing (ASan would see it).
TEST_F(InstallerViewTest, AClosedWindowsTimerAndQueuedOutcomeDoNothing) {
  Show();
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  WriteStatus("0\n");
  content_ = {};
  EXPECT_EQ(loop_.active_timer_count(), 0u);
  loop_.Advance(3);
  EXPECT_THAT(application_.activations(), IsEmpty());
  EXPECT_EQ(loop_.active_timer_count(), 0u);
}

// Only the file the launch made carries the result. When another file stands in
// its place (ours gone, as a cleaner of /tmp might take it), what it says is no
// result, however it reads, and it is left where it is.
TEST_F(InstallerViewTest, AResultInAnotherFileAtTheStatusPathIsIgnored) {
  Show();
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  const std::string status_file = state().status_file();
  // Kept aside, so the new file cannot reuse its inode.
  ASSERT_EQ(std::rename(status_file.c_str(), (temp_ / "ours-aside").c_str()), 0);
  WriteText(status_file, "0\n");
  loop_.Advance(3);
  loop_.RunMainQueue();
  Settle();
  EXPECT_TRUE(state().is_installing()) << state();
  EXPECT_THAT(application_.activations(), IsEmpty());
  EXPECT_EQ(ReadText(status_file), "0\n");
}

TEST_F(InstallerViewTest, AnOutcomeQueuedWhenTheWindowGoesIsDropped) {
  RemoveHookDesktop desktop(desktop_);
  RemoveHookFileSystem& hooked = desktop.hooked();
  Show(nullptr, &desktop);
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  WriteStatus("0\n");
  // Queued ahead of the outcome: the content goes before the outcome runs.
  hooked.on_remove = [this] { loop_.MainAsync([this] { content_ = {}; }); };
  loop_.Advance(0.6);
  loop_.RunMainQueue();
  EXPECT_EQ(content_.host, nullptr);
  EXPECT_THAT(application_.activations(), IsEmpty());
}

// No terminal took the run up: the launch alert in the window's language, and
// back to the install form.
TEST_F(InstallerViewTest, ARunNeverStartedShowsTheLaunchAlert) {
  Show();
  const std::string id = CurrentInstallID();
  ASSERT_TRUE(Click(InstallerView::kTagInstallButton));
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(
      terminal_.Report({id, TerminalReport::Kind::kNotStarted, 0,
                        Status::Failure(StatusCode::kTerminalDidNotStartRun, "/usr/bin/xterm")}));
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(state().is_idle());
  ASSERT_EQ(alerts_.alerts_shown().size(), 1u);
  EXPECT_EQ(alerts_.alerts_shown()[0].message_text, "Failed to launch Terminal");
  EXPECT_EQ(alerts_.alerts_shown()[0].informative_text.rfind(
                "/usr/bin/xterm: the terminal did not start the run\n\n", 0),
            0u);
  Settle();
  EXPECT_TRUE(ShowsText("Install Zelvo Mac App"));
}

}  // namespace
}  // namespace zelvo::testing
