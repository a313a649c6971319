#ifndef ZELVO_VIEW_GEOMETRY_H_
#define ZELVO_VIEW_GEOMETRY_H_

#include <limits>

namespace zelvo::view {

// Every measure of the kit is in points; one point is one device-independent
// pixel. y grows downwards; frames are measured from the root's top-left corner.
struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};

// "Take everything offered": `.Frame(FlexibleFrame{.max_width = kInfinity})`.
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

// A position as a fraction of a box: x of its width from the left edge, y of its
// height from the top edge. May lie outside 0...1 (a glow centred below a box).
struct UnitPoint {
  double x = 0;
  double y = 0;
  bool operator==(const UnitPoint&) const = default;

  static constexpr UnitPoint TopLeading() { return {0, 0}; }
  static constexpr UnitPoint Top() { return {0.5, 0}; }
  static constexpr UnitPoint TopTrailing() { return {1, 0}; }
  static constexpr UnitPoint Leading() { return {0, 0.5}; }
  static constexpr UnitPoint Center() { return {0.5, 0.5}; }
  static constexpr UnitPoint Trailing() { return {1, 0.5}; }
  static constexpr UnitPoint BottomLeading() { return {0, 1}; }
  static constexpr UnitPoint Bottom() { return {0.5, 1}; }
  static constexpr UnitPoint BottomTrailing() { return {1, 1}; }
};

// Leading is left and trailing is right: the kit lays out left to right only.
enum class HAlign { kLeading, kCenter, kTrailing };
enum class VAlign { kTop, kCenter, kBottom };

struct Alignment {
  HAlign horizontal = HAlign::kCenter;
  VAlign vertical = VAlign::kCenter;
  bool operator==(const Alignment&) const = default;

  static constexpr Alignment TopLeading() { return {HAlign::kLeading, VAlign::kTop}; }
  static constexpr Alignment Top() { return {HAlign::kCenter, VAlign::kTop}; }
  static constexpr Alignment TopTrailing() { return {HAlign::kTrailing, VAlign::kTop}; }
  static constexpr Alignment Leading() { return {HAlign::kLeading, VAlign::kCenter}; }
  static constexpr Alignment Center() { return {HAlign::kCenter, VAlign::kCenter}; }
  static constexpr Alignment Trailing() { return {HAlign::kTrailing, VAlign::kCenter}; }
  static constexpr Alignment BottomLeading() { return {HAlign::kLeading, VAlign::kBottom}; }
  static constexpr Alignment Bottom() { return {HAlign::kCenter, VAlign::kBottom}; }
  static constexpr Alignment BottomTrailing() { return {HAlign::kTrailing, VAlign::kBottom}; }
};

// A set of edges, combined with |: `Edges::kTop | Edges::kLeading`.
enum class Edges : unsigned {
  kNone = 0,
  kTop = 1,
  kLeading = 2,
  kBottom = 4,
  kTrailing = 8,
  kHorizontal = 2 | 8,
  kVertical = 1 | 4,
  kAll = 15,
};
constexpr Edges operator|(Edges a, Edges b) {
  return static_cast<Edges>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Contains(Edges set, Edges edge) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(edge)) != 0;
}

struct EdgeInsets {
  double top = 0;
  double leading = 0;
  double bottom = 0;
  double trailing = 0;
  bool operator==(const EdgeInsets&) const = default;

  // `amount` on each edge of `edges`, zero elsewhere.
  static constexpr EdgeInsets On(Edges edges, double amount) {
    return {Contains(edges, Edges::kTop) ? amount : 0,
            Contains(edges, Edges::kLeading) ? amount : 0,
            Contains(edges, Edges::kBottom) ? amount : 0,
            Contains(edges, Edges::kTrailing) ? amount : 0};
  }
};

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_GEOMETRY_H_
