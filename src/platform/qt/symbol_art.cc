#include "platform/qt/symbol_art.h"

#include <QPainterPathStroker>
#include <QPolygonF>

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

}  // namespace

QPainterPath SymbolPath(const std::string& name, const QRectF& frame, double size, Weight weight) {
  const double lw = LineWidth(size, weight);
  const QPointF c = frame.center();
  // The art's circle: one em across, centred in the 1.2-em frame.
  const double r = size * 0.5;

  if (name == "arrow.down.circle.fill") {
    const double u = r;
    QPainterPath arrow = Polyline({c + QPointF(0, -0.5 * u), c + QPointF(0, 0.44 * u)});
    arrow.addPath(Polyline({c + QPointF(-0.36 * u, 0.08 * u), c + QPointF(0, 0.44 * u),
                            c + QPointF(0.36 * u, 0.08 * u)}));
    return DiscWithCutout(c, r, arrow, lw * 1.15);
  }
  if (name == "checkmark.circle.fill") {
    return DiscWithCutout(c, r, Check(c, r), lw * 1.2);
  }
  if (name == "arrow.clockwise") {
    // An open circle running clockwise from the gap at half past one round to
    // twelve o'clock, where the head points on, clockwise (to the right).
    const double ring = r * 0.84;
    const QPointF centre = c + QPointF(0, r * 0.06);
    QPainterPath arc;
    arc.arcMoveTo(QRectF(centre.x() - ring, centre.y() - ring, 2 * ring, 2 * ring), 45);
    arc.arcTo(QRectF(centre.x() - ring, centre.y() - ring, 2 * ring, 2 * ring), 45, 45 - 360);
    QPainterPath shape = Outline(arc, lw, Qt::RoundCap);
    const QPointF top = centre + QPointF(0, -ring);
    const double head = r * 0.42;
    QPainterPath tip;
    tip.addPolygon(
        QPolygonF({top + QPointF(head * 0.95, 0), top + QPointF(-head * 0.15, -head * 0.62),
                   top + QPointF(-head * 0.15, head * 0.62)}));
    tip.closeSubpath();
    return shape.united(tip);
  }
  if (name == "app.badge.checkmark") {
    // An app tile (outlined rounded square) with a check badge on its top-right
    // corner; the tile's outline stops short of the badge.
    const double e = size;
    const QRectF tile(frame.left() + 0.06 * e, frame.top() + 0.22 * e, 0.86 * e, 0.86 * e);
    QPainterPath square;
    square.addRoundedRect(tile, 0.22 * e, 0.22 * e);
    const QPointF badge_c(tile.right() + 0.02 * e, tile.top() + 0.06 * e);
    const double badge_r = 0.28 * e;
    QPainterPath outline = Outline(square, lw).subtracted(Circle(badge_c, badge_r + 0.09 * e));
    QPainterPath badge = DiscWithCutout(badge_c, badge_r, Check(badge_c, badge_r), lw * 0.95);
    return outline.united(badge);
  }
  if (name == "line.3.horizontal") {
    // Three level lines of equal length, a menu's sign.
    const double half = r * 0.8;
    const double gap = r * 0.62;
    QPainterPath lines;
    for (int i = -1; i <= 1; ++i) {
      lines.addPath(Polyline({c + QPointF(-half, i * gap), c + QPointF(half, i * gap)}));
    }
    return Outline(lines, lw * 1.2);
  }
  return Outline(Circle(c, r * 0.8), lw);
}

}  // namespace zelvo::view
