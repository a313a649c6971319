#include "view/view.h"

#include <memory>
#include <utility>

namespace zelvo::view {
namespace {

Node WithChildren(NodeKind kind, std::vector<Node> children) {
  Node n;
  n.kind = kind;
  n.children.reserve(children.size());
  for (Node& child : children) n.children.push_back(std::make_shared<const Node>(std::move(child)));
  return n;
}

Node Shape(ShapeKind shape, double radius) {
  Node n;
  n.kind = NodeKind::kShape;
  n.shape = shape;
  n.corner_radius = radius;
  return n;
}

}  // namespace

Node VStack(HAlign alignment, double spacing, std::vector<Node> children) {
  Node n = WithChildren(NodeKind::kVStack, std::move(children));
  n.h_align = alignment;
  n.spacing = spacing;
  return n;
}

Node HStack(VAlign alignment, double spacing, std::vector<Node> children) {
  Node n = WithChildren(NodeKind::kHStack, std::move(children));
  n.v_align = alignment;
  n.spacing = spacing;
  return n;
}

Node ZStack(Alignment alignment, std::vector<Node> children) {
  Node n = WithChildren(NodeKind::kZStack, std::move(children));
  n.alignment = alignment;
  return n;
}

Node Spacer(double min_length) {
  Node n;
  n.kind = NodeKind::kSpacer;
  n.min_length = min_length;
  return n;
}

Node Text(std::string text) {
  Node n;
  n.kind = NodeKind::kText;
  n.text = std::move(text);
  return n;
}

Node SymbolImage(std::string name, double size, Weight weight, Size em_box) {
  Node n;
  n.kind = NodeKind::kSymbol;
  n.text = std::move(name);
  n.font.size = size;
  n.font.weight = weight;
  n.symbol_box = em_box;
  return n;
}

Node NamedImage(const ImageInfo& image, double corner_radius) {
  Node n;
  n.kind = NodeKind::kImage;
  n.image = image;
  n.corner_radius = corner_radius;
  return n;
}

Node Spinner(const Color& tint) {
  Node n;
  n.kind = NodeKind::kSpinner;
  n.foreground = tint;
  return n;
}

Node RoundedRectangle(double radius) { return Shape(ShapeKind::kRoundedRectangle, radius); }
Node Capsule() { return Shape(ShapeKind::kCapsule, 0); }
Node Rectangle() { return Shape(ShapeKind::kRectangle, 0); }

Node Button(const Node& label, std::function<void()> action) {
  Node n = WithChildren(NodeKind::kButton, {label});
  n.action = std::move(action);
  return n;
}

Node EmptyView() { return Node(); }

}  // namespace zelvo::view
