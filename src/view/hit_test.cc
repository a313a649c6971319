#include "view/hit_test.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace zelvo::view {
namespace {

bool InRect(const Rect& r, Point p) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

double Radius(const kind::Shape& n, const Rect& r) {
  double half = std::min(r.width, r.height) / 2;
  switch (n.shape) {
    case ShapeKind::kRectangle:
      return 0;
    case ShapeKind::kRoundedRectangle:
      return std::min(n.corner_radius, half);
    case ShapeKind::kCapsule:
      return half;
  }
  return 0;
}

// Signed distance from the outline of a rounded rectangle (negative inside).
// The continuous corner is drawn inside the circular one's bounds; for clicks
// the circular corner is close enough.
double OutlineDistance(const Rect& r, double radius, Point p) {
  double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  double qx = std::fabs(p.x - cx) - (r.width / 2 - radius);
  double qy = std::fabs(p.y - cy) - (r.height / 2 - radius);
  double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

bool DrawsAt(const LayoutItem& item, Point p) {
  auto in_frame = [&] { return InRect(item.frame, p); };
  return VisitKind(Overloaded{
                       [&](const kind::Shape& n) {
                         if (!InRect({item.frame.x - 1, item.frame.y - 1, item.frame.width + 2,
                                      item.frame.height + 2},
                                     p)) {
                           return false;
                         }
                         double d = OutlineDistance(item.frame, Radius(n, item.frame), p);
                         if (n.fill && !n.fill->IsClear() && d <= 0) return true;
                         // A border alone takes clicks on its line only, so a card's border does
                         // not hide the card's content.
                         return n.stroke && n.stroke->color.alpha > 0 &&
                                std::fabs(d) <= n.stroke->width / 2;
                       },
                       [&](const kind::Text&) { return in_frame(); },
                       [&](const kind::Symbol&) { return in_frame(); },
                       [&](const kind::Image&) { return in_frame(); },
                       [&](const kind::Spinner&) { return in_frame(); },
                       // Stacks, spacers and wrappers draw nothing of their own.
                       [](const auto& k) {
                         static_assert(!DrawsItself<std::decay_t<decltype(k)>>,
                                       "a kind that draws itself needs a case");
                         return false;
                       },
                   },
                   item.node->data);
}

// The topmost drawn item under `p` within the subtree of `index`, or -1.
int Topmost(const LayoutResult& layout, int index, Point p) {
  const LayoutItem& item = layout.items()[index];
  const Node& n = *item.node;
  if (n.HidesContent()) return -1;
  for (auto it = item.children.rbegin(); it != item.children.rend(); ++it) {
    int hit = Topmost(layout, *it, p);
    if (hit >= 0) return hit;
  }
  const kind::Button* button = n.As<kind::Button>();
  if (button != nullptr && button->content_shape_rect && InRect(item.frame, p)) return index;
  return DrawsAt(item, p) ? index : -1;
}

bool Shown(const LayoutResult& layout, int index) {
  const LayoutItem& item = layout.items()[index];
  if (item.frame.width <= 0 || item.frame.height <= 0) return false;
  for (int i = index; i >= 0; i = layout.items()[i].parent) {
    if (layout.items()[i].node->HidesContent()) return false;
  }
  return true;
}

void DrawOrder(const LayoutResult& layout, int index, std::vector<int>& out) {
  out.push_back(index);
  for (int child : layout.items()[index].children) DrawOrder(layout, child, out);
}

}  // namespace

bool TakesPresses(const Node& node) {
  const kind::Button* button = node.As<kind::Button>();
  return button != nullptr && !button->disabled;
}

Hit HitTest(const LayoutResult& layout, Point point) {
  Hit hit;
  if (layout.items().empty()) return hit;
  hit.item = Topmost(layout, 0, point);
  for (int i = hit.item; i >= 0; i = layout.items()[i].parent) {
    if (layout.items()[i].node->Is<kind::Button>()) {
      if (TakesPresses(*layout.items()[i].node)) hit.button = i;
      break;
    }
  }
  return hit;
}

int DefaultActionButton(const LayoutResult& layout) {
  if (layout.items().empty()) return -1;
  std::vector<int> order;
  DrawOrder(layout, 0, order);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Node& node = *layout.items()[*it].node;
    if (TakesPresses(node) && node.As<kind::Button>()->default_action && Shown(layout, *it)) {
      return *it;
    }
  }
  return -1;
}

std::vector<int> FocusOrder(const LayoutResult& layout) {
  std::vector<int> buttons;
  for (size_t i = 0; i < layout.items().size(); ++i) {
    const int index = static_cast<int>(i);
    if (TakesPresses(*layout.items()[i].node) && Shown(layout, index)) {
      buttons.push_back(index);
    }
  }
  std::stable_sort(buttons.begin(), buttons.end(), [&](int a, int b) {
    const Rect& fa = layout.items()[a].frame;
    const Rect& fb = layout.items()[b].frame;
    if (fa.y != fb.y) return fa.y < fb.y;
    return fa.x < fb.x;
  });
  return buttons;
}

}  // namespace zelvo::view
