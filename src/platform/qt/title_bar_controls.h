#ifndef ZELVO_PLATFORM_QT_TITLE_BAR_CONTROLS_H_
#define ZELVO_PLATFORM_QT_TITLE_BAR_CONTROLS_H_

#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;

namespace zelvo {

// The window's title-bar controls: a stand-in for the close, minimise and zoom
// controls that the window system draws itself at the left of a window's title
// bar on the desktop the installer was made for. QtWindow is frameless (the
// content runs under the title-bar strip), so it draws these over its content
// and acts on them itself. They are the window's, not the installer's: no
// view of the installer draws or knows them, and only the WindowSpec says
// which of them work (zoom never does: the window is never resized).
//
// Three circles, left to right, centred in the strip (kTitleBarHeight); each
// answers to a square a little larger than its circle. Coloured while the
// window is active and the control works, grey otherwise; under the pointer
// the working ones show their sign. Main thread only (it paints).
class TitleBarControls {
 public:
  enum class Control { kClose, kMinimize, kZoom };

  TitleBarControls(bool closable, bool miniaturizable)
      : closable_(closable), miniaturizable_(miniaturizable) {}

  // Where `control` answers, in window points.
  static QRectF RectOf(Control control);
  // The part of the strip the three take: a press there is theirs, whether the
  // control under it works or not.
  static QRectF Area();

  bool Works(Control control) const;
  // The working control at `p`, if any.
  std::optional<Control> WorkingControlAt(QPointF p) const;

  // Draws the three; `hovering`: the pointer is over Area().
  void Paint(QPainter& painter, bool window_active, bool hovering) const;

 private:
  bool closable_;
  bool miniaturizable_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_TITLE_BAR_CONTROLS_H_
