#include "platform/fake/fake_application.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "l10n/installer_language.h"
#include "platform/fake/fake_window.h"
#include "testing/recording_content_view.h"

namespace zelvo {
namespace {

using ::zelvo::testing::RecordingContentView;

class RecordingDelegate : public ApplicationDelegate {
 public:
  void ApplicationDidFinishLaunching() override { log.push_back("launched"); }
  bool ApplicationShouldTerminateAfterLastWindowClosed() override {
    log.push_back("asked");
    return terminate_after_last_window;
  }
  bool terminate_after_last_window = true;
  std::vector<std::string> log;
};

// The installer's main menu; its uninstall item writes "uninstall" to `log`.
Menu AppMenu(FakeApplication& app, std::vector<std::string>* log,
             InstallerLanguage language = InstallerLanguage::kEn) {
  return AppDelegate::MakeMainMenu(language,
                                   {.about = [&app] { app.OrderFrontStandardAboutPanel({}); },
                                    .uninstall = [log] { log->push_back("uninstall"); },
                                    .quit = [&app] { app.Terminate(); }});
}

// A menu whose uninstall item installs a new menu while it runs.
Menu AppAndRebuild(FakeApplication& app, std::vector<std::string>* log) {
  return AppDelegate::MakeMainMenu(InstallerLanguage::kEn,
                                   {.about = [] {},
                                    .uninstall =
                                        [&app, log] {
                                          app.SetMainMenu(AppMenu(app, log));
                                          log->push_back("rebuilt");
                                        },
                                    .quit = [] {}});
}

TEST(FakeApplicationTest, RunLaunchesTheDelegateOnce) {
  FakeApplication app;
  RecordingDelegate delegate;
  app.SetDelegate(&delegate);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"launched"}));
  EXPECT_EQ(app.run_count(), 1);
}

TEST(FakeApplicationTest, RecordsPolicyActivationAboutAndTerminate) {
  FakeApplication app;
  app.SetActivationPolicy(ActivationPolicy::kRegular);
  app.ActivateIgnoringOtherApps(true);
  app.OrderFrontStandardAboutPanel({"About", "Version 1", "OK"});
  app.Terminate();
  EXPECT_EQ(app.activation_policies(), (std::vector<ActivationPolicy>{ActivationPolicy::kRegular}));
  EXPECT_EQ(app.activations(), (std::vector<bool>{true}));
  EXPECT_EQ(app.about_count(), 1);
  EXPECT_EQ(app.about_texts(), (AboutPanelTexts{"About", "Version 1", "OK"}));
  EXPECT_EQ(app.terminate_count(), 1);
}

TEST(FakeApplicationTest, InstalledMenusAreKeptAsTheValuesTheyWere) {
  FakeApplication app;
  RecordingDelegate delegate;
  Menu menu = AppMenu(app, &delegate.log);
  app.SetMainMenu(menu);
  menu.items[0].submenu->items[4].title = "changed afterwards";  // shared submenu
  app.SetMainMenu(AppMenu(app, &delegate.log, InstallerLanguage::kZh));
  ASSERT_EQ(app.main_menus().size(), 2u);
  EXPECT_EQ(app.main_menus()[0].items[0].submenu->items[4].title, "Quit Zelvo Installer");
  EXPECT_EQ(app.main_menus()[1].items[0].submenu->items[4].title, "退出 Zelvo Installer");
}

