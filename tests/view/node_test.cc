#include "view/node.h"

#include <gtest/gtest.h>

#include "view/view.h"

namespace zelvo::view {
namespace {

TEST(NodeTest, ModifiersLeaveTheReceiverUnchanged) {
  Node text = Text("Hi");
  Node styled = text.Font(15, Weight::kSemibold, Design::kRounded).Kerning(-0.3);
  EXPECT_EQ(text.As<kind::Text>()->font, Font{});
  EXPECT_EQ(styled.As<kind::Text>()->font, (Font{15, Weight::kSemibold, Design::kRounded, -0.3}));
}

TEST(NodeTest, KindModifiersChangeTheirKindsAndLeaveOthersAsTheyAre) {
  Node symbol = SymbolImage("globe", 12).Font(15, Weight::kBold).Kerning(1);
  ASSERT_TRUE(symbol.Is<kind::Symbol>());
  EXPECT_EQ(symbol.As<kind::Symbol>()->name, "globe");
  EXPECT_EQ(symbol.As<kind::Symbol>()->font, (Font{15, Weight::kBold, Design::kDefault, 1}));

  Node button = Button(Text("Go"), [] {}).DefaultActionShortcut().ContentShapeRect();
  EXPECT_TRUE(button.As<kind::Button>()->default_action);
  EXPECT_TRUE(button.As<kind::Button>()->content_shape_rect);
  // A shape's settings on a wrapper do not reach the shape inside.
  Node framed = Rectangle().Frame(10, 10).Fill(Color::White());
  EXPECT_FALSE(framed.children[0]->As<kind::Shape>()->fill.has_value());
  EXPECT_EQ(framed.As<kind::Shape>(), nullptr);
}

TEST(NodeTest, WrappingModifiersNestInTheOrderWritten) {
  Node n = Text("x").Padding(Edges::kHorizontal, 28).Padding(Edges::kTop, 16);
  ASSERT_TRUE(n.Is<kind::Padding>());
  EXPECT_EQ(n.As<kind::Padding>()->insets, (EdgeInsets{16, 0, 0, 0}));
  const Node& inner = *n.children[0];
  ASSERT_TRUE(inner.Is<kind::Padding>());
  EXPECT_EQ(inner.As<kind::Padding>()->insets, (EdgeInsets{0, 28, 0, 28}));
  EXPECT_TRUE(inner.children[0]->Is<kind::Text>());
}

TEST(NodeTest, ColorOpacityMultipliesAlpha) {
  Color text2 = Color::FromWhite(1, 0.5);
  EXPECT_DOUBLE_EQ(text2.Opacity(0.9).alpha, 0.45);
  EXPECT_EQ(Color::Clear().alpha, 0);
}

TEST(NodeTest, BackgroundKeepsContentFirstAndDecorationSecond) {
  Node n = Text("x").Background(RoundedRectangle(12).Fill(Color::White()));
  ASSERT_EQ(n.children.size(), 2u);
  EXPECT_TRUE(n.children[0]->Is<kind::Text>());
  ASSERT_TRUE(n.children[1]->Is<kind::Shape>());
  EXPECT_EQ(*n.children[1]->As<kind::Shape>()->fill, Fill(Color::White()));
}

}  // namespace
}  // namespace zelvo::view
