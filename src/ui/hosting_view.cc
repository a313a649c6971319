#include "ui/hosting_view.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "view/accessibility.h"
#include "view/hit_test.h"
#include "view/painter.h"

namespace zelvo::view {
namespace {

// Frame rate of animations; the spinner steps one spoke at a time, a turn per
// second, so it needs no faster timer than that.
constexpr double kAnimationFrameInterval = 1.0 / 60;
constexpr double kSpinnerStepInterval = 1.0 / kSpinnerSpokes;

bool HasVisibleSpinner(const LayoutResult& layout) {
  for (size_t i = 0; i < layout.items().size(); ++i) {
    const LayoutItem& item = layout.items()[i];
    if (!item.node->Is<kind::Spinner>()) continue;
    if (item.frame.width <= 0 || item.frame.height <= 0) continue;
    bool hidden = false;
    for (int p = item.parent; p >= 0; p = layout.items()[p].parent) {
      if (layout.items()[p].node->HidesContent()) hidden = true;
    }
    if (!hidden) return true;
  }
  return false;
}

}  // namespace

HostingView::HostingView(std::function<Node()> body, RunLoop& run_loop,
                         const TextMeasurer& measurer)
    : body_(std::move(body)), run_loop_(run_loop), measurer_(measurer) {}

HostingView::~HostingView() {
  if (animation_timer_) animation_timer_->Invalidate();
  if (spinner_timer_) spinner_timer_->Invalidate();
}

void HostingView::EnsureBuilt() {
  if (tree_) return;
  tree_ = std::make_shared<const Node>(body_());
  Relayout();
  look_ = Painter::LookKey(layout_);
  RunChangeHandlers();  // records the first values; fires nothing
  UpdateTimers();
}

void HostingView::Relayout() { layout_ = Layout(*tree_, size_, safe_area_, measurer_); }

void HostingView::Rebuild() { Update(std::nullopt, nullptr); }

void HostingView::WithAnimation(const Animation& animation, const std::function<void()>& mutate) {
  Update(animation, mutate);
}

void HostingView::Update(const std::optional<Animation>& animation,
                         const std::function<void()>& mutate) {
  EnsureBuilt();
  if (in_handlers_) {
    // A handler changed state: rebuild once the handlers of this rebuild ran.
    if (mutate) mutate();
    rebuild_pending_ = true;
    if (animation) pending_animation_ = animation;
    return;
  }
  std::shared_ptr<const Node> old_tree = tree_;
  LayoutResult old_layout = layout_;
  const std::uint64_t old_look = look_;
  if (mutate) mutate();

  tree_ = std::make_shared<const Node>(body_());
  Relayout();
  look_ = Painter::LookKey(layout_);
  const bool changed = look_ != old_look;

  if (animation && changed && animation->duration() > 0) {
    // A change during a running animation starts from the old end state.
    animation_ =
        Transition{*animation, run_loop_.Now(), std::move(old_tree), std::move(old_layout)};
  } else if (changed) {
    animation_.reset();
  }
  // The press in progress follows its button to the new layout.
  pressed_item_ = -1;
  if (pressed_identity_) {
    for (size_t i = 0; i < layout_.items().size(); ++i) {
      const LayoutItem& item = layout_.items()[i];
      if (item.node->Is<kind::Button>() && item.identity == *pressed_identity_) {
        pressed_item_ = static_cast<int>(i);
      }
    }
    if (pressed_item_ < 0) pressed_identity_.reset();
  }
  UpdateTimers();
  if (changed) RequestDisplay();
  RunChangeHandlers();
}

void HostingView::RunChangeHandlers() {
  struct Due {
    std::string value;
    ChangeHandler handler;
  };
  const bool first = !handlers_primed_;
  handlers_primed_ = true;
  std::unordered_map<std::uint64_t, std::string> now;
  std::vector<Due> due;
  for (const LayoutItem& item : layout_.items()) {
    const auto& changes = item.node->on_change;
    for (size_t k = 0; k < changes.size(); ++k) {
      std::uint64_t key = item.identity * 31 + k;
      now[key] = changes[k].value;
      if (first) continue;
      auto it = change_values_.find(key);
      // A handler that appears with its node has nothing to compare with: that
      // is its first display.
      if (it != change_values_.end() && it->second != changes[k].value && changes[k].handler) {
        due.push_back({changes[k].value, changes[k].handler});
      }
    }
  }
  change_values_ = std::move(now);
  if (due.empty()) return;

  in_handlers_ = true;
  for (const Due& d : due) d.handler(d.value);
  in_handlers_ = false;
  if (rebuild_pending_) {
    rebuild_pending_ = false;
    std::optional<Animation> animation = std::exchange(pending_animation_, std::nullopt);
    Update(animation, nullptr);
  }
}

void HostingView::UpdateTimers() {
  const bool animating = animation_.has_value();
  if (animating && !animation_timer_) {
    animation_timer_ = run_loop_.ScheduleTimer(kAnimationFrameInterval, true,
                                               [this](Timer&) { OnAnimationFrame(); });
  } else if (!animating && animation_timer_) {
    animation_timer_->Invalidate();
    animation_timer_.reset();
  }

  const bool spinning = HasVisibleSpinner(layout_);
  if (spinning && !spinner_timer_) {
    spinner_timer_ =
        run_loop_.ScheduleTimer(kSpinnerStepInterval, true, [this](Timer&) { OnSpinnerStep(); });
  } else if (!spinning && spinner_timer_) {
    spinner_timer_->Invalidate();
    spinner_timer_.reset();
  }
}

void HostingView::OnSpinnerStep() {
  spinner_step_ = (spinner_step_ + 1) % kSpinnerSpokes;
  RequestDisplay();
}

double HostingView::Progress() const {
  if (!animation_) return 1;
  return animation_->animation.ProgressAt(run_loop_.Now() - animation_->start);
}

void HostingView::OnAnimationFrame() {
  if (animation_ && run_loop_.Now() - animation_->start >= animation_->animation.duration()) {
    animation_.reset();
    UpdateTimers();
  }
  RequestDisplay();
}

void HostingView::SetFrameSize(Size size, double safe_area_top) {
  EdgeInsets safe{safe_area_top, 0, 0, 0};
  if (tree_ && size == size_ && safe == safe_area_) return;
  size_ = size;
  safe_area_ = safe;
  if (!tree_) {
    EnsureBuilt();
  } else {
    Relayout();
    look_ = Painter::LookKey(layout_);
    animation_.reset();
    UpdateTimers();
  }
  RequestDisplay();
}

void HostingView::Draw(Canvas& canvas) {
  EnsureBuilt();
  PaintOptions options;
  options.spinner_step = spinner_step_;
  options.pressed_button = pressed_item_;
  options.focused_button = FocusedButton();
  if (animation_) {
    Painter::PaintTransition(animation_->from, layout_, Progress(), canvas, options);
  } else {
    Painter::Paint(layout_, canvas, options);
  }
}

bool HostingView::MouseDown(double x, double y) {
  EnsureBuilt();
  if (focused_id_) {
    // The pointer takes over: the ring goes until Tab is pressed again.
    focused_id_.reset();
    RequestDisplay();
  }
  Hit hit = HitTest(layout_, {x, y});
  if (hit.button < 0) return false;
  pressed_item_ = hit.button;
  pressed_identity_ = layout_.items()[hit.button].identity;
  RequestDisplay();
  return true;
}

void HostingView::MouseUp(double x, double y) {
  if (!pressed_identity_) return;
  const std::uint64_t pressed = *pressed_identity_;
  pressed_identity_.reset();
  pressed_item_ = -1;
  RequestDisplay();
  // A click counts when it is released over the button it pressed.
  Hit hit = HitTest(layout_, {x, y});
  if (hit.button < 0 || layout_.items()[hit.button].identity != pressed) return;
  RunAction(hit.button);
}

bool HostingView::KeyDown(Key key) {
  EnsureBuilt();
  if (key == Key::kTab || key == Key::kBacktab) return MoveFocus(key == Key::kTab);
  if (key == Key::kSpace) return PressFocused();
  if (key != Key::kReturn) return false;
  int button = DefaultActionButton(layout_);
  if (button < 0) return false;
  RunAction(button);
  return true;
}

std::vector<AccessibleElement> HostingView::AccessibleElements() {
  EnsureBuilt();
  std::vector<AccessibleElement> elements = view::AccessibleElements(layout_);
  const int focused = FocusedButton();
  const std::uint64_t focused_id = focused >= 0 ? AccessibleId(layout_.items()[focused]) : 0;
  const std::uint64_t pressed_id =
      pressed_item_ >= 0 ? AccessibleId(layout_.items()[pressed_item_]) : 0;
  for (AccessibleElement& element : elements) {
    element.focused = focused >= 0 && element.id == focused_id;
    element.pressed = pressed_item_ >= 0 && element.id == pressed_id;
  }
  return elements;
}

int HostingView::FocusedButton() const {
  if (!focused_id_) return -1;
  return AccessibleButton(layout_, *focused_id_);
}

bool HostingView::MoveFocus(bool forward) {
  const std::vector<int> order = FocusOrder(layout_);
  if (order.empty()) return false;
  const int n = static_cast<int>(order.size());
  int at = -1;
  for (int i = 0; i < n && focused_id_; ++i) {
    if (AccessibleId(layout_.items()[order[i]]) == *focused_id_) at = i;
  }
  int next;
  if (at < 0) {
    next = forward ? 0 : n - 1;
  } else {
    next = forward ? (at + 1) % n : (at + n - 1) % n;
  }
  focused_id_ = AccessibleId(layout_.items()[order[next]]);
  RequestDisplay();
  return true;
}

bool HostingView::PressFocused() {
  const int button = FocusedButton();
  if (button < 0) return false;
  RunAction(button);
  return true;
}

void HostingView::SetShowMenuHandler(std::function<void(Rect)> handler) {
  show_menu_ = std::move(handler);
}

bool HostingView::ShowMenu(Rect anchor) {
  if (!show_menu_) return false;
  // A copy: opening the menu may run a nested event loop that replaces it.
  std::function<void(Rect)> show = show_menu_;
  show(anchor);
  return true;
}

bool HostingView::PressAccessibleElement(std::uint64_t id) {
  EnsureBuilt();
  const int button = AccessibleButton(layout_, id);
  if (button < 0) return false;
  RunAction(button);
  return true;
}

void HostingView::SetNeedsDisplayHandler(std::function<void()> handler) {
  needs_display_ = std::move(handler);
}

void HostingView::RunAction(int button) {
  const kind::Button* data = layout_.items()[button].node->As<kind::Button>();
  if (data == nullptr || data->disabled || !data->action) return;
  // The action may rebuild the tree that holds it: run a copy.
  std::function<void()> action = data->action;
  action();
}

bool HostingView::HasTimer() const { return animation_timer_ || spinner_timer_; }

void HostingView::RequestDisplay() {
  if (needs_display_) needs_display_();
}

}  // namespace zelvo::view
