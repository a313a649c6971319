#include "ui/theme.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/view/node.h"

namespace zelvo {
namespace {

using view::Color;

int To8Bit(double component) { return static_cast<int>(std::lround(component * 255)); }

TEST(ThemeTest, TheNineColoursHaveTheirExactValues) {
  struct Case {
    const char* name;
    Color color;
    int red, green, blue;
    double alpha;
  };
  const Case cases[] = {
      {"brandPrimary", Theme::kBrandPrimary, 0, 218, 144, 1},
      {"brandHover", Theme::kBrandHover, 51, 207, 159, 1},
      {"brandPressed", Theme::kBrandPressed, 0, 141, 89, 1},
      {"zelvoDark", Theme::kZelvoDark, 0, 0, 0, 1},
      {"zelvoDarker", Theme::kZelvoDarker, 10, 10, 10, 1},
      {"zelvoSurface", Theme::kZelvoSurface, 26, 26, 26, 1},
      {"zelvoSurfaceLt", Theme::kZelvoSurfaceLt, 38, 38, 38, 1},
      {"zelvoText2", Theme::kZelvoText2, 255, 255, 255, 0.5},
      {"zelvoText3", Theme::kZelvoText3, 255, 255, 255, 0.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(To8Bit(c.color.red), c.red);
    EXPECT_EQ(To8Bit(c.color.green), c.green);
    EXPECT_EQ(To8Bit(c.color.blue), c.blue);
    EXPECT_EQ(c.color.alpha, c.alpha);
    // Stored as whole 255ths (brandHover's red as the decimal 0.2, which is 51/255).
    EXPECT_EQ(c.color.red, c.red / 255.0);
    EXPECT_EQ(c.color.green, c.green / 255.0);
    EXPECT_EQ(c.color.blue, c.blue / 255.0);
  }
  EXPECT_EQ(Theme::kBrandHover.red, 0.2);
}

TEST(ThemeTest, ATintMultipliesTheAlpha) {
  EXPECT_EQ(Theme::Tint(Theme::kBrandPrimary, 0.14), Color::Rgb(0, 218 / 255.0, 144 / 255.0, 0.14));
  EXPECT_EQ(Theme::Tint(Color::White(), 0.06), Color::FromWhite(1, 0.06));
  EXPECT_DOUBLE_EQ(Theme::Tint(Theme::kZelvoText2, 0.9).alpha, 0.45);
}

TEST(ThemeTest, TheBackgroundIsThreeFullSizeLayersUnderTheTitleBarToo) {
  const view::Node background = Theme::BackgroundGradient();
  EXPECT_TRUE(background.ignores_safe_area);
  ASSERT_EQ(background.kind, view::NodeKind::kZStack);
  ASSERT_EQ(background.children.size(), 3u);
  for (const auto& layer : background.children) {
    EXPECT_EQ(layer->kind, view::NodeKind::kShape);
    EXPECT_EQ(layer->shape, view::ShapeKind::kRectangle);
    ASSERT_TRUE(layer->fill.has_value());
  }
  const view::LinearGradient* base = background.children[0]->fill->linear();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(*base,
            (view::LinearGradient{{Theme::kZelvoDark, Theme::kZelvoDarker, Theme::kZelvoSurface},
                                  view::UnitPoint::Top(),
                                  view::UnitPoint::Bottom()}));
  const view::RadialGradient* top_glow = background.children[1]->fill->radial();
  ASSERT_NE(top_glow, nullptr);
  EXPECT_EQ(*top_glow,
            (view::RadialGradient{
                {Theme::Tint(Theme::kBrandPrimary, 0.14), Color::Clear()}, {0.15, 0.1}, 20, 380}));
  const view::RadialGradient* bottom_glow = background.children[2]->fill->radial();
  ASSERT_NE(bottom_glow, nullptr);
  EXPECT_EQ(*bottom_glow,
            (view::RadialGradient{
                {Theme::Tint(Theme::kBrandPrimary, 0.08), Color::Clear()}, {0.9, 1.05}, 30, 420}));
}

}  // namespace
}  // namespace zelvo
