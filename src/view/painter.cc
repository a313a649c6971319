#include "view/painter.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "view/hasher.h"

namespace zelvo::view {
namespace {

// The plain button style's own pressed effect: the label dims while held.
constexpr double kPressedOpacity = 0.7;

// Marks in a look's hash for what is drawn on a button besides its tree: held
// down, and the focus ring around it (followed by the ring's style).
enum class ButtonStateMark : std::uint64_t {
  kPressed = 0x9e55ed,
  kFocused = 0xf0c05,
};

// The node's data of kind K; for a node of another kind (which a pairing by
// identity never gives but for a collision of hashes), K's defaults.
template <typename K>
const K& DataOf(const Node& n) {
  static const K kDefaults;
  const K* k = n.As<K>();
  return k != nullptr ? *k : kDefaults;
}

double CornerRadius(const kind::Shape& n, const Rect& r) {
  return n.shape == ShapeKind::kCapsule ? std::min(r.width, r.height) / 2 : n.corner_radius;
}

// Whether the node draws something of its own (and has no children).
bool IsLeaf(const Node& n) {
  return VisitKind([](const auto& k) { return DrawsItself<std::decay_t<decltype(k)>>; }, n.data);
}

// The case of a visit for every kind that does not draw itself: nothing. A
// kind that draws itself has a case of its own, or this fails to compile.
constexpr auto kNothingOfItsOwn = [](const auto& k) {
  static_assert(!DrawsItself<std::decay_t<decltype(k)>>, "a kind that draws itself needs a case");
};

Rect Union(const Rect& a, const Rect& b) {
  if (a.width <= 0 && a.height <= 0) return b;
  if (b.width <= 0 && b.height <= 0) return a;
  double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  double x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect DrawnBounds(const LayoutResult& layout, int index) {
  const LayoutItem& item = layout.items()[index];
  Rect r;
  if (IsLeaf(*item.node) && !item.node->Is<kind::Spinner>()) r = item.frame;
  for (int child : item.children) r = Union(r, DrawnBounds(layout, child));
  return r;
}

// What a subtree looks like, relative to `origin`, so that a moved but unchanged
// subtree keeps its key. Spinners count only when `with_spinners` (a shadow's
// silhouette leaves them out).
void HashSubtree(const LayoutResult& layout, int index, Point origin, Hasher& h,
                 bool with_spinners = false, int pressed_button = -1, int focused_button = -1) {
  const LayoutItem& item = layout.items()[index];
  const Node& n = *item.node;
  if (n.Is<kind::Spinner>() && !with_spinners) return;
  if (index == pressed_button) h.Int(static_cast<std::uint64_t>(ButtonStateMark::kPressed));
  if (index == focused_button) {
    const view::FocusRing& ring = DataOf<kind::Button>(n).focus_ring;
    h.Int(static_cast<std::uint64_t>(ButtonStateMark::kFocused));
    h.Color(ring.color);
    h.Double(ring.width);
    h.Double(ring.outset);
    h.Int(static_cast<int>(ring.shape));
    h.Double(ring.corner_radius);
  }
  h.Int(n.data.index());
  h.Double(item.frame.x - origin.x);
  h.Double(item.frame.y - origin.y);
  h.Double(item.frame.width);
  h.Double(item.frame.height);
  auto font = [&](const view::Font& f) {
    h.Double(f.size);
    h.Int(static_cast<int>(f.weight));
    h.Int(static_cast<int>(f.design));
    h.Double(f.kerning);
  };
  VisitKind(Overloaded{
                [&](const kind::Shape& k) {
                  h.Int(static_cast<int>(k.shape));
                  h.Double(k.corner_radius);
                  if (k.fill) h.Fill(*k.fill);
                  if (k.stroke) {
                    h.Color(k.stroke->color);
                    h.Double(k.stroke->width);
                  }
                },
                [&](const kind::Text& k) {
                  h.String(k.text);
                  font(k.font);
                  h.Color(item.foreground);
                },
                [&](const kind::Symbol& k) {
                  h.String(k.name);
                  font(k.font);
                  h.Color(item.foreground);
                },
                [&](const kind::Image& k) {
                  h.String(k.image.name);
                  h.Double(k.corner_radius);
                },
                [&](const kind::Spinner&) { h.Color(item.foreground); },
                [&](const kind::Opacity& k) { h.Double(k.opacity); },
                [&](const kind::Shadow& k) {
                  h.Color(k.shadow.color);
                  h.Double(k.shadow.radius);
                  h.Double(k.shadow.x);
                  h.Double(k.shadow.y);
                },
                // The look of the rest is their children's and their frames.
                kNothingOfItsOwn,
            },
            n.data);
  h.Int(static_cast<long long>(item.children.size()));
  for (int child : item.children) {
    HashSubtree(layout, child, origin, h, with_spinners, pressed_button, focused_button);
  }
}

// Where an item's own drawing may put paint, as rectangles: a leaf's frame with
// room for glyph overhang; for a shape with a border only, the four bands along
// its edges (deep enough for its corners); a shadow's blurred and moved
// silhouette.
void OwnAreas(const LayoutResult& layout, int index, std::vector<Rect>& out) {
  out.clear();
  const LayoutItem& item = layout.items()[index];
  const Node& n = *item.node;
  const Rect& f = item.frame;
  if (const kind::Shadow* shadow = n.As<kind::Shadow>()) {
    const view::Shadow& s = shadow->shadow;
    Rect r = DrawnBounds(layout, index);
    const double spread = 1.5 * s.radius + 2;  // three sigmas of radius / 2
    if (r.width > 0 || r.height > 0) {
      out.push_back(
          {r.x - spread + s.x, r.y - spread + s.y, r.width + 2 * spread, r.height + 2 * spread});
    }
    return;
  }
  if (!IsLeaf(n)) return;
  const kind::Shape* shape = n.As<kind::Shape>();
  if (shape != nullptr && shape->stroke && (!shape->fill || shape->fill->IsClear())) {
    const double half = shape->stroke->width / 2 + 1;
    const double depth = std::min(CornerRadius(*shape, f), std::min(f.width, f.height) / 2) + half;
    const double x0 = f.x - half, y0 = f.y - half;
    const double w = f.width + 2 * half, h = f.height + 2 * half;
    out.push_back({x0, y0, w, depth + half});                      // top
    out.push_back({x0, f.y + f.height - depth, w, depth + half});  // bottom
    out.push_back({x0, y0, depth + half, h});                      // left
    out.push_back({f.x + f.width - depth, y0, depth + half, h});   // right
    return;
  }
  double pad = 2;
  if (shape != nullptr && shape->stroke) pad = std::max(pad, shape->stroke->width / 2 + 1);
  out.push_back({f.x - pad, f.y - pad, f.width + 2 * pad, f.height + 2 * pad});
}

bool Intersects(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Splits a frame for the two passes: spinners, and whatever is drawn after a
// spinner over it (or over something already in the overlay), go to the
// overlay; the rest keeps its order in the backdrop. Returns false if there is
// no spinner (then the whole frame is backdrop).
bool SplitPasses(const LayoutResult& layout, std::vector<char>& overlay,
                 std::vector<char>& overlay_below) {
  const size_t count = layout.items().size();
  overlay.assign(count, 0);
  overlay_below.assign(count, 0);
  bool spinners = false;
  std::vector<Rect> covered;  // where overlay drawing lies so far
  std::vector<Rect> own;
  // Drawing order: a parent's own drawing (shadows) before its children.
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const LayoutItem& item = layout.items()[i];
    if (item.node->Is<kind::Spinner>()) {
      spinners = true;
      overlay[i] = 1;
      const Rect& f = item.frame;
      covered.push_back({f.x - 1, f.y - 1, f.width + 2, f.height + 2});
    } else if (!covered.empty()) {
      OwnAreas(layout, i, own);
      for (const Rect& area : own) {
        for (const Rect& c : covered) {
          if (Intersects(area, c)) overlay[i] = 1;
        }
      }
      if (overlay[i]) covered.insert(covered.end(), own.begin(), own.end());
    }
    for (auto it = item.children.rbegin(); it != item.children.rend(); ++it) stack.push_back(*it);
  }
  if (!spinners) return false;
  for (size_t i = count; i-- > 0;) {
    if (overlay[i]) overlay_below[i] = 1;
    const int parent = layout.items()[i].parent;
    if (overlay_below[i] && parent >= 0) overlay_below[parent] = 1;
  }
  return true;
}

// Which part of a frame is being painted. A frame with spinners is painted in
// two passes: the backdrop (everything that stays the same from one spinner
// step to the next and is not drawn over a spinner), drawn as one layer, then
// what remains (spinners and what is drawn over them).
enum class Pass { kAll, kBackdrop, kOverlay };

// Where a shadow's silhouette lies and what it looks like there (never 0).
struct Silhouette {
  Rect bounds;
  std::uint64_t look = 0;
};

Silhouette SilhouetteOf(const LayoutResult& layout, int index) {
  const Rect bounds = DrawnBounds(layout, index);
  Hasher h;
  HashSubtree(layout, index, {bounds.x, bounds.y}, h);
  return {bounds, std::max<std::uint64_t>(h.value(), 1)};
}

// Draws whatever `draw` draws at `opacity`.
template <typename Draw>
void Faded(Canvas& canvas, double opacity, Draw&& draw) {
  canvas.PushOpacity(opacity);
  draw();
  canvas.PopOpacity();
}

// The one walk of a tree, for a still frame and for a change alike: each item
// of the tree drawn (`to`) is paired with the item at the same place of the
// tree drawn before (`from`) and drawn between the two at progress `t`. A still
// frame is a tree paired with itself, at its end (t = 1). Paired items move
// between their frames and blend their colours; a look that cannot blend (a
// changed text, symbol or image, fills of different styles) cross-fades; what
// one tree alone has fades out or in.
class Walk {
 public:
  // One tree, as it stands.
  Walk(const LayoutResult& tree, const PaintOptions& options)
      : Walk(tree, tree, 1, options, options.pressed_button, options.focused_button) {}
  // The change from `from` to `to`.
  Walk(const LayoutResult& from, const LayoutResult& to, double t, const PaintOptions& options)
      : Walk(from, to, t, options, options.pressed_button, options.focused_button) {}

  // Only the part of the frame `pass` names; `overlay` and `overlay_below` as
  // SplitPasses makes them.
  Walk InPass(Pass pass, const std::vector<char>* overlay,
              const std::vector<char>* overlay_below) const {
    Walk w = *this;
    w.pass_ = pass;
    w.overlay_ = overlay;
    w.overlay_below_ = overlay_below;
    return w;
  }

  void Item(int old_index, int new_index, Canvas& canvas) const;

  // The old look fading out beneath the new one fading in.
  template <typename Old, typename New>
  void CrossFade(Canvas& canvas, Old&& draw_old, New&& draw_new) const {
    Faded(canvas, 1 - t_, draw_old);
    Faded(canvas, t_, draw_new);
  }

 private:
  Walk(const LayoutResult& from, const LayoutResult& to, double t, const PaintOptions& options,
       int pressed, int focused)
      : from_(from), to_(to), t_(t), options_(options), pressed_(pressed), focused_(focused) {}

  // `tree` alone, the way this walk draws: pressed only in the tree drawn now.
  Walk Alone(const LayoutResult& tree) const {
    Walk w(tree, options_);
    w.pressed_ = &tree == &to_ ? pressed_ : -1;
    w.focused_ = &tree == &to_ ? focused_ : -1;
    w.silhouette_ = silhouette_;
    return w;
  }
  // `tree` alone as a shadow's silhouette: unpressed, without spinners.
  Walk SilhouetteWalk(const LayoutResult& tree) const {
    Walk w(tree, options_);
    w.pressed_ = -1;
    w.focused_ = -1;
    w.silhouette_ = true;
    return w;
  }

  bool OneTree() const { return &from_ == &to_; }
  double Between(double a, double b) const { return t_ >= 1 ? b : a + (b - a) * t_; }
  Rect Between(const Rect& a, const Rect& b) const {
    return {Between(a.x, b.x), Between(a.y, b.y), Between(a.width, b.width),
            Between(a.height, b.height)};
  }
  Color Between(const Color& a, const Color& b) const { return t_ >= 1 ? b : Mix(a, b, t_); }

  // Whether the item's own drawing happens in this pass.
  bool Drawn(int index) const {
    if (pass_ == Pass::kAll) return true;
    const bool overlay = (*overlay_)[index] != 0;
    return pass_ == Pass::kOverlay ? overlay : !overlay;
  }

  void Children(int old_index, int new_index, Canvas& canvas) const;
  void Leaf(const LayoutItem& a, const LayoutItem& b, Canvas& canvas) const;
  void Shape(const LayoutItem& a, const LayoutItem& b, const Rect& frame, Canvas& canvas) const;
  void Shadow(int old_index, int new_index, Canvas& canvas) const;
  // The ring around a focused button, at its place in the tree drawn now.
  void FocusRing(const LayoutItem& button, Canvas& canvas) const;

  const LayoutResult& from_;
  const LayoutResult& to_;
  double t_;
  const PaintOptions& options_;
  int pressed_;              // the item of `to_` held down, or -1
  int focused_;              // the item of `to_` with the keyboard focus, or -1
  bool silhouette_ = false;  // painting a shadow's silhouette: spinners stay out of it
  Pass pass_ = Pass::kAll;
  // Per item of a one-tree walk, for the two passes: the item's own drawing (a
  // leaf, or a shadow's shadow) belongs to the overlay; its subtree has overlay
  // drawing.
  const std::vector<char>* overlay_ = nullptr;
  const std::vector<char>* overlay_below_ = nullptr;
};

void Walk::Item(int old_index, int new_index, Canvas& canvas) const {
  if (pass_ == Pass::kOverlay && !(*overlay_below_)[new_index]) return;
  const LayoutItem& a = from_.items()[old_index];
  const LayoutItem& b = to_.items()[new_index];
  auto own_then_children = [&] {
    if (Drawn(new_index)) Leaf(a, b, canvas);
    Children(old_index, new_index, canvas);
  };
  VisitKind(Overloaded{
                [&](const kind::Opacity& k) {
                  const double opacity = Between(DataOf<kind::Opacity>(*a.node).opacity, k.opacity);
                  if (opacity <= 0) return;
                  Faded(canvas, opacity, [&] { Children(old_index, new_index, canvas); });
                },
                [&](const kind::Shadow&) {
                  if (Drawn(new_index)) Shadow(old_index, new_index, canvas);
                  Children(old_index, new_index, canvas);
                },
                [&](const kind::Button&) {
                  if (new_index == pressed_) {
                    Faded(canvas, kPressedOpacity, [&] { Children(old_index, new_index, canvas); });
                  } else {
                    Children(old_index, new_index, canvas);
                  }
                  if (new_index == focused_ && !silhouette_ && Drawn(new_index))
                    FocusRing(b, canvas);
                },
                // The rest: their own drawing, if any, under their children.
                [&](const auto&) { own_then_children(); },
            },
            b.node->data);
}

void Walk::Children(int old_index, int new_index, Canvas& canvas) const {
  const LayoutItem& b = to_.items()[new_index];
  if (OneTree()) {
    for (int c : b.children) Item(c, c, canvas);
    return;
  }
  // Pair children by identity; what only the old tree has fades out beneath,
  // what only the new one has fades in.
  const LayoutItem& a = from_.items()[old_index];
  std::unordered_map<std::uint64_t, int> old_by_identity;
  for (int c : a.children) old_by_identity.emplace(from_.items()[c].identity, c);
  std::vector<int> matched_old;
  for (int c : b.children) {
    auto it = old_by_identity.find(to_.items()[c].identity);
    if (it != old_by_identity.end()) matched_old.push_back(it->second);
  }
  for (int c : a.children) {
    if (std::find(matched_old.begin(), matched_old.end(), c) == matched_old.end()) {
      Faded(canvas, 1 - t_, [&] { Alone(from_).Item(c, c, canvas); });
    }
  }
  for (int c : b.children) {
    auto it = old_by_identity.find(to_.items()[c].identity);
    if (it == old_by_identity.end()) {
      Faded(canvas, t_, [&] { Alone(to_).Item(c, c, canvas); });
    } else {
      Item(it->second, c, canvas);
    }
  }
}

void Walk::Leaf(const LayoutItem& a, const LayoutItem& b, Canvas& canvas) const {
  const Rect frame = Between(a.frame, b.frame);
  // A text, symbol or image: `item`'s content at the moving frame.
  auto content = [&](const LayoutItem& item, const Color& color, double corner_radius) {
    const Node& n = *item.node;
    if (const kind::Text* text = n.As<kind::Text>()) {
      // Centred across and top-aligned in the moving frame.
      canvas.DrawText(
          item.text, text->font, color,
          {frame.width == item.frame.width ? frame.x
                                           : frame.x + (frame.width - item.frame.width) / 2,
           frame.y});
    } else if (const kind::Symbol* symbol = n.As<kind::Symbol>()) {
      canvas.DrawSymbol(symbol->name, symbol->font, color, frame);
    } else if (const kind::Image* image = n.As<kind::Image>()) {
      canvas.DrawImage(image->image, frame, corner_radius);
    }
  };
  // The same content moves and blends its colour; a changed one cross-fades.
  auto content_between = [&](bool same, double old_radius, double new_radius) {
    if (same) {
      content(b, Between(a.foreground, b.foreground), Between(old_radius, new_radius));
    } else {
      CrossFade(
          canvas, [&] { content(a, a.foreground, old_radius); },
          [&] { content(b, b.foreground, new_radius); });
    }
  };
  VisitKind(Overloaded{
                [&](const kind::Shape&) { Shape(a, b, frame, canvas); },
                [&](const kind::Text& k) {
                  const kind::Text& old = DataOf<kind::Text>(*a.node);
                  content_between(old.text == k.text && old.font == k.font, 0, 0);
                },
                [&](const kind::Symbol& k) {
                  content_between(DataOf<kind::Symbol>(*a.node).name == k.name, 0, 0);
                },
                [&](const kind::Image& k) {
                  const kind::Image& old = DataOf<kind::Image>(*a.node);
                  content_between(old.image == k.image, old.corner_radius, k.corner_radius);
                },
                [&](const kind::Spinner&) {
                  if (!silhouette_) {
                    canvas.DrawSpinner(frame, Between(a.foreground, b.foreground),
                                       options_.spinner_step);
                  }
                },
                kNothingOfItsOwn,
            },
            b.node->data);
}

void Walk::Shape(const LayoutItem& a, const LayoutItem& b, const Rect& frame,
                 Canvas& canvas) const {
  const kind::Shape& na = DataOf<kind::Shape>(*a.node);
  const kind::Shape& nb = DataOf<kind::Shape>(*b.node);
  const ShapeGeometry g{nb.shape, frame,
                        Between(CornerRadius(na, a.frame), CornerRadius(nb, b.frame))};
  if (na.fill == nb.fill) {
    if (nb.fill) canvas.FillShape(g, *nb.fill);
  } else if (na.fill && nb.fill && CanMix(*na.fill, *nb.fill)) {
    canvas.FillShape(g, Mix(*na.fill, *nb.fill, t_));
  } else {
    CrossFade(
        canvas,
        [&] {
          if (na.fill) canvas.FillShape(g, *na.fill);
        },
        [&] {
          if (nb.fill) canvas.FillShape(g, *nb.fill);
        });
  }
  if (na.stroke == nb.stroke) {
    if (nb.stroke) canvas.StrokeShape(g, nb.stroke->color, nb.stroke->width);
  } else if (na.stroke && nb.stroke) {
    canvas.StrokeShape(g, Between(na.stroke->color, nb.stroke->color),
                       Between(na.stroke->width, nb.stroke->width));
  } else {
    CrossFade(
        canvas,
        [&] {
          if (na.stroke) canvas.StrokeShape(g, na.stroke->color, na.stroke->width);
        },
        [&] {
          if (nb.stroke) canvas.StrokeShape(g, nb.stroke->color, nb.stroke->width);
        });
  }
}

void Walk::Shadow(int old_index, int new_index, Canvas& canvas) const {
  auto draw = [&](const LayoutResult& tree, int index, const Silhouette& silhouette) {
    canvas.DrawShadow(DataOf<kind::Shadow>(*tree.items()[index].node).shadow, silhouette.bounds,
                      silhouette.look, [&](Canvas& target) {
                        const Walk inner = SilhouetteWalk(tree);
                        inner.Children(index, index, target);
                      });
  };
  const Silhouette now = SilhouetteOf(to_, new_index);
  if (OneTree()) {
    draw(to_, new_index, now);
    return;
  }
  // The two end states' shadows cross-fade: each is the blur of a whole
  // silhouette, which a canvas need not make again for each frame of the change.
  const Silhouette before = SilhouetteOf(from_, old_index);
  if (before.look == now.look && DataOf<kind::Shadow>(*from_.items()[old_index].node).shadow ==
                                     DataOf<kind::Shadow>(*to_.items()[new_index].node).shadow) {
    draw(to_, new_index, now);
  } else {
    CrossFade(
        canvas, [&] { draw(from_, old_index, before); }, [&] { draw(to_, new_index, now); });
  }
}

void Walk::FocusRing(const LayoutItem& button, Canvas& canvas) const {
  const view::FocusRing& ring = DataOf<kind::Button>(*button.node).focus_ring;
  const Rect& f = button.frame;
  const ShapeGeometry g{
      ring.shape,
      {f.x - ring.outset, f.y - ring.outset, f.width + 2 * ring.outset, f.height + 2 * ring.outset},
      ring.corner_radius};
  canvas.StrokeShape(g, ring.color, ring.width);
}

}  // namespace

std::uint64_t Painter::LookKey(const LayoutResult& layout) {
  if (layout.items().empty()) return 0;
  Hasher h;
  HashSubtree(layout, 0, {0, 0}, h, /*with_spinners=*/true);
  return std::max<std::uint64_t>(h.value(), 1);
}

void Painter::Paint(const LayoutResult& layout, Canvas& canvas, const PaintOptions& options) {
  if (layout.items().empty()) return;
  std::vector<char> overlay, overlay_below;
  const bool split = SplitPasses(layout, overlay, overlay_below);

  // The backdrop as one layer over the whole root, with its look: the same
  // tree, press and size look the same.
  const Rect window{0, 0, layout.size().width, layout.size().height};
  Hasher h;
  HashSubtree(layout, 0, {0, 0}, h, /*with_spinners=*/true, options.pressed_button,
              options.focused_button);
  h.Double(window.width).Double(window.height);
  const Walk walk(layout, options);
  canvas.DrawLayer(window, std::max<std::uint64_t>(h.value(), 1), [&](Canvas& target) {
    walk.InPass(split ? Pass::kBackdrop : Pass::kAll, &overlay, &overlay_below).Item(0, 0, target);
  });
  if (split) walk.InPass(Pass::kOverlay, &overlay, &overlay_below).Item(0, 0, canvas);
}

void Painter::PaintTransition(const LayoutResult& from, const LayoutResult& to, double t,
                              Canvas& canvas, const PaintOptions& options) {
  if (to.items().empty()) return;
  if (t >= 1 || from.items().empty()) {
    Paint(to, canvas, options);
    return;
  }
  const Walk walk(from, to, t, options);
  if (from.items()[0].node->data.index() != to.items()[0].node->data.index()) {
    // Different roots: nothing to pair, the whole picture cross-fades (the old
    // one unpressed: the press is the new tree's).
    PaintOptions unpressed = options;
    unpressed.pressed_button = -1;
    unpressed.focused_button = -1;
    walk.CrossFade(
        canvas, [&] { Walk(from, unpressed).Item(0, 0, canvas); },
        [&] { Walk(to, options).Item(0, 0, canvas); });
    return;
  }
  walk.Item(0, 0, canvas);
}

}  // namespace zelvo::view
