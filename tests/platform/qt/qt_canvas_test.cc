#include "platform/qt/qt_canvas.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <cmath>
#include <memory>
#include <string>

#include "platform/qt/qt_drawing_cache.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_text_measurer.h"
#include "view/layout.h"
#include "view/painter.h"
#include "view/view.h"

namespace zelvo::view {
namespace {

const Color kBrandPrimary = Color::Rgb(0, 218 / 255.0, 144 / 255.0);
const Color kBrandPressed = Color::Rgb(0, 141 / 255.0, 89 / 255.0);
const Color kSurface = Color::FromWhite(26 / 255.0);

// The pixel at device coordinates.
QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

void ExpectNear(const QColor& actual, int r, int g, int b, int tolerance, const char* where) {
  EXPECT_NEAR(actual.red(), r, tolerance) << where;
  EXPECT_NEAR(actual.green(), g, tolerance) << where;
  EXPECT_NEAR(actual.blue(), b, tolerance) << where;
}

class QtCanvasTest : public ::testing::Test {
 protected:
  // Lays out and paints `root` into an opaque black image of `size` points at
  // `dpr` device pixels per point, keeping what the canvas keeps in cache_.
  QImage Render(const Node& root, Size size, double dpr = 1, double safe_top = 0) {
    QtTextMeasurer measurer;
    LayoutResult layout = Layout(root, size, EdgeInsets{safe_top, 0, 0, 0}, measurer);
    QImage image(static_cast<int>(size.width * dpr), static_cast<int>(size.height * dpr),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::black);
    QPainter painter(&image);
    {
      QtCanvas canvas(&painter, *images_, cache_);
      Painter::Paint(layout, canvas, PaintOptions{});
    }
    painter.end();
    return image;
  }

