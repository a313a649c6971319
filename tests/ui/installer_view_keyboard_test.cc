// The installer view without a pointer: the menu control in the title-bar
// strip, Tab through the controls, Space and Return.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_window.h"
#include "ui/installer_view.h"
#include "ui/installer_view_fixture.h"
#include "view/view_test_util.h"

namespace zelvo::testing {
namespace {

class InstallerViewKeyboardTest : public InstallerViewFixture {
 protected:
  // The view in a window of the fake application, which opens the menu where
  // there is no menu bar.
  FakeWindow& ShowInWindow() {
    Show();
    window_ = application_.CreateWindow(
        {.title = "Zelvo Installer", .content_size = {kWindowSide, kWindowSide}});
    window_->SetContentView(content_.host);
    return static_cast<FakeWindow&>(*window_);
  }

  std::optional<AccessibleElement> ElementAt(const char* tag) {
    const std::optional<Rect> place = FrameOf(tag);
    for (const AccessibleElement& e : host().AccessibleElements()) {
      if (place && e.frame == *place) return e;
    }
    return std::nullopt;
  }

  std::string Focused() {
    for (const AccessibleElement& e : host().AccessibleElements()) {
      if (e.focused) return e.name;
    }
    return "";
  }

  std::unique_ptr<Window> window_;
};

TEST_F(InstallerViewKeyboardTest, TheMenuControlIsAButtonNamedInTheWindowsLanguage) {
  Show();
  std::optional<AccessibleElement> control = ElementAt(InstallerView::kTagMenuControl);
  ASSERT_TRUE(control.has_value());
  EXPECT_EQ(control->role, AccessibleElement::Role::kButton);
  EXPECT_EQ(control->name, "Menu");
  ASSERT_TRUE(Click(InstallerView::kTagLangZh));
  Settle();
  std::optional<AccessibleElement> renamed = ElementAt(InstallerView::kTagMenuControl);
  ASSERT_TRUE(renamed.has_value());
  EXPECT_EQ(renamed->name, "菜单");
  EXPECT_EQ(renamed->id, control->id);
}

TEST_F(InstallerViewKeyboardTest, EveryWayOfPressingTheMenuControlOpensTheMenuUnderIt) {
  FakeWindow& window = ShowInWindow();
  const Rect control = *FrameOf(InstallerView::kTagMenuControl);
  ASSERT_TRUE(Click(InstallerView::kTagMenuControl));
  ASSERT_TRUE(host().PressAccessibleElement(ElementAt(InstallerView::kTagMenuControl)->id));
  host().KeyDown(Key::kTab);  // the strip comes first
  ASSERT_TRUE(host().KeyDown(Key::kSpace));
  EXPECT_EQ(window.menus_shown(), (std::vector<Rect>{control, control, control}));
  // Opening the menu changes nothing of the view.
  EXPECT_TRUE(state().is_idle());
  EXPECT_EQ(view().language(), InstallerLanguage::kEn);
  EXPECT_TRUE(posted_.empty());
}

TEST_F(InstallerViewKeyboardTest, TabGoesFromTheMenuOverTheToggleToTheInstallButtonAndRound) {
  ShowInWindow();
  EXPECT_EQ(Focused(), "");
  std::vector<std::string> order;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(host().KeyDown(Key::kTab));
    order.push_back(Focused());
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{"Menu", "中文", "English", "Install Zelvo Mac App", "Menu"}));
  ASSERT_TRUE(host().KeyDown(Key::kBacktab));
  EXPECT_EQ(Focused(), "Install Zelvo Mac App");
}

TEST_F(InstallerViewKeyboardTest, SpacePressesTheFocusedChoiceAndReturnStillInstalls) {
  Show();
  host().KeyDown(Key::kTab);
  host().KeyDown(Key::kTab);  // 中文
  ASSERT_TRUE(host().KeyDown(Key::kSpace));
  Settle();
  EXPECT_EQ(view().language(), InstallerLanguage::kZh);
  EXPECT_EQ(posted_, (std::vector<std::string>{"zh"}));
  EXPECT_EQ(Focused(), "中文") << "the choice keeps the focus";

  // Return presses the install button wherever the focus is.
  ASSERT_TRUE(host().KeyDown(Key::kReturn));
  EXPECT_TRUE(state().is_installing());
  EXPECT_EQ(Focused(), "中文");
}

TEST_F(InstallerViewKeyboardTest, SpaceOnTheInstallButtonStartsARunAndTheBusyBoxTakesNone) {
  Show();
  host().KeyDown(Key::kBacktab);  // the install button, last in the order
  ASSERT_TRUE(host().KeyDown(Key::kSpace));
  Settle();
  ASSERT_TRUE(state().is_installing());
  // The busy box is no button: Space does nothing and starts no second run.
  EXPECT_FALSE(host().KeyDown(Key::kSpace));
  EXPECT_EQ(terminal_.runs_opened().size(), 1u);
}

}  // namespace
}  // namespace zelvo::testing
