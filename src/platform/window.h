#ifndef ZELVO_PLATFORM_WINDOW_H_
#define ZELVO_PLATFORM_WINDOW_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "view/accessible_element.h"
#include "view/geometry.h"

namespace zelvo {
namespace view {
class Canvas;
}

// A window measures and draws in the view kit's terms.
using view::AccessibleElement;
using view::Rect;
using view::Size;

// Height of the title-bar strip that the content runs under. The content's
// safe area starts below it.
inline constexpr double kTitleBarHeight = 28;

// A window as the installer asks for one. Its content is exactly
// `content_size` and runs under a transparent title-bar strip (kTitleBarHeight
// points at its top) that shows no title, only the window controls: close and
// minimise work as said here, zoom is shown disabled, since the window is never
// resized. Dragging the content's background moves the window. The title still
// names the window to the window system.
struct WindowSpec {
  std::string title;
  Size content_size;
  bool closable = true;
  bool miniaturizable = true;
  bool operator==(const WindowSpec&) const = default;
};

// Keys the window hands to its content. kBacktab is Shift+Tab.
enum class Key { kReturn, kEscape, kTab, kBacktab, kSpace, kOther };

// What a window shows: implemented by HostingView (ui/hosting_view.h). The window
// calls it on the main thread; coordinates are points from the content's top-left.
class ContentView {
 public:
  virtual ~ContentView() = default;
  // The content's size and the height of the strip at its top that is not safe
  // for content (the title bar).
  virtual void SetFrameSize(Size size, double safe_area_top) = 0;
  virtual void Draw(view::Canvas& canvas) = 0;
  // Returns true if a control took the press; otherwise the window may start
  // moving itself (movable by background).
  virtual bool MouseDown(double x, double y) = 0;
  virtual void MouseUp(double x, double y) = 0;
  // Returns true if the key was used (Return presses the default-action button;
  // Tab and Shift+Tab move the keyboard focus, Space presses the focused button).
  virtual bool KeyDown(Key key) = 0;
  // The window installs this; the content calls it when it must be drawn again.
  virtual void SetNeedsDisplayHandler(std::function<void()> handler) = 0;
  // Optional: a window whose menu has no place outside it (no menu bar)
  // installs this; the content calls it to open that menu under `anchor`
  // (points from the content's top-left), from a control of its own. A content
  // without such a control ignores it.
  virtual void SetShowMenuHandler(std::function<void(Rect anchor)> handler) { (void)handler; }
  // What assistive technology may read, in reading order: only what is shown
  // now. Content that exposes nothing keeps the default.
  virtual std::vector<AccessibleElement> AccessibleElements() { return {}; }
  // Presses the shown button `id` as a click on it would; false when there is
  // no such button (any more).
  virtual bool PressAccessibleElement(std::uint64_t id) {
    (void)id;
    return false;
  }
};

// A top-level window made from a WindowSpec (Application::CreateWindow). Main
// thread only. Owned by whoever created it; closing it by its close control
// tells the application (which may end the process).
class Window {
 public:
  virtual ~Window() = default;
  virtual void SetTitle(const std::string& title) = 0;
  virtual std::string Title() const = 0;
  // Shows `view`, giving it the content size and the strip's height as its
  // unsafe top.
  virtual void SetContentView(std::shared_ptr<ContentView> view) = 0;
  virtual void Center() = 0;
  // Shows the window in front as the key window; a minimized one is restored.
  virtual void MakeKeyAndOrderFront() = 0;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_WINDOW_H_
