#ifndef ZELVO_VIEW_ACCESSIBILITY_H_
#define ZELVO_VIEW_ACCESSIBILITY_H_

#include <cstdint>
#include <vector>

#include "view/accessible_element.h"
#include "view/layout.h"

namespace zelvo::view {

// What a laid-out tree offers assistive technology, read-only.
//
// Every shown control is one element: a button is a kButton named by the texts
// inside it, in tree order, joined by one space (its symbols and shapes say
// nothing); a box marked busy (AccessibilityInfo::busy) is a busy kButton named
// the same way, which cannot be pressed; a button marked as one of a set of
// choices (AccessibilityInfo::selected) is a kRadioButton, selected when it is
// the chosen one. A control's AccessibilityInfo::label replaces the texts inside
// it as its name. Every shown text outside a control is one kStaticText element
// (named by its label when it has one). Elements come in tree order, which is
// the reading order of the stacks. "Shown" is what a click can reach: a frame
// that is not empty, no enclosing opacity of 0 and nothing marked hidden on the
// way from the root; the layout's end state counts, not the frames of a running
// animation.
//
// An element's id stays the same while the element stands at the same place of
// the tree across rebuilds (its item's structural identity, LayoutItem::identity);
// a tagged element's id is its tag's, so that a control keeps its id through
// the forms it takes (a button, then the busy box in its place).
std::vector<AccessibleElement> AccessibleElements(const LayoutResult& layout);

// The id the element of `item` has (whether it is shown or not).
std::uint64_t AccessibleId(const LayoutItem& item);

// The index of the shown button (not busy) whose element's id is `id`, or -1.
int AccessibleButton(const LayoutResult& layout, std::uint64_t id);

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_ACCESSIBILITY_H_
