#include "platform/view/painter.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace zelvo::view {
namespace {

// The plain button style's own pressed effect: the label dims while held.
constexpr double kPressedOpacity = 0.7;

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

Rect Lerp(const Rect& a, const Rect& b, double t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.width, b.width, t),
          Lerp(a.height, b.height, t)};
}

double CornerRadius(const Node& n, const Rect& r) {
  return n.shape == ShapeKind::kCapsule ? std::min(r.width, r.height) / 2 : n.corner_radius;
}

ShapeGeometry Geometry(const Node& n, const Rect& r) { return {n.shape, r, CornerRadius(n, r)}; }

bool IsLeaf(NodeKind k) {
  return k == NodeKind::kShape || k == NodeKind::kText || k == NodeKind::kSymbol ||
         k == NodeKind::kImage || k == NodeKind::kSpinner;
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.width <= 0 && a.height <= 0) return b;
  if (b.width <= 0 && b.height <= 0) return a;
  double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  double x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Incremental 64-bit FNV-1a for shadow cache keys.
class KeyHasher {
 public:
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 1099511628211ull;
    }
  }
  void Double(double d) { Bytes(&d, sizeof d); }
  void Int(long long v) { Bytes(&v, sizeof v); }
  void String(const std::string& s) {
    Int(static_cast<long long>(s.size()));
    Bytes(s.data(), s.size());
  }
  void Color(const view::Color& c) {
    Double(c.red);
    Double(c.green);
    Double(c.blue);
    Double(c.alpha);
  }
  void Fill(const view::Fill& f) {
    if (const view::Color* c = f.color()) {
      Int(1);
      Color(*c);
    } else if (const LinearGradient* g = f.linear()) {
      Int(2);
      for (const auto& c : g->colors) Color(c);
      Double(g->start.x);
      Double(g->start.y);
      Double(g->end.x);
      Double(g->end.y);
    } else if (const RadialGradient* g = f.radial()) {
      Int(3);
      for (const auto& c : g->colors) Color(c);
      Double(g->center.x);
      Double(g->center.y);
      Double(g->start_radius);
      Double(g->end_radius);
    }
  }
  std::uint64_t value() const { return h_ == 0 ? 1 : h_; }

 private:
  std::uint64_t h_ = 14695981039346656037ull;
};

// Which part of a frame is being painted. A frame with spinners is painted in
// two passes: the backdrop (everything that stays the same from one spinner
// step to the next and is not drawn over a spinner), which the canvas may keep
// as one image, then what remains (spinners and what is drawn over them).
enum class Pass { kAll, kBackdrop, kOverlay };

struct Context {
  const PaintOptions& options;
  bool silhouette = false;  // painting a shadow's silhouette: spinners stay out of it
  Pass pass = Pass::kAll;
  // Per item, for the two passes: the item's own drawing (a leaf, or a
  // shadow's shadow) belongs to the overlay; its subtree has overlay drawing.
  const std::vector<char>* overlay = nullptr;
  const std::vector<char>* overlay_below = nullptr;
};

// ---- One layout ----

void DrawItem(const LayoutResult& layout, int index, Canvas& canvas, const Context& ctx);

Rect DrawnBounds(const LayoutResult& layout, int index) {
  const LayoutItem& item = layout.items()[index];
  Rect r;
  if (IsLeaf(item.node->kind) && item.node->kind != NodeKind::kSpinner) r = item.frame;
  for (int child : item.children) r = Union(r, DrawnBounds(layout, child));
  return r;
}

