#include "view/layout.h"

#include <gtest/gtest.h>

#include "platform/fake/fixed_text_measurer.h"
#include "view/view.h"
#include "view/view_test_util.h"

namespace zelvo::view {
namespace {

// With the fixed metrics a 10-pt glyph is 5 pt wide and a 10-pt line 12 pt high.
class LayoutTest : public ::testing::Test {
 protected:
  LayoutResult Run(const Node& root, Size size, EdgeInsets safe = {}) {
    root_ = root;
    return Layout(root_, size, safe, measurer_);
  }
  static Node Box(double w, double h, const char* tag) {
    return Rectangle().Fill(Color::White()).Frame(w, h).Tag(tag);
  }
  FixedTextMeasurer measurer_;
  Node root_;
};

TEST_F(LayoutTest, VStackSpacesChildrenAndAlignsThemAcross) {
  struct Case {
    HAlign align;
    double text_x;
  };
  for (const Case& c :
       {Case{HAlign::kCenter, 140}, Case{HAlign::kLeading, 100}, Case{HAlign::kTrailing, 180}}) {
    LayoutResult r =
        Run(VStack(c.align, 10, {Box(100, 20, "a"), Text("abcd").Font(10).Tag("b")}), {300, 200});
    // The stack is 100 x 42 and centred in the root.
    EXPECT_EQ(r.FrameOf("a"), (Rect{100, 79, 100, 20}));
    EXPECT_EQ(r.FrameOf("b"), (Rect{c.text_x, 109, 20, 12}));
  }
}

TEST_F(LayoutTest, HStackGivesTheLeftoverToItsSpacerAndAlignsVertically) {
  LayoutResult r =
      Run(HStack(VAlign::kBottom, 5, {Box(30, 10, "a"), Spacer().Tag("gap"), Box(20, 40, "b")})
              .Frame(200, std::nullopt, Alignment::TopLeading())
              .Tag("row"),
          {200, 100});
  EXPECT_EQ(r.FrameOf("row"), (Rect{0, 30, 200, 40}));
  EXPECT_EQ(r.FrameOf("a"), (Rect{0, 60, 30, 10}));
  EXPECT_EQ(r.FrameOf("gap"), (Rect{35, 70, 140, 0}));  // a spacer is 0 high, aligned too
  EXPECT_EQ(r.FrameOf("b"), (Rect{180, 30, 20, 40}));
}

TEST_F(LayoutTest, PaddingsApplyInOrderEachAroundThePrevious) {
  LayoutResult r = Run(Box(10, 10, "box")
                           .Padding(Edges::kHorizontal, 28)
                           .Tag("inner")
                           .Padding(Edges::kTop, 16)
                           .Tag("outer"),
                       {100, 100});
  EXPECT_EQ(r.FrameOf("outer"), (Rect{17, 37, 66, 26}));
  EXPECT_EQ(r.FrameOf("inner"), (Rect{17, 53, 66, 10}));
  EXPECT_EQ(r.FrameOf("box"), (Rect{45, 53, 10, 10}));
}

TEST_F(LayoutTest, SpacerTakesTheRestButNeverLessThanItsMinimum) {
  struct Case {
    double content;
    double spacer;
    double footer_y;
  };
  // Root 100 x 200: stack = content + spacer + footer (20).
  for (const Case& c : {Case{100, 80, 180}, Case{174, 6, 180}, Case{300, 6, 243}}) {
    LayoutResult r =
        Run(VStack(HAlign::kCenter, 0,
                   {Box(50, c.content, "card"), Spacer(6).Tag("gap"), Box(50, 20, "footer")}),
            {100, 200});
    EXPECT_EQ(r.FrameOf("gap")->height, c.spacer) << c.content;
    EXPECT_EQ(r.FrameOf("footer")->y, c.footer_y) << c.content;
  }
}

TEST_F(LayoutTest, TextWrapsToTheOfferedWidthAndTakesTheHeightItNeeds) {
  struct Case {
    double width;
    Size size;
  };
  // "aaaa bbbb cccc" at 10 pt: 14 glyphs of 5 pt, lines 12 pt high.
  for (const Case& c :
       {Case{100, {70, 12}}, Case{50, {45, 24}}, Case{44, {20, 36}}, Case{12, {10, 72}}}) {
    LayoutResult r = Run(Text("aaaa bbbb cccc")
                             .Font(10)
                             .Tag("t")
                             .Frame(c.width, std::nullopt, Alignment::TopLeading()),
                         {200, 200});
    Rect t = *r.FrameOf("t");
    EXPECT_EQ((Size{t.width, t.height}), c.size) << c.width;
  }
}

TEST_F(LayoutTest, TextInARowGetsWhatItsFixedNeighboursLeave) {
  // The description row: symbol, spacing 12, text, spacing 12, spacer(0).
  LayoutResult r = Run(
      HStack(VAlign::kTop, 12,
             {SymbolImage("app.badge.checkmark", 20, Weight::kRegular, {1.25, 1.15}).Tag("icon"),
              Text("aaaa bbbb cccc dddd").Font(10).Tag("text"), Spacer(0).Tag("gap")})
          .Frame(100, std::nullopt, Alignment::TopLeading()),
      {100, 100});
  EXPECT_EQ(r.FrameOf("icon"), (Rect{0, 38, 25, 23}));
  // 100 - 25 - 24 = 51 pt for the text: "aaaa bbbb" (45) per line, two lines.
  EXPECT_EQ(r.FrameOf("text"), (Rect{37, 38, 45, 24}));
  EXPECT_EQ(r.FrameOf("gap"), (Rect{94, 38, 6, 0}));
}

TEST_F(LayoutTest, InfiniteFrameTakesTheOfferAndAlignsItsContent) {
  struct Case {
    Alignment align;
    Rect text;
  };
  for (const Case& c : {Case{Alignment::TopTrailing(), {290, 0, 10, 12}},
                        Case{Alignment::BottomLeading(), {0, 188, 10, 12}},
                        Case{Alignment::Center(), {145, 94, 10, 12}}}) {
    LayoutResult r =
        Run(Text("ab")
                .Font(10)
                .Tag("t")
                .Frame(FlexibleFrame{
                    .max_width = kInfinity, .max_height = kInfinity, .alignment = c.align})
                .Tag("box"),
            {300, 200});
    EXPECT_EQ(r.FrameOf("box"), (Rect{0, 0, 300, 200}));
    EXPECT_EQ(r.FrameOf("t"), c.text);
  }
}

TEST_F(LayoutTest, MaxWidthFrameTakesTheWidthButKeepsTheContentHeight) {
  LayoutResult r = Run(VStack(HAlign::kCenter, 0,
                              {Text("ab")
                                   .Font(10)
                                   .Frame(FlexibleFrame{.max_width = kInfinity})
                                   .Frame(std::nullopt, 52)
                                   .Tag("button")}),
                       {408, 300});
  EXPECT_EQ(r.FrameOf("button"), (Rect{0, 124, 408, 52}));
}

TEST_F(LayoutTest, MinWidthFrameNeverGoesBelowItsMinimum) {
  LayoutResult r =
      Run(HStack(VAlign::kCenter, 4,
                 {Text("ab").Font(10).Frame(FlexibleFrame{.min_width = 20}).Tag("a"),
                  Text("abcdef").Font(10).Frame(FlexibleFrame{.min_width = 20}).Tag("b")}),
          {200, 100});
  EXPECT_EQ(r.FrameOf("a")->width, 20);
  EXPECT_EQ(r.FrameOf("b")->width, 30);
}

TEST_F(LayoutTest, BackgroundAndOverlayAreOfferedTheContentsSize) {
  LayoutResult r = Run(Text("abcd")
                           .Font(10)
                           .Padding(5)
                           .Tag("content")
                           .Background(RoundedRectangle(3).Fill(Color::Black()).Tag("back"))
                           .Overlay(Capsule().Stroke(Color::White()).Tag("border")),
                       {100, 100});
  Rect content = *r.FrameOf("content");
  EXPECT_EQ(content, (Rect{35, 39, 30, 22}));
  EXPECT_EQ(r.FrameOf("back"), content);
  EXPECT_EQ(r.FrameOf("border"), content);
}

TEST_F(LayoutTest, ZIndexOrdersDrawingAmongSiblings) {
  LayoutResult r =
      Run(ZStack(Alignment::Center(), {Box(10, 10, "top").ZIndex(20), Box(20, 20, "middle"),
                                       Box(30, 30, "bottom").ZIndex(-1)}),
          {100, 100});
  const LayoutItem& root = r.items()[0];
  ASSERT_EQ(root.children.size(), 3u);
  auto tag_of = [&](int i) { return r.items()[i].node->tag; };
  EXPECT_EQ(tag_of(root.children[0]), "bottom");
  EXPECT_EQ(tag_of(root.children[1]), "middle");
  EXPECT_EQ(tag_of(root.children[2]), "top");
}

TEST_F(LayoutTest, SafeAreaInsetsAllButWhatIgnoresIt) {
  LayoutResult r = Run(
      ZStack(Alignment::Center(),
             {Rectangle().Fill(Color::Black()).IgnoresSafeArea().Tag("bg"),
              VStack(HAlign::kCenter, 0, {Box(50, 10, "first"), Spacer(0), Box(50, 10, "last")}),
              Rectangle().Fill(Color::White()).Tag("inside")}),
      {520, 520}, EdgeInsets{28, 0, 0, 0});
  EXPECT_EQ(r.FrameOf("bg"), (Rect{0, 0, 520, 520}));
  EXPECT_EQ(r.FrameOf("inside"), (Rect{0, 28, 520, 492}));
  EXPECT_EQ(r.FrameOf("first"), (Rect{235, 28, 50, 10}));
  EXPECT_EQ(r.FrameOf("last"), (Rect{235, 510, 50, 10}));
}

TEST_F(LayoutTest, ImageFitsItsAspectRatioIntoTheFrame) {
  LayoutResult r =
      Run(NamedImage(ImageInfo{"logo", 120, 80}, 14).Tag("img").Frame(60, 60), {100, 100});
  EXPECT_EQ(r.FrameOf("img"), (Rect{20, 30, 60, 40}));
}

// The installer's window in outline: the card spans 464 pt with 408 pt inside,
// the footer sits 12 pt above the bottom, the toggle in the top-right corner.
TEST_F(LayoutTest, InstallerOutlineHasTheDocumentedMeasures) {
  Node description =
      HStack(VAlign::kTop, 12,
             {SymbolImage("app.badge.checkmark", 20, Weight::kSemibold).Padding(Edges::kTop, 2),
              Text(std::string(200, 'x')).Font(13), Spacer(0)})
          .Padding(Edges::kHorizontal, 14)
          .Padding(Edges::kVertical, 14)
          .Frame(FlexibleFrame{.max_width = kInfinity, .alignment = Alignment::Leading()})
          .Tag("description");
  Node button = Text("Install")
                    .Font(15, Weight::kSemibold)
                    .Frame(FlexibleFrame{.max_width = kInfinity})
                    .Frame(std::nullopt, 52)
                    .Tag("button");
  Node card = VStack(HAlign::kCenter, 18, {Box(84, 84, "logo"), description, button})
                  .Padding(Edges::kHorizontal, 28)
                  .Padding(Edges::kVertical, 26)
                  .Background(RoundedRectangle(28).Fill(Color::White().Opacity(0.04)))
                  .Tag("card");
  Node footer =
      VStack(HAlign::kCenter, 4, {Text("hint").Font(11), Text("copy").Font(10)}).Tag("footer");
  Node toggle = Box(60, 22, "toggle");
  Node root = ZStack(Alignment::Center(),
                     {Rectangle().Fill(Color::Black()).IgnoresSafeArea(),
                      VStack(HAlign::kCenter, 0,
                             {card.Padding(Edges::kHorizontal, 28).Padding(Edges::kTop, 16),
                              Spacer(6).Tag("gap"), footer.Padding(Edges::kBottom, 12)}),
                      toggle.Padding(Edges::kTop, 14)
                          .Padding(Edges::kTrailing, 18)
                          .Frame(FlexibleFrame{.max_width = kInfinity,
                                               .max_height = kInfinity,
                                               .alignment = Alignment::TopTrailing()})
                          .ZIndex(20)});
  LayoutResult r = Run(root, {520, 520}, EdgeInsets{28, 0, 0, 0});
  Rect c = *r.FrameOf("card");
  EXPECT_EQ(c.x, 28);
  EXPECT_EQ(c.y, 44);
  EXPECT_EQ(c.width, 464);
  EXPECT_EQ(r.FrameOf("button"), (Rect{56, c.y + c.height - 26 - 52, 408, 52}));
  EXPECT_EQ(r.FrameOf("description")->width, 408);
  Rect f = *r.FrameOf("footer");
  EXPECT_EQ(f.y + f.height, 520 - 12);
  EXPECT_EQ(r.FrameOf("toggle"), (Rect{520 - 18 - 60, 28 + 14, 60, 22}));
  // 200 glyphs of 6.5 pt in 380 - 25 - 24 = 331 pt: 50 a line, 4 lines of 15.6 pt.
  EXPECT_DOUBLE_EQ(c.height, 26 + 84 + 18 + (14 + 4 * 15.6 + 14) + 18 + 52 + 26);
  EXPECT_DOUBLE_EQ(r.FrameOf("gap")->height, 492 - 16 - c.height - f.height - 12);
}

}  // namespace
}  // namespace zelvo::view
