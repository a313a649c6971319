#ifndef ZELVO_UI_THEME_H_
#define ZELVO_UI_THEME_H_

#include "view/color.h"
#include "view/node.h"

namespace zelvo {

// The installer window's one fixed look: near-black surfaces, white text at
// several strengths and a single green brand colour. No light mode, no setting.
//
// The colours are sRGB constants with the components exactly as stored
// (whole 255ths, except brandHover's red, stored as the decimal 0.2 = 51/255).
// They are compile-time constants: made once, never changed, reachable from
// every part of the window the same way. Any thread.
//
// A tint, "colour at opacity f", is that colour with its alpha multiplied by f:
// Theme::Tint(Theme::kZelvoText2, 0.9) is white at 0.45.
struct Theme {
  static constexpr view::Color kBrandPrimary =
      view::Color::Rgb(0, 0.8549019607843137, 0.5647058823529412);  // #00DA90
  static constexpr view::Color kBrandHover =
      view::Color::Rgb(0.2, 0.8117647058823529, 0.6235294117647059);  // #33CF9F
  static constexpr view::Color kBrandPressed =
      view::Color::Rgb(0, 0.5529411764705883, 0.34901960784313724);     // #008D59
  static constexpr view::Color kZelvoDark = view::Color::Rgb(0, 0, 0);  // #000000
  static constexpr view::Color kZelvoDarker =
      view::Color::Rgb(0.0392156862745098, 0.0392156862745098, 0.0392156862745098);  // #0A0A0A
  static constexpr view::Color kZelvoSurface =
      view::Color::Rgb(0.10196078431372549, 0.10196078431372549, 0.10196078431372549);  // #1A1A1A
  static constexpr view::Color kZelvoSurfaceLt =
      view::Color::Rgb(0.14901960784313725, 0.14901960784313725, 0.14901960784313725);  // #262626
  // White with transparency, not opaque greys: what lies behind shows through.
  static constexpr view::Color kZelvoText2 = view::Color::FromWhite(1.0, 0.5);
  static constexpr view::Color kZelvoText3 = view::Color::FromWhite(1.0, 0.35);

  // `color` at opacity `factor`.
  static constexpr view::Color Tint(const view::Color& color, double factor) {
    return color.Opacity(factor);
  }

  // The layer under everything else in the window, the same in every language
  // and state; it ignores the safe area, so it also fills the title-bar strip.
  // Three full-size layers, bottom to top:
  //   1. linear zelvoDark, zelvoDarker, zelvoSurface at 0, 0.5, 1, top to bottom;
  //   2. radial brandPrimary at 0.14 -> clear around (0.15, 0.1), radii 20 -> 380;
  //   3. radial brandPrimary at 0.08 -> clear around (0.9, 1.05), radii 30 -> 420.
  static view::Node BackgroundGradient();

  // The ring around the control that has the keyboard focus: brandPrimary, a
  // 2-pt line `outset` outside the control's frame (negative: inside), in
  // `shape` with `corner_radius`.
  static view::FocusRing FocusRing(view::ShapeKind shape, double corner_radius, double outset);
};

}  // namespace zelvo

#endif  // ZELVO_UI_THEME_H_
