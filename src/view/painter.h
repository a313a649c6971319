#ifndef ZELVO_VIEW_PAINTER_H_
#define ZELVO_VIEW_PAINTER_H_

#include <cstdint>

#include "view/canvas.h"
#include "view/layout.h"

namespace zelvo::view {

struct PaintOptions {
  int spinner_step = 0;     // which spoke of every spinner is strongest
  int pressed_button = -1;  // item index of a button held down (drawn dimmed); in a
                            // change, an item of the new tree
  int focused_button = -1;  // item index of the button with the keyboard focus (its
                            // FocusRing drawn around it); in a change, of the new tree
};

// Draws a laid-out tree from its frames only. Stateless; one walk of the tree
// serves a still frame and every frame of a change.
//
// Paint draws the frame as one layer (Canvas::DrawLayer) with its look, except
// spinners and whatever is drawn over them after them, which come on top of the
// layer: the layer is the part of the frame that stays the same while a spinner
// turns. What a canvas makes of a layer or a shadow seen before is the canvas's
// own business.
class Painter {
 public:
  // Differs between two layouts that draw differently (a spinner's turning
  // aside); equal for the same look at the same place.
  static std::uint64_t LookKey(const LayoutResult& layout);
  static void Paint(const LayoutResult& layout, Canvas& canvas, const PaintOptions& options);
  // Draws the change from `from` to `to` at progress `t` (0...1, already eased):
  // nodes at the same place of both trees move between their frames and blend
  // their colours; changed texts and symbols cross-fade; what exists in one tree
  // only fades out or in.
  static void PaintTransition(const LayoutResult& from, const LayoutResult& to, double t,
                              Canvas& canvas, const PaintOptions& options);
};

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_PAINTER_H_
