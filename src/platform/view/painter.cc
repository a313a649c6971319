#include "platform/view/painter.h"

namespace zelvo::view {

void Painter::Paint(const LayoutResult& /*layout*/, Canvas& /*canvas*/,
                    const PaintOptions& /*options*/) {}

void Painter::PaintTransition(const LayoutResult& /*from*/, const LayoutResult& to, double /*t*/,
                              Canvas& canvas, const PaintOptions& options) {
  Paint(to, canvas, options);
}

}  // namespace zelvo::view
