#ifndef ZELVO_PLATFORM_QT_QT_WINDOW_H_
#define ZELVO_PLATFORM_QT_QT_WINDOW_H_

#include <QRectF>
#include <functional>
#include <memory>
#include <string>

#include "platform/window.h"

class QObject;
class QPainter;
class QWidget;

namespace zelvo {

class QtApplication;

// A window on Qt, made from a WindowSpec: a frameless top-level widget of the
// WindowSpec's fixed size whose own code draws the window controls at the left of the
// title-bar strip (kTitleBarHeight points) over the content: close and minimise
// when the WindowSpec has them, zoom always disabled. The strip has no fill and
// shows no title; the title goes to the window system (WM_NAME and
// _NET_WM_NAME on X11). The content runs under the strip and learns its height
// as its unsafe top. The content is painted through the ContentPainter hook
// (the application wires the view kit's canvas in), then the controls on top.
//
// Input: a left press goes to the content first; one it does not take moves the
// window (by the window manager, or by hand where there is none). Return/Enter
// and Escape go to the content's KeyDown (their auto-repeats do not). A
// right-click anywhere on the window and F10 open the application's menu. A
// close by the close control or by the window manager hides the window and
// tells the application.
//
// Made by QtApplication::CreateWindow. Main thread only. Do not destroy it from
// inside its own event handling (a content view's callbacks).
class QtWindow final : public Window {
 public:
  using ContentPainter = std::function<void(QPainter&, ContentView&)>;

  QtWindow(QtApplication* application, const WindowSpec& window_spec);
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

  // Window.
  void SetTitle(const std::string& title) override;
  std::string Title() const override;
  void SetContentView(std::shared_ptr<ContentView> view) override;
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
  const WindowSpec& window_spec() const { return window_spec_; }

  // Where the strip's controls are, in window points.
  static QRectF CloseControlRect();
  static QRectF MinimizeControlRect();
  static QRectF ZoomControlRect();

  // The application forgets its windows when it is destroyed first.
  void DetachFromApplication() { application_ = nullptr; }

 private:
  class Host;
  friend class Host;

  void UserClosed();

  QtApplication* application_;
  const WindowSpec window_spec_;
  std::unique_ptr<Host> host_;
  std::shared_ptr<ContentView> content_;
  ContentPainter painter_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_WINDOW_H_