// What a subtree looks like, relative to `origin`, so that a moved but unchanged
// subtree keeps its key. Spinners count only when `with_spinners` (a shadow's
// silhouette leaves them out).
void HashSubtree(const LayoutResult& layout, int index, Point origin, KeyHasher& h,
                 bool with_spinners = false, int pressed_button = -1) {
  const LayoutItem& item = layout.items()[index];
  const Node& n = *item.node;
  if (n.kind == NodeKind::kSpinner && !with_spinners) return;
  if (index == pressed_button) h.Int(0x9e55ed);
  h.Int(static_cast<int>(n.kind));
  h.Double(item.frame.x - origin.x);
  h.Double(item.frame.y - origin.y);
  h.Double(item.frame.width);
  h.Double(item.frame.height);
  switch (n.kind) {
    case NodeKind::kShape:
      h.Int(static_cast<int>(n.shape));
      h.Double(n.corner_radius);
      if (n.fill) h.Fill(*n.fill);
      if (n.stroke) {
        h.Color(n.stroke->color);
        h.Double(n.stroke->width);
      }
      break;
    case NodeKind::kText:
    case NodeKind::kSymbol:
      h.String(n.text);
      h.Double(n.font.size);
      h.Int(static_cast<int>(n.font.weight));
      h.Int(static_cast<int>(n.font.design));
      h.Double(n.font.kerning);
      h.Color(item.foreground);
      break;
    case NodeKind::kImage:
      h.String(n.image.name);
      h.Double(n.corner_radius);
      break;
    case NodeKind::kSpinner:
      h.Color(item.foreground);
      break;
    case NodeKind::kOpacity:
      h.Double(n.opacity);
      break;
    case NodeKind::kShadow:
      h.Color(n.shadow.color);
      h.Double(n.shadow.radius);
      h.Double(n.shadow.x);
      h.Double(n.shadow.y);
      break;
    default:
      break;
  }
  h.Int(static_cast<long long>(item.children.size()));
  for (int child : item.children) {
    HashSubtree(layout, child, origin, h, with_spinners, pressed_button);
  }
}

void DrawLeaf(const Node& n, const LayoutItem& item, const Rect& frame, const Color& fg,
              Canvas& canvas, const Context& ctx) {
  switch (n.kind) {
    case NodeKind::kShape:
      if (n.fill) canvas.FillShape(Geometry(n, frame), *n.fill);
      if (n.stroke) canvas.StrokeShape(Geometry(n, frame), n.stroke->color, n.stroke->width);
      break;
    case NodeKind::kText:
      canvas.DrawText(item.text, n.font, fg, {frame.x, frame.y});
      break;
    case NodeKind::kSymbol:
      canvas.DrawSymbol(n.text, n.font, fg, frame);
      break;
    case NodeKind::kImage:
      canvas.DrawImage(n.image, frame, n.corner_radius);
      break;
    case NodeKind::kSpinner:
      if (!ctx.silhouette) canvas.DrawSpinner(frame, fg, ctx.options.spinner_step);
      break;
    default:
      break;
  }
}

// Whether the item's own drawing happens in this pass.
bool InPass(int index, const Context& ctx) {
  if (ctx.pass == Pass::kAll) return true;
  const bool overlay = (*ctx.overlay)[index] != 0;
  return ctx.pass == Pass::kOverlay ? overlay : !overlay;
}

