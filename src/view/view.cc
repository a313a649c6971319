#include "view/view.h"

#include <memory>
#include <utility>

namespace zelvo::view {
namespace {

Node Of(NodeData data, std::vector<Node> children = {}) {
  Node n;
  n.data = std::move(data);
  n.children.reserve(children.size());
  for (Node& child : children) n.children.push_back(std::make_shared<const Node>(std::move(child)));
  return n;
}

}  // namespace

Node VStack(HAlign alignment, double spacing, std::vector<Node> children) {
  return Of(kind::VStack{alignment, spacing}, std::move(children));
}

Node HStack(VAlign alignment, double spacing, std::vector<Node> children) {
  return Of(kind::HStack{alignment, spacing}, std::move(children));
}

Node ZStack(Alignment alignment, std::vector<Node> children) {
  return Of(kind::ZStack{alignment}, std::move(children));
}

Node Spacer(double min_length) { return Of(kind::Spacer{min_length}); }

Node Text(std::string text) { return Of(kind::Text{std::move(text), {}}); }

Node SymbolImage(std::string name, double size, Weight weight, Size em_box) {
  view::Font font;
  font.size = size;
  font.weight = weight;
  return Of(kind::Symbol{std::move(name), font, em_box});
}

Node NamedImage(const ImageInfo& image, double corner_radius) {
  return Of(kind::Image{image, corner_radius});
}

Node Spinner(const Color& tint) {
  Node n = Of(kind::Spinner{});
  n.foreground = tint;
  return n;
}

Node RoundedRectangle(double radius) {
  return Of(kind::Shape{ShapeKind::kRoundedRectangle, radius, std::nullopt, std::nullopt});
}
Node Capsule() { return Of(kind::Shape{ShapeKind::kCapsule, 0, std::nullopt, std::nullopt}); }
Node Rectangle() { return Of(kind::Shape{ShapeKind::kRectangle, 0, std::nullopt, std::nullopt}); }

Node Button(const Node& label, std::function<void()> action) {
  kind::Button button;
  button.action = std::move(action);
  return Of(std::move(button), {label});
}

Node EmptyView() { return Node(); }

}  // namespace zelvo::view
