#ifndef ZELVO_PLATFORM_QT_QT_CANVAS_H_
#define ZELVO_PLATFORM_QT_QT_CANVAS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/view/canvas.h"

class QPainter;

namespace zelvo::view {

// Draws the view kit on a QPainter: antialiased, sRGB colours exact, gradients,
// continuous corners, centred borders, cached Gaussian shadows, our own symbol
// art, the spinner. Fonts as QtTextMeasurer makes them (same families, pixel
// sizes, letter spacing). Main thread only. Borrows the painter, which must be
// active for the canvas's lifetime; leaves the painter's state as it found it.
// Blurred shadows and large gradient layers are kept in a process-wide cache
// (main thread), so a canvas made per paint event still draws from the cache.
class QtCanvas final : public Canvas {
 public:
  explicit QtCanvas(QPainter* painter);
  ~QtCanvas() override;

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
  void DrawShadow(const Shadow& shadow, const Rect& bounds, std::uint64_t content_key,
                  const std::function<void(Canvas&)>& paint_silhouette) override;

 private:
  QPainter* painter_;
  std::vector<double> opacity_stack_;
};

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_QT_QT_CANVAS_H_
