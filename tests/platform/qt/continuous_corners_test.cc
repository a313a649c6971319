#include "platform/qt/continuous_corners.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <cmath>

namespace zelvo::view {
namespace {

// How far the outline lies below the top edge at `x` (0 on the straight edge).
double DepthAt(const QPainterPath& path, double x) {
  for (double y = 0; y < 50; y += 0.01) {
    if (path.contains(QPointF(x, y))) return y;
  }
  return 50;
}

TEST(ContinuousCornersTest, CornerBlendsIntoTheEdgeFartherOutThanACircularOne) {
  const double r = 20;
  QPainterPath smooth = ContinuousRoundedRect(QRectF(0, 0, 200, 100), r);
  QPainterPath circular;
  circular.addRoundedRect(QRectF(0, 0, 200, 100), r, r);
  // Where a circular corner starts (r from the corner) the smoothed outline has
  // already left the edge; well past 1.6 r both are straight.
  EXPECT_NEAR(DepthAt(circular, r + 0.5), 0, 0.02);
  EXPECT_GT(DepthAt(smooth, r + 0.5), 0.1);
  EXPECT_GT(DepthAt(smooth, r), DepthAt(circular, r) + 0.1);
  EXPECT_NEAR(DepthAt(smooth, 1.6 * r + 1), 0, 0.02);
  // Its curvature builds up gently: no dent deeper than the circular corner
  // near the middle of the bend, where both follow the same circle.
  const double diagonal = r - r / std::sqrt(2.0);  // the circle's 45-degree point
  EXPECT_NEAR(DepthAt(smooth, diagonal), diagonal, 0.1);
  EXPECT_NEAR(DepthAt(circular, diagonal), diagonal, 0.1);
}

TEST(ContinuousCornersTest, EveryCornerIsTheSame) {
  QPainterPath p = ContinuousRoundedRect(QRectF(10, 20, 120, 80), 16);
  for (double d : {0.5, 2.0, 5.0, 12.0}) {
    const bool top_left = p.contains(QPointF(10 + d, 20 + d));
    EXPECT_EQ(p.contains(QPointF(130 - d, 20 + d)), top_left) << d;
    EXPECT_EQ(p.contains(QPointF(130 - d, 100 - d)), top_left) << d;
    EXPECT_EQ(p.contains(QPointF(10 + d, 100 - d)), top_left) << d;
  }
  EXPECT_FALSE(p.contains(QPointF(10.5, 20.5)));
  EXPECT_TRUE(p.contains(QPointF(70, 60)));
}

TEST(ContinuousCornersTest, CapsuleEndsStayRound) {
  // Radius half the height: no room to smooth, so the ends are half circles.
  QPainterPath p = ContinuousRoundedRect(QRectF(0, 0, 100, 30), 15);
  QPainterPath circle;
  circle.addEllipse(QRectF(0, 0, 30, 30));
  for (double a = 100; a < 260; a += 20) {
    const double rad = a * M_PI / 180;
    QPointF inside(15 + 14.6 * std::cos(rad), 15 - 14.6 * std::sin(rad));
    QPointF outside(15 + 15.4 * std::cos(rad), 15 - 15.4 * std::sin(rad));
    EXPECT_TRUE(p.contains(inside)) << a;
    EXPECT_FALSE(p.contains(outside)) << a;
  }
  EXPECT_EQ(p.boundingRect(), QRectF(0, 0, 100, 30));
}

}  // namespace
}  // namespace zelvo::view
