#ifndef ZELVO_VIEW_LAYOUT_H_
#define ZELVO_VIEW_LAYOUT_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "view/geometry.h"
#include "view/node.h"
#include "view/text_measurer.h"

namespace zelvo::view {

// One placed node. Frames are in points from the root's top-left corner.
struct LayoutItem {
  const Node* node = nullptr;
  Rect frame;
  int parent = -1;            // index into LayoutResult::items(), -1 for the root
  std::vector<int> children;  // in drawing order (background first, then by z-index)
  // Structural identity: the kinds and child positions on the way from the root.
  // Equal in two layouts when the node stands at the same place of the tree.
  std::uint64_t identity = 0;
  Color foreground = Color::Black();  // the colour in force for texts, symbols and spinners
  TextMetrics text;                   // kText: the lines as measured for this frame
};

// The frames of a laid-out tree. Points into the tree it was made from: keep
// that tree alive (and unchanged) while using the result.
class LayoutResult {
 public:
  LayoutResult() = default;
  LayoutResult(std::vector<LayoutItem> items, Size size, EdgeInsets safe_area)
      : items_(std::move(items)), size_(size), safe_area_(safe_area) {}

  // Items in tree order: every parent before its children; index 0 is the root.
  const std::vector<LayoutItem>& items() const { return items_; }
  Size size() const { return size_; }
  EdgeInsets safe_area() const { return safe_area_; }

  // The frame of the first node (in tree order) tagged `tag`, if any.
  std::optional<Rect> FrameOf(std::string_view tag) const;
  // Index of the first item tagged `tag`, or -1.
  int IndexOf(std::string_view tag) const;

 private:
  std::vector<LayoutItem> items_;
  Size size_;
  EdgeInsets safe_area_;
};

// Lays `root` out in a box of `proposed` size whose edges are inset by
// `safe_area`: everything is placed inside the safe area except nodes that
// ignore it (IgnoresSafeArea), which reach out to the box's edges. Pure: the
// same tree, size and metrics give the same frames.
//
// Two passes, after the view framework's proposal model: sizes flow up (a node
// is asked what size it takes for a proposed size, min/ideal/max per axis are
// its answers to 0 / unspecified / infinity), frames flow down. Stacks offer
// their children what is left, least flexible first, and share the leftover
// among flexible children; spacers get their minimum first and share what
// remains at the end; text wraps to the width it is offered and takes the
// height it needs (never truncated); shapes take what they are offered.
LayoutResult Layout(const Node& root, Size proposed, EdgeInsets safe_area,
                    const TextMeasurer& measurer);

// The size of the small spinner.
inline constexpr double kSpinnerSize = 16;

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_LAYOUT_H_
