#include "view/color.h"

#include <algorithm>

namespace zelvo::view {
namespace {

bool AllClear(const std::vector<Color>& colors) {
  return std::all_of(colors.begin(), colors.end(), [](const Color& c) { return c.alpha <= 0; });
}

std::vector<Color> MixAll(const std::vector<Color>& a, const std::vector<Color>& b, double t) {
  std::vector<Color> out(a.size());
  for (size_t i = 0; i < a.size(); ++i) out[i] = Mix(a[i], b[i], t);
  return out;
}

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

UnitPoint Lerp(UnitPoint a, UnitPoint b, double t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}

}  // namespace

bool Fill::IsClear() const {
  if (const Color* c = color()) return c->alpha <= 0;
  if (const LinearGradient* g = linear()) return AllClear(g->colors);
  return AllClear(radial()->colors);
}

Color Mix(const Color& from, const Color& to, double t) {
  return {Lerp(from.red, to.red, t), Lerp(from.green, to.green, t), Lerp(from.blue, to.blue, t),
          Lerp(from.alpha, to.alpha, t)};
}

bool CanMix(const Fill& from, const Fill& to) {
  if (from.color() && to.color()) return true;
  if (from.linear() && to.linear())
    return from.linear()->colors.size() == to.linear()->colors.size();
  if (from.radial() && to.radial())
    return from.radial()->colors.size() == to.radial()->colors.size();
  return false;
}

Fill Mix(const Fill& from, const Fill& to, double t) {
  if (!CanMix(from, to)) return t < 0.5 ? from : to;
  if (from.color()) return Mix(*from.color(), *to.color(), t);
  if (const LinearGradient* a = from.linear()) {
    const LinearGradient* b = to.linear();
    return LinearGradient{MixAll(a->colors, b->colors, t), Lerp(a->start, b->start, t),
                          Lerp(a->end, b->end, t)};
  }
  const RadialGradient* a = from.radial();
  const RadialGradient* b = to.radial();
  return RadialGradient{MixAll(a->colors, b->colors, t), Lerp(a->center, b->center, t),
                        Lerp(a->start_radius, b->start_radius, t),
                        Lerp(a->end_radius, b->end_radius, t)};
}

}  // namespace zelvo::view
