#include "platform/qt/symbol_library.h"

#include <QImage>
#include <QPainter>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_drawing_cache.h"
#include "platform/qt/qt_image_library.h"

namespace zelvo::view {
namespace {

// The boxes the installer gives its symbols: 1.2 em square, the app badge
// a little wider than tall.
QRectF FrameFor(std::string_view name, double size) {
  if (name == "app.badge.checkmark") return QRectF(0, 0, 1.25 * size, 1.15 * size);
  return QRectF(0, 0, 1.2 * size, 1.2 * size);
}

QPainterPath PathOf(std::string_view name, const QRectF& frame, double size, Weight weight) {
  std::optional<QPainterPath> path = SymbolLibrary::Path(name, frame, size, weight);
  EXPECT_TRUE(path.has_value()) << name;
  return path.value_or(QPainterPath());
}

TEST(SymbolLibraryTest, EachSymbolFillsItsFrameWithoutSpillingOver) {
  for (std::string_view name : SymbolLibrary::Names()) {
    for (double size : {12.0, 15.0, 20.0}) {
      const QRectF frame = FrameFor(name, size);
      const QRectF box = PathOf(name, frame, size, Weight::kSemibold).boundingRect();
      EXPECT_TRUE(frame.adjusted(-0.01, -0.01, 0.01, 0.01).contains(box)) << name << " " << size;
      // The art uses most of its frame's width, so it reads at its size.
      EXPECT_GT(box.width(), frame.width() * 0.7) << name;
    }
  }
}

TEST(SymbolLibraryTest, AllButTheMenuSignUseMostOfTheirFramesHeight) {
  for (std::string_view name : SymbolLibrary::Names()) {
    if (name == "line.3.horizontal") continue;  // three thin lines, a flat sign
    const QRectF frame = FrameFor(name, 20);
    EXPECT_GT(PathOf(name, frame, 20, Weight::kSemibold).boundingRect().height(),
              frame.height() * 0.7)
        << name;
  }
}

TEST(SymbolLibraryTest, ANameItDoesNotKnowGivesNothing) {
  for (const char* name : {"", "arrow.down.circle", "Arrow.Clockwise", "checkmark.circle.fill "}) {
    EXPECT_FALSE(SymbolLibrary::Path(name, QRectF(0, 0, 18, 18), 15, Weight::kRegular).has_value())
        << "'" << name << "'";
  }
}

// The canvas draws what the library knows and, for a name it does not, says
// so on standard error and draws nothing.
TEST(SymbolLibraryTest, TheCanvasLogsAnUnknownNameAndDrawsNothingForIt) {
  QtImageLibrary images;
  QtDrawingCache cache;
  auto draw = [&](const std::string& name) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    {
      QtCanvas canvas(&painter, images, cache);
      canvas.DrawSymbol(name, Font{.size = 20}, Color::White(), Rect{8, 8, 24, 24});
    }
    painter.end();
    return image;
  };
  QImage blank(40, 40, QImage::Format_ARGB32_Premultiplied);
  blank.fill(Qt::black);

  ::testing::internal::CaptureStderr();
  const QImage known = draw("checkmark.circle.fill");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(known, blank);

  ::testing::internal::CaptureStderr();
  const QImage unknown = draw("checkmark.circle.filled");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zelvo-installer: no symbol named \"checkmark.circle.filled\" in the symbol library\n");
  EXPECT_EQ(unknown, blank);
}

TEST(SymbolLibraryTest, FilledCirclesHaveTheirMarkCutOut) {
  struct Case {
    const char* name;
    QPointF on_mark;  // from the centre, on the mark's line
  };
  for (const Case& k :
       {Case{"arrow.down.circle.fill", {0, 2}}, Case{"checkmark.circle.fill", {-1.2, 3.2}}}) {
    const QRectF frame = FrameFor(k.name, 20);
    QPainterPath p = PathOf(k.name, frame, 20, Weight::kSemibold);
    const QPointF c = frame.center();
    EXPECT_TRUE(p.contains(c + QPointF(-6, -6))) << k.name << ": the disc";
    EXPECT_FALSE(p.contains(c + k.on_mark)) << k.name << ": the mark is cut out";
  }
}

TEST(SymbolLibraryTest, HeavierWeightsDrawThickerLines) {
  const QRectF frame = FrameFor("arrow.clockwise", 20);
  auto area = [&](Weight w) {
    QPainterPath p = PathOf("arrow.clockwise", frame, 20, w);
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
