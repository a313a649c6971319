#include "platform/qt/gradient_image.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zelvo::view {
namespace {

// A stop's colour as the raster engine takes it: 8 bits per channel, then
// premultiplied (with rounding), kept as floats for the interpolation.
using Premultiplied = std::array<float, 4>;  // a, r, g, b: 0...255

Premultiplied ToPremultiplied(const Color& c) {
  const QColor q = QColor::fromRgbF(static_cast<float>(std::clamp(c.red, 0.0, 1.0)),
                                    static_cast<float>(std::clamp(c.green, 0.0, 1.0)),
                                    static_cast<float>(std::clamp(c.blue, 0.0, 1.0)),
                                    static_cast<float>(std::clamp(c.alpha, 0.0, 1.0)));
  const QRgb p = qPremultiply(q.rgba());
  return {static_cast<float>(qAlpha(p)), static_cast<float>(qRed(p)), static_cast<float>(qGreen(p)),
          static_cast<float>(qBlue(p))};
}

// Colours evenly spread over 0...1, read at any t (padded outside).
class Ramp {
 public:
  explicit Ramp(const std::vector<Color>& colors) {
    for (const Color& c : colors) stops_.push_back(ToPremultiplied(c));
    if (stops_.empty()) stops_.push_back({0, 0, 0, 0});
  }

  QRgb At(float t) const {
    const int last = static_cast<int>(stops_.size()) - 1;
    const Premultiplied* c;
    Premultiplied mixed;
    if (last == 0 || t <= 0) {
      c = &stops_.front();
    } else if (t >= 1) {
      c = &stops_.back();
    } else {
      const float at = t * static_cast<float>(last);
      const int i = std::min(static_cast<int>(at), last - 1);
      const float f = at - static_cast<float>(i);
      for (int k = 0; k < 4; ++k) mixed[k] = stops_[i][k] + (stops_[i + 1][k] - stops_[i][k]) * f;
      c = &mixed;
    }
    const auto q = [](float v) { return static_cast<std::uint32_t>(v + 0.5f); };
    return (q((*c)[0]) << 24) | (q((*c)[1]) << 16) | (q((*c)[2]) << 8) | q((*c)[3]);
  }

 private:
  std::vector<Premultiplied> stops_;
};

}  // namespace

QImage GradientImage(const Fill& fill, QSizeF box, QSize pixels) {
  const LinearGradient* linear = fill.linear();
  const RadialGradient* radial = fill.radial();
  if ((!linear && !radial) || pixels.isEmpty() || box.isEmpty()) return QImage();
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  const Ramp ramp(linear ? linear->colors : radial->colors);
  // Points of the box at the pixels' centres.
  const double sx = box.width() / pixels.width(), sy = box.height() / pixels.height();
  if (linear) {
    const double x0 = linear->start.x * box.width(), y0 = linear->start.y * box.height();
    const double dx = linear->end.x * box.width() - x0, dy = linear->end.y * box.height() - y0;
    const double length2 = dx * dx + dy * dy;
    for (int y = 0; y < pixels.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      const double py = (y + 0.5) * sy - y0;
      for (int x = 0; x < pixels.width(); ++x) {
        const double px = (x + 0.5) * sx - x0;
        // Where a start equals its end, the first colour pads everything.
        const double t = length2 > 0 ? (px * dx + py * dy) / length2 : 0;
        line[x] = ramp.At(static_cast<float>(t));
      }
    }
    return image;
  }
  const double cx = radial->center.x * box.width(), cy = radial->center.y * box.height();
  const double inner = std::max(radial->start_radius, 0.0);
  const double span = std::max(radial->end_radius, 0.0) - inner;
  for (int y = 0; y < pixels.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const double py = (y + 0.5) * sy - cy;
    for (int x = 0; x < pixels.width(); ++x) {
      const double px = (x + 0.5) * sx - cx;
      const double d = std::sqrt(px * px + py * py);
      const double t = span > 0 ? (d - inner) / span : (d >= inner ? 1 : 0);
      line[x] = ramp.At(static_cast<float>(t));
    }
  }
  return image;
}

}  // namespace zelvo::view
