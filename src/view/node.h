#ifndef ZELVO_VIEW_NODE_H_
#define ZELVO_VIEW_NODE_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "view/color.h"
#include "view/font.h"
#include "view/geometry.h"
#include "view/image_info.h"

namespace zelvo::view {

enum class ShapeKind { kRectangle, kRoundedRectangle, kCapsule };

struct Stroke {
  Color color;
  double width = 1;
  bool operator==(const Stroke&) const = default;
};

// The silhouette of what it wraps, blurred by `radius`, in `color`, moved by
// (x, y) (x to the right, y downwards), drawn under it.
struct Shadow {
  Color color;
  double radius = 0;
  double x = 0;
  double y = 0;
  bool operator==(const Shadow&) const = default;
};

// Bounds of a flexible frame; unset bounds follow the content.
// `.Frame(FlexibleFrame{.max_width = kInfinity, .alignment = Alignment::Leading()})`.
struct FlexibleFrame {
  std::optional<double> min_width = std::nullopt;
  std::optional<double> max_width = std::nullopt;
  std::optional<double> min_height = std::nullopt;
  std::optional<double> max_height = std::nullopt;
  Alignment alignment = Alignment::Center();
};

// The ring drawn around a button while it has the keyboard focus: a shape of
// `shape` (with `corner_radius` for a rounded rectangle) around the button's
// frame grown by `outset` on every side, stroked with a line of `width`
// centred on it.
struct FocusRing {
  Color color = Color::White();
  double width = 2;
  double outset = 2;
  ShapeKind shape = ShapeKind::kRoundedRectangle;
  double corner_radius = 4;
  bool operator==(const FocusRing&) const = default;
};

// What assistive technology is told about a node where what it draws does not
// say it all (see accessibility.h for how it is read).
struct AccessibilityInfo {
  // Read instead of the texts inside: the node's name.
  std::optional<std::string> label = std::nullopt;
  // Neither the node nor anything inside it is read (decoration).
  bool hidden = false;
  // A box that stands for a button while that is at work: read as a busy
  // button that cannot be pressed.
  bool busy = false;
  // Set on a button that is one of a set of choices: whether it is the chosen one.
  std::optional<bool> selected = std::nullopt;
};

// Runs after a real change of a value, with the new value.
using ChangeHandler = std::function<void(const std::string& new_value)>;

// The kinds of node, each with what it alone holds. A node's kind is the one
// alternative its NodeData holds; the builders of view.h and the modifiers
// below make them. Layout, hit testing and painting visit the kind
// (VisitKind with Overloaded): layout has a case for every kind, and the
// others a case for every kind that draws itself (kDrawsItself), so that a new
// kind left out where it must be handled does not compile.
namespace kind {

struct Empty {};
struct VStack {
  HAlign alignment = HAlign::kCenter;
  double spacing = 0;
};
struct HStack {
  VAlign alignment = VAlign::kCenter;
  double spacing = 0;
};
struct ZStack {
  Alignment alignment;
};
struct Spacer {
  double min_length = 0;
};
struct Text {
  static constexpr bool kDrawsItself = true;
  std::string text;
  view::Font font;
};
struct Symbol {
  static constexpr bool kDrawsItself = true;
  std::string name;
  view::Font font;
  Size box{1.2, 1.2};  // the box its art fills, in ems
};
struct Image {
  static constexpr bool kDrawsItself = true;
  ImageInfo image;
  double corner_radius = 0;  // of its clip
};
// Drawn in the foreground colour in force.
struct Spinner {
  static constexpr bool kDrawsItself = true;
};
struct Shape {
  static constexpr bool kDrawsItself = true;
  ShapeKind shape = ShapeKind::kRectangle;
  double corner_radius = 0;
  std::optional<view::Fill> fill;
  std::optional<view::Stroke> stroke;
};
// Its label is children[0].
struct Button {
  std::function<void()> action;
  // Shown but taking no press: neither a click, Return, Tab nor assistive
  // technology reaches the action.
  bool disabled = false;
  bool default_action = false;
  bool content_shape_rect = false;
  view::FocusRing focus_ring;
};
// Modifiers that wrap one child (children[0]); background and overlay also
// hold their decoration (children[1]).
struct Padding {
  EdgeInsets insets;
};
struct Frame {
  std::optional<double> width;
  std::optional<double> height;
  Alignment alignment;
};
struct FlexibleFrame {
  view::FlexibleFrame bounds;
};
struct Background {
  Alignment alignment;
};
struct Overlay {
  Alignment alignment;
};
struct Shadow {
  view::Shadow shadow;
};
struct Opacity {
  double opacity = 1;
};

}  // namespace kind

// A kind that draws something of its own (a leaf: it holds no children).
template <typename K>
concept DrawsItself = requires {
  requires K::kDrawsItself;
};

// The alternatives' order is part of a node's structural identity (the index
// is hashed), so new kinds go at the end.
using NodeData = std::variant<kind::Empty, kind::VStack, kind::HStack, kind::ZStack, kind::Spacer,
                              kind::Text, kind::Symbol, kind::Image, kind::Spinner, kind::Shape,
                              kind::Button, kind::Padding, kind::Frame, kind::FlexibleFrame,
                              kind::Background, kind::Overlay, kind::Shadow, kind::Opacity>;

// std::visit(f, data) for a node's kind, as one chain of comparisons that the
// compiler inlines and turns into a jump (the standard library's visit calls
// through a table of function pointers for a variant this long). `f` returns
// void or a default-constructible value for every kind.
template <typename F>
decltype(auto) VisitKind(F&& f, const NodeData& data) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    using Result = decltype(f(*std::get_if<0>(&data)));
    if constexpr (std::is_void_v<Result>) {
      (void)((data.index() == I && (f(*std::get_if<I>(&data)), true)) || ...);
    } else {
      Result result{};
      (void)((data.index() == I && ((result = f(*std::get_if<I>(&data))), true)) || ...);
      return result;
    }
  }
  (std::make_index_sequence<std::variant_size_v<NodeData>>());
}

