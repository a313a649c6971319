#include "ui/theme.h"

#include "view/view.h"

namespace zelvo {

view::Node Theme::BackgroundGradient() {
  using view::Color;
  using view::LinearGradient;
  using view::RadialGradient;
  using view::UnitPoint;
  const LinearGradient base{
      {kZelvoDark, kZelvoDarker, kZelvoSurface}, UnitPoint::Top(), UnitPoint::Bottom()};
  const RadialGradient top_glow{
      {Tint(kBrandPrimary, 0.14), Color::Clear()}, UnitPoint{0.15, 0.1}, 20, 380};
  const RadialGradient bottom_glow{
      {Tint(kBrandPrimary, 0.08), Color::Clear()}, UnitPoint{0.9, 1.05}, 30, 420};
  return view::ZStack(view::Alignment::Center(),
                      {view::Rectangle().Fill(base), view::Rectangle().Fill(top_glow),
                       view::Rectangle().Fill(bottom_glow)})
      .IgnoresSafeArea();
}

view::FocusRing Theme::FocusRing(view::ShapeKind shape, double corner_radius, double outset) {
  return view::FocusRing{.color = kBrandPrimary,
                         .width = 2,
                         .outset = outset,
                         .shape = shape,
                         .corner_radius = corner_radius};
}

}  // namespace zelvo
