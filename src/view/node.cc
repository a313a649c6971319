#include "view/node.h"

#include <utility>

namespace zelvo::view {

Node Node::Font(double size, Weight weight, Design design) const {
  auto set = [&](view::Font& font) {
    font.size = size;
    font.weight = weight;
    font.design = design;
  };
  Node n = *this;
  if (auto* text = std::get_if<kind::Text>(&n.data)) set(text->font);
  if (auto* symbol = std::get_if<kind::Symbol>(&n.data)) set(symbol->font);
  return n;
}

Node Node::Kerning(double points) const {
  Node n = *this;
  if (auto* text = std::get_if<kind::Text>(&n.data)) text->font.kerning = points;
  if (auto* symbol = std::get_if<kind::Symbol>(&n.data)) symbol->font.kerning = points;
  return n;
}

Node Node::Foreground(const Color& color) const {
  Node n = *this;
  n.foreground = color;
  return n;
}

Node Node::Fill(const view::Fill& fill_style) const {
  return WithData<kind::Shape>([&](kind::Shape& shape) { shape.fill = fill_style; });
}

Node Node::Stroke(const Color& color, double line_width) const {
  return WithData<kind::Shape>([&](kind::Shape& shape) {
    shape.stroke = view::Stroke{color, line_width};
  });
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
  return WithData<kind::Button>([](kind::Button& button) { button.content_shape_rect = true; });
}

Node Node::DefaultActionShortcut() const {
  return WithData<kind::Button>([](kind::Button& button) { button.default_action = true; });
}

Node Node::Disabled() const {
  return WithData<kind::Button>([](kind::Button& button) { button.disabled = true; });
}

Node Node::FocusRingStyle(view::FocusRing ring) const {
  return WithData<kind::Button>([&](kind::Button& button) { button.focus_ring = ring; });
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
Node Node::Wrapped(NodeData wrapper) const {
  Node n;
  n.data = std::move(wrapper);
  n.children.push_back(std::make_shared<const Node>(*this));
  return n;
}

Node Node::Padding(Edges edges, double amount) const {
  return Padding(EdgeInsets::On(edges, amount));
}

Node Node::Padding(const EdgeInsets& edge_insets) const {
  return Wrapped(kind::Padding{edge_insets});
}

Node Node::Frame(std::optional<double> frame_width, std::optional<double> frame_height,
                 Alignment frame_alignment) const {
  return Wrapped(kind::Frame{frame_width, frame_height, frame_alignment});
}

Node Node::Frame(const FlexibleFrame& frame_bounds) const {
  return Wrapped(kind::FlexibleFrame{frame_bounds});
}

Node Node::Background(const Node& decoration, Alignment decoration_alignment) const {
  Node n = Wrapped(kind::Background{decoration_alignment});
  n.children.push_back(std::make_shared<const Node>(decoration));
  return n;
}

Node Node::Overlay(const Node& decoration, Alignment decoration_alignment) const {
  Node n = Wrapped(kind::Overlay{decoration_alignment});
  n.children.push_back(std::make_shared<const Node>(decoration));
  return n;
}

Node Node::Shadow(const Color& color, double radius, double x, double y) const {
  return Wrapped(kind::Shadow{view::Shadow{color, radius, x, y}});
}

Node Node::Opacity(double factor) const { return Wrapped(kind::Opacity{factor}); }

}  // namespace zelvo::view
