// Keyboard focus in the hosting view: Tab order, Space, the ring, and the
// window's menu opened from the content.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fixed_text_measurer.h"
#include "platform/fake/manual_run_loop.h"
#include "ui/hosting_view.h"
#include "view/accessibility.h"
#include "view/recording_canvas.h"
#include "view/view.h"
#include "view/view_test_util.h"

namespace zelvo::view {
namespace {

constexpr Color kRing = Color::Rgb(0, 1, 0);

// A window like the installer's: a wide button in the middle, two small
// choices in the top-right corner below the strip, and a small control in the
// strip itself. Each button counts its presses under its name.
class FocusTest : public ::testing::Test {
 protected:
  Node SmallButton(const std::string& name) {
    return Button(Text(name).Font(11).Frame(FlexibleFrame{.min_width = 20}),
                  [this, name] { presses_.push_back(name); })
        .ContentShapeRect()
        .FocusRingStyle({.color = kRing, .width = 2, .outset = 3, .shape = ShapeKind::kCapsule})
        .Tag(name);
  }

  Node Body() {
    Node wide = install_busy_
                    ? Text("Installing").Frame(std::nullopt, 52).Accessibility({.busy = true})
                    : Button(RoundedRectangle(12)
                                 .Fill(Color::Rgb(0, 0.5, 0.3))
                                 .Frame(FlexibleFrame{.max_width = kInfinity})
                                 .Frame(std::nullopt, 52),
                             [this] { presses_.push_back("install"); })
                          .DefaultActionShortcut()
                          .Accessibility({.label = "install"})
                          .FocusRingStyle({.color = kRing, .outset = 3, .corner_radius = 15});
    if (install_disabled_) wide = wide.Disabled();
    return ZStack(Alignment::Center(),
                  {
                      wide.Padding(Edges::kHorizontal, 56).Tag("install"),
                      HStack(VAlign::kCenter, 4, {SmallButton("zh"), SmallButton("en")})
                          .Padding(Edges::kTop, 14)
                          .Padding(Edges::kTrailing, 18)
                          .Frame(FlexibleFrame{.max_width = kInfinity,
                                               .max_height = kInfinity,
                                               .alignment = Alignment::TopTrailing()})
                          .ZIndex(20),
                      SmallButton("menu")
                          .Frame(FlexibleFrame{.max_width = kInfinity,
                                               .max_height = kInfinity,
                                               .alignment = Alignment::TopTrailing()})
                          .IgnoresSafeArea()
                          .ZIndex(30),
                  });
  }

  void SetUp() override {
    host_ = std::make_unique<HostingView>([this] { return Body(); }, loop_, measurer_);
    host_->SetNeedsDisplayHandler([this] { ++displays_; });
    host_->SetFrameSize({520, 520}, 28);
  }

  // The name of the element that has the focus, "" for none.
  std::string Focused() {
    std::string focused;
    for (const AccessibleElement& element : host_->AccessibleElements()) {
      if (!element.focused) continue;
      EXPECT_EQ(focused, "") << "two elements focused";
      focused = element.name;
    }
    return focused;
  }

  // The rings drawn in a frame.
  std::vector<RecordingCanvas::Op> Rings() {
    RecordingCanvas canvas;
    host_->Draw(canvas);
    std::vector<RecordingCanvas::Op> rings;
    for (const RecordingCanvas::Op& op : canvas.Of("stroke")) {
      if (op.color == kRing) rings.push_back(op);
    }
    return rings;
  }

  ManualRunLoop loop_;
  FixedTextMeasurer measurer_;
  std::unique_ptr<HostingView> host_;
  std::vector<std::string> presses_;
  bool install_busy_ = false;
  bool install_disabled_ = false;
  int displays_ = 0;
};

TEST_F(FocusTest, TabVisitsTheButtonsInReadingOrderAndWrapsBothWays) {
  struct Case {
    std::vector<Key> keys;
    std::vector<std::string> focused;  // after each key
  };
  const Case cases[] = {
      // The strip first, then the corner's choices left to right, then the
      // wide button; then round again.
      {{Key::kTab, Key::kTab, Key::kTab, Key::kTab, Key::kTab},
       {"menu", "zh", "en", "install", "menu"}},
      // Shift+Tab starts from the end.
      {{Key::kBacktab, Key::kBacktab, Key::kBacktab}, {"install", "en", "zh"}},
      {{Key::kTab, Key::kBacktab, Key::kBacktab}, {"menu", "install", "en"}},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_EQ(Focused(), "");
    std::vector<std::string> seen;
    for (Key key : c.keys) {
      EXPECT_TRUE(host_->KeyDown(key));
      seen.push_back(Focused());
    }
    EXPECT_EQ(seen, c.focused);
    EXPECT_TRUE(presses_.empty()) << "moving the focus presses nothing";
  }
}

TEST_F(FocusTest, TheRingShowsOnlyAfterTabAndThePointerTakesItAway) {
  EXPECT_TRUE(Rings().empty());
  const int before = displays_;
  host_->KeyDown(Key::kTab);
  host_->KeyDown(Key::kTab);  // "zh"
  EXPECT_GT(displays_, before) << "moving the focus repaints";
  const Rect zh = *host_->FrameOf("zh");
  std::vector<RecordingCanvas::Op> rings = Rings();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].frame, (Rect{zh.x - 3, zh.y - 3, zh.width + 6, zh.height + 6}));