// Overloaded{[](const kind::Text&) {...}, [](const auto&) {...}}: one callable
// per kind for VisitKind.
template <typename... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// One element of a view tree: a plain value, built by the free functions of
// view.h and changed by the chainable modifiers below, each of which returns a
// new node and leaves the receiver as it was. Children are shared and never
// changed after building, so copying a node is cheap. Build and use on one
// thread (the main thread in the app).
class Node {
 public:
  // --- Modifiers that set something on this node ---
  // A modifier for some kinds (texts, shapes, buttons) leaves a node of
  // another kind as it is.
  // Text and symbols: the font; the symbol keeps its name.
  Node Font(double size, Weight weight = Weight::kRegular, Design design = Design::kDefault) const;
  Node Kerning(double points) const;
  // Colour of texts, symbols and spinners inside (the innermost setting wins).
  Node Foreground(const Color& color) const;
  // Shapes: paint the inside / the outline (centred on it). Both may be set.
  Node Fill(const view::Fill& fill) const;
  Node Stroke(const Color& color, double width = 1) const;
  // Draw order among siblings (higher above; hit first). Default 0; ties keep
  // the order of the children.
  Node ZIndex(double z) const;
  // Extends this node's frame, on the edges where it touches the safe area,
  // out to the root's edges.
  Node IgnoresSafeArea() const;
  // Buttons: the whole rectangle of the frame takes clicks, not just what is drawn.
  Node ContentShapeRect() const;
  // Buttons: the Return key presses this button while it is shown.
  Node DefaultActionShortcut() const;
  // Buttons: shown, but nothing presses it and the keyboard focus passes it by;
  // assistive technology reads it as unavailable.
  Node Disabled() const;
  // Buttons: how the ring looks while this button has the keyboard focus
  // (every shown button can take it; without this, the FocusRing defaults).
  Node FocusRingStyle(view::FocusRing ring) const;
  // `handler` runs after a rebuild in which `value` differs from the last
  // rebuild's value at this place of the tree; never at the first display.
  Node OnChange(std::string value, ChangeHandler handler) const;
  // A name to find this node's frame by: LayoutResult::FrameOf("name"). Also
  // names the node for assistive technology across the forms it takes.
  Node Tag(std::string name) const;
  // What assistive technology reads for this node (replaces the earlier setting).
  Node Accessibility(AccessibilityInfo info) const;

  // --- Modifiers that wrap this node in a new one ---
  Node Padding(Edges edges, double amount) const;
  Node Padding(double amount) const { return Padding(Edges::kAll, amount); }
  Node Padding(const EdgeInsets& insets) const;
  // A fixed frame; an unset axis follows the content. The content is placed by
  // `alignment` inside the frame.
  Node Frame(std::optional<double> width, std::optional<double> height,
             Alignment alignment = Alignment::Center()) const;
  Node Frame(const FlexibleFrame& bounds) const;
  // `decoration` is offered this node's size and drawn behind / in front of it.
  Node Background(const Node& decoration, Alignment alignment = Alignment::Center()) const;
  Node Overlay(const Node& decoration, Alignment alignment = Alignment::Center()) const;
  Node Shadow(const Color& color, double radius, double x = 0, double y = 0) const;
  Node Opacity(double opacity) const;

  // Whether the node is of kind K, and its data if so (else nullptr).
  template <typename K>
  bool Is() const {
    return std::holds_alternative<K>(data);
  }
  template <typename K>
  const K* As() const {
    return std::get_if<K>(&data);
  }

  // --- What the node is (read by layout, hit testing and painting) ---
  NodeData data;  // the kind and what it holds
  std::vector<std::shared_ptr<const Node>> children;

  // What any node may carry.
  std::optional<Color> foreground;  // for texts, symbols and spinners inside
  double z_index = 0;
  bool ignores_safe_area = false;
  std::string tag;
  AccessibilityInfo accessibility;
  struct Change {
    std::string value;
    ChangeHandler handler;
  };
  std::vector<Change> on_change;

  // An opacity of 0 or less: nothing inside is drawn or takes a click.
  bool HidesContent() const {
    const kind::Opacity* o = As<kind::Opacity>();
    return o != nullptr && o->opacity <= 0;
  }

 private:
  // This node as the first child of a new node holding `wrapper`.
  Node Wrapped(NodeData wrapper) const;
  // A copy with `change` applied to its data when that is of kind K; other
  // kinds ignore the modifier.
  template <typename K, typename Change>
  Node WithData(Change&& change) const {
    Node n = *this;
    if (K* k = std::get_if<K>(&n.data)) change(*k);
    return n;
  }
};

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_NODE_H_
