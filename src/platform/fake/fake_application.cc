#include "platform/fake/fake_application.h"

#include <algorithm>
#include <memory>

namespace zelvo {
namespace {

const MenuItem* FindItemByKeyEquivalent(const Menu& menu, const std::string& key,
                                        std::uint64_t modifier_mask) {
  if (key.empty()) return nullptr;
  for (const MenuItem& item : menu.items) {
    if (item.separator) continue;
    if (item.key_equivalent == key && item.EffectiveModifierMask() == modifier_mask) return &item;
    if (item.submenu) {
      if (const MenuItem* found = FindItemByKeyEquivalent(*item.submenu, key, modifier_mask)) {
        return found;
      }
    }
  }
  return nullptr;
}

const MenuItem* FindItemByTitle(const Menu& menu, const std::string& title) {
  for (const MenuItem& item : menu.items) {
    if (item.separator) continue;
    if (item.title == title) return &item;
    if (item.submenu) {
      if (const MenuItem* found = FindItemByTitle(*item.submenu, title)) return found;
    }
  }
  return nullptr;
}

const MenuItem* FindItemByIndexPath(const Menu& menu, const std::vector<std::size_t>& indices) {
  const Menu* current = &menu;
  const MenuItem* item = nullptr;
  for (std::size_t step = 0; step < indices.size(); ++step) {
    if (current == nullptr || indices[step] >= current->items.size()) return nullptr;
    item = &current->items[indices[step]];
    current = item->submenu.get();
  }
  return item;
}

Menu DeepCopyMenu(const Menu& menu) {
  Menu copy = menu;
  for (MenuItem& item : copy.items) {
    if (item.submenu) item.submenu = std::make_shared<Menu>(DeepCopyMenu(*item.submenu));
  }
  return copy;
}

}  // namespace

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

void FakeApplication::Terminate() {
  ++terminate_count_;
  exit_statuses_.push_back(delegate_ != nullptr ? delegate_->ApplicationExitStatus() : 0);
}

void FakeApplication::OrderFrontStandardAboutPanel(const AboutPanelTexts& texts) {
  ++about_count_;
  about_texts_ = texts;
}

std::unique_ptr<Window> FakeApplication::CreateWindow(const WindowSpec& window_spec) {
  auto window = std::make_unique<FakeWindow>(this, window_spec);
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
  if (item == nullptr || !item->action) return false;
  // Copy: the action may install a new menu, replacing the one `item` lives in.
  const std::function<void()> action = item->action;
  chosen_.push_back(item->title);
  action();
  return true;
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
