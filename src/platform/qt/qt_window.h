#ifndef ZELVO_PLATFORM_QT_QT_WINDOW_H_
#define ZELVO_PLATFORM_QT_QT_WINDOW_H_

#include <functional>
#include <memory>
#include <string>

#include "platform/window.h"

class QObject;
class QPainter;
class QWidget;
class QWindow;

namespace zelvo {

class QtApplication;

// A window on Qt, made from a WindowSpec: a frameless top-level widget of the
// WindowSpec's fixed size that draws, over the content, the window's own
// controls at the left of the title-bar strip (kTitleBarHeight points):
// TitleBarControls, standing in for the window system's; close and minimise
// work when the WindowSpec has them, zoom never. The strip has no fill and
// shows no title; the title goes to the window system (WM_NAME and
// _NET_WM_NAME on X11). The content runs under the strip and learns its height
// as its unsafe top. The content is painted through the ContentPainter hook
// (the application wires the view kit's canvas in), then the controls on top.
//
// Input: a left press goes to the content first; one it does not take moves the
// window once the pointer has gone kMoveThreshold pixels from where it was
// pressed: the compositor or window manager moves it (the SystemMove, by
// default QWindow::startSystemMove); where that is refused (a bare X server)
// the window follows the pointer by hand. After a system move the press is
// over for the window: the window manager keeps the release, and the window
// does not wait for it. Return/Enter, Escape, Tab, Shift+Tab and Space go to
// the content's KeyDown (auto-repeats of Return, Escape and Space do not: a
// held key presses once); Tab is not used to move Qt's focus. A right-click
// anywhere on the window and F10 open the application's menu; where the
// application has no menu bar the content can open it too (ContentView::
// SetShowMenuHandler), under a rectangle of its own. A close by the close
// control or by the window manager hides the window and tells the application.
//
// Made by QtApplication::CreateWindow. Main thread only. Do not destroy it from
// inside its own event handling (a content view's callbacks).
class QtWindow final : public Window {
 public:
  using ContentPainter = std::function<void(QPainter&, ContentView&)>;
  // Asks the window system to move `window` with the pointer; false when it
  // refuses (no window manager) and the window must follow by hand.
  using SystemMove = std::function<bool(QWindow* window)>;

  // How far (pixels, Manhattan length) the pointer goes from a press on the
  // background before the window starts moving.
  static constexpr int kMoveThreshold = 4;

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
  // Replaces how a move is asked of the window system (tests; null restores
  // QWindow::startSystemMove).
  void SetSystemMove(SystemMove system_move);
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
  SystemMove system_move_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_WINDOW_H_
