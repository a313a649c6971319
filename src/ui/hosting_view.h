#ifndef ZELVO_UI_HOSTING_VIEW_H_
#define ZELVO_UI_HOSTING_VIEW_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/run_loop.h"
#include "platform/window.h"
#include "view/animation.h"
#include "view/canvas.h"
#include "view/layout.h"
#include "view/node.h"
#include "view/text_measurer.h"

namespace zelvo::view {

// Shows the tree that `body` builds in a window, and keeps it current.
//
// State model: the owner of the state (e.g. the installer's view) keeps its own
// fields; after changing them it calls Rebuild(), or WithAnimation(animation,
// [&] { change them }) to animate from the old look to the new. `body` is called
// on every rebuild and must build the whole tree from the current state.
//
// Change handlers (Node::OnChange) run after the rebuild that changed their
// value, never at the first build. A handler may change state and call Rebuild()
// (that rebuild runs after the handlers of this one).
//
// Keyboard focus: Tab and Shift+Tab (Key::kTab, kBacktab) move it over the
// shown buttons in FocusOrder, wrapping at either end; the first Tab takes the
// first (Shift+Tab the last). Space presses the focused button. Nothing shows
// focus until Tab is pressed: the ring (the button's FocusRing) is drawn only
// from then on, and a press of the pointer takes the focus away again. The
// focus follows its button through rebuilds by the button's accessible id (a
// tagged button keeps it through its forms); while that button is not shown or
// not a button (a busy box in its place) no ring is drawn and Space does nothing.
//
// Idle costs nothing: the view asks for a repaint only when its look changes,
// and holds a timer only while an animation runs (~60 frames per second) or a
// spinner is shown (a spoke per step, a turn per second).
//
// `body` is first called when the view is first needed (its first frame size,
// draw, event or rebuild), not in the constructor, so an owner may construct
// the host before its own state is ready.
//
// Main thread only. The run loop and the measurer must outlive the view; the
// view invalidates its timers when destroyed. `body` and the actions it builds
// may capture the owner, which must outlive the view or stop using it first.
class HostingView final : public ContentView {
 public:
  HostingView(std::function<Node()> body, RunLoop& run_loop, const TextMeasurer& measurer);
  ~HostingView() override;
  HostingView(const HostingView&) = delete;
  HostingView& operator=(const HostingView&) = delete;

  // Builds the tree again from the owner's state, lays it out and asks for a
  // repaint if the look changed. Ends a running animation at its new end state.
  void Rebuild();
  // Runs `mutate`, rebuilds, and animates from the look before to the look
  // after with `animation`'s curve and duration.
  void WithAnimation(const Animation& animation, const std::function<void()>& mutate);

  // ContentView.
  void SetFrameSize(Size size, double safe_area_top) override;
  void Draw(Canvas& canvas) override;
  bool MouseDown(double x, double y) override;
  void MouseUp(double x, double y) override;
  bool KeyDown(Key key) override;
  void SetNeedsDisplayHandler(std::function<void()> handler) override;
  // The current tree's buttons and texts (view/accessibility.h), the focused
  // and the pressed button marked; a press runs
  // the button's action as a click would, and works whether or not a pointer
  // press is in progress.
  std::vector<AccessibleElement> AccessibleElements() override;
  bool PressAccessibleElement(std::uint64_t id) override;
  void SetShowMenuHandler(std::function<void(Rect)> handler) override;

  // Opens the window's menu under `anchor` (points from the content's
  // top-left) through the handler the window installed; false, doing nothing,
  // when there is none (the menu lives in a menu bar).
  bool ShowMenu(Rect anchor);
  // Whether a window installed a way to open its menu from the content.
  bool CanShowMenu() const { return static_cast<bool>(show_menu_); }

  // The current (end-state) layout; frames of tagged nodes for tests and tools.
  const LayoutResult& layout() const { return layout_; }
  std::optional<Rect> FrameOf(std::string_view tag) const { return layout_.FrameOf(tag); }
  bool IsAnimating() const { return animation_.has_value(); }
  // True while the view holds a run-loop timer (animation or spinner).
  bool HasTimer() const;
  // The item of the button that has the keyboard focus and shows its ring, or
  // -1 (none yet, taken away by the pointer, or its button not shown now).
  int FocusedButton() const;

 private:
  struct Transition {
    Animation animation;
    double start = 0;
    std::shared_ptr<const Node> from_tree;  // keeps `from`'s nodes alive
    LayoutResult from;
  };

  void EnsureBuilt();
  // Builds, lays out and runs the change handlers; animates when `animation`
  // is set and the look changed.
  void Update(const std::optional<Animation>& animation, const std::function<void()>& mutate);
  void Relayout();
  void RunChangeHandlers();
  void UpdateTimers();
  void OnAnimationFrame();
  void RequestDisplay();
  void OnSpinnerStep();
  double Progress() const;
  bool MoveFocus(bool forward);
  bool PressFocused();
  // Runs the action of the button at item `button`, as a click on it does.
  void RunAction(int button);

  std::function<Node()> body_;
  RunLoop& run_loop_;
  const TextMeasurer& measurer_;
  std::function<void()> needs_display_;
  std::function<void(Rect)> show_menu_;

  Size size_;
  EdgeInsets safe_area_;
  std::shared_ptr<const Node> tree_;
  LayoutResult layout_;
  std::uint64_t look_ = 0;
  std::optional<Transition> animation_;
  std::shared_ptr<Timer> animation_timer_;
  std::shared_ptr<Timer> spinner_timer_;
  int spinner_step_ = 0;

  // The press in progress: the identity of the button pressed and its item.
  std::optional<std::uint64_t> pressed_identity_;
  int pressed_item_ = -1;

  // The accessible id of the button with the keyboard focus, set by Tab.
  std::optional<std::uint64_t> focused_id_;

  // Last seen values of the change handlers, by their node's identity.
  std::unordered_map<std::uint64_t, std::string> change_values_;
  bool handlers_primed_ = false;  // the first values are recorded
  bool in_handlers_ = false;
  // A rebuild asked for by a change handler, run when the handlers are done.
  bool rebuild_pending_ = false;
  std::optional<Animation> pending_animation_;
};

}  // namespace zelvo::view

#endif  // ZELVO_UI_HOSTING_VIEW_H_
