#include "view/node.h"

#include <gtest/gtest.h>

#include "view/view.h"

namespace zelvo::view {
namespace {

TEST(NodeTest, ModifiersLeaveTheReceiverUnchanged) {
  Node text = Text("Hi");
  Node styled = text.Font(15, Weight::kSemibold, Design::kRounded).Kerning(-0.3);
  EXPECT_EQ(text.font, Font{});
  EXPECT_EQ(styled.font, (Font{15, Weight::kSemibold, Design::kRounded, -0.3}));
}

TEST(NodeTest, WrappingModifiersNestInTheOrderWritten) {
  Node n = Text("x").Padding(Edges::kHorizontal, 28).Padding(Edges::kTop, 16);
  ASSERT_EQ(n.kind, NodeKind::kPadding);
  EXPECT_EQ(n.insets, (EdgeInsets{16, 0, 0, 0}));
  const Node& inner = *n.children[0];
  ASSERT_EQ(inner.kind, NodeKind::kPadding);
  EXPECT_EQ(inner.insets, (EdgeInsets{0, 28, 0, 28}));
  EXPECT_EQ(inner.children[0]->kind, NodeKind::kText);
}

TEST(NodeTest, ColorOpacityMultipliesAlpha) {
  Color text2 = Color::FromWhite(1, 0.5);
  EXPECT_DOUBLE_EQ(text2.Opacity(0.9).alpha, 0.45);
  EXPECT_EQ(Color::Clear().alpha, 0);
}

TEST(NodeTest, BackgroundKeepsContentFirstAndDecorationSecond) {
  Node n = Text("x").Background(RoundedRectangle(12).Fill(Color::White()));
  ASSERT_EQ(n.children.size(), 2u);
  EXPECT_EQ(n.children[0]->kind, NodeKind::kText);
  EXPECT_EQ(n.children[1]->kind, NodeKind::kShape);
  EXPECT_EQ(*n.children[1]->fill, Fill(Color::White()));
}

}  // namespace
}  // namespace zelvo::view
