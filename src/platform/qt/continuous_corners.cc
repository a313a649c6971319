#include "platform/qt/continuous_corners.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace zelvo::view {
namespace {

// How far the smoothing reaches: a corner starts (1 + kSmoothing) * radius from
// the rectangle's corner. 0.6 gives the soft, even bend of the desktop's shapes.
constexpr double kSmoothing = 0.6;

// One corner's measures along its edge, for radius r and smoothing s; see
// ContinuousRoundedRect. `p` is where the corner leaves the straight edge; the
// cubic runs a + b + c along the edge and d inwards to meet the arc.
struct Corner {
  double p, a, b, c, d, arc_degrees;
};

Corner Measure(double r, double s) {
  Corner k;
  k.p = (1 + s) * r;
  k.arc_degrees = 90 * (1 - s);
  const double arc_chord = std::sin(qDegreesToRadians(k.arc_degrees / 2)) * r * std::sqrt(2.0);
  const double alpha = (90 - k.arc_degrees) / 2;
  const double tangent = r * std::tan(qDegreesToRadians(alpha / 2));
  const double beta = 45 * s;
  k.c = tangent * std::cos(qDegreesToRadians(beta));
  k.d = k.c * std::tan(qDegreesToRadians(beta));
  k.b = (k.p - arc_chord - k.c - k.d) / 3;
  k.a = 2 * k.b;
  return k;
}

}  // namespace

QPainterPath ContinuousRoundedRect(const QRectF& rect, double radius) {
  QPainterPath path;
  const double w = rect.width(), h = rect.height();
  const double half = std::min(w, h) / 2;
  double r = std::clamp(radius, 0.0, half);
  if (r <= 0) {
    path.addRect(rect);
    return path;
  }
  // Keep the corner's start within half the shorter side.
  const double s = std::clamp(half / r - 1, 0.0, kSmoothing);
  const Corner k = Measure(r, s);
  const double x0 = rect.left(), y0 = rect.top(), x1 = rect.right(), y1 = rect.bottom();

  // The corner at (cx, cy) whose edges run towards the rectangle's inside along
  // the unit directions (ex, ey) (first edge) and (fx, fy) (second edge).
  // Drawn from the first edge to the second.
  auto corner = [&](double cx, double cy, double ex, double ey, double fx, double fy,
                    double arc_start) {
    auto at = [&](double along_e, double along_f) {
      return QPointF(cx + ex * along_e + fx * along_f, cy + ey * along_e + fy * along_f);
    };
    // From the first edge into the arc.
    path.lineTo(at(k.p, 0));
    path.cubicTo(at(k.p - k.a, 0), at(k.p - k.a - k.b, 0), at(k.p - k.a - k.b - k.c, k.d));
    // The circular middle: centre r in from both edges.
    const QPointF centre = at(r, r);
    path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), arc_start, -k.arc_degrees);
    // Out to the second edge.
    path.cubicTo(at(0, k.p - k.a - k.b), at(0, k.p - k.a), at(0, k.p));
  };
  // Qt measures arc angles counter-clockwise from 3 o'clock; the path runs
  // clockwise on screen (y down), so each arc sweeps negatively.
  const double skip = (90 - k.arc_degrees) / 2;
  path.moveTo(x0 + k.p, y0);
  corner(x1, y0, -1, 0, 0, 1, 90 - skip);   // top right
  corner(x1, y1, 0, -1, -1, 0, 0 - skip);   // bottom right
  corner(x0, y1, 1, 0, 0, -1, 270 - skip);  // bottom left
  corner(x0, y0, 0, 1, 1, 0, 180 - skip);   // top left
  path.closeSubpath();
  return path;
}

}  // namespace zelvo::view
