// The installer window painted offscreen with the real canvas and fonts, checked
// on pixels: the theme's colours, the background's glows, and the install
// button's fill.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_drawing_cache.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_text_measurer.h"
#include "ui/installer_view_fixture.h"
#include "ui/theme.h"
#include "view/layout.h"
#include "view/painter.h"
#include "view/view.h"

namespace zelvo::testing {
namespace {

constexpr int kSide = 520;

QImage NewImage() {
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);  // anything left unpainted stands out
  return image;
}

bool Near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Describe(QColor c) {
  return "(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " +
         std::to_string(c.blue()) + ")";
}

int To8Bit(double component) { return static_cast<int>(std::lround(component * 255)); }

// The nine colours as stored, beside the pixels that show them: the constants
// are what the checks below compare the painted window with.
TEST(ThemeColoursTest, TheNineColoursHaveTheirExactValues) {
  struct Case {
    const char* name;
    view::Color color;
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

class InstallerViewPixelsTest : public InstallerViewFixture {
 protected:
  void ShowWithRealFonts() { Show(&qt_measurer_); }

  QImage RenderWindow() {
    QImage image = NewImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    view::QtCanvas canvas(&painter, qt_images_, drawing_cache_);
    host().Draw(canvas);
    return image;
  }

  // Paints a bare tree (no safe area) into a 520 x 520 image.
  QImage RenderTree(const view::Node& root) {
    view::QtTextMeasurer measurer;
    const view::LayoutResult layout = view::Layout(root, {kSide, kSide}, {}, measurer);
    QImage image = NewImage();
    QPainter painter(&image);
    view::QtCanvas canvas(&painter, qt_images_, drawing_cache_);
    view::Painter::Paint(layout, canvas, {});
    return image;
  }

  // The background with only some of its three layers.
  QImage RenderLayers(const std::vector<int>& layers) {
    const view::Node background = Theme::BackgroundGradient();
    std::vector<view::Node> kept;
    for (int i : layers) kept.push_back(*background.children[i]);
    return RenderTree(view::ZStack(view::Alignment::Center(), kept));
  }

  view::QtTextMeasurer qt_measurer_;
  QtImageLibrary qt_images_;
  view::QtDrawingCache drawing_cache_;
};

TEST_F(InstallerViewPixelsTest, TheFarCornersShowOnlyTheBaseGradient) {
  ShowWithRealFonts();
  const QImage window = RenderWindow();
  const QImage base = RenderLayers({0});
  // Bottom-left and top-right: beyond both glows' end radii, clear of the card,
  // its shadow, the footer and the toggle.
  for (QPoint p : {QPoint(0, kSide - 1), QPoint(kSide - 1, 0)}) {
    SCOPED_TRACE(Describe(window.pixelColor(p)));
    EXPECT_TRUE(Near(window.pixelColor(p), base.pixelColor(p), 1)) << Describe(base.pixelColor(p));
  }
  // Black at the top, #1A1A1A at the bottom.
  EXPECT_TRUE(Near(window.pixelColor(kSide - 1, 0), QColor(0, 0, 0), 1));
  EXPECT_TRUE(Near(window.pixelColor(0, kSide - 1), QColor(26, 26, 26), 1));
}

TEST_F(InstallerViewPixelsTest, TheWindowCentreLiesInsideBothGlows) {
  const QPoint centre(kSide / 2, kSide / 2);
  const QColor base = RenderLayers({0}).pixelColor(centre);
  const QColor top_glow = RenderLayers({0, 1}).pixelColor(centre);
  const QColor bottom_glow = RenderLayers({0, 2}).pixelColor(centre);
  const QColor both = RenderLayers({0, 1, 2}).pixelColor(centre);
  // Each glow alone tints the centre green, and together more so.
  EXPECT_GT(top_glow.green(), base.green()) << Describe(top_glow) << " over " << Describe(base);
  EXPECT_GT(bottom_glow.green(), base.green()) << Describe(bottom_glow);
  EXPECT_GT(both.green(), top_glow.green()) << Describe(both);
  EXPECT_GT(both.green(), bottom_glow.green());
  EXPECT_EQ(both.red(), base.red());
}

TEST_F(InstallerViewPixelsTest, TheIdleButtonIsFilledWithTheBrandGreen) {
  ShowWithRealFonts();
  const QImage window = RenderWindow();
  const Rect button = *FrameOf(InstallerView::kTagInstallButton);
  // Near the top the fill is brandPressed itself; near the bottom it is
  // brandPressed at 0.85 over the dark card.
  const QColor top = window.pixelColor(button.x + 24, button.y + 3);
  const QColor bottom = window.pixelColor(button.x + 24, button.y + button.height - 3);
  EXPECT_TRUE(Near(top, QColor(0, 141, 89), 3)) << Describe(top);
  EXPECT_LE(bottom.red(), 6) << Describe(bottom);
  EXPECT_NEAR(bottom.green(), 0.86 * 141, 6) << Describe(bottom);
  EXPECT_NEAR(bottom.blue(), 0.86 * 89, 6) << Describe(bottom);
}

TEST_F(InstallerViewPixelsTest, TheFailedButtonIsFilledDarkGreyTopToBottom) {
  ShowWithRealFonts();
  RunToEnd("3\n");
  ASSERT_EQ(state(), InstallState::Failed(3));
  const QImage window = RenderWindow();
  const Rect button = *FrameOf(InstallerView::kTagInstallButton);
  const QColor top = window.pixelColor(button.x + 24, button.y + 2);
  const QColor bottom = window.pixelColor(button.x + 24, button.y + button.height - 2);
  EXPECT_TRUE(Near(top, QColor(38, 38, 38), 2)) << Describe(top);
  EXPECT_TRUE(Near(bottom, QColor(26, 26, 26), 2)) << Describe(bottom);
}

// Whether `inside` holds every pixel at which `a` and `b` differ.
bool DifferOnlyWithin(const QImage& a, const QImage& b, const QRect& inside, int* differing) {
  *differing = 0;
  bool only_inside = true;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      ++*differing;
      if (!inside.contains(x, y)) only_inside = false;
    }
  }
  return only_inside;
}

TEST_F(InstallerViewPixelsTest, TheFocusRingShowsOnlyAfterTabAndChangesNothingElse) {
  ShowWithRealFonts();
  const QImage idle = RenderWindow();
  // Drawn again the window comes from its kept image: still the same.
  EXPECT_EQ(RenderWindow(), idle);

  // Tab round to the install button, the last of four.
  for (int i = 0; i < 4; ++i) host().KeyDown(Key::kTab);
  const Rect b = *FrameOf(InstallerView::kTagInstallButton);
  const QImage focused = RenderWindow();
  // The ring: brandPrimary, 3 pt outside the button, 2 pt wide.
  const QColor left = focused.pixelColor(b.x - 3, b.y + b.height / 2);
  const QColor below = focused.pixelColor(b.x + b.width / 2, b.y + b.height + 3);
  EXPECT_TRUE(Near(left, QColor(0, 218, 144), 8)) << Describe(left);
  EXPECT_TRUE(Near(below, QColor(0, 218, 144), 8)) << Describe(below);
  EXPECT_FALSE(Near(idle.pixelColor(b.x - 3, b.y + b.height / 2), QColor(0, 218, 144), 60));
  int differing = 0;
  EXPECT_TRUE(DifferOnlyWithin(idle, focused, QRect(b.x - 6, b.y - 6, b.width + 12, b.height + 12),
                               &differing));
  EXPECT_GT(differing, 0);

  // A press of the pointer takes the ring away: the idle picture again.
  host().MouseDown(5, 500);
  host().MouseUp(5, 500);
  EXPECT_EQ(RenderWindow(), idle);
}

TEST_F(InstallerViewPixelsTest, TheMenuControlIsTheOnlyChangeInTheWindowAndSitsInTheStrip) {
  application_.set_has_menu_bar(true);
  ShowWithRealFonts();
  const QImage with_menu_bar = RenderWindow();
  content_ = {};
  application_.set_has_menu_bar(false);
  ShowWithRealFonts();
  const QImage with_control = RenderWindow();
  const Rect control = *FrameOf(InstallerView::kTagMenuControl);
  int differing = 0;
  EXPECT_TRUE(DifferOnlyWithin(with_menu_bar, with_control,
                               QRect(control.x, control.y, control.width, control.height),
                               &differing));
  EXPECT_GT(differing, 0);
  // Its middle line, in the strip's secondary white over the dark background.
  const QColor middle = with_control.pixelColor(control.x + control.width / 2, control.y + 14);
  EXPECT_GT(middle.red(), 60) << Describe(middle);
  EXPECT_TRUE(Near(middle, QColor(middle.red(), middle.red(), middle.red()), 12))
      << Describe(middle);
}

// Every symbol the window asks for, in every form it takes, is one the symbol
// library knows: the canvas would log an unknown one and leave it out.
TEST_F(InstallerViewPixelsTest, EveryFormOfTheWindowDrawsOnlySymbolsTheLibraryKnows) {
  for (const auto& [status, ended] :
       {std::pair{"0\n", InstallState::Succeeded()}, std::pair{"3\n", InstallState::Failed(3)}}) {
    SCOPED_TRACE(status);
    content_ = {};
    ShowWithRealFonts();
    ::testing::internal::CaptureStderr();
    RenderWindow();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    RunToEnd(status);
    ASSERT_EQ(state(), ended);
    ::testing::internal::CaptureStderr();
    RenderWindow();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

}  // namespace
}  // namespace zelvo::testing
