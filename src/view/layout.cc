#include "view/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "view/hasher.h"

namespace zelvo::view {
namespace {

// A proposed size: an unset axis asks for the node's ideal length.
struct Proposal {
  std::optional<double> width;
  std::optional<double> height;
};

// Frames touching the safe area's edge within this distance count as touching.
constexpr double kEdgeSlack = 0.001;

// Identities only need to differ between places of one tree.
std::uint64_t RootIdentity() { return Hasher().Int(0).value(); }

std::uint64_t ChildIdentity(std::uint64_t parent, size_t index, const Node& child) {
  return Hasher::From(parent).Int(index).Int(child.data.index()).value();
}

double AlignOffset(double free_space, HAlign a) {
  switch (a) {
    case HAlign::kLeading:
      return 0;
    case HAlign::kCenter:
      return free_space / 2;
    case HAlign::kTrailing:
      return free_space;
  }
  return 0;
}

double AlignOffset(double free_space, VAlign a) {
  switch (a) {
    case VAlign::kTop:
      return 0;
    case VAlign::kCenter:
      return free_space / 2;
    case VAlign::kBottom:
      return free_space;
  }
  return 0;
}

Rect Aligned(Size child, const Rect& frame, Alignment a) {
  return {frame.x + AlignOffset(frame.width - child.width, a.horizontal),
          frame.y + AlignOffset(frame.height - child.height, a.vertical), child.width,
          child.height};
}

std::optional<double> Shrunk(std::optional<double> length, double by) {
  if (!length) return std::nullopt;
  return std::max(0.0, *length - by);
}

double Main(Size s, bool vertical) { return vertical ? s.height : s.width; }
double Cross(Size s, bool vertical) { return vertical ? s.width : s.height; }
Size FromAxes(double main, double cross, bool vertical) {
  return vertical ? Size{cross, main} : Size{main, cross};
}
Proposal ProposalFromAxes(std::optional<double> main, std::optional<double> cross, bool vertical) {
  return vertical ? Proposal{cross, main} : Proposal{main, cross};
}

// The sizes a stack gives its children for one proposal, and its own size.
struct StackPlan {
  std::vector<Size> sizes;  // per child; EmptyView children get {0, 0} and no spacing
  Size size;
};

class Engine {
 public:
  Engine(const TextMeasurer& measurer, Rect full, Rect safe)
      : measurer_(measurer), full_(full), safe_(safe) {}

  Size SizeOf(const Node& n, const Proposal& p);
  void Place(const Node& n, Rect frame, int parent, std::uint64_t identity, const Color& fg);

  std::vector<LayoutItem> TakeItems() { return std::move(items_); }

 private:
  struct Key {
    const Node* node;
    double width;  // NaN: unset
    double height;
    bool operator==(const Key& o) const {
      auto same = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
      };
      return node == o.node && same(width, o.width) && same(height, o.height);
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return static_cast<size_t>(Hasher()
                                     .Int(reinterpret_cast<std::uintptr_t>(k.node))
                                     .Double(k.width)
                                     .Double(k.height)
                                     .value());
    }
  };

  Size Compute(const Node& n, const Proposal& p);
  // A VStack (`vertical`) or HStack `n` with `spacing` between its children.
  StackPlan PlanStack(const Node& n, bool vertical, double spacing, const Proposal& p);
  // Places the children of the stack `n` in `frame`; `cross_offset` gives a
  // child's offset across the stack from the free space beside it.
  template <typename CrossOffset, typename PlaceChild>
  void PlaceStack(const Node& n, const Rect& frame, bool vertical, double spacing,
                  CrossOffset cross_offset, PlaceChild place_child);
  Size ZStackSize(const Node& n, const Proposal& p);
  Size FlexibleFrameSize(const Node& n, const FlexibleFrame& bounds, const Proposal& p);
  const TextMetrics& Measure(const Node& n, const kind::Text& text, double max_width);

