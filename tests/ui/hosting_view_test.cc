#include "ui/hosting_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fixed_text_measurer.h"
#include "platform/fake/manual_run_loop.h"
#include "view/recording_canvas.h"
#include "view/view.h"
#include "view/view_test_util.h"

namespace zelvo::view {
namespace {

// The installer's action button in outline: a 52-pt box the full width offered,
// a rounded fill behind, a border over it and a shadow.
Node ActionButton(const std::string& title, std::function<void()> action) {
  Node label = HStack(VAlign::kCenter, 10,
                      {SymbolImage("arrow.down.circle.fill", 15, Weight::kSemibold),
                       Text(title).Font(15, Weight::kSemibold, Design::kRounded)})
                   .Foreground(Color::White())
                   .Frame(FlexibleFrame{.max_width = kInfinity})
                   .Frame(std::nullopt, 52)
                   .Background(RoundedRectangle(12).Fill(
                       LinearGradient{{Color::Rgb(0, 0.5, 0.3), Color::Rgb(0, 0.5, 0.3, 0.85)}}))
                   .Overlay(RoundedRectangle(12).Stroke(Color::White().Opacity(0.06), 1))
                   .Shadow(Color::Black().Opacity(0.35), 10, 0, 4);
  return Button(label, std::move(action));
}

class HostingViewTest : public ::testing::Test {
 protected:
  std::unique_ptr<HostingView> Host(std::function<Node()> body) {
    auto host = std::make_unique<HostingView>(std::move(body), loop_, measurer_);
    host->SetNeedsDisplayHandler([this] { ++displays_; });
    host->SetFrameSize({520, 520}, 28);
    return host;
  }

