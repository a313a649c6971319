#ifndef ZELVO_PLATFORM_QT_QT_WINDOW_ACCESSIBILITY_H_
#define ZELVO_PLATFORM_QT_QT_WINDOW_ACCESSIBILITY_H_

#include <QAccessible>
#include <cstdint>
#include <optional>
#include <utility>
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
// content lists (ContentView::AccessibleElements): role Button, RadioButton or
// StaticText, text(Name) the element's name, rect() its frame on the screen; a
// busy button's state is busy and disabled, a radio button's checkable and, when
// chosen, checked and selected; buttons and radio buttons that are not busy are
// focusable (pressed while the pointer holds one down), and the one with the
// keyboard focus is focused (and the window's
// focus child; a Focus event tells listeners when the focus moves to it). A
// button or radio button that is not busy offers the press action; doAction(pressAction) presses it
// through the content (ContentView::PressAccessibleElement) from the event loop, after the call has
// returned (a press may open an alert that runs until answered). The window
// also offers the show-menu action, which opens the menu a right-click opens,
// also from the event loop. Every query reads the content afresh, so names and
// states follow the language and the install; a child whose element has gone
// reports isValid() false and presses nothing.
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
  // is listening, tells it which elements changed their name or their state and
  // whether the set of elements changed. Costs nothing while nobody listens.
  static void ContentChanged(QWidget* window_widget);

  // What ContentChanged tells, from the elements before and now: the ids whose
  // name changed and those whose state changed, with the states that did (both
  // in the order of `now`), whether the list itself changed (ids or roles, in
  // order), and the element that has newly taken the keyboard focus.
  struct Changes {
    std::vector<std::uint64_t> renamed;
    std::vector<std::pair<std::uint64_t, QAccessible::State>> restated;
    bool reordered = false;
    std::optional<std::uint64_t> focused;
    bool operator==(const Changes&) const = default;
  };
  static Changes Compare(const std::vector<AccessibleElement>& before,
                         const std::vector<AccessibleElement>& now);
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_QT_QT_WINDOW_ACCESSIBILITY_H_