  const TextMeasurer& measurer_;
  Rect full_;
  Rect safe_;
  std::unordered_map<Key, Size, KeyHash> sizes_;
  std::unordered_map<Key, TextMetrics, KeyHash> texts_;
  std::vector<LayoutItem> items_;
};

const TextMetrics& Engine::Measure(const Node& n, const kind::Text& text, double max_width) {
  Key key{&n, max_width, 0};
  auto it = texts_.find(key);
  if (it != texts_.end()) return it->second;
  return texts_.emplace(key, measurer_.Measure(text.text, text.font, max_width)).first->second;
}

double MinLength(const Node& spacer) { return spacer.As<kind::Spacer>()->min_length; }

Size Engine::SizeOf(const Node& n, const Proposal& p) {
  Key key{&n, p.width.value_or(std::nan("")), p.height.value_or(std::nan(""))};
  auto it = sizes_.find(key);
  if (it != sizes_.end()) return it->second;
  Size s = Compute(n, p);
  sizes_.emplace(key, s);
  return s;
}

StackPlan Engine::PlanStack(const Node& n, bool vertical, double spacing_between,
                            const Proposal& p) {
  const std::optional<double> main = vertical ? p.height : p.width;
  const std::optional<double> cross = vertical ? p.width : p.height;
  const size_t count = n.children.size();

  StackPlan plan;
  plan.sizes.assign(count, Size{});
  std::vector<size_t> spacers, others;
  for (size_t i = 0; i < count; ++i) {
    const Node& c = *n.children[i];
    if (c.Is<kind::Empty>()) continue;
    (c.Is<kind::Spacer>() ? spacers : others).push_back(i);
  }
  const size_t shown = spacers.size() + others.size();
  const double spacing = shown > 1 ? spacing_between * static_cast<double>(shown - 1) : 0;

  double spacer_floor = 0;
  for (size_t i : spacers) spacer_floor += MinLength(*n.children[i]);

  double leftover = 0;
  if (!main) {
    // Ideal: every child at its ideal length, spacers at their minimum.
    for (size_t i : others) {
      plan.sizes[i] = SizeOf(*n.children[i], ProposalFromAxes(std::nullopt, cross, vertical));
    }
    leftover = spacer_floor;
  } else {
    // Least flexible first, each offered an even share of what is left; spacers
    // have their minimum set aside and share the rest at the end.
    std::vector<double> flexibility(count, 0);
    for (size_t i : others) {
      const Node& c = *n.children[i];
      double most = Main(SizeOf(c, ProposalFromAxes(kInfinity, cross, vertical)), vertical);
      double least = Main(SizeOf(c, ProposalFromAxes(0.0, cross, vertical)), vertical);
      flexibility[i] = most - least;
    }
    std::stable_sort(others.begin(), others.end(),
                     [&](size_t a, size_t b) { return flexibility[a] < flexibility[b]; });
    double remaining = *main - spacing - spacer_floor;
    size_t left = others.size();
    for (size_t i : others) {
      double offer = std::max(0.0, remaining / static_cast<double>(left));
      plan.sizes[i] = SizeOf(*n.children[i], ProposalFromAxes(offer, cross, vertical));
      remaining -= Main(plan.sizes[i], vertical);
      --left;
    }
    leftover = remaining + spacer_floor;
  }

  // Spacers: the largest minimum first, so an even share never drops a spacer
  // below its floor.
  std::stable_sort(spacers.begin(), spacers.end(), [&](size_t a, size_t b) {
    return MinLength(*n.children[a]) > MinLength(*n.children[b]);
  });
  size_t left = spacers.size();
  for (size_t i : spacers) {
    double share = main ? leftover / static_cast<double>(left) : 0;
    double length = std::max(MinLength(*n.children[i]), share);
    plan.sizes[i] = FromAxes(length, 0, vertical);
    leftover -= length;
    --left;
  }

  double total = spacing;
  double widest = 0;
  for (const Size& s : plan.sizes) {
    total += Main(s, vertical);
    widest = std::max(widest, Cross(s, vertical));
  }
  plan.size = FromAxes(total, widest, vertical);
  return plan;
}

Size Engine::ZStackSize(const Node& n, const Proposal& p) {
  Size out;
  for (const auto& child : n.children) {
    if (child->Is<kind::Empty>()) continue;
    Size s = SizeOf(*child, p);
    out.width = std::max(out.width, s.width);
    out.height = std::max(out.height, s.height);
  }
  return out;
}

Proposal FlexibleFrameChildProposal(const FlexibleFrame& b, const Proposal& p) {
  Proposal q = p;
  if (q.width) {
    if (b.min_width) q.width = std::max(*b.min_width, *q.width);
    if (b.max_width) q.width = std::min(*b.max_width, *q.width);
  }
  if (q.height) {
    if (b.min_height) q.height = std::max(*b.min_height, *q.height);
    if (b.max_height) q.height = std::min(*b.max_height, *q.height);
  }
  return q;
}

Size Engine::FlexibleFrameSize(const Node& n, const FlexibleFrame& b, const Proposal& p) {
  Size child = SizeOf(*n.children[0], FlexibleFrameChildProposal(b, p));
  // With a bound set, the frame follows the proposal within its bounds; a
  // missing proposal keeps the content's length (then clamped).
  auto resolve = [](double content, std::optional<double> proposed, std::optional<double> lo,
                    std::optional<double> hi) {
    double out = content;
    double offered = proposed.value_or(content);
    if (lo) out = std::max(*lo, std::min(out, offered));
    if (hi) out = std::min(*hi, std::max(out, offered));
    return out;
  };
  return {resolve(child.width, p.width, b.min_width, b.max_width),
          resolve(child.height, p.height, b.min_height, b.max_height)};
}

Size Engine::Compute(const Node& n, const Proposal& p) {
  // What wraps one child takes its size.
  auto wrapped = [&] { return SizeOf(*n.children[0], p); };
  return VisitKind(
      Overloaded{
          [](const kind::Empty&) { return Size{}; },
          [&](const kind::VStack& k) { return PlanStack(n, true, k.spacing, p).size; },
          [&](const kind::HStack& k) { return PlanStack(n, false, k.spacing, p).size; },
          [&](const kind::ZStack&) { return ZStackSize(n, p); },
          [&](const kind::Spacer& k) {
            return Size{std::max(k.min_length, p.width.value_or(k.min_length)),
                        std::max(k.min_length, p.height.value_or(k.min_length))};
          },
          [&](const kind::Text& k) {
            const TextMetrics& m = Measure(n, k, p.width.value_or(kInfinity));
            return Size{m.width, m.height};
          },
          [](const kind::Symbol& k) {
            return Size{k.box.width * k.font.size, k.box.height * k.font.size};
          },
          [](const kind::Spinner&) {
            return Size{kSpinnerSize, kSpinnerSize};
          },
          [&](const kind::Image& k) {
            double w = k.image.width, h = k.image.height;
            if (w <= 0 || h <= 0) return Size{};
            if (!p.width && !p.height) return Size{w, h};
            double scale =
                std::min(p.width ? *p.width / w : kInfinity, p.height ? *p.height / h : kInfinity);
            return Size{w * scale, h * scale};
          },
          // Shapes take what they are offered; asked for their ideal, a token 10 pt.
          [&](const kind::Shape&) {
            return Size{p.width.value_or(10), p.height.value_or(10)};
          },
          [&](const kind::Button&) { return wrapped(); },
          [&](const kind::Padding& k) {
            const EdgeInsets& e = k.insets;
            Size c = SizeOf(*n.children[0], {Shrunk(p.width, e.leading + e.trailing),
                                             Shrunk(p.height, e.top + e.bottom)});
            // Negative padding may pull neighbours closer, never below an empty size.
            return Size{std::max(0.0, c.width + e.leading + e.trailing),
                        std::max(0.0, c.height + e.top + e.bottom)};
          },
          [&](const kind::Frame& k) {
            Size c = SizeOf(*n.children[0],
                            {k.width ? k.width : p.width, k.height ? k.height : p.height});
            return Size{k.width.value_or(c.width), k.height.value_or(c.height)};
          },
          [&](const kind::FlexibleFrame& k) { return FlexibleFrameSize(n, k.bounds, p); },
          [&](const kind::Background&) { return wrapped(); },
          [&](const kind::Overlay&) { return wrapped(); },
          [&](const kind::Shadow&) { return wrapped(); },
          [&](const kind::Opacity&) { return wrapped(); },
      },
      n.data);
}

template <typename CrossOffset, typename PlaceChild>
void Engine::PlaceStack(const Node& n, const Rect& frame, bool vertical, double spacing,
                        CrossOffset cross_offset, PlaceChild place_child) {
  StackPlan plan = PlanStack(n, vertical, spacing, {frame.width, frame.height});
  double cursor = vertical ? frame.y : frame.x;
  bool first = true;
  std::vector<std::pair<size_t, Rect>> rects;
  for (size_t i = 0; i < n.children.size(); ++i) {
    if (n.children[i]->Is<kind::Empty>()) continue;
    if (!first) cursor += spacing;
    first = false;
    const Size s = plan.sizes[i];
    Rect r;
    if (vertical) {
      r = {frame.x + cross_offset(frame.width - s.width), cursor, s.width, s.height};
    } else {
      r = {cursor, frame.y + cross_offset(frame.height - s.height), s.width, s.height};
    }
    cursor += Main(s, vertical);
    rects.emplace_back(i, r);
  }
  // Drawing order: by z-index, ties in the order written.
  std::stable_sort(rects.begin(), rects.end(), [&](const auto& a, const auto& b) {
    return n.children[a.first]->z_index < n.children[b.first]->z_index;
  });
  for (const auto& [i, r] : rects) place_child(i, r);
}

void Engine::Place(const Node& n, Rect frame, int parent, std::uint64_t identity,
                   const Color& inherited) {
  if (n.ignores_safe_area) {
    // Reach out to the root's edges wherever the frame touches the safe area.
    if (frame.y <= safe_.y + kEdgeSlack) {
      frame.height += frame.y - full_.y;
      frame.y = full_.y;
    }
    if (frame.x <= safe_.x + kEdgeSlack) {
      frame.width += frame.x - full_.x;
      frame.x = full_.x;
    }
    if (frame.y + frame.height >= safe_.y + safe_.height - kEdgeSlack) {
      frame.height = full_.y + full_.height - frame.y;
    }
    if (frame.x + frame.width >= safe_.x + safe_.width - kEdgeSlack) {
      frame.width = full_.x + full_.width - frame.x;
    }
  }

  const int index = static_cast<int>(items_.size());
  {
    LayoutItem item;
    item.node = &n;
    item.frame = frame;
    item.parent = parent;
    item.identity = identity;
    item.foreground = n.foreground.value_or(inherited);
    if (const auto* text = n.As<kind::Text>()) {
      // The frame's width came from measuring at some offer; measuring at the
      // frame's own width gives the same breaks (a hair of slack for rounding).
      item.text = Measure(n, *text, frame.width + 1e-6);
    }
    items_.push_back(std::move(item));
  }
  if (parent >= 0) items_[parent].children.push_back(index);
  const Color fg = items_[index].foreground;
  const Proposal here{frame.width, frame.height};

  auto place_child = [&](size_t i, const Rect& r) {
    const Node& c = *n.children[i];
    Place(c, r, index, ChildIdentity(identity, i, c), fg);
  };
  // The decoration of a background or overlay, placed in this frame.
  auto decoration = [&](Alignment alignment) {
    return Aligned(SizeOf(*n.children[1], here), frame, alignment);
  };

  VisitKind(Overloaded{
                [&](const kind::VStack& k) {
                  PlaceStack(
                      n, frame, true, k.spacing,
                      [&](double free) { return AlignOffset(free, k.alignment); }, place_child);
                },
                [&](const kind::HStack& k) {
                  PlaceStack(
                      n, frame, false, k.spacing,
                      [&](double free) { return AlignOffset(free, k.alignment); }, place_child);
                },
                [&](const kind::ZStack& k) {
                  std::vector<size_t> order;
                  for (size_t i = 0; i < n.children.size(); ++i) {
                    if (!n.children[i]->Is<kind::Empty>()) order.push_back(i);
                  }
                  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                    return n.children[a]->z_index < n.children[b]->z_index;
                  });
                  for (size_t i : order) {
                    place_child(i, Aligned(SizeOf(*n.children[i], here), frame, k.alignment));
                  }
                },
                [&](const kind::Button&) { place_child(0, frame); },
                [&](const kind::Shadow&) { place_child(0, frame); },
                [&](const kind::Opacity&) { place_child(0, frame); },
                [&](const kind::Background& k) {
                  place_child(1, decoration(k.alignment));
                  place_child(0, frame);
                },
                [&](const kind::Overlay& k) {
                  place_child(0, frame);
                  place_child(1, decoration(k.alignment));
                },
                [&](const kind::Padding& k) {
                  const EdgeInsets& e = k.insets;
                  place_child(0, {frame.x + e.leading, frame.y + e.top,
                                  std::max(0.0, frame.width - e.leading - e.trailing),
                                  std::max(0.0, frame.height - e.top - e.bottom)});
                },
                [&](const kind::Frame& k) {
                  // A fixed axis is the frame's own length, an open one what the frame got.
                  place_child(0, Aligned(SizeOf(*n.children[0], here), frame, k.alignment));
                },
                [&](const kind::FlexibleFrame& k) {
                  Size c = SizeOf(*n.children[0], FlexibleFrameChildProposal(k.bounds, here));
                  place_child(0, Aligned(c, frame, k.bounds.alignment));
                },
                // Nothing inside to place.
                [](const kind::Empty&) {},
                [](const kind::Spacer&) {},
                [](const auto& k) {
                  static_assert(DrawsItself<std::decay_t<decltype(k)>>,
                                "a kind that holds children places them here");
                },
            },
            n.data);
}

}  // namespace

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
                    const TextMeasurer& measurer) {
  const Rect full{0, 0, proposed.width, proposed.height};
  const Rect safe{safe_area.leading, safe_area.top,
                  std::max(0.0, proposed.width - safe_area.leading - safe_area.trailing),
                  std::max(0.0, proposed.height - safe_area.top - safe_area.bottom)};
  Engine engine(measurer, full, safe);
  // The root is offered the safe area and centred in it.
  Size s = engine.SizeOf(root, {safe.width, safe.height});
  engine.Place(root, Aligned(s, safe, Alignment::Center()), -1, RootIdentity(), Color::Black());
  return LayoutResult(engine.TakeItems(), proposed, safe_area);
}

}  // namespace zelvo::view
