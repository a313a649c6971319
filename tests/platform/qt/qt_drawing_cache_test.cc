#include "platform/qt/qt_drawing_cache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_image_library.h"

namespace zelvo::view {
namespace {

QImage Pixels(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

TEST(QtDrawingCacheTest, KeepsWhatFitsItsBudgetAndThenStartsAfresh) {
  const qsizetype one = Pixels(10).sizeInBytes();
  QtDrawingCache cache(2 * one);
  cache.Keep(1, Pixels(10));
  cache.Keep(1, Pixels(10));  // again under the same key: counted once
  cache.Keep(2, Pixels(10));
  EXPECT_NE(cache.Find(1), nullptr);
  EXPECT_NE(cache.Find(2), nullptr);
  EXPECT_EQ(cache.bytes(), 2 * one);
  EXPECT_TRUE(cache.FirstSight(7));
  EXPECT_FALSE(cache.FirstSight(7));

  const QImage& kept = cache.Keep(3, Pixels(10));  // past the budget
  EXPECT_EQ(kept.size(), QSize(10, 10));
  EXPECT_EQ(cache.Find(1), nullptr);
  EXPECT_EQ(cache.Find(2), nullptr);
  EXPECT_EQ(cache.Find(3), &kept);
  EXPECT_EQ(cache.bytes(), one);
  EXPECT_TRUE(cache.FirstSight(7)) << "what was seen is forgotten with the rest";
}

// What one cache keeps serves only the canvases given that cache: a second
// desktop (or test) starts with nothing kept.
TEST(QtDrawingCacheTest, CanvasesShareOnlyTheCacheTheyAreGiven) {
  QtImageLibrary images;
  int paints = 0;
  auto content = [&paints](Canvas& target) {
    ++paints;
    target.FillShape(ShapeGeometry{ShapeKind::kRectangle, {0, 0, 40, 40}, 0},
                     Fill(Color::Rgb(0.2, 0.4, 0.6)));
  };
  auto draw = [&](QtDrawingCache& cache) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    QtCanvas canvas(&painter, images, cache);
    canvas.DrawLayer({0, 0, 40, 40}, /*look=*/5, content);
  };
  QtDrawingCache first, second;
  for (int i = 0; i < 3; ++i) draw(first);
  EXPECT_EQ(paints, 2) << "kept from the second drawing on";
  draw(second);
  draw(second);
  EXPECT_EQ(paints, 4) << "nothing of the first cache serves the second";
  draw(first);
  EXPECT_EQ(paints, 4);
}

}  // namespace
}  // namespace zelvo::view
