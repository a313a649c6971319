#ifndef ZELVO_VIEW_COLOR_H_
#define ZELVO_VIEW_COLOR_H_

#include <variant>
#include <vector>

#include "view/geometry.h"

namespace zelvo::view {

// A colour in sRGB, components 0...1 as doubles, alpha not premultiplied. The
// painter converts to 8 bits by rounding (218/255 stays 218).
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  bool operator==(const Color&) const = default;

  static constexpr Color Rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
  // A grey of `level` (1 is white) at opacity `alpha`.
  static constexpr Color FromWhite(double level, double alpha = 1) {
    return {level, level, level, alpha};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  // Fully transparent black.
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // This colour with its alpha multiplied by `factor` (a tint "at opacity f").
  constexpr Color Opacity(double factor) const { return {red, green, blue, alpha * factor}; }
};

// Colours spread evenly from `start` to `end` (unit points of the filled box).
struct LinearGradient {
  std::vector<Color> colors;
  UnitPoint start = UnitPoint::Top();
  UnitPoint end = UnitPoint::Bottom();
  bool operator==(const LinearGradient&) const = default;
};

// Colours spread evenly along the radius from `start_radius` to `end_radius`
// (points) around `center` (a unit point of the filled box). Inside the start
// radius the first colour shows, beyond the end radius the last.
struct RadialGradient {
  std::vector<Color> colors;
  UnitPoint center = UnitPoint::Center();
  double start_radius = 0;
  double end_radius = 0;
  bool operator==(const RadialGradient&) const = default;
};

// What paints the inside of a shape. Converts implicitly from each style, so
// `.Fill(Color::White().Opacity(0.04))` and `.Fill(LinearGradient{...})` both work.
class Fill {
 public:
  Fill() = default;                             // Color::Clear()
  Fill(const Color& c) : style_(c) {}           // NOLINT(google-explicit-constructor)
  Fill(const LinearGradient& g) : style_(g) {}  // NOLINT(google-explicit-constructor)
  Fill(const RadialGradient& g) : style_(g) {}  // NOLINT(google-explicit-constructor)
  bool operator==(const Fill&) const = default;

  const Color* color() const { return std::get_if<Color>(&style_); }
  const LinearGradient* linear() const { return std::get_if<LinearGradient>(&style_); }
  const RadialGradient* radial() const { return std::get_if<RadialGradient>(&style_); }
  // True if every colour of the style is fully transparent.
  bool IsClear() const;

 private:
  std::variant<Color, LinearGradient, RadialGradient> style_ = Color::Clear();
};

// Straight interpolation of each component; t in 0...1.
Color Mix(const Color& from, const Color& to, double t);
// Interpolates two fills of the same style and stop count; otherwise returns
// `from` for t < 0.5 and `to` after (the caller cross-fades such changes).
Fill Mix(const Fill& from, const Fill& to, double t);
// True if Mix(from, to, t) interpolates rather than switching.
bool CanMix(const Fill& from, const Fill& to);

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_COLOR_H_
