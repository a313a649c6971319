#ifndef ZELVO_PLATFORM_VIEW_ACCESSIBILITY_H_
#define ZELVO_PLATFORM_VIEW_ACCESSIBILITY_H_

#include <cstdint>
#include <vector>

#include "platform/view/layout.h"
#include "platform/window.h"  // AccessibleElement

namespace zelvo::view {

// What a laid-out tree offers assistive technology, read-only.
//
// Every shown button is one kButton element named by the texts inside it, in
// tree order, joined by one space (its symbols and shapes say nothing). Every
// shown text outside a button is one kStaticText element. Elements come in tree
// order, which is the reading order of the stacks. "Shown" is what a click can
// reach: a frame that is not empty and no enclosing opacity of 0; the layout's
// end state counts, not the frames of a running animation. An element's id is
// its item's structural identity (LayoutItem::identity), so it stays the same
// while the element stands at the same place of the tree across rebuilds.
std::vector<AccessibleElement> AccessibleElements(const LayoutResult& layout);

// The index of the shown button whose identity is `id`, or -1.
int AccessibleButton(const LayoutResult& layout, std::uint64_t id);

}  // namespace zelvo::view

#endif  // ZELVO_PLATFORM_VIEW_ACCESSIBILITY_H_