struct RouteCase {
  std::string name;
  std::function<bool(FakeApplication&)> act;
  int terminates;
  int abouts;
  std::vector<std::string> log;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class MenuRoutingTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(MenuRoutingTest, ItemsReachTheirReceiver) {
  FakeApplication app;
  RecordingDelegate delegate;
  app.SetDelegate(&delegate);
  app.SetMainMenu(AppMenu(app, &delegate.log));
  const RouteCase& c = GetParam();
  EXPECT_TRUE(c.act(app));
  EXPECT_EQ(app.terminate_count(), c.terminates);
  EXPECT_EQ(app.about_count(), c.abouts);
  EXPECT_EQ(delegate.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, MenuRoutingTest,
    ::testing::Values(
        RouteCase{"QuitByTitle",
                  [](FakeApplication& a) { return a.ChooseMenuItem("Quit Zelvo Installer"); },
                  1,
                  0,
                  {}},
        RouteCase{"QuitByCommandQ",
                  [](FakeApplication& a) { return a.PressKeyEquivalent("q", kModifierCommand); },
                  1,
                  0,
                  {}},
        RouteCase{"AboutByPath",
                  [](FakeApplication& a) {
                    return a.ChooseMenuItemAt({0, 0});
                  },
                  0,
                  1,
                  {}},
        RouteCase{"UninstallByCommandOptionDelete",
                  [](FakeApplication& a) {
                    return a.PressKeyEquivalent(kDeleteKeyEquivalent,
                                                kModifierCommand | kModifierOption);
                  },
                  0,
                  0,
                  {"uninstall"}},
        RouteCase{"UninstallByTitle",
                  [](FakeApplication& a) { return a.ChooseMenuItem("Uninstall Zelvo CLI…"); },
                  0,
                  0,
                  {"uninstall"}}),
    [](const auto& info) { return info.param.name; });

TEST(FakeApplicationTest, KeyEquivalentsNeedExactlyTheirModifiers) {
  FakeApplication app;
  RecordingDelegate delegate;
  app.SetDelegate(&delegate);
  app.SetMainMenu(AppMenu(app, &delegate.log));
  EXPECT_FALSE(app.PressKeyEquivalent(kDeleteKeyEquivalent, kModifierCommand));
  EXPECT_FALSE(app.PressKeyEquivalent("q", kModifierCommand | kModifierShift));
  EXPECT_FALSE(app.PressKeyEquivalent("q", 0));
  EXPECT_FALSE(app.PressKeyEquivalent("", 0));  // About has no shortcut
  EXPECT_EQ(app.terminate_count(), 0);
  EXPECT_TRUE(delegate.log.empty());
  EXPECT_TRUE(app.items_chosen().empty());
}

TEST(FakeApplicationTest, AnItemWithoutActionCannotBeChosen) {
  FakeApplication app;
  int runs = 0;
  Menu menu;
  MenuItem with_action;
  with_action.title = "With an action";
  with_action.action = [&] { ++runs; };
  with_action.key_equivalent = "d";
  menu.AddItem(with_action);
  MenuItem without;
  without.title = "Without";
  without.key_equivalent = "n";
  menu.AddItem(without);
  app.SetMainMenu(menu);
  EXPECT_TRUE(app.PressKeyEquivalent("d", kModifierCommand));
  EXPECT_FALSE(app.ChooseMenuItem("Without"));
  EXPECT_FALSE(app.PressKeyEquivalent("n", kModifierCommand));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(app.items_chosen(), (std::vector<std::string>{"With an action"}));
}

TEST(FakeApplicationTest, AnActionMayReplaceTheMenuItCameFrom) {
  FakeApplication app;
  std::vector<std::string> log;
  app.SetMainMenu(AppAndRebuild(app, &log));
  EXPECT_TRUE(app.ChooseMenuItem("Uninstall Zelvo CLI…"));
  EXPECT_EQ(app.main_menus().size(), 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"rebuilt"}));
}

const WindowSpec kWindowSpec{.title = "Zelvo Installer", .content_size = {520, 520}};

TEST(FakeApplicationTest, WindowRecordsWhatTheCallerDid) {
  FakeApplication app;
  auto window = app.CreateWindow(kWindowSpec);
  auto* fake = app.windows().at(0);
  auto content = std::make_shared<RecordingContentView>();
  window->SetContentView(content);
  window->Center();
  window->MakeKeyAndOrderFront();
  window->SetTitle("安装");
  EXPECT_EQ(fake->window_spec(), kWindowSpec);
  EXPECT_EQ(window->Title(), "安装");
  EXPECT_EQ(fake->titles_set(), std::vector<std::string>{"安装"});
  EXPECT_EQ(fake->content_view(), content);
  EXPECT_EQ(fake->center_count(), 1);
  EXPECT_TRUE(fake->visible());
  EXPECT_EQ(fake->calls(), (std::vector<std::string>{"SetContentView", "Center",
                                                     "MakeKeyAndOrderFront", "SetTitle"}));
  // The content learns its size and the title-bar strip it runs under.
  ASSERT_FALSE(content->frames.empty());
  EXPECT_EQ(content->frames.back(), (RecordingContentView::Frame{{520, 520}, kTitleBarHeight}));
  ASSERT_TRUE(content->needs_display);
  content->needs_display();
  content->needs_display();
  EXPECT_EQ(fake->needs_display_count(), 2);
}

TEST(FakeApplicationTest, ClosingTheLastWindowAsksTheDelegateAndTerminatesOnYes) {
  for (bool answer : {true, false}) {
    FakeApplication app;
    RecordingDelegate delegate;
    delegate.terminate_after_last_window = answer;
    app.SetDelegate(&delegate);
    auto first = app.CreateWindow(kWindowSpec);
    auto second = app.CreateWindow(WindowSpec{.title = "Second", .content_size = {100, 100}});
    first->MakeKeyAndOrderFront();
    second->MakeKeyAndOrderFront();
    EXPECT_TRUE(app.windows()[1]->SimulateUserClose());
    EXPECT_EQ(app.last_window_closed_count(), 0);  // another window is still open
    EXPECT_TRUE(app.windows()[0]->SimulateUserClose());
    EXPECT_FALSE(app.windows()[0]->SimulateUserClose());  // already closed
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"asked"}));
    EXPECT_EQ(app.terminate_count(), answer ? 1 : 0);
  }
}

TEST(FakeApplicationTest, AWindowWithoutCloseControlCannotBeClosedByTheUser) {
  FakeApplication app;
  auto window = app.CreateWindow(
      WindowSpec{.title = "No close", .content_size = {10, 10}, .closable = false});
  window->MakeKeyAndOrderFront();
  EXPECT_FALSE(app.windows()[0]->SimulateUserClose());
  EXPECT_EQ(app.terminate_count(), 0);
}

TEST(FakeApplicationTest, DestroyedWindowsLeaveTheList) {
  FakeApplication app;
  auto window = app.CreateWindow(kWindowSpec);
  EXPECT_EQ(app.windows().size(), 1u);
  window.reset();
  EXPECT_TRUE(app.windows().empty());
}

}  // namespace
}  // namespace zelvo
