#include "view/painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fixed_text_measurer.h"
#include "view/layout.h"
#include "view/recording_canvas.h"
#include "view/view.h"
#include "view/view_test_util.h"

namespace zelvo::view {
namespace {

using Op = RecordingCanvas::Op;

// Every kind of drawing the painter knows: a gradient fill under a border, a
// shadow of texts and a symbol, an image, a pressed button dimmed, a faded
// group, and a spinner last (a still frame draws it after its layer).
Node EveryLook() {
  Node card = VStack(HAlign::kCenter, 8,
                     {Text("Zelvo Installer").Font(20, Weight::kSemibold),
                      SymbolImage("arrow.down.circle.fill", 15),
                      NamedImage(ImageInfo{"zelvo-logo", 64, 64}, 14).Frame(32, 32)})
                  .Padding(12)
                  .Background(RoundedRectangle(12).Fill(
                      LinearGradient{{Color::Rgb(0, 0.5, 0.3), Color::Rgb(0, 0.3, 0.2)}}))
                  .Overlay(Capsule().Stroke(Color::White().Opacity(0.08), 1))
                  .Shadow(Color::Black().Opacity(0.35), 10, 0, 4);
  return VStack(HAlign::kCenter, 10,
                {card, Button(Text("Install").Font(15), [] {}).Tag("button"),
                 Text("footer").Opacity(0.5), Spinner(Color::White().Opacity(0.5))});
}

bool SameOps(const std::vector<Op>& a, const std::vector<Op>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || !(a[i].frame == b[i].frame) || a[i].text != b[i].text ||
        !(a[i].color == b[i].color) || a[i].opacity != b[i].opacity || a[i].step != b[i].step) {
      return false;
    }
  }
  return true;
}

std::string Describe(const std::vector<Op>& ops) {
  std::string out;
  for (const Op& op : ops) {
    out += op.kind + " '" + op.text + "' at " + std::to_string(op.frame.x) + "," +
           std::to_string(op.frame.y) + " opacity " + std::to_string(op.opacity) + "\n";
  }
  return out;
}

class PainterTest : public ::testing::Test {
 protected:
  LayoutResult Lay(const Node& root) { return Layout(root, {520, 520}, {}, measurer_); }

  FixedTextMeasurer measurer_;
};

// A still frame and a change walk the tree the same way: a change between two
// layouts of the same tree draws, at any point of it, what the still frame draws.
TEST_F(PainterTest, AChangeThatChangesNothingDrawsTheStillFrame) {
  const Node old_tree = EveryLook(), new_tree = EveryLook();
  const LayoutResult from = Lay(old_tree), to = Lay(new_tree);
  const PaintOptions options{.spinner_step = 4, .pressed_button = to.IndexOf("button")};
  ASSERT_GE(options.pressed_button, 0);

  RecordingCanvas still;
  Painter::Paint(to, still, options);
  ASSERT_EQ(still.Of("shadow").size(), 1u);
  ASSERT_EQ(still.Of("spinner").size(), 1u);
  for (double t : {0.0, 0.3, 0.99}) {
    RecordingCanvas change;
    Painter::PaintTransition(from, to, t, change, options);
    EXPECT_TRUE(SameOps(change.ops, still.ops)) << "t " << t << "\n"
                                                << Describe(change.ops) << "--- still:\n"
                                                << Describe(still.ops);
    ASSERT_EQ(change.silhouettes.size(), 1u);
    EXPECT_TRUE(SameOps(change.silhouettes[0], still.silhouettes[0])) << "t " << t;
  }
}

// The pressed item is an index into the tree drawn now: what fades out of the
// old tree is never dimmed by it, whatever stood at that index there.
TEST_F(PainterTest, OnlyTheNewTreesButtonIsDrawnPressed) {
  const Node old_label = Button(Text("old").Font(15), [] {});
  const Node new_label = Button(Text("new").Font(15), [] {});
  struct Case {
    const char* what;
    Node from;
    Node to;
  };
  const std::vector<Case> cases = {
      {"roots of different kinds", VStack(HAlign::kCenter, 0, {old_label}),
       HStack(VAlign::kCenter, 0, {new_label})},
      {"children swapped for others", VStack(HAlign::kCenter, 0, {Text("a"), old_label}),
       VStack(HAlign::kCenter, 0, {new_label.Opacity(1)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LayoutResult from = Lay(c.from), to = Lay(c.to);
    int button = -1;
    for (size_t i = 0; i < to.items().size(); ++i) {
      if (to.items()[i].node->Is<kind::Button>()) button = static_cast<int>(i);
    }
    ASSERT_GE(button, 0);
    ASSERT_TRUE(from.items()[button].node->Is<kind::Button>()) << "the old tree's own button";
    RecordingCanvas canvas;
    Painter::PaintTransition(from, to, 0.25, canvas, PaintOptions{.pressed_button = button});
    auto opacity_of = [&](const std::string& text) {
      for (const Op& op : canvas.Of("text")) {
        if (op.text == text) return op.opacity;
      }
      ADD_FAILURE() << "no text " << text;
      return 0.0;
    };
    EXPECT_NEAR(opacity_of("old"), 0.75, 1e-9) << "fading out, not dimmed";
    EXPECT_NEAR(opacity_of("new"), 0.25 * 0.7, 1e-9) << "fading in, dimmed while held";
  }
}

}  // namespace
}  // namespace zelvo::view
