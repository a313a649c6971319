// One instance per session: a second launch hands what it carried to the
// first, whose window comes forward, and ends without a window of its own.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "app/exit_status.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_single_instance.h"
#include "testing/recording_content_view.h"

namespace zelvo {
namespace {

using ::zelvo::testing::RecordingContentView;
using Activation = SingleInstance::Activation;

// One launch of the installer in a session shared with the others.
struct Launch {
  Launch(FakeSingleInstance::Session& session, Activation carried) : instance(session) {
    delegate.SetSingleInstance(&instance, std::move(carried));
    desktop.application().SetDelegate(&delegate);
    desktop.application().Run();
  }

  FakeApplication& app() { return desktop.application(); }

  FakeDesktop desktop;
  FakeSingleInstance instance;
  int views_made = 0;
  AppDelegate delegate{desktop, [this] {
                         ++views_made;
                         return std::make_shared<RecordingContentView>();
                       }};
};

TEST(AppDelegateInstanceTest, ASecondLaunchBringsTheFirstForwardAndEndsWithoutAWindow) {
  FakeSingleInstance::Session session;
  Launch first(session, {.activation_token = "", .startup_id = "first_TIME1"});
  ASSERT_EQ(first.app().windows().size(), 1u);
  EXPECT_EQ(first.app().windows()[0]->order_front_count(), 1);
  EXPECT_EQ(first.app().activations(), std::vector<bool>{true});
  EXPECT_EQ(first.app().terminate_count(), 0);
  EXPECT_TRUE(first.instance.has_handler());

  const Activation carried{.activation_token = "token-2", .startup_id = "second_TIME2"};
  Launch second(session, carried);
  // The second: claimed with what it carried, then ended with 0 before any
  // menu, view or window.
  EXPECT_EQ(second.instance.claims(), std::vector<Activation>{carried});
  EXPECT_EQ(second.app().exit_statuses(), std::vector<int>{kExitOk});
  EXPECT_TRUE(second.app().windows().empty());
  EXPECT_TRUE(second.app().main_menus().empty());
  EXPECT_EQ(second.views_made, 0);
  // The first: handed the same, its one window in front and the application
  // active again.
  EXPECT_EQ(first.instance.received(), std::vector<Activation>{carried});
  ASSERT_EQ(first.app().windows().size(), 1u);
  EXPECT_EQ(first.app().windows()[0]->order_front_count(), 2);
  EXPECT_EQ(first.app().activations(), (std::vector<bool>{true, true}));
  EXPECT_EQ(first.app().terminate_count(), 0);
  EXPECT_EQ(first.views_made, 1);
}

TEST(AppDelegateInstanceTest, WhereNoInstanceCanBeFoundEveryLaunchRuns) {
  FakeSingleInstance::Session session;
  session.available = false;
  Launch first(session, {});
  Launch second(session, {});
  EXPECT_EQ(first.app().windows().size(), 1u);
  EXPECT_EQ(second.app().windows().size(), 1u);
  EXPECT_EQ(second.app().terminate_count(), 0);
  EXPECT_TRUE(first.instance.received().empty());
}

TEST(AppDelegateInstanceTest, AfterTheFirstEndsTheNextLaunchIsTheOneInstance) {
  FakeSingleInstance::Session session;
  auto first = std::make_unique<Launch>(session, Activation{});
  first.reset();
  Launch next(session, {});
  EXPECT_EQ(next.app().windows().size(), 1u);
  EXPECT_EQ(next.app().terminate_count(), 0);
}

}  // namespace
}  // namespace zelvo
