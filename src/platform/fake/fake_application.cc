#include "platform/fake/fake_application.h"

#include <algorithm>

#include "platform/menu_dispatch.h"

namespace zelvo {

FakeApplication::~FakeApplication() {
  for (FakeWindow* window : windows_) window->DetachFromApplication();
}

int FakeApplication::Run() {
  ++run_count_;
  if (delegate_ != nullptr) delegate_->ApplicationDidFinishLaunching();
  return 0;
}

void FakeApplication::SetActivationPolicy(ActivationPolicy policy) { policies_.push_back(policy); }

void FakeApplication::SetMainMenu(const Menu& menu) { menus_.push_back(DeepCopyMenu(menu)); }

void FakeApplication::ActivateIgnoringOtherApps(bool flag) { activations_.push_back(flag); }

void FakeApplication::Terminate() { ++terminate_count_; }

void FakeApplication::OrderFrontStandardAboutPanel() { ++about_count_; }

std::unique_ptr<Window> FakeApplication::CreateWindow(Rect content_rect, std::uint64_t style_mask,
                                                      int backing, bool defer) {
  auto window = std::make_unique<FakeWindow>(this, content_rect, style_mask, backing, defer);
  windows_.push_back(window.get());
  return window;
}

bool FakeApplication::ChooseMenuItem(const std::string& title) {
  if (menus_.empty()) return false;
  return Send(FindItemByTitle(menus_.back(), title));
}

bool FakeApplication::ChooseMenuItemAt(const std::vector<std::size_t>& indices) {
  if (menus_.empty()) return false;
  return Send(FindItemByIndexPath(menus_.back(), indices));
}

bool FakeApplication::PressKeyEquivalent(const std::string& key, std::uint64_t modifier_mask) {
  if (menus_.empty()) return false;
  return Send(FindItemByKeyEquivalent(menus_.back(), key, modifier_mask));
}

bool FakeApplication::Send(const MenuItem* item) {
  if (item == nullptr || item->action.empty()) return false;
  // Copy: the action may install a new menu, replacing the one `item` lives in.
  const MenuItem chosen = *item;
  const std::size_t index = actions_.size();
  actions_.push_back({chosen.action, chosen.target, false});
  const bool handled = SendMenuAction(chosen, *this, delegate_);
  actions_[index].handled = handled;
  return handled;
}

void FakeApplication::WindowClosed(FakeWindow* window) {
  const bool another_open = std::any_of(windows_.begin(), windows_.end(),
                                        [&](FakeWindow* w) { return w != window && w->visible(); });
  if (another_open || delegate_ == nullptr) return;
  ++last_window_closed_count_;
  if (delegate_->ApplicationShouldTerminateAfterLastWindowClosed()) Terminate();
}

void FakeApplication::WindowDestroyed(FakeWindow* window) { std::erase(windows_, window); }

}  // namespace zelvo
