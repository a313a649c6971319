#ifndef ZELVO_VIEW_HIT_TEST_H_
#define ZELVO_VIEW_HIT_TEST_H_

#include <vector>

#include "view/layout.h"

namespace zelvo::view {

// What lies under a point, top of the z-order first.
struct Hit {
  int item = -1;    // the topmost drawn item under the point, -1 if none
  int button = -1;  // the button that item belongs to, -1 if none (a press goes there)
};

// Whether `node` is a button a press reaches: a button that is not Disabled().
bool TakesPresses(const Node& node);

// Only drawn content takes clicks: a filled or stroked shape inside its outline,
// a text, symbol, image or spinner inside its frame. Stacks, frames, padding and
// spacers are transparent to clicks. A button with ContentShapeRect takes clicks
// anywhere in its frame. Drawn content above a button hides it. A disabled
// button takes no press: a point on it has no button.
Hit HitTest(const LayoutResult& layout, Point point);

// The topmost shown button that carries DefaultActionShortcut and takes
// presses, or -1. A button with an empty frame or drawn at opacity 0 is not
// shown.
int DefaultActionButton(const LayoutResult& layout);

// The shown buttons, in the order the Tab key visits them: reading order, top
// to bottom by the top edges of their frames, then left to right (a busy box is
// not a button and is skipped, and so is a disabled button).
std::vector<int> FocusOrder(const LayoutResult& layout);

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_HIT_TEST_H_
