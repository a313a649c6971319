#include "platform/qt/symbol_library.h"

#include <QPainterPathStroker>
#include <QPolygonF>
#include <array>
#include <iterator>

namespace zelvo::view {
namespace {

// Line width as a fraction of the point size, by weight.
double LineWidth(double size, Weight weight) {
  switch (weight) {
    case Weight::kRegular:
      return size * 0.080;
    case Weight::kMedium:
      return size * 0.090;
    case Weight::kSemibold:
      return size * 0.100;
    case Weight::kBold:
      return size * 0.115;
  }
  return size * 0.08;
}

QPainterPath Outline(const QPainterPath& line, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(cap);
  stroker.setJoinStyle(Qt::RoundJoin);
  return stroker.createStroke(line).simplified();
}

QPainterPath Circle(QPointF centre, double radius) {
  QPainterPath p;
  p.addEllipse(centre, radius, radius);
  return p;
}

QPainterPath Polyline(std::initializer_list<QPointF> points) {
  QPainterPath p;
  bool first = true;
  for (const QPointF& pt : points) {
    if (first) {
      p.moveTo(pt);
      first = false;
    } else {
      p.lineTo(pt);
    }
  }
  return p;
}

// A check mark inside a circle of `radius` around `c`.
QPainterPath Check(QPointF c, double radius) {
  const double u = radius;
  return Polyline({c + QPointF(-0.42 * u, 0.02 * u), c + QPointF(-0.12 * u, 0.32 * u),
                   c + QPointF(0.42 * u, -0.34 * u)});
}

// A filled disc with `mark` (a centre line) cut out as a line of `width`.
QPainterPath DiscWithCutout(QPointF c, double radius, const QPainterPath& mark, double width) {
  return Circle(c, radius).subtracted(Outline(mark, width));
}

// What every symbol is drawn from: the frame it fills, its point size, its
// line width and the art's circle (one em across, centred in the 1.2-em frame).
struct Metrics {
  QRectF frame;
  double size;
  double lw;
  QPointF c;
  double r;
};

QPainterPath ArrowDownCircleFill(const Metrics& m) {
  const QPointF c = m.c;
  const double u = m.r;
  QPainterPath arrow = Polyline({c + QPointF(0, -0.5 * u), c + QPointF(0, 0.44 * u)});
  arrow.addPath(Polyline({c + QPointF(-0.36 * u, 0.08 * u), c + QPointF(0, 0.44 * u),
                          c + QPointF(0.36 * u, 0.08 * u)}));
  return DiscWithCutout(c, m.r, arrow, m.lw * 1.15);
}

QPainterPath CheckmarkCircleFill(const Metrics& m) {
  return DiscWithCutout(m.c, m.r, Check(m.c, m.r), m.lw * 1.2);
}

// An open circle running clockwise from the gap at half past one round to
// twelve o'clock, where the head points on, clockwise (to the right).
QPainterPath ArrowClockwise(const Metrics& m) {
  const double ring = m.r * 0.84;
  const QPointF centre = m.c + QPointF(0, m.r * 0.06);
  QPainterPath arc;
  arc.arcMoveTo(QRectF(centre.x() - ring, centre.y() - ring, 2 * ring, 2 * ring), 45);
  arc.arcTo(QRectF(centre.x() - ring, centre.y() - ring, 2 * ring, 2 * ring), 45, 45 - 360);
  QPainterPath shape = Outline(arc, m.lw, Qt::RoundCap);
  const QPointF top = centre + QPointF(0, -ring);
  const double head = m.r * 0.42;
  QPainterPath tip;
  tip.addPolygon(
      QPolygonF({top + QPointF(head * 0.95, 0), top + QPointF(-head * 0.15, -head * 0.62),
                 top + QPointF(-head * 0.15, head * 0.62)}));
  tip.closeSubpath();
  return shape.united(tip);
}

// An app tile (outlined rounded square) with a check badge on its top-right
// corner; the tile's outline stops short of the badge.
QPainterPath AppBadgeCheckmark(const Metrics& m) {
  const double e = m.size;
  const QRectF tile(m.frame.left() + 0.06 * e, m.frame.top() + 0.22 * e, 0.86 * e, 0.86 * e);
  QPainterPath square;
  square.addRoundedRect(tile, 0.22 * e, 0.22 * e);
  const QPointF badge_c(tile.right() + 0.02 * e, tile.top() + 0.06 * e);
  const double badge_r = 0.28 * e;
  QPainterPath outline = Outline(square, m.lw).subtracted(Circle(badge_c, badge_r + 0.09 * e));
  QPainterPath badge = DiscWithCutout(badge_c, badge_r, Check(badge_c, badge_r), m.lw * 0.95);
  return outline.united(badge);
}

// Three level lines of equal length, a menu's sign.
QPainterPath Line3Horizontal(const Metrics& m) {
  const double half = m.r * 0.8;
  const double gap = m.r * 0.62;
  QPainterPath lines;
  for (int i = -1; i <= 1; ++i) {
    lines.addPath(Polyline({m.c + QPointF(-half, i * gap), m.c + QPointF(half, i * gap)}));
  }
  return Outline(lines, m.lw * 1.2);
}

struct Symbol {
  std::string_view name;
  QPainterPath (*draw)(const Metrics&);
};

constexpr Symbol kSymbols[] = {
    {"app.badge.checkmark", AppBadgeCheckmark},     {"arrow.down.circle.fill", ArrowDownCircleFill},
    {"checkmark.circle.fill", CheckmarkCircleFill}, {"arrow.clockwise", ArrowClockwise},
    {"line.3.horizontal", Line3Horizontal},
};

constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kSymbols)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kSymbols[i].name;
  return names;
}();

}  // namespace

std::span<const std::string_view> SymbolLibrary::Names() { return kNames; }

std::optional<QPainterPath> SymbolLibrary::Path(std::string_view name, const QRectF& frame,
                                                double point_size, Weight weight) {
  for (const Symbol& symbol : kSymbols) {
    if (symbol.name != name) continue;
    const Metrics metrics{frame, point_size, LineWidth(point_size, weight), frame.center(),
                          point_size * 0.5};
    return symbol.draw(metrics);
  }
  return std::nullopt;
}

}  // namespace zelvo::view