  ManualRunLoop loop_;
  FixedTextMeasurer measurer_;
  int displays_ = 0;
};

TEST_F(HostingViewTest, ClickInsideTheRoundedBoxRunsTheActionOnce) {
  int presses = 0;
  auto host = Host([&] {
    return ActionButton("Install", [&] { ++presses; }).Padding(Edges::kHorizontal, 56).Tag("b");
  });
  // The button is 408 x 52, centred in the safe area below the 28-pt strip.
  ASSERT_EQ(host->FrameOf("b"), (Rect{0, 248, 520, 52}));

  EXPECT_TRUE(host->MouseDown(260, 274));
  EXPECT_EQ(presses, 0) << "a press acts on release";
  host->MouseUp(260, 274);
  EXPECT_EQ(presses, 1);

  // The edge of the box, away from the corners, still belongs to it.
  EXPECT_TRUE(host->MouseDown(57, 270));
  host->MouseUp(57, 270);
  EXPECT_EQ(presses, 2);

  // Outside the rounded corner but inside the frame: no button there.
  EXPECT_FALSE(host->MouseDown(57, 249));
  host->MouseUp(57, 249);
  // Released elsewhere: no press.
  EXPECT_TRUE(host->MouseDown(260, 274));
  host->MouseUp(260, 400);
  // Outside the box.
  EXPECT_FALSE(host->MouseDown(30, 274));
  host->MouseUp(30, 274);
  EXPECT_EQ(presses, 2);
}

TEST_F(HostingViewTest, EmptyOverlayBoxPassesClicksToTheButtonBelow) {
  int install = 0, toggle = 0;
  auto host = Host([&] {
    Node toggle_button =
        Button(Text("EN").Font(11).Frame(FlexibleFrame{.min_width = 20}), [&] { ++toggle; })
            .ContentShapeRect()
            .Tag("toggle");
    return ZStack(Alignment::Center(),
                  {ActionButton("Install", [&] { ++install; }).Padding(Edges::kHorizontal, 56),
                   toggle_button.Padding(Edges::kTop, 14)
                       .Padding(Edges::kTrailing, 18)
                       .Frame(FlexibleFrame{.max_width = kInfinity,
                                            .max_height = kInfinity,
                                            .alignment = Alignment::TopTrailing()})
                       .ZIndex(20)});
  });
  host->MouseDown(260, 274);
  host->MouseUp(260, 274);
  EXPECT_EQ(install, 1);
  EXPECT_EQ(toggle, 0);

  // The toggle's 20-pt box takes clicks beside its glyphs too.
  Rect t = *host->FrameOf("toggle");
  EXPECT_EQ(t, (Rect{482, 42, 20, 13.2}));
  host->MouseDown(t.x + 1, t.y + 6);
  host->MouseUp(t.x + 1, t.y + 6);
  EXPECT_EQ(toggle, 1);
}

TEST_F(HostingViewTest, DrawnContentAboveAButtonHidesIt) {
  int presses = 0;
  auto host = Host([&] {
    return ZStack(Alignment::Center(),
                  {ActionButton("Install", [&] { ++presses; }).Padding(Edges::kHorizontal, 56),
                   RoundedRectangle(4).Fill(Color::Black().Opacity(0.5)).Frame(100, 100)});
  });
  EXPECT_FALSE(host->MouseDown(260, 274));
  host->MouseUp(260, 274);
  EXPECT_EQ(presses, 0);
}

TEST_F(HostingViewTest, ReturnPressesOnlyTheShownDefaultActionButton) {
  struct Case {
    bool first_default;
    bool second_default;
    bool second_hidden;
    int first_presses;
    int second_presses;
  };
  for (const Case& c : {Case{false, true, false, 0, 1}, Case{true, false, false, 1, 0},
                        Case{false, false, false, 0, 0}, Case{false, true, true, 0, 0}}) {
    int first = 0, second = 0;
    auto host = Host([&] {
      Node a = ActionButton("Retry", [&] { ++first; });
      Node b = ActionButton("Install", [&] { ++second; });
      if (c.first_default) a = a.DefaultActionShortcut();
      if (c.second_default) b = b.DefaultActionShortcut();
      if (c.second_hidden) b = b.Opacity(0);
      return VStack(HAlign::kCenter, 8, {a, b});
    });
    bool used = host->KeyDown(Key::kReturn);
    EXPECT_EQ(used, c.first_presses + c.second_presses > 0);
    EXPECT_EQ(first, c.first_presses);
    EXPECT_EQ(second, c.second_presses);
    EXPECT_FALSE(host->KeyDown(Key::kEscape));
    EXPECT_EQ(first + second, c.first_presses + c.second_presses);
  }
}

TEST_F(HostingViewTest, ChangeHandlerRunsOncePerRealChangeNeverAtFirstDisplay) {
  std::string language = "en";
  std::vector<std::string> posted;
  auto host = Host([&] {
    return Text(language).OnChange(language, [&](const std::string& v) { posted.push_back(v); });
  });
  EXPECT_TRUE(posted.empty());
  host->Rebuild();
  EXPECT_TRUE(posted.empty()) << "no change, no call";

  language = "zh";
  host->Rebuild();
  EXPECT_EQ(posted, std::vector<std::string>{"zh"});
  host->Rebuild();
  EXPECT_EQ(posted.size(), 1u);

  host->WithAnimation(Animation::EaseInOut(0.18), [&] { language = "en"; });
  EXPECT_EQ(posted, (std::vector<std::string>{"zh", "en"}));
  host->WithAnimation(Animation::EaseInOut(0.18), [&] { language = "en"; });
  EXPECT_EQ(posted.size(), 2u);
}

TEST_F(HostingViewTest, HandlerRunsAfterTheRebuildAndMayRebuildAgain) {
  std::string language = "en";
  std::string seen_in_handler;
  int notified = 0;
  std::unique_ptr<HostingView> host;
  host = Host([&] {
    return Text("label-" + language).Tag("t").OnChange(language, [&](const std::string&) {
      // The rebuilt tree is in place when the handler runs.
      seen_in_handler = host->layout().items()[0].node->As<kind::Text>()->text;
      ++notified;
      host->Rebuild();  // runs after this handler; does not fire it again
    });
  });
  language = "zh";
  host->Rebuild();
  EXPECT_EQ(seen_in_handler, "label-zh");
  EXPECT_EQ(notified, 1);
}

TEST_F(HostingViewTest, IdleCostsNothingAndTheSpinnerTimerLivesOnlyWhileShown) {
  bool busy = false;
  auto host = Host([&] {
    return busy ? HStack(VAlign::kCenter, 10, {Spinner(Color::White()), Text("Installing")})
                : HStack(VAlign::kCenter, 10, {Text("Install")});
  });
  EXPECT_FALSE(host->HasTimer());
  EXPECT_EQ(loop_.active_timer_count(), 0u);
  int before = displays_;
  host->Rebuild();
  loop_.Advance(5);
  EXPECT_EQ(displays_, before) << "nothing changed: no repaint";

  busy = true;
  host->Rebuild();
  EXPECT_TRUE(host->HasTimer());
  EXPECT_EQ(displays_, before + 1);
  RecordingCanvas c1;
  host->Draw(c1);
  loop_.Advance(1.0 / 12 + 1e-6);
  EXPECT_EQ(displays_, before + 2) << "one repaint per spinner step";
  RecordingCanvas c2;
  host->Draw(c2);
  ASSERT_EQ(c1.Of("spinner").size(), 1u);
  ASSERT_EQ(c2.Of("spinner").size(), 1u);
  EXPECT_EQ(c2.Of("spinner")[0].step, (c1.Of("spinner")[0].step + 1) % 12);

  busy = false;
  host->Rebuild();
  EXPECT_FALSE(host->HasTimer());
  EXPECT_EQ(loop_.active_timer_count(), 0u);
  before = displays_;
  loop_.Advance(5);
  EXPECT_EQ(displays_, before);
}

TEST_F(HostingViewTest, AnimatedChangeMovesFramesAndCrossFadesTexts) {
  bool right = false;
  std::string title = "Install";
  auto host = Host([&] {
    return ZStack(Alignment::TopLeading(), {Rectangle()
                                                .Fill(Color::White())
                                                .Frame(20, 20)
                                                .Padding(Edges::kLeading, right ? 100 : 0),
                                            Text(title).Font(10).Padding(Edges::kTop, 40)})
        .Frame(FlexibleFrame{
            .max_width = kInfinity, .max_height = kInfinity, .alignment = Alignment::TopLeading()});
  });
  host->WithAnimation(Animation::EaseInOut(0.3), [&] {
    right = true;
    title = "Retry";
  });
  EXPECT_TRUE(host->IsAnimating());
  EXPECT_TRUE(host->HasTimer());

  // Half-way in time is half-way on the symmetric ease-in-out curve.
  loop_.Advance(0.15);
  RecordingCanvas mid;
  host->Draw(mid);
  auto fills = mid.Of("fill");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_NEAR(fills[0].frame.x, 50, 1e-6);
  auto texts = mid.Of("text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Install");
  EXPECT_EQ(texts[1].text, "Retry");
  EXPECT_NEAR(texts[0].opacity, 0.5, 1e-6);
  EXPECT_NEAR(texts[1].opacity, 0.5, 1e-6);

  // A quarter of the way in time is less than a quarter of the way: it eases in.
  loop_.Advance(0.3);
  EXPECT_FALSE(host->IsAnimating());
  EXPECT_FALSE(host->HasTimer());
  RecordingCanvas end;
  host->Draw(end);
  ASSERT_EQ(end.Of("fill").size(), 1u);
  EXPECT_EQ(end.Of("fill")[0].frame.x, 100);
  ASSERT_EQ(end.Of("text").size(), 1u);
  EXPECT_EQ(end.Of("text")[0].text, "Retry");
  EXPECT_EQ(end.Of("text")[0].opacity, 1);
}

TEST_F(HostingViewTest, SwappedSubtreesFadeOutAndIn) {
  bool busy = false;
  auto host = Host([&] {
    Node box = busy ? Spinner(Color::White()) : SymbolImage("arrow.down.circle.fill", 15);
    return HStack(VAlign::kCenter, 10, {box, Text("x")});
  });
  host->WithAnimation(Animation::Linear(1), [&] { busy = true; });
  loop_.Advance(0.25);
  RecordingCanvas c;
  host->Draw(c);
  ASSERT_EQ(c.Of("symbol").size(), 1u);
  ASSERT_EQ(c.Of("spinner").size(), 1u);
  EXPECT_NEAR(c.Of("symbol")[0].opacity, 0.75, 1e-6);
  EXPECT_NEAR(c.Of("spinner")[0].opacity, 0.25, 1e-6);
}

TEST_F(HostingViewTest, SpinnerIsDrawnOverAKeptBackdrop) {
  bool busy = true;
  std::string title = "Installing";
  auto host = Host([&] {
    return ZStack(
        Alignment::Center(),
        {HStack(VAlign::kCenter, 10, {Spinner(Color::White()), Text(title).Tag("title")})
             .Frame(FlexibleFrame{.max_width = kInfinity})
             .Frame(std::nullopt, 52)
             .Background(RoundedRectangle(12).Fill(Color::White().Opacity(0.05)))
             .Overlay(RoundedRectangle(12).Stroke(Color::White().Opacity(0.08), 1)),
         // Drawn after the spinner and over it.
         busy ? Rectangle().Fill(Color::Black().Opacity(0.2)).Frame(120, 40) : EmptyView()});
  });
  RecordingCanvas c;
  host->Draw(c);
  ASSERT_EQ(c.layers.size(), 1u);
  EXPECT_EQ(c.layers[0].bounds, (Rect{0, 0, 520, 520}));
  ASSERT_EQ(c.Of("spinner").size(), 1u);
  EXPECT_FALSE(c.Of("spinner")[0].in_layer);
  // The box's fill, its border (away from the spinner) and the title stay in
  // the kept backdrop; what covers the spinner is drawn after it.
  auto fills = c.Of("fill");
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_TRUE(fills[0].in_layer);
  EXPECT_FALSE(fills[1].in_layer);
  EXPECT_TRUE(c.Of("stroke")[0].in_layer);
  EXPECT_TRUE(c.Of("text")[0].in_layer);
  size_t spinner_at = 0, cover_at = 0;
  for (size_t i = 0; i < c.ops.size(); ++i) {
    if (c.ops[i].kind == "spinner") spinner_at = i;
    if (c.ops[i].kind == "fill" && !c.ops[i].in_layer) cover_at = i;
  }
  EXPECT_LT(spinner_at, cover_at);

  // The backdrop's key follows the look: a new title, a new key.
  const std::uint64_t key = c.layers[0].key;
  RecordingCanvas same;
  host->Draw(same);
  EXPECT_EQ(same.layers[0].key, key);
  title = "Installieren";
  host->Rebuild();
  RecordingCanvas changed;
  host->Draw(changed);
  EXPECT_NE(changed.layers[0].key, key);
}

TEST_F(HostingViewTest, ShadowSilhouetteLeavesSpinnersOut) {
  auto host = Host([&] {
    return HStack(VAlign::kCenter, 10, {Spinner(Color::White()), Text("Installing")})
        .Background(RoundedRectangle(12).Fill(Color::White().Opacity(0.05)))
        .Shadow(Color::Black(), 10, 0, 4);
  });
  RecordingCanvas c;
  host->Draw(c);
  ASSERT_EQ(c.silhouettes.size(), 1u);
  bool spinner_in_silhouette = false;
  for (const auto& op : c.silhouettes[0]) spinner_in_silhouette |= op.kind == "spinner";
  EXPECT_FALSE(spinner_in_silhouette);
  EXPECT_EQ(c.Of("spinner").size(), 1u);
}

TEST_F(HostingViewTest, PressSurvivesARebuildOfTheSameButton) {
  int presses = 0;
  int counter = 0;
  auto host = Host([&] {
    return ActionButton("Install " + std::to_string(counter), [&] { ++presses; })
        .Padding(Edges::kHorizontal, 56);
  });
  EXPECT_TRUE(host->MouseDown(260, 274));
  ++counter;
  host->Rebuild();
  host->MouseUp(260, 274);
  EXPECT_EQ(presses, 1);
}

TEST_F(HostingViewTest, BusyBoxTakesNoPress) {
  auto host = Host([&] {
    return HStack(VAlign::kCenter, 10, {Spinner(Color::White()), Text("Installing")})
        .Frame(FlexibleFrame{.max_width = kInfinity})
        .Frame(std::nullopt, 52)
        .Background(RoundedRectangle(12).Fill(Color::White().Opacity(0.05)));
  });
  EXPECT_FALSE(host->MouseDown(260, 274));
  host->MouseUp(260, 274);
}

TEST(AnimationTest, EaseInOutFollowsTheCubicBezier) {
  Animation a = Animation::EaseInOut(2);
  EXPECT_EQ(a.ProgressAt(0), 0);
  EXPECT_EQ(a.ProgressAt(2), 1);
  EXPECT_EQ(a.ProgressAt(3), 1);
  EXPECT_NEAR(a.ProgressAt(1), 0.5, 1e-9);
  // Points of the curve by its parameter s: (x(s), y(s)).
  for (double s : {0.1, 0.25, 0.4, 0.7, 0.9}) {
    double u = 1 - s;
    double x = 3 * u * u * s * 0.42 + 3 * u * s * s * 0.58 + s * s * s;
    double y = 3 * u * s * s + s * s * s;
    EXPECT_NEAR(a.ProgressAt(2 * x), y, 1e-7) << s;
  }
  EXPECT_EQ(Animation::Default(), Animation::EaseInOut(0.35));
}

}  // namespace
}  // namespace zelvo::view
