#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fixed_text_measurer.h"
#include "platform/fake/manual_run_loop.h"
#include "ui/hosting_view.h"
#include "view/accessibility.h"
#include "view/view.h"
#include "view/view_test_util.h"

namespace zelvo::view {
inline void PrintTo(const AccessibleElement& e, std::ostream* os) {
  *os << (e.role == AccessibleElement::Role::kButton        ? "button"
          : e.role == AccessibleElement::Role::kRadioButton ? "radio"
                                                            : "text")
      << " \"" << e.name << "\"" << (e.busy ? " busy" : "") << (e.selected ? " selected" : "")
      << " ";
  PrintTo(e.frame, os);
}
}  // namespace zelvo::view

namespace zelvo::view {
namespace {

using Role = AccessibleElement::Role;

// A window in outline: a heading, a button with a symbol, a title and a
// subtitle (in its place a busy box while installing), a two-choice toggle in
// the corner named by the languages and a dot between them, and things that
// must not be read: a button faded out, a text of spaces only, the dot.
struct Screen {
  bool installing = false;
  bool zh = false;
  int installs = 0;
  int langs = 0;

  Node Body() {
    Node install =
        installing
            ? HStack(VAlign::kCenter, 8, {Spinner(Color::White()), Text("Installing...")})
                  .Accessibility({.busy = true})
                  .Tag("install")
            : Button(HStack(VAlign::kCenter, 10,
                            {SymbolImage("arrow.down.circle.fill", 15),
                             VStack(HAlign::kLeading, 2, {Text("Install"), Text("One click")})}),
                     [this] { ++installs; })
                  .DefaultActionShortcut()
                  .Tag("install");
    Node toggle = HStack(VAlign::kCenter, 0,
                         {Button(Text("中"), [this] { ++langs, zh = true; })
                              .Accessibility({.label = "中文", .selected = zh})
                              .Tag("zh"),
                          Text("·").Accessibility({.hidden = true}),
                          Button(Text("EN"), [this] { ++langs, zh = false; })
                              .Accessibility({.label = "English", .selected = !zh})
                              .Tag("en")});
    return ZStack(Alignment::Center(),
                  {VStack(HAlign::kCenter, 12,
                          {Text(zh ? "安装器" : "Installer").Tag("heading"), install,
                           Button(Text("Hidden"), [this] { ++installs; }).Tag("hidden").Opacity(0),
                           Text("  ")}),
                   toggle.Frame(FlexibleFrame{.max_width = kInfinity,
                                              .max_height = kInfinity,
                                              .alignment = Alignment::TopTrailing()})});
  }
};

class AccessibilityTest : public ::testing::Test {
 protected:
  AccessibilityTest() : host_([this] { return screen_.Body(); }, loop_, measurer_) {
    host_.SetFrameSize({520, 520}, 28);
  }

  static std::vector<std::pair<Role, std::string>> RolesAndNames(
      const std::vector<AccessibleElement>& elements) {
    std::vector<std::pair<Role, std::string>> out;
    for (const AccessibleElement& e : elements) out.emplace_back(e.role, e.name);
    return out;
  }

  static const AccessibleElement* Named(const std::vector<AccessibleElement>& elements,
                                        const std::string& name) {
    for (const AccessibleElement& e : elements) {
      if (e.name == name) return &e;
    }
    return nullptr;
  }

  ManualRunLoop loop_;
  FixedTextMeasurer measurer_;
  Screen screen_;
  HostingView host_;
};

TEST_F(AccessibilityTest, ListsShownButtonsByTheirTextsAndTheOtherTextsInReadingOrder) {
  const std::vector<AccessibleElement> elements = host_.AccessibleElements();
  const std::vector<std::pair<Role, std::string>> expected = {
      {Role::kStaticText, "Installer"},
      {Role::kButton, "Install One click"},
      {Role::kRadioButton, "中文"},
      {Role::kRadioButton, "English"},
  };
  EXPECT_EQ(RolesAndNames(elements), expected);
  EXPECT_FALSE(Named(elements, "中文")->selected);
  EXPECT_TRUE(Named(elements, "English")->selected);
  EXPECT_FALSE(Named(elements, "Install One click")->busy);

  // Frames are the laid-out frames, in content points.
  EXPECT_EQ(Named(elements, "Install One click")->frame, host_.FrameOf("install"));
  EXPECT_EQ(Named(elements, "Installer")->frame, host_.FrameOf("heading"));
  EXPECT_EQ(Named(elements, "English")->frame, host_.FrameOf("en"));
}

TEST_F(AccessibilityTest, PressRunsTheButtonsActionAndTheListFollowsTheNewState) {
  std::vector<AccessibleElement> before = host_.AccessibleElements();
  const AccessibleElement zh = *Named(before, "中文");
  ASSERT_TRUE(host_.PressAccessibleElement(zh.id));
  EXPECT_EQ(screen_.langs, 1);
  host_.Rebuild();
  EXPECT_NE(Named(host_.AccessibleElements(), "安装器"), nullptr);
  // The same place of the tree keeps its id across rebuilds; the choice made is
  // the selected one, and the labels stay.
  EXPECT_EQ(Named(host_.AccessibleElements(), "中文")->id, zh.id);
  EXPECT_TRUE(Named(host_.AccessibleElements(), "中文")->selected);
  EXPECT_FALSE(Named(host_.AccessibleElements(), "English")->selected);
  // Texts are not tagged: the heading's id is its place in the tree.
  EXPECT_EQ(Named(before, "Installer")->id, Named(host_.AccessibleElements(), "安装器")->id);

  const AccessibleElement install = *Named(host_.AccessibleElements(), "Install One click");
  ASSERT_TRUE(host_.PressAccessibleElement(install.id));
  EXPECT_EQ(screen_.installs, 1);

  // Once the button has become a busy box (tagged as the button was), the same
  // element reads busy, named by the box's text, and cannot be pressed.
  screen_.installing = true;
  host_.Rebuild();
  const std::vector<AccessibleElement> busy = host_.AccessibleElements();
  ASSERT_NE(Named(busy, "Installing..."), nullptr);
  EXPECT_EQ(Named(busy, "Installing...")->role, Role::kButton);
  EXPECT_TRUE(Named(busy, "Installing...")->busy);
  EXPECT_EQ(Named(busy, "Installing...")->id, install.id);
  EXPECT_EQ(busy.size(), before.size());
  EXPECT_FALSE(host_.PressAccessibleElement(install.id));
  EXPECT_EQ(screen_.installs, 1);
}

TEST_F(AccessibilityTest, IdsOfTextsAndHiddenButtonsPressNothing) {
  const std::vector<AccessibleElement> elements = host_.AccessibleElements();
  EXPECT_FALSE(host_.PressAccessibleElement(Named(elements, "Installer")->id));
  // The faded-out button stands in the tree but is neither listed nor pressed.
  const int hidden = host_.layout().IndexOf("hidden");
  ASSERT_GE(hidden, 0);
  const std::uint64_t hidden_id = AccessibleId(host_.layout().items()[hidden]);
  for (const AccessibleElement& e : elements) EXPECT_NE(e.id, hidden_id);
  EXPECT_FALSE(host_.PressAccessibleElement(hidden_id));
  EXPECT_EQ(screen_.installs + screen_.langs, 0);
}

}  // namespace
}  // namespace zelvo::view