  std::unique_ptr<QtImageLibrary> images_ = std::make_unique<QtImageLibrary>();
  QtDrawingCache cache_;
};

TEST_F(QtCanvasTest, LinearGradientEndsAreTheStopColoursExactly) {
  // 400 x 400 goes through the cached layer, 40 x 40 is painted directly.
  for (double side : {400.0, 40.0}) {
    for (double dpr : {1.0, 2.0}) {
      QImage image = Render(Rectangle().Fill(LinearGradient{{kBrandPrimary, kBrandPressed}}),
                            {side, side}, dpr);
      const int last = image.height() - 1, mid = image.width() / 2;
      ExpectNear(At(image, mid, 0), 0, 218, 144, 1, "top row");
      ExpectNear(At(image, mid, last), 0, 141, 89, 1, "bottom row");
    }
  }
}

TEST_F(QtCanvasTest, ThreeStopBackgroundRunsFromBlackToSurface) {
  QImage image = Render(
      Rectangle().Fill(LinearGradient{{Color::Black(), Color::FromWhite(10 / 255.0), kSurface}}),
      {520, 520});
  ExpectNear(At(image, 260, 0), 0, 0, 0, 1, "top");
  ExpectNear(At(image, 260, 260), 10, 10, 10, 1, "middle");
  ExpectNear(At(image, 260, 519), 26, 26, 26, 1, "bottom");
}

TEST_F(QtCanvasTest, RadialGlowIsFlatInsideItsStartRadiusAndGoneBeyondItsEnd) {
  // Over black: the glow adds brandPrimary at 0.14 inside 20 pt of (78, 52).
  QImage image = Render(Rectangle().Fill(RadialGradient{
                            {kBrandPrimary.Opacity(0.14), Color::Clear()}, {0.15, 0.1}, 20, 380}),
                        {520, 520});
  const QColor centre = At(image, 78, 52);
  ExpectNear(centre, 0, static_cast<int>(std::lround(218 * 0.14)),
             static_cast<int>(std::lround(144 * 0.14)), 1, "centre");
  // Probed 15 pt out: a window-sized glow is kept at a reduced resolution, so
  // within a few points of the start radius pixels blend with the fade.
  ExpectNear(At(image, 78 + 11, 52 + 10), centre.red(), centre.green(), centre.blue(), 0,
             "15 pt out, still inside the start radius");
  // Farther than 380 pt: nothing of the glow.
  ExpectNear(At(image, 0, 519), 0, 0, 0, 0, "bottom-left corner");
  ExpectNear(At(image, 519, 0), 0, 0, 0, 0, "top-right corner");
  // In between it fades along the radius.
  const int near = At(image, 78 + 100, 52).green(), far = At(image, 78 + 300, 52).green();
  EXPECT_GT(centre.green(), near);
  EXPECT_GT(near, far);
  EXPECT_GT(far, 0);
}

TEST_F(QtCanvasTest, OnePointBorderIsCentredOnTheOutline) {
  // A 100 x 60 box at (10, 10) over #1A1A1A, bordered with white at 0.08.
  Node root = ZStack(Alignment::TopLeading(),
                     {Rectangle().Fill(kSurface), RoundedRectangle(12)
                                                      .Stroke(Color::White().Opacity(0.08), 1)
                                                      .Frame(100, 60)
                                                      .Padding(Edges::kLeading, 10)
                                                      .Padding(Edges::kTop, 10)})
                  .Frame(FlexibleFrame{.max_width = kInfinity,
                                       .max_height = kInfinity,
                                       .alignment = Alignment::TopLeading()});
  const int blended = static_cast<int>(std::lround(26 + 0.08 * (255 - 26)));  // 44
  // Two device pixels per point: the line covers rows 19 and 20 in full.
  QImage sharp = Render(root, {200, 100}, 2);
  ExpectNear(At(sharp, 120, 19), blended, blended, blended, 1, "upper half of the line");
  ExpectNear(At(sharp, 120, 20), blended, blended, blended, 1, "lower half of the line");
  ExpectNear(At(sharp, 120, 18), 26, 26, 26, 0, "outside");
  ExpectNear(At(sharp, 120, 21), 26, 26, 26, 0, "inside");
  // One device pixel per point: half the line on each side of the outline.
  QImage plain = Render(root, {200, 100}, 1);
  const int half = static_cast<int>(std::lround(26 + 0.04 * (255 - 26)));  // 35
  ExpectNear(At(plain, 60, 9), half, half, half, 1, "outer half");
  ExpectNear(At(plain, 60, 10), half, half, half, 1, "inner half");
}

TEST_F(QtCanvasTest, ShadowFallsBelowItsShape) {
  Node root = ZStack(Alignment::Center(), {Rectangle().Fill(Color::White()),
                                           RoundedRectangle(12)
                                               .Fill(kBrandPressed)
                                               .Frame(100, 40)
                                               .Shadow(Color::Black().Opacity(0.35), 10, 0, 4)});
  QImage image = Render(root, {200, 200});
  // The shape spans y 80...120.
  const int above = At(image, 100, 80 - 6).red();
  const int below = At(image, 100, 120 + 6).red();
  EXPECT_LT(below, above) << "the offset moves the shadow down";
  EXPECT_LT(below, 250);
  EXPECT_EQ(At(image, 100, 10).red(), 255) << "far away the background is untouched";
  // A second paint draws the cached shadow: the same pixels.
  EXPECT_EQ(Render(root, {200, 200}), image);
}

// A wide shadow is kept coarser than the device and stretched back: it must
// land where it belongs, as wide on every side of its shape, at any scale.
TEST_F(QtCanvasTest, WideShadowSurroundsItsShapeEvenly) {
  for (double dpr : {1.0, 2.0}) {
    Node root = ZStack(
        Alignment::Center(),
        {Rectangle().Fill(Color::White()),
         Rectangle().Fill(Color::White()).Frame(120, 80).Shadow(Color::Black().Opacity(0.5), 32)});
    QImage image = Render(root, {240, 240}, dpr);
    const auto at = [&](double x, double y) {
      return At(image, static_cast<int>(x * dpr), static_cast<int>(y * dpr)).red();
    };
    // The shape spans x 60...180 and y 80...160; 12 pt outside each side.
    const int left = at(48, 120), right = at(192 - 1.0 / dpr, 120);
    const int top = at(120, 68), bottom = at(120, 172 - 1.0 / dpr);
    const std::string scale = "dpr " + std::to_string(dpr);
    EXPECT_LT(left, 240) << scale << ": the shadow shows beside the shape";
    EXPECT_NEAR(left, right, 2) << scale;
    EXPECT_NEAR(top, bottom, 2) << scale;
    EXPECT_NEAR(left, top, 2) << scale;
    EXPECT_EQ(at(2, 2), 255) << scale << ": beyond the blur the background is untouched";
  }
}

TEST_F(QtCanvasTest, ChineseIsDrawnWithTheSimplifiedChineseFace) {
  // "直" has different forms in the Simplified Chinese and Japanese faces.
  const QString text = QStringLiteral("直");
  QFont kit_font = QtTextMeasurer::MakeQFont(Font{40, Weight::kRegular});
  QTextLayout layout(text, kit_font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  ASSERT_FALSE(layout.glyphRuns().isEmpty());
  EXPECT_EQ(layout.glyphRuns()[0].rawFont().familyName(), QStringLiteral("Noto Sans CJK SC"));

  auto draw_with = [&](const QFont& font) {
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QPointF(5, 45), text);
    return image;
  };
  QFont sc = kit_font, jp = kit_font;
  sc.setFamilies({QStringLiteral("Noto Sans CJK SC")});
  jp.setFamilies({QStringLiteral("Noto Sans CJK JP")});
  ASSERT_NE(draw_with(sc), draw_with(jp)) << "the two faces must differ for this test";

  QtTextMeasurer measurer;
  TextMetrics metrics = measurer.Measure("直", Font{40}, kInfinity);
  QImage through_canvas(60, 60, QImage::Format_ARGB32_Premultiplied);
  through_canvas.fill(Qt::black);
  {
    QPainter p(&through_canvas);
    QtCanvas canvas(&p, *images_, cache_);
    canvas.DrawText(metrics, Font{40}, Color::White(), {5, 45 - metrics.ascent});
  }
  EXPECT_EQ(through_canvas, draw_with(sc));
}

TEST_F(QtCanvasTest, SpinnerLeadingSpokeIsTheStrongest) {
  for (int step : {0, 3, 6}) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    {
      QPainter p(&image);
      QtCanvas canvas(&p, *images_, cache_);
      canvas.DrawSpinner({0, 0, 16, 16}, Color::White(), step);
    }
    // Sample each spoke at 0.37 of the size from the centre.
    auto spoke = [&](int i) {
      const double angle = i * M_PI / 6;
      const double r = 16 * 0.37 * 2;
      return At(image, static_cast<int>(16 + std::sin(angle) * r),
                static_cast<int>(16 - std::cos(angle) * r))
          .red();
    };
    for (int i = 0; i < 12; ++i) {
      if (i != step) {
        EXPECT_GT(spoke(step), spoke(i)) << "step " << step << " spoke " << i;
      }
    }
    EXPECT_GT(spoke((step + 11) % 12), spoke((step + 1) % 12)) << "the trail fades behind";
  }
}

TEST_F(QtCanvasTest, ImageIsScaledAndClippedToItsRoundedCorners) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage red(240, 160, QImage::Format_ARGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("photo.png"))));
  QtImageLibrary::Options options;
  options.directory = dir.path();
  images_ = std::make_unique<QtImageLibrary>(options);
  auto info = images_->ImageNamed("photo");
  ASSERT_TRUE(info.has_value());

  QImage image = Render(NamedImage(*info, 14).Frame(60, 60), {60, 60});
  // Fitted to 60 x 40, centred: rows 10...50.
  ExpectNear(At(image, 30, 30), 255, 0, 0, 0, "centre");
  ExpectNear(At(image, 30, 5), 0, 0, 0, 0, "above the fitted image");
  ExpectNear(At(image, 0, 10), 0, 0, 0, 0, "clipped corner");
  ExpectNear(At(image, 30, 10), 255, 0, 0, 1, "top edge");
}

