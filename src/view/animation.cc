#include "view/animation.h"

#include <algorithm>
#include <cmath>

namespace zelvo::view {

double CubicBezierAt(double x1, double y1, double x2, double y2, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // B(s) = 3(1-s)^2 s P1 + 3(1-s) s^2 P2 + s^3, per coordinate.
  auto coord = [](double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
  };
  auto slope = [](double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
  };
  // Newton steps from s = x, falling back to bisection where the slope is flat.
  double s = x;
  for (int i = 0; i < 8; ++i) {
    double err = coord(x1, x2, s) - x;
    if (std::fabs(err) < 1e-9) return coord(y1, y2, s);
    double d = slope(x1, x2, s);
    if (std::fabs(d) < 1e-6) break;
    s = std::clamp(s - err / d, 0.0, 1.0);
  }
  double lo = 0, hi = 1;
  s = x;
  for (int i = 0; i < 60; ++i) {
    double value = coord(x1, x2, s);
    if (std::fabs(value - x) < 1e-10) break;
    if (value < x)
      lo = s;
    else
      hi = s;
    s = (lo + hi) / 2;
  }
  return coord(y1, y2, s);
}

double Animation::ProgressAt(double elapsed) const {
  if (duration_ <= 0 || elapsed >= duration_) return 1;
  if (elapsed <= 0) return 0;
  double x = elapsed / duration_;
  switch (curve_) {
    case Curve::kLinear:
      return x;
    case Curve::kEaseInOut:
      return CubicBezierAt(0.42, 0, 0.58, 1, x);
  }
  return x;
}

}  // namespace zelvo::view
