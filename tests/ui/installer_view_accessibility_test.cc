// What a screen reader reads of the installer view: the install button through
// its four forms, and the language toggle's two choices.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/installer_view.h"
#include "ui/installer_view_fixture.h"

namespace zelvo::testing {
namespace {

using Role = AccessibleElement::Role;

class InstallerViewAccessibilityTest : public InstallerViewFixture {
 protected:
  std::vector<AccessibleElement> Elements() { return host().AccessibleElements(); }

  // The install button in every form: the one button element where the
  // install button stands (the other is the menu control).
  AccessibleElement Button() {
    AccessibleElement found;
    int count = 0;
    const std::optional<Rect> place = FrameOf(InstallerView::kTagInstallButton);
    for (const AccessibleElement& e : Elements()) {
      if (e.role == Role::kButton && place && e.frame == *place) found = e, ++count;
    }
    EXPECT_EQ(count, 1);
    return found;
  }

  std::vector<AccessibleElement> Choices() {
    std::vector<AccessibleElement> out;
    for (const AccessibleElement& e : Elements()) {
      if (e.role == Role::kRadioButton) out.push_back(e);
    }
    return out;
  }
};

TEST_F(InstallerViewAccessibilityTest, TheInstallButtonReadsAsItsFormUnderOneId) {
  Show();
  const AccessibleElement idle = Button();
  EXPECT_EQ(idle.name, "Install Zelvo Mac App");
  EXPECT_FALSE(idle.busy);

  // Busy: the same element, named by the box's text, and a press does nothing.
  ASSERT_TRUE(host().PressAccessibleElement(idle.id));
  ASSERT_TRUE(state().is_installing());
  Settle();
  const AccessibleElement busy = Button();
  EXPECT_EQ(busy.id, idle.id);
  EXPECT_EQ(busy.name, "Installing · see logs in Terminal");
  EXPECT_TRUE(busy.busy);
  EXPECT_FALSE(host().PressAccessibleElement(busy.id));
  EXPECT_TRUE(state().is_installing());

  struct Outcome {
    const char* status;
    std::string name;
  };
  for (const Outcome& outcome : {Outcome{"3\n", "Install failed (exit code 3) · retry"},
                                 Outcome{"0\n", "Install succeeded · click to quit"}}) {
    SCOPED_TRACE(outcome.status);
    if (!state().is_installing()) {
      // The failed form retries: back to idle, then a new run.
      ASSERT_TRUE(host().PressAccessibleElement(Button().id));
      Settle();
      EXPECT_EQ(Button().name, "Install Zelvo Mac App");
      clock_.Advance(1);  // a new second: a new install ID
      ASSERT_TRUE(host().PressAccessibleElement(Button().id));
      ASSERT_TRUE(state().is_installing());
    }
    WriteStatus(outcome.status);
    loop_.Advance(0.6);
    loop_.RunMainQueue();
    Settle();
    const AccessibleElement done = Button();
    EXPECT_EQ(done.id, idle.id);
    EXPECT_EQ(done.name, outcome.name);
    EXPECT_FALSE(done.busy);
  }
}

TEST_F(InstallerViewAccessibilityTest, TheToggleIsTwoNamedChoicesTheChosenOneSelected) {
  Show();
  for (const InstallerLanguage chosen : {InstallerLanguage::kEn, InstallerLanguage::kZh}) {
    SCOPED_TRACE(chosen == InstallerLanguage::kZh ? "zh" : "en");
    const std::vector<AccessibleElement> choices = Choices();
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].name, "中文");
    EXPECT_EQ(choices[1].name, "English");
    EXPECT_EQ(choices[0].selected, chosen == InstallerLanguage::kZh);
    EXPECT_EQ(choices[1].selected, chosen == InstallerLanguage::kEn);
    // The dot between them is not read.
    for (const AccessibleElement& e : Elements()) EXPECT_NE(e.name, "·");
    if (chosen == InstallerLanguage::kEn) {
      ASSERT_TRUE(host().PressAccessibleElement(choices[0].id));
      Settle();
      EXPECT_EQ(view().language(), InstallerLanguage::kZh);
    }
  }
}

}  // namespace
}  // namespace zelvo::testing