// Forwards everything but layers, so the tree is painted piece by piece.
class NoLayers final : public Canvas {
 public:
  explicit NoLayers(Canvas& c) : c_(c) {}
  void FillShape(const ShapeGeometry& s, const Fill& f) override { c_.FillShape(s, f); }
  void StrokeShape(const ShapeGeometry& s, const Color& c, double w) override {
    c_.StrokeShape(s, c, w);
  }
  void DrawText(const TextMetrics& t, const Font& f, const Color& c, Point o) override {
    c_.DrawText(t, f, c, o);
  }
  void DrawSymbol(const std::string& n, const Font& f, const Color& c, const Rect& r) override {
    c_.DrawSymbol(n, f, c, r);
  }
  void DrawImage(const ImageInfo& i, const Rect& r, double radius) override {
    c_.DrawImage(i, r, radius);
  }
  void DrawSpinner(const Rect& r, const Color& c, int step) override { c_.DrawSpinner(r, c, step); }
  void PushOpacity(double o) override { c_.PushOpacity(o); }
  void PopOpacity() override { c_.PopOpacity(); }
  void DrawShadow(const Shadow& s, const Rect& b, std::uint64_t k,
                  const std::function<void(Canvas&)>& p) override {
    c_.DrawShadow(s, b, k, p);
  }

 private:
  Canvas& c_;
};

