#ifndef ZELVO_PLATFORM_QT_QT_WINDOW_ACCESSIBILITY_H_
#define ZELVO_PLATFORM_QT_QT_WINDOW_ACCESSIBILITY_H_

#include <cstdint>
#include <vector>

#include "platform/window.h"

class QWidget;

namespace zelvo {

// Qt's accessibility tree for our windows, so that screen readers and AT-SPI
// tools can read the content and press its buttons.
//
// A QtWindow's widget is drawn by its content view, not made of widgets, so
// Qt alone would see one empty window. With the factory installed, the window's
// interface (role Window, named by its title) has one child per element the
// content lists (ContentView::AccessibleElements): role Button or StaticText,
// text(Name) the element's name, rect() its frame on the screen. A button
// offers the press action; doAction(pressAction) presses it through the content
// (ContentView::PressAccessibleElement) at once, on the calling thread. Every
// query reads the content afresh, so names follow the language and the state;
// a child whose element has gone reports isValid() false and presses nothing.
//
// Main thread only, like the widgets. Child interfaces are owned by Qt's
// accessibility cache and freed with their window's interface.
class QtWindowAccessibility {
 public:
  QtWindowAccessibility() = delete;

  // Installs the factory once per process; later calls do nothing. QtWindow
  // calls it when the first window is made.
  static void Install();

  // The content of `window_widget` may have changed: when assistive technology
  // is listening, tells it which elements changed their name and whether the
  // set of elements changed. Costs nothing while nobody listens.
  static void ContentChanged(QWidget* window_widget);

  // What ContentChanged tells, from the elements before and now: the ids whose
  // name changed (in the order of `now`), and whether the list itself changed
  // (ids or roles, in order).
  struct Changes {
    std::vector<std::uint64_t> renamed;
    bool reordered = false;
    bool operator==(const Changes&) const = default;
  };
  static Changes Compare(const std::vector<AccessibleElement>& before,
                         const std::vector<AccessibleElement>& now);
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_WINDOW_ACCESSIBILITY_H_
