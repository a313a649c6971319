#include "platform/qt/symbol_art.h"

#include <string>

#include <gtest/gtest.h>

namespace zelvo::view {
namespace {

// The boxes the installer gives its symbols: 1.2 em square, the app badge
// a little wider than tall.
QRectF FrameFor(const std::string& name, double size) {
  if (name == "app.badge.checkmark") return QRectF(0, 0, 1.25 * size, 1.15 * size);
  return QRectF(0, 0, 1.2 * size, 1.2 * size);
}

TEST(SymbolArtTest, EachSymbolFillsItsFrameWithoutSpillingOver) {
  for (const char* name : {"app.badge.checkmark", "arrow.down.circle.fill", "checkmark.circle.fill",
                           "arrow.clockwise"}) {
    for (double size : {15.0, 20.0}) {
      const QRectF frame = FrameFor(name, size);
      QPainterPath p = SymbolPath(name, frame, size, Weight::kSemibold);
      const QRectF box = p.boundingRect();
      EXPECT_TRUE(frame.adjusted(-0.01, -0.01, 0.01, 0.01).contains(box)) << name << " " << size;
      // The art uses most of its frame, so it reads at its size.
      EXPECT_GT(box.width(), frame.width() * 0.7) << name;
      EXPECT_GT(box.height(), frame.height() * 0.7) << name;
    }
  }
}

TEST(SymbolArtTest, FilledCirclesHaveTheirMarkCutOut) {
  struct Case {
    const char* name;
    QPointF on_mark;  // from the centre, on the mark's line
  };
  for (const Case& k :
       {Case{"arrow.down.circle.fill", {0, 2}}, Case{"checkmark.circle.fill", {-1.2, 3.2}}}) {
    const QRectF frame = FrameFor(k.name, 20);
    QPainterPath p = SymbolPath(k.name, frame, 20, Weight::kSemibold);
    const QPointF c = frame.center();
    EXPECT_TRUE(p.contains(c + QPointF(-6, -6))) << k.name << ": the disc";
    EXPECT_FALSE(p.contains(c + k.on_mark)) << k.name << ": the mark is cut out";
  }
}

TEST(SymbolArtTest, HeavierWeightsDrawThickerLines) {
  const QRectF frame = FrameFor("arrow.clockwise", 20);
  auto area = [&](Weight w) {
    QPainterPath p = SymbolPath("arrow.clockwise", frame, 20, w);
    int inside = 0;
    for (double x = 0; x < frame.width(); x += 0.25) {
      for (double y = 0; y < frame.height(); y += 0.25) inside += p.contains(QPointF(x, y));
    }
    return inside;
  };
  EXPECT_LT(area(Weight::kRegular), area(Weight::kSemibold));
  EXPECT_LT(area(Weight::kSemibold), area(Weight::kBold));
}

}  // namespace
}  // namespace zelvo::view
