#include "platform/qt/title_bar_controls.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include "platform/window.h"

namespace zelvo {
namespace {

constexpr double kControlDiameter = 12;
constexpr double kFirstControlCenterX = 14;
constexpr double kControlSpacing = 20;

constexpr TitleBarControls::Control kControls[] = {TitleBarControls::Control::kClose,
                                                   TitleBarControls::Control::kMinimize,
                                                   TitleBarControls::Control::kZoom};

int IndexOf(TitleBarControls::Control control) { return static_cast<int>(control); }

}  // namespace

QRectF TitleBarControls::RectOf(Control control) {
  const double cx = kFirstControlCenterX + kControlSpacing * IndexOf(control);
  const double cy = kTitleBarHeight / 2;
  // The hit area is a little larger than the drawn circle.
  return QRectF(cx - 8, cy - 8, 16, 16);
}

QRectF TitleBarControls::Area() { return RectOf(Control::kClose).united(RectOf(Control::kZoom)); }

bool TitleBarControls::Works(Control control) const {
  if (control == Control::kClose) return closable_;
  if (control == Control::kMinimize) return miniaturizable_;
  return false;  // zoom: the window is never resized
}

std::optional<TitleBarControls::Control> TitleBarControls::WorkingControlAt(QPointF p) const {
  for (Control control : kControls) {
    if (Works(control) && RectOf(control).contains(p)) return control;
  }
  return std::nullopt;
}

void TitleBarControls::Paint(QPainter& painter, bool window_active, bool hovering) const {
  static const QColor kColors[3] = {QColor(0xff, 0x5f, 0x57), QColor(0xfe, 0xbc, 0x2e),
                                    QColor(0x28, 0xc8, 0x40)};
  for (Control control : kControls) {
    const QRectF hit = RectOf(control);
    const QRectF circle(hit.center().x() - kControlDiameter / 2,
                        hit.center().y() - kControlDiameter / 2, kControlDiameter,
                        kControlDiameter);
    QColor fill = kColors[IndexOf(control)];
    if (!Works(control) || !window_active) fill = QColor(0x5c, 0x5c, 0x60);
    painter.setPen(QPen(fill.darker(125), 0.5));
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    if (!hovering || !Works(control)) continue;
    painter.setPen(QPen(QColor(0, 0, 0, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = circle.center();
    switch (control) {
      case Control::kClose:
        painter.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
        painter.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
        break;
      case Control::kMinimize:
        painter.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
        break;
      case Control::kZoom:
        painter.drawLine(c + QPointF(0, -3.5), c + QPointF(0, 3.5));
        painter.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
        break;
    }
  }
}

}  // namespace zelvo
