#include "platform/qt/gradient_image.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace zelvo::view {
namespace {

QColor Q(const Color& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); }

// What Qt's raster engine paints for the same fill: the box scaled onto the
// pixel grid and filled with the gradient brush, antialiased.
QImage QtPainted(const Fill& fill, QSizeF box, QSize pixels) {
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(pixels.width() / box.width(), pixels.height() / box.height());
  auto at = [&](UnitPoint u) { return QPointF(u.x * box.width(), u.y * box.height()); };
  auto stops = [](QGradient& g, const std::vector<Color>& colors) {
    for (size_t i = 0; i < colors.size(); ++i) {
      g.setColorAt(colors.size() == 1 ? 0 : double(i) / double(colors.size() - 1), Q(colors[i]));
    }
  };
  if (const LinearGradient* l = fill.linear()) {
    QLinearGradient g(at(l->start), at(l->end));
    stops(g, l->colors);
    p.fillRect(QRectF(QPointF(0, 0), box), g);
  } else if (const RadialGradient* r = fill.radial()) {
    QRadialGradient g(at(r->center), r->end_radius, at(r->center), r->start_radius);
    stops(g, r->colors);
    p.fillRect(QRectF(QPointF(0, 0), box), g);
  }
  return image;
}

// The largest difference of any channel of any pixel, and where it is.
int MaxDifference(const QImage& a, const QImage& b, std::string* where) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int d = std::max(
          {std::abs(qAlpha(la[x]) - qAlpha(lb[x])), std::abs(qRed(la[x]) - qRed(lb[x])),
           std::abs(qGreen(la[x]) - qGreen(lb[x])), std::abs(qBlue(la[x]) - qBlue(lb[x]))});
      if (d > worst) {
        worst = d;
        *where = std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return worst;
}

TEST(GradientImageTest, PaintsWhatQtPaintsForTheSameBrushWithinOneLevel) {
  const Color green = Color::Rgb(0, 218 / 255.0, 144 / 255.0);
  struct Case {
    const char* name;
    Fill fill;
    QSizeF box;
    QSize pixels;
  };
  const Case cases[] = {
      {"three opaque stops, top to bottom, full size",
       LinearGradient{{Color::Black(), Color::Rgb(10 / 255.0, 10 / 255.0, 10 / 255.0),
                       Color::Rgb(26 / 255.0, 26 / 255.0, 26 / 255.0)},
                      UnitPoint::Top(),
                      UnitPoint::Bottom()},
       {120, 90},
       {120, 90}},
      {"translucent diagonal, half size",
       LinearGradient{{green.Opacity(0.3), Color::White().Opacity(0.05), Color::Clear()},
                      UnitPoint::TopLeading(),
                      UnitPoint::BottomTrailing()},
       {200, 120},
       {100, 60}},
      {"leading to trailing, wide steps",
       LinearGradient{
           {Color::Rgb(1, 0, 0), Color::Rgb(0, 0, 1)}, UnitPoint::Leading(), UnitPoint::Trailing()},
       {64, 16},
       {64, 16}},
      {"radial glow to clear, centre off the box, half size",
       RadialGradient{{green.Opacity(0.14), Color::Clear()}, UnitPoint{0.15, 0.1}, 20, 380},
       {520, 520},
       {260, 260}},
      {"radial beyond the bottom edge",
       RadialGradient{{green.Opacity(0.08), Color::Clear()}, UnitPoint{0.9, 1.05}, 30, 420},
       {520, 520},
       {260, 260}},
      {"radial, opaque, from the centre",
       RadialGradient{
           {Color::White(), Color::Rgb(0.2, 0.4, 0.6), Color::Black()}, UnitPoint::Center(), 0, 40},
       {100, 100},
       {100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage ours = GradientImage(c.fill, c.box, c.pixels);
    ASSERT_EQ(ours.size(), c.pixels);
    ASSERT_EQ(ours.format(), QImage::Format_ARGB32_Premultiplied);
    std::string where;
    EXPECT_LE(MaxDifference(ours, QtPainted(c.fill, c.box, c.pixels), &where), 1) << "at " << where;
  }
}

TEST(GradientImageTest, RadialIsFlatInsideItsStartRadiusAndPaddedBeyondItsEnd) {
  const Fill fill = RadialGradient{{Color::White(), Color::Black()}, UnitPoint::Center(), 10, 30};
  const QImage image = GradientImage(fill, {80, 80}, {80, 80});
  // Inside 10 points of the centre: white; beyond 30: black; half-way: grey.
  EXPECT_EQ(image.pixel(40, 40), qRgba(255, 255, 255, 255));
  EXPECT_EQ(image.pixel(45, 40), qRgba(255, 255, 255, 255));
  EXPECT_EQ(image.pixel(1, 1), qRgba(0, 0, 0, 255));
  EXPECT_EQ(image.pixel(79, 40), qRgba(0, 0, 0, 255));
  EXPECT_NEAR(qRed(image.pixel(60, 40)), 128, 8);
}

TEST(GradientImageTest, APlainColourOrAnEmptyGridGivesNoImage) {
  EXPECT_TRUE(GradientImage(Color::White(), {10, 10}, {10, 10}).isNull());
  const Fill linear = LinearGradient{{Color::White(), Color::Black()}};
  EXPECT_TRUE(GradientImage(linear, {10, 10}, {0, 10}).isNull());
  EXPECT_TRUE(GradientImage(linear, {0, 10}, {10, 10}).isNull());
}

}  // namespace
}  // namespace zelvo::view