TEST_F(QtCanvasTest, KeptLayersDrawWhatPaintingPieceByPieceDraws) {
  for (bool busy : {false, true}) {
    for (double dpr : {1.0, 2.0}) {
      Node root = ZStack(
          Alignment::Center(),
          {Rectangle().Fill(LinearGradient{{Color::Black(), kSurface}}).IgnoresSafeArea(),
           VStack(HAlign::kCenter, 12,
                  {Text("Zelvo Installer")
                       .Font(28, Weight::kSemibold, Design::kRounded)
                       .Foreground(Color::White()),
                   HStack(VAlign::kCenter, 10,
                          {busy ? Spinner(Color::White().Opacity(0.5))
                                : SymbolImage("arrow.down.circle.fill", 15, Weight::kSemibold),
                           Text("Install").Font(15, Weight::kSemibold)})
                       .Foreground(Color::White())
                       .Frame(FlexibleFrame{.max_width = kInfinity})
                       .Frame(std::nullopt, 52)
                       .Background(RoundedRectangle(12).Fill(kBrandPressed))
                       .Shadow(Color::Black().Opacity(0.35), 10, 0, 4)
                       .Padding(Edges::kHorizontal, 40.5)})});
      QtTextMeasurer measurer;
      LayoutResult layout = Layout(root, {300, 200}, EdgeInsets{28, 0, 0, 0}, measurer);
      auto paint = [&](bool layers) {
        QImage image(static_cast<int>(300 * dpr), static_cast<int>(200 * dpr),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::black);
        QPainter painter(&image);
        QtCanvas canvas(&painter, *images_, cache_);
        NoLayers plain(canvas);
        Painter::Paint(layout, layers ? static_cast<Canvas&>(canvas) : plain, PaintOptions{});
        return image;
      };
      QImage direct = paint(false);
      QImage first = paint(true);  // in place: a look is kept from its second drawing on
      QImage kept = paint(true);   // makes the layer
      QImage again = paint(true);  // from the cache
      EXPECT_EQ(again, kept);
      for (const QImage* layered : {&first, &kept}) {
        int worst = 0, wx = 0, wy = 0;
        for (int y = 0; y < direct.height(); ++y) {
          for (int x = 0; x < direct.width(); ++x) {
            QColor a = direct.pixelColor(x, y), b = layered->pixelColor(x, y);
            int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
            if (d > worst) {
              worst = d;
              wx = x;
              wy = y;
            }
          }
        }
        EXPECT_LE(worst, 2) << (layered == &first ? "first" : "kept") << " busy " << busy << " dpr "
                            << dpr << " at " << wx << "," << wy << ": "
                            << direct.pixelColor(wx, wy).name().toStdString() << " vs "
                            << layered->pixelColor(wx, wy).name().toStdString();
      }
    }
  }
}

TEST_F(QtCanvasTest, ALayerIsKeptFromItsSecondDrawingOn) {
  // An opaque look: the first drawing paints in place, the second paints into
  // the layer it keeps, and later ones copy that layer.
  int paints = 0;
  auto content = [&paints](Canvas& target) {
    ++paints;
    target.FillShape(ShapeGeometry{ShapeKind::kRectangle, {0, 0, 60, 40}, 0},
                     Fill(Color::Rgb(0x20 / 255.0, 0x40 / 255.0, 0x60 / 255.0)));
  };
  std::vector<QImage> frames;
  for (int i = 0; i < 4; ++i) {
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
      QPainter painter(&image);
      QtCanvas canvas(&painter, *images_, cache_);
      canvas.DrawLayer({0, 0, 60, 40}, /*look=*/77, content);
    }
    frames.push_back(image);
  }
  EXPECT_EQ(paints, 2);
  for (const QImage& frame : frames) {
    EXPECT_EQ(frame.pixelColor(30, 20), QColor(0x20, 0x40, 0x60));
    EXPECT_EQ(frame, frames[0]);
  }
}

TEST_F(QtCanvasTest, AChangedTreeIsNotDrawnFromAnOldLayer) {
  QImage white = Render(Text("Install").Font(15).Foreground(Color::White()), {100, 40});
  QImage green = Render(Text("Install").Font(15).Foreground(kBrandPrimary), {100, 40});
  EXPECT_NE(white, green);
  EXPECT_EQ(Render(Text("Install").Font(15).Foreground(Color::White()), {100, 40}), white);
}

TEST_F(QtCanvasTest, BackgroundIgnoringTheSafeAreaReachesTheTopEdge) {
  Node root =
      ZStack(Alignment::Center(), {Rectangle().Fill(Color::Rgb(0, 0.5, 0)).IgnoresSafeArea(),
                                   Text("x").Font(13).Foreground(Color::White())});
  QImage image = Render(root, {520, 520}, 1, 28);
  ExpectNear(At(image, 260, 0), 0, 128, 0, 1, "under the title-bar strip");
  ExpectNear(At(image, 260, 519), 0, 128, 0, 1, "bottom");
}

}  // namespace
}  // namespace zelvo::view
