#ifndef ZELVO_VIEW_NODE_H_
#define ZELVO_VIEW_NODE_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "view/color.h"
#include "view/font.h"
#include "view/geometry.h"
#include "view/image_info.h"

namespace zelvo::view {

enum class NodeKind {
  kEmpty,
  kVStack,
  kHStack,
  kZStack,
  kSpacer,
  kText,
  kSymbol,
  kImage,
  kSpinner,
  kShape,
  kButton,
  // Modifiers that wrap one child (children[0]); background and overlay also
  // hold their decoration (children[1]).
  kPadding,
  kFrame,
  kFlexibleFrame,
  kBackground,
  kOverlay,
  kShadow,
  kOpacity,
};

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

// One element of a view tree: a plain value, built by the free functions of
// view.h and changed by the chainable modifiers below, each of which returns a
// new node and leaves the receiver as it was. Children are shared and never
// changed after building, so copying a node is cheap. Build and use on one
// thread (the main thread in the app).
class Node {
 public:
  // --- Modifiers that set something on this node ---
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

  // --- What the node is (read by layout, hit testing and painting) ---
  NodeKind kind = NodeKind::kEmpty;
  std::vector<std::shared_ptr<const Node>> children;

  HAlign h_align = HAlign::kCenter;  // VStack
  VAlign v_align = VAlign::kCenter;  // HStack
  Alignment alignment;               // ZStack, frames, background, overlay
  double spacing = 0;                // VStack, HStack
  double min_length = 0;             // Spacer
  std::string text;                  // Text: the string; Symbol: the name
  view::Font font;                   // Text, Symbol
  Size symbol_box{1.2, 1.2};         // Symbol: the box its art fills, in ems
  std::optional<Color> foreground;   // Text, Symbol, Spinner, and inherited
  ImageInfo image;                   // Image
  ShapeKind shape = ShapeKind::kRectangle;
  double corner_radius = 0;            // Shape; Image's clip
  std::optional<view::Fill> fill;      // Shape
  std::optional<view::Stroke> stroke;  // Shape
  std::function<void()> action;        // Button
  bool default_action = false;         // Button
  bool content_shape_rect = false;     // Button
  view::FocusRing focus_ring;          // Button
  EdgeInsets insets;                   // Padding
  std::optional<double> width;         // Frame
  std::optional<double> height;        // Frame
  FlexibleFrame bounds;                // FlexibleFrame
  view::Shadow shadow;                 // Shadow
  double opacity = 1;                  // Opacity
  double z_index = 0;
  bool ignores_safe_area = false;
  std::string tag;
  AccessibilityInfo accessibility;
  struct Change {
    std::string value;
    ChangeHandler handler;
  };
  std::vector<Change> on_change;

 private:
  Node Wrapped(NodeKind kind) const;
};

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_NODE_H_
