#ifndef ZELVO_PLATFORM_QT_QT_CANVAS_H_
#define ZELVO_PLATFORM_QT_QT_CANVAS_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QPointF>
#include <QSize>

#include "platform/qt/qt_drawing_cache.h"
#include "view/canvas.h"

class QPainter;

namespace zelvo {
class QtImageLibrary;
}  // namespace zelvo

namespace zelvo::view {

// Draws the view kit on a QPainter: antialiased; sRGB colours exact (8-bit
// values round-trip); linear and radial gradients; continuous corners; borders
// centred on the outline; Gaussian shadows of the silhouette; our own symbol
// art; the small spinner; named images (from the image library it is given)
// scaled with area averaging and clipped. Fonts as QtTextMeasurer makes them.
//
// Layers (from the second time the same look is drawn), blurred shadows, large
// gradient fills of shapes with corners and scaled images are kept in the
// QtDrawingCache it is given, so a canvas made for each paint event draws an
// unchanged frame from a few kept images. Gradients over plain rectangles are
// filled straight from the brush. Wide shadows are computed from a silhouette
// painted at half resolution, kept so and stretched back.
//
// Main thread only. Borrows the painter, which must be active for the canvas's
// lifetime, and the library and the cache, which must outlive it; the canvas
// restores the painter's state when destroyed.
class QtCanvas final : public Canvas {
 public:
  QtCanvas(QPainter* painter, const QtImageLibrary& images, QtDrawingCache& cache);
  ~QtCanvas() override;
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  void FillShape(const ShapeGeometry& shape, const Fill& fill) override;
  void StrokeShape(const ShapeGeometry& shape, const Color& color, double width) override;
  void DrawText(const TextMetrics& text, const Font& font, const Color& color,
                Point origin) override;
  void DrawSymbol(const std::string& name, const Font& font, const Color& color,
                  const Rect& frame) override;
  void DrawImage(const ImageInfo& image, const Rect& frame, double corner_radius) override;
  void DrawSpinner(const Rect& frame, const Color& tint, int step) override;
  void PushOpacity(double opacity) override;
  void PopOpacity() override;
  void DrawShadow(const Shadow& shadow, const Rect& bounds, std::uint64_t look,
                  const std::function<void(Canvas&)>& paint_silhouette) override;
  void DrawLayer(const Rect& bounds, std::uint64_t look,
                 const std::function<void(Canvas&)>& paint_content) override;

 private:
  double DevicePixelRatio() const;
  // Where an image covering `logical` (points) must start so that its pixels
  // fall on device pixels, its size in device pixels, and the sub-pixel offset
  // of `logical` within it (part of what the cached image depends on).
  struct Placement {
    QPointF origin;
    QSize pixels;
    QPointF fraction;
  };
  // Empty when no such image can be placed: the painter rotates or shears, or
  // `logical` covers no device pixel.
  std::optional<Placement> Place(const Rect& logical) const;

  QPainter* painter_;
  const QtImageLibrary& images_;
  QtDrawingCache& cache_;
  int opacity_depth_ = 0;
};

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_QT_QT_CANVAS_H_
