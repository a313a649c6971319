#ifndef ZELVO_VIEW_CANVAS_H_
#define ZELVO_VIEW_CANVAS_H_

#include <cstdint>
#include <functional>
#include <string>

#include "view/color.h"
#include "view/font.h"
#include "view/geometry.h"
#include "view/image_info.h"
#include "view/node.h"  // ShapeKind, Shadow
#include "view/text_measurer.h"

namespace zelvo::view {

// The spokes of the small indeterminate spinner.
inline constexpr int kSpinnerSpokes = 12;

// A shape placed in a rectangle. Rounded rectangles and capsules have
// continuous corners (a smoothed curve that blends into the edges, not a
// circular arc); a capsule's radius is half its shorter side.
struct ShapeGeometry {
  ShapeKind kind = ShapeKind::kRectangle;
  Rect rect;
  double corner_radius = 0;
  bool operator==(const ShapeGeometry&) const = default;
};

// What the painter draws on: the Qt back end in the app, a recording fake in
// tests. Coordinates are points from the content's top-left. Main thread only;
// a canvas lives for one frame.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void FillShape(const ShapeGeometry& shape, const Fill& fill) = 0;
  // A line of `width` centred on the shape's outline.
  virtual void StrokeShape(const ShapeGeometry& shape, const Color& color, double width) = 0;
  // Draws the measured lines, each starting at `origin.x`, the first baseline
  // at origin.y + text.ascent, leading-aligned.
  virtual void DrawText(const TextMetrics& text, const Font& font, const Color& color,
                        Point origin) = 0;
  // Our own art for the symbol `name`, fitted to `frame`, in `color`; `font`
  // gives its point size and weight.
  virtual void DrawSymbol(const std::string& name, const Font& font, const Color& color,
                          const Rect& frame) = 0;
  // The named image scaled to `frame` (the layout has already fitted its aspect
  // ratio), at high quality, clipped to a rounded rectangle of `corner_radius`.
  virtual void DrawImage(const ImageInfo& image, const Rect& frame, double corner_radius) = 0;
  // The small indeterminate spinner: kSpinnerSpokes spokes; spoke `step` (from
  // 0 at 12 o'clock, clockwise) is the strongest and the ones behind it fade.
  virtual void DrawSpinner(const Rect& frame, const Color& tint, int step) = 0;

  // Everything drawn until the matching PopOpacity has its alpha multiplied by
  // `opacity` (nested pushes multiply).
  virtual void PushOpacity(double opacity) = 0;
  virtual void PopOpacity() = 0;

  // Draws `shadow` of the silhouette that `paint_silhouette` paints (onto the
  // canvas it is given, in the same coordinates), which lies within `bounds`.
  // `look` tells silhouettes apart: the same look within bounds of the same size
  // paints the same silhouette (0: not known). A canvas may draw the shadow
  // without painting the silhouette when it has seen the look before.
  virtual void DrawShadow(const Shadow& shadow, const Rect& bounds, std::uint64_t look,
                          const std::function<void(Canvas&)>& paint_silhouette) = 0;

  // Draws what `paint_content` paints (clipped to `bounds`), which looks the
  // same whenever `look` and the bounds' size are the same (0: not known). A
  // canvas may draw a look it has seen before without painting it again, where
  // that gives the same pixels. By default the content is simply painted.
  virtual void DrawLayer(const Rect& bounds, std::uint64_t look,
                         const std::function<void(Canvas&)>& paint_content) {
    (void)bounds;
    (void)look;
    paint_content(*this);
  }
};

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_CANVAS_H_