void DrawItem(const LayoutResult& layout, int index, Canvas& canvas, const Context& ctx) {
  const LayoutItem& item = layout.items()[index];
  const Node& n = *item.node;
  if (ctx.pass == Pass::kOverlay && !(*ctx.overlay_below)[index]) return;
  auto children = [&](const Context& c) {
    for (int child : item.children) DrawItem(layout, child, canvas, c);
  };
  switch (n.kind) {
    case NodeKind::kOpacity:
      if (n.opacity <= 0) return;
      canvas.PushOpacity(n.opacity);
      children(ctx);
      canvas.PopOpacity();
      return;
    case NodeKind::kShadow: {
      if (InPass(index, ctx)) {
        Rect bounds = DrawnBounds(layout, index);
        KeyHasher h;
        HashSubtree(layout, index, {bounds.x, bounds.y}, h);
        canvas.DrawShadow(n.shadow, bounds, h.value(), [&](Canvas& target) {
          Context inner{ctx.options, true};
          for (int child : item.children) DrawItem(layout, child, target, inner);
        });
      }
      children(ctx);
      return;
    }
    case NodeKind::kButton:
      if (index == ctx.options.pressed_button && !ctx.silhouette) {
        canvas.PushOpacity(kPressedOpacity);
        children(ctx);
        canvas.PopOpacity();
        return;
      }
      children(ctx);
      return;
    default:
      if (InPass(index, ctx)) DrawLeaf(n, item, item.frame, item.foreground, canvas, ctx);
      children(ctx);
      return;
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
  if (n.kind == NodeKind::kShadow) {
    Rect r = DrawnBounds(layout, index);
    const double spread = 1.5 * n.shadow.radius + 2;  // three sigmas of radius / 2
    if (r.width > 0 || r.height > 0) {
      out.push_back({r.x - spread + n.shadow.x, r.y - spread + n.shadow.y, r.width + 2 * spread,
                     r.height + 2 * spread});
    }
    return;
  }
  if (!IsLeaf(n.kind)) return;
  if (n.kind == NodeKind::kShape && n.stroke && (!n.fill || n.fill->IsClear())) {
    const double half = n.stroke->width / 2 + 1;
    const double depth = std::min(CornerRadius(n, f), std::min(f.width, f.height) / 2) + half;
    const double x0 = f.x - half, y0 = f.y - half;
    const double w = f.width + 2 * half, h = f.height + 2 * half;
    out.push_back({x0, y0, w, depth + half});                      // top
    out.push_back({x0, f.y + f.height - depth, w, depth + half});  // bottom
    out.push_back({x0, y0, depth + half, h});                      // left
    out.push_back({f.x + f.width - depth, y0, depth + half, h});   // right
    return;
  }
  double pad = 2;
  if (n.kind == NodeKind::kShape && n.stroke) pad = std::max(pad, n.stroke->width / 2 + 1);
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
    if (item.node->kind == NodeKind::kSpinner) {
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

// ---- A transition between two layouts ----

class Transition {
 public:
  Transition(const LayoutResult& from, const LayoutResult& to, double t, const PaintOptions& o)
      : from_(from), to_(to), t_(t), options_(o) {}

  void DrawPair(int old_index, int new_index, Canvas& canvas, bool silhouette);

 private:
  void FadeOld(int old_index, Canvas& canvas, bool silhouette) {
    canvas.PushOpacity(1 - t_);
    DrawItem(from_, old_index, canvas, Context{options_, silhouette});
    canvas.PopOpacity();
  }
  void FadeNew(int new_index, Canvas& canvas, bool silhouette) {
    canvas.PushOpacity(t_);
    DrawItem(to_, new_index, canvas, Context{options_, silhouette});
    canvas.PopOpacity();
  }
  void DrawPairLeaf(const LayoutItem& a, const LayoutItem& b, const Rect& frame, Canvas& canvas,
                    bool silhouette);
  void DrawTextAt(const LayoutItem& item, const Rect& frame, const Color& fg, Canvas& canvas) {
    // Centred across and top-aligned in the moving frame.
    double x = frame.x + (frame.width - item.frame.width) / 2;
    canvas.DrawText(item.text, item.node->font, fg, {x, frame.y});
  }

  const LayoutResult& from_;
  const LayoutResult& to_;
  double t_;
  const PaintOptions& options_;
};

void Transition::DrawPairLeaf(const LayoutItem& a, const LayoutItem& b, const Rect& frame,
                              Canvas& canvas, bool silhouette) {
  const Node& na = *a.node;
  const Node& nb = *b.node;
  const Context ctx{options_, silhouette};
  const Color fg = Mix(a.foreground, b.foreground, t_);
  switch (nb.kind) {
    case NodeKind::kShape: {
      ShapeGeometry g{nb.shape, frame,
                      Lerp(CornerRadius(na, a.frame), CornerRadius(nb, b.frame), t_)};
      if (na.fill && nb.fill && CanMix(*na.fill, *nb.fill)) {
        canvas.FillShape(g, Mix(*na.fill, *nb.fill, t_));
      } else {
        if (na.fill) {
          canvas.PushOpacity(1 - t_);
          canvas.FillShape(g, *na.fill);
          canvas.PopOpacity();
        }
        if (nb.fill) {
          canvas.PushOpacity(t_);
          canvas.FillShape(g, *nb.fill);
          canvas.PopOpacity();
        }
      }
      if (na.stroke && nb.stroke) {
        canvas.StrokeShape(g, Mix(na.stroke->color, nb.stroke->color, t_),
                           Lerp(na.stroke->width, nb.stroke->width, t_));
      } else if (na.stroke || nb.stroke) {
        const view::Stroke& s = na.stroke ? *na.stroke : *nb.stroke;
        canvas.PushOpacity(na.stroke ? 1 - t_ : t_);
        canvas.StrokeShape(g, s.color, s.width);
        canvas.PopOpacity();
      }
      return;
    }
    case NodeKind::kText:
      if (na.text == nb.text && na.font == nb.font) {
        DrawTextAt(b, frame, fg, canvas);
      } else {
        canvas.PushOpacity(1 - t_);
        DrawTextAt(a, frame, a.foreground, canvas);
        canvas.PopOpacity();
        canvas.PushOpacity(t_);
        DrawTextAt(b, frame, b.foreground, canvas);
        canvas.PopOpacity();
      }
      return;
    case NodeKind::kSymbol:
      if (na.text == nb.text) {
        canvas.DrawSymbol(nb.text, nb.font, fg, frame);
      } else {
        canvas.PushOpacity(1 - t_);
        canvas.DrawSymbol(na.text, na.font, a.foreground, frame);
        canvas.PopOpacity();
        canvas.PushOpacity(t_);
        canvas.DrawSymbol(nb.text, nb.font, b.foreground, frame);
        canvas.PopOpacity();
      }
      return;
    case NodeKind::kImage:
      if (na.image == nb.image) {
        canvas.DrawImage(nb.image, frame, Lerp(na.corner_radius, nb.corner_radius, t_));
      } else {
        canvas.PushOpacity(1 - t_);
        canvas.DrawImage(na.image, frame, na.corner_radius);
        canvas.PopOpacity();
        canvas.PushOpacity(t_);
        canvas.DrawImage(nb.image, frame, nb.corner_radius);
        canvas.PopOpacity();
      }
      return;
    case NodeKind::kSpinner:
      DrawLeaf(nb, b, frame, fg, canvas, ctx);
      return;
    default:
      return;
  }
}

void Transition::DrawPair(int old_index, int new_index, Canvas& canvas, bool silhouette) {
  const LayoutItem& a = from_.items()[old_index];
  const LayoutItem& b = to_.items()[new_index];
  const Node& nb = *b.node;
  const Rect frame = Lerp(a.frame, b.frame, t_);

  auto children = [&](Canvas& target, bool sil) {
    // Pair children by identity; what only the old tree has fades out beneath,
    // what only the new one has fades in.
    std::unordered_map<std::uint64_t, int> old_by_identity;
    for (int c : a.children) old_by_identity.emplace(from_.items()[c].identity, c);
    std::vector<int> matched_old;
    for (int c : b.children) {
      auto it = old_by_identity.find(to_.items()[c].identity);
      if (it != old_by_identity.end()) matched_old.push_back(it->second);
    }
    for (int c : a.children) {
      if (std::find(matched_old.begin(), matched_old.end(), c) == matched_old.end()) {
        FadeOld(c, target, sil);
      }
    }
    for (int c : b.children) {
      auto it = old_by_identity.find(to_.items()[c].identity);
      if (it == old_by_identity.end()) {
        FadeNew(c, target, sil);
      } else {
        DrawPair(it->second, c, target, sil);
      }
    }
  };

  switch (nb.kind) {
    case NodeKind::kOpacity: {
      double o = Lerp(a.node->opacity, nb.opacity, t_);
      if (o <= 0) return;
      canvas.PushOpacity(o);
      children(canvas, silhouette);
      canvas.PopOpacity();
      return;
    }
    case NodeKind::kShadow: {
      // The two end states' shadows cross-fade: each is the kept blur of a
      // whole silhouette, so a frame of the change blurs nothing anew.
      const Rect old_bounds = DrawnBounds(from_, old_index);
      const Rect new_bounds = DrawnBounds(to_, new_index);
      KeyHasher old_key, new_key;
      HashSubtree(from_, old_index, {old_bounds.x, old_bounds.y}, old_key);
      HashSubtree(to_, new_index, {new_bounds.x, new_bounds.y}, new_key);
      const bool same = old_key.value() == new_key.value() && a.node->shadow == nb.shadow;
      if (!same) {
        canvas.PushOpacity(1 - t_);
        canvas.DrawShadow(a.node->shadow, old_bounds, old_key.value(), [&](Canvas& target) {
          Context inner{options_, true};
          for (int c : a.children) DrawItem(from_, c, target, inner);
        });
        canvas.PopOpacity();
        canvas.PushOpacity(t_);
      }
      canvas.DrawShadow(nb.shadow, new_bounds, new_key.value(), [&](Canvas& target) {
        Context inner{options_, true};
        for (int c : b.children) DrawItem(to_, c, target, inner);
      });
      if (!same) canvas.PopOpacity();
      children(canvas, silhouette);
      return;
    }
    case NodeKind::kButton:
      if (new_index == options_.pressed_button && !silhouette) {
        canvas.PushOpacity(kPressedOpacity);
        children(canvas, silhouette);
        canvas.PopOpacity();
        return;
      }
      children(canvas, silhouette);
      return;
    default:
      DrawPairLeaf(a, b, frame, canvas, silhouette);
      children(canvas, silhouette);
      return;
  }
}

}  // namespace

std::uint64_t Painter::LookKey(const LayoutResult& layout) {
  if (layout.items().empty()) return 0;
  KeyHasher h;
  HashSubtree(layout, 0, {0, 0}, h, /*with_spinners=*/true);
  return h.value();
}

void Painter::Paint(const LayoutResult& layout, Canvas& canvas, const PaintOptions& options) {
  if (layout.items().empty()) return;
  std::vector<char> overlay, overlay_below;
  const bool split = SplitPasses(layout, overlay, overlay_below);

  // The backdrop as one layer over the whole root: what a canvas keeps of it
  // serves every frame until the tree or the press changes.
  const Rect window{0, 0, layout.size().width, layout.size().height};
  KeyHasher h;
  HashSubtree(layout, 0, {0, 0}, h, /*with_spinners=*/true, options.pressed_button);
  h.Double(window.width);
  h.Double(window.height);
  canvas.DrawLayer(window, h.value(), [&](Canvas& target) {
    Context backdrop{options, false, split ? Pass::kBackdrop : Pass::kAll, &overlay,
                     &overlay_below};
    DrawItem(layout, 0, target, backdrop);
  });
  if (split) {
    DrawItem(layout, 0, canvas, Context{options, false, Pass::kOverlay, &overlay, &overlay_below});
  }
}

void Painter::PaintTransition(const LayoutResult& from, const LayoutResult& to, double t,
                              Canvas& canvas, const PaintOptions& options) {
  if (to.items().empty()) return;
  if (t >= 1 || from.items().empty()) {
    Paint(to, canvas, options);
    return;
  }
  if (from.items()[0].node->kind != to.items()[0].node->kind) {
    // Different roots: nothing to pair, the whole picture cross-fades.
    canvas.PushOpacity(1 - t);
    DrawItem(from, 0, canvas, Context{options});
    canvas.PopOpacity();
    canvas.PushOpacity(t);
    DrawItem(to, 0, canvas, Context{options});
    canvas.PopOpacity();
    return;
  }
  Transition(from, to, t, options).DrawPair(0, 0, canvas, false);
}

}  // namespace zelvo::view
