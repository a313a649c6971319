#ifndef ZELVO_PLATFORM_QT_QT_WINDOW_H_
#define ZELVO_PLATFORM_QT_QT_WINDOW_H_

#include <QRectF>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/window.h"

class QObject;
class QPainter;
class QWidget;

namespace zelvo {

class QtApplication;

// A window on Qt: a frameless top-level widget whose own code draws the title-bar
// strip (kTitleBarHeight points) with the close, minimise and zoom controls at
// its left. Close and minimise work when the style has them; zoom is drawn
// disabled unless the style is resizable. The title goes to the window system
// (WM_NAME and _NET_WM_NAME on X11) even where the strip does not draw it.
//
// With the full-size content flag the content view runs under the strip and
// learns the strip's height as its unsafe top; without it the content starts
// below the strip. The content is painted through the ContentPainter hook (the
// application wires the view kit's canvas in), then the strip's controls on top.
//
// Input: a left press goes to the content first; one it does not take moves the
// window (by the window manager, or by hand where there is none) if the window
// is movable by its background, or if the press is in the strip. Return/Enter
// and Escape go to the content's KeyDown (their auto-repeats do not). A
// right-click anywhere on the window and F10 open the application's menu. A close by the close
// control or by the window manager hides the window and tells the application.
//
// Made by QtApplication::CreateWindow. Main thread only. Do not destroy it from
// inside its own event handling (a content view's callbacks).
class QtWindow final : public Window {
 public:
  using ContentPainter = std::function<void(QPainter&, ContentView&)>;

  QtWindow(QtApplication* application, Rect content_rect, std::uint64_t style_mask);
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

  // Window.
  void SetTitle(const std::string& title) override;
  std::string Title() const override;
  void SetTitlebarAppearsTransparent(bool transparent) override;
  void SetTitleVisibility(TitleVisibility visibility) override;
  void SetMovableByWindowBackground(bool movable) override;
  void SetContentView(std::shared_ptr<ContentView> view) override;
  void SetContentSize(Size size) override;
  void SetContentMinSize(Size size) override;
  void SetContentMaxSize(Size size) override;
  void Center() override;
  void MakeKeyAndOrderFront() override;

  void SetContentPainter(ContentPainter painter);
  // Closes the window as its close control does (the application is told).
  void PerformClose();
  // Hides the window without telling anyone (the application is ending).
  void Hide();
  bool IsVisible() const;
  // The widget that is the window, e.g. for shortcuts and tests.
  QWidget* widget() const;
  // The QtWindow whose widget `object` is, or null.
  static QtWindow* FromWidget(const QObject* object);
  std::shared_ptr<ContentView> content() const { return content_; }
  // Where the content starts below the window's top, in points: 0 with the
  // full-size content flag, else the strip's height.
  double ContentTop() const;
  std::uint64_t style_mask() const { return style_mask_; }

  // Where the strip's controls are, in window points.
  static QRectF CloseControlRect();
  static QRectF MinimizeControlRect();
  static QRectF ZoomControlRect();

  // The application forgets its windows when it is destroyed first.
  void DetachFromApplication() { application_ = nullptr; }

 private:
  class Host;
  friend class Host;

  void ApplySizeLimits();
  void UserClosed();

  QtApplication* application_;
  const std::uint64_t style_mask_;
  std::unique_ptr<Host> host_;
  std::shared_ptr<ContentView> content_;
  ContentPainter painter_;
  Size content_size_;
  Size min_size_;
  Size max_size_;
  bool transparent_titlebar_ = false;
  bool title_visible_ = true;
  bool movable_by_background_ = false;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_WINDOW_H_
