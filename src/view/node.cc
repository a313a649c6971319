#include "view/node.h"

#include <utility>

namespace zelvo::view {

Node Node::Font(double size, Weight weight, Design design) const {
  Node n = *this;
  n.font.size = size;
  n.font.weight = weight;
  n.font.design = design;
  return n;
}

Node Node::Kerning(double points) const {
  Node n = *this;
  n.font.kerning = points;
  return n;
}

Node Node::Foreground(const Color& color) const {
  Node n = *this;
  n.foreground = color;
  return n;
}

Node Node::Fill(const view::Fill& fill_style) const {
  Node n = *this;
  n.fill = fill_style;
  return n;
}

Node Node::Stroke(const Color& color, double line_width) const {
  Node n = *this;
  n.stroke = view::Stroke{color, line_width};
  return n;
}

Node Node::ZIndex(double z) const {
  Node n = *this;
  n.z_index = z;
  return n;
}

Node Node::IgnoresSafeArea() const {
  Node n = *this;
  n.ignores_safe_area = true;
  return n;
}

Node Node::ContentShapeRect() const {
  Node n = *this;
  n.content_shape_rect = true;
  return n;
}

Node Node::DefaultActionShortcut() const {
  Node n = *this;
  n.default_action = true;
  return n;
}

Node Node::FocusRingStyle(view::FocusRing ring) const {
  Node n = *this;
  n.focus_ring = ring;
  return n;
}

Node Node::OnChange(std::string value, ChangeHandler handler) const {
  Node n = *this;
  n.on_change.push_back({std::move(value), std::move(handler)});
  return n;
}

Node Node::Tag(std::string name) const {
  Node n = *this;
  n.tag = std::move(name);
  return n;
}

Node Node::Accessibility(AccessibilityInfo info) const {
  Node n = *this;
  n.accessibility = std::move(info);
  return n;
}

// A wrapper takes over nothing of the wrapped node's own settings except the
// inherited colour, which stays on the inner node where it was set.
Node Node::Wrapped(NodeKind wrapper_kind) const {
  Node n;
  n.kind = wrapper_kind;
  n.children.push_back(std::make_shared<const Node>(*this));
  return n;
}

Node Node::Padding(Edges edges, double amount) const {
  return Padding(EdgeInsets::On(edges, amount));
}

Node Node::Padding(const EdgeInsets& edge_insets) const {
  Node n = Wrapped(NodeKind::kPadding);
  n.insets = edge_insets;
  return n;
}

Node Node::Frame(std::optional<double> frame_width, std::optional<double> frame_height,
                 Alignment frame_alignment) const {
  Node n = Wrapped(NodeKind::kFrame);
  n.width = frame_width;
  n.height = frame_height;
  n.alignment = frame_alignment;
  return n;
}

Node Node::Frame(const FlexibleFrame& frame_bounds) const {
  Node n = Wrapped(NodeKind::kFlexibleFrame);
  n.bounds = frame_bounds;
  n.alignment = frame_bounds.alignment;
  return n;
}

Node Node::Background(const Node& decoration, Alignment decoration_alignment) const {
  Node n = Wrapped(NodeKind::kBackground);
  n.children.push_back(std::make_shared<const Node>(decoration));
  n.alignment = decoration_alignment;
  return n;
}

Node Node::Overlay(const Node& decoration, Alignment decoration_alignment) const {
  Node n = Wrapped(NodeKind::kOverlay);
  n.children.push_back(std::make_shared<const Node>(decoration));
  n.alignment = decoration_alignment;
  return n;
}

Node Node::Shadow(const Color& color, double radius, double x, double y) const {
  Node n = Wrapped(NodeKind::kShadow);
  n.shadow = view::Shadow{color, radius, x, y};
  return n;
}

Node Node::Opacity(double factor) const {
  Node n = Wrapped(NodeKind::kOpacity);
  n.opacity = factor;
  return n;
}

}  // namespace zelvo::view
