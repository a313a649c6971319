#include "platform/view/layout.h"

namespace zelvo::view {

int LayoutResult::IndexOf(std::string_view tag) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].node->tag == tag) return static_cast<int>(i);
  }
  return -1;
}

std::optional<Rect> LayoutResult::FrameOf(std::string_view tag) const {
  int i = IndexOf(tag);
  if (i < 0) return std::nullopt;
  return items_[i].frame;
}

LayoutResult Layout(const Node& root, Size proposed, EdgeInsets safe_area,
                    const TextMeasurer& /*measurer*/) {
  // Placeholder until the two-pass layout lands: the root fills the safe area.
  LayoutItem item;
  item.node = &root;
  item.frame = {safe_area.leading, safe_area.top,
                proposed.width - safe_area.leading - safe_area.trailing,
                proposed.height - safe_area.top - safe_area.bottom};
  return LayoutResult({item}, proposed, safe_area);
}

Size SymbolSize(std::string_view /*name*/, double point_size) { return {point_size, point_size}; }

}  // namespace zelvo::view