  // A press anywhere, even on nothing, ends the keyboard's turn.
  EXPECT_FALSE(host_->MouseDown(10, 500));
  host_->MouseUp(10, 500);
  EXPECT_TRUE(Rings().empty());
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(host_->KeyDown(Key::kSpace));
  // Tab starts again from the beginning.
  host_->KeyDown(Key::kTab);
  EXPECT_EQ(Focused(), "menu");
}

TEST_F(FocusTest, SpacePressesTheFocusedButtonAndReturnKeepsToTheDefault) {
  EXPECT_FALSE(host_->KeyDown(Key::kSpace)) << "nothing focused yet";
  host_->KeyDown(Key::kBacktab);
  host_->KeyDown(Key::kBacktab);  // "en"
  EXPECT_TRUE(host_->KeyDown(Key::kSpace));
  EXPECT_TRUE(host_->KeyDown(Key::kReturn));
  EXPECT_FALSE(host_->KeyDown(Key::kEscape));
  EXPECT_EQ(presses_, (std::vector<std::string>{"en", "install"}));
  EXPECT_EQ(Focused(), "en") << "pressing keeps the focus";
}

TEST_F(FocusTest, TheFocusFollowsATaggedButtonThroughAFormThatIsNoButton) {
  host_->KeyDown(Key::kBacktab);  // the wide button
  ASSERT_EQ(Rings().size(), 1u);

  install_busy_ = true;
  host_->Rebuild();
  EXPECT_EQ(Focused(), "");
  EXPECT_TRUE(Rings().empty());
  EXPECT_FALSE(host_->KeyDown(Key::kSpace));

  install_busy_ = false;
  host_->Rebuild();
  EXPECT_EQ(Focused(), "install");
  EXPECT_EQ(Rings().size(), 1u);
  EXPECT_TRUE(presses_.empty());

  // While it is busy, Tab goes on from the start.
  install_busy_ = true;
  host_->Rebuild();
  host_->KeyDown(Key::kTab);
  EXPECT_EQ(Focused(), "menu");
}

// A disabled button stays on screen and is read as a button, unavailable; no
// way of pressing reaches it, and the focus passes it by.
TEST_F(FocusTest, ADisabledButtonIsShownButNothingPressesIt) {
  host_->KeyDown(Key::kBacktab);  // the wide button
  ASSERT_EQ(Focused(), "install");
  install_disabled_ = true;
  host_->Rebuild();

  std::uint64_t id = 0;
  for (const AccessibleElement& element : host_->AccessibleElements()) {
    if (element.name != "install") continue;
    EXPECT_EQ(element.role, AccessibleElement::Role::kButton);
    EXPECT_TRUE(element.disabled);
    EXPECT_FALSE(element.focused);
    id = element.id;
  }
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(Rings().empty());
  EXPECT_FALSE(host_->KeyDown(Key::kSpace));
  EXPECT_FALSE(host_->KeyDown(Key::kReturn));
  EXPECT_FALSE(host_->MouseDown(260, 260));
  host_->MouseUp(260, 260);
  EXPECT_FALSE(host_->PressAccessibleElement(id));
  std::vector<std::string> visited;
  for (int i = 0; i < 4; ++i) {
    host_->KeyDown(Key::kTab);
    visited.push_back(Focused());
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"menu", "zh", "en", "menu"}));
  EXPECT_TRUE(presses_.empty());

  install_disabled_ = false;
  host_->Rebuild();
  EXPECT_TRUE(host_->KeyDown(Key::kReturn));
  EXPECT_EQ(presses_, (std::vector<std::string>{"install"}));
}

TEST_F(FocusTest, TheButtonHeldByThePointerReadsAsPressedUntilReleased) {
  auto pressed = [&] {
    std::vector<std::string> names;
    for (const AccessibleElement& element : host_->AccessibleElements()) {
      if (element.pressed) names.push_back(element.name);
    }
    return names;
  };
  const Rect zh = *host_->FrameOf("zh");
  ASSERT_TRUE(host_->MouseDown(zh.x + 2, zh.y + 2));
  EXPECT_EQ(pressed(), std::vector<std::string>{"zh"});
  host_->MouseUp(300, 500);  // released elsewhere: no click, and no longer held
  EXPECT_TRUE(pressed().empty());
  EXPECT_TRUE(presses_.empty());
}

TEST_F(FocusTest, TheMenuOpensThroughTheWindowsHandlerOnly) {
  EXPECT_FALSE(host_->CanShowMenu());
  EXPECT_FALSE(host_->ShowMenu({1, 2, 3, 4}));
  std::vector<Rect> shown;
  host_->SetShowMenuHandler([&](Rect anchor) { shown.push_back(anchor); });
  EXPECT_TRUE(host_->CanShowMenu());
  EXPECT_TRUE(host_->ShowMenu({492, 0, 28, 28}));
  EXPECT_EQ(shown, (std::vector<Rect>{{492, 0, 28, 28}}));
  host_->SetShowMenuHandler(nullptr);
  EXPECT_FALSE(host_->ShowMenu({492, 0, 28, 28}));
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
}  // namespace zelvo::view
