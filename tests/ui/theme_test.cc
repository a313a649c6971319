#include "ui/theme.h"

#include <string>

#include <gtest/gtest.h>

#include <vector>

#include "view/node.h"

namespace zelvo {
namespace {

using view::Color;

TEST(ThemeTest, ATintMultipliesTheAlpha) {
  EXPECT_EQ(Theme::Tint(Theme::kBrandPrimary, 0.14), Color::Rgb(0, 218 / 255.0, 144 / 255.0, 0.14));
  EXPECT_EQ(Theme::Tint(Color::White(), 0.06), Color::FromWhite(1, 0.06));
  EXPECT_DOUBLE_EQ(Theme::Tint(Theme::kZelvoText2, 0.9).alpha, 0.45);
}

TEST(ThemeTest, TheBackgroundIsThreeFullSizeLayersUnderTheTitleBarToo) {
  const view::Node background = Theme::BackgroundGradient();
  EXPECT_TRUE(background.ignores_safe_area);
  ASSERT_TRUE(background.Is<view::kind::ZStack>());
  ASSERT_EQ(background.children.size(), 3u);
  std::vector<const view::kind::Shape*> layers;
  for (const auto& layer : background.children) {
    const view::kind::Shape* shape = layer->As<view::kind::Shape>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->shape, view::ShapeKind::kRectangle);
    ASSERT_TRUE(shape->fill.has_value());
    layers.push_back(shape);
  }
  const view::LinearGradient* base = layers[0]->fill->linear();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(*base,
            (view::LinearGradient{{Theme::kZelvoDark, Theme::kZelvoDarker, Theme::kZelvoSurface},
                                  view::UnitPoint::Top(),
                                  view::UnitPoint::Bottom()}));
  const view::RadialGradient* top_glow = layers[1]->fill->radial();
  ASSERT_NE(top_glow, nullptr);
  EXPECT_EQ(*top_glow,
            (view::RadialGradient{
                {Theme::Tint(Theme::kBrandPrimary, 0.14), Color::Clear()}, {0.15, 0.1}, 20, 380}));
  const view::RadialGradient* bottom_glow = layers[2]->fill->radial();
  ASSERT_NE(bottom_glow, nullptr);
  EXPECT_EQ(*bottom_glow,
            (view::RadialGradient{
                {Theme::Tint(Theme::kBrandPrimary, 0.08), Color::Clear()}, {0.9, 1.05}, 30, 420}));
}

}  // namespace
}  // namespace zelvo
