#ifndef ZELVO_PLATFORM_FAKE_FAKE_APPLICATION_H_
#define ZELVO_PLATFORM_FAKE_FAKE_APPLICATION_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/fake/fake_window.h"
#include "platform/menu.h"

namespace zelvo {

// The application object of a test. Records what the system asks of it and
// lets the test play the user: choose menu items, press key equivalents, close
// windows. Main thread only.
//
// Run() calls the delegate's ApplicationDidFinishLaunching and returns 0 at once;
// the test then drives time with fake/manual_run_loop.h. Terminate() only counts
// and records the delegate's exit status (the real one ends the process with
// it): a test checks terminate_count() and must not expect the caller to stop.
class FakeApplication final : public Application {
 public:
  FakeApplication() = default;
  ~FakeApplication() override;
  FakeApplication(const FakeApplication&) = delete;
  FakeApplication& operator=(const FakeApplication&) = delete;

  // Application.
  void SetDelegate(ApplicationDelegate* delegate) override { delegate_ = delegate; }
  int Run() override;
  void SetActivationPolicy(ActivationPolicy policy) override;
  void SetMainMenu(const Menu& menu) override;
  // As set_has_menu_bar says; false (as on Linux) unless set.
  bool HasMenuBar() const override { return has_menu_bar_; }
  void set_has_menu_bar(bool has) { has_menu_bar_ = has; }
  void ActivateIgnoringOtherApps(bool flag) override;
  void Terminate() override;
  void OrderFrontStandardAboutPanel(const AboutPanelTexts& texts) override;
  std::unique_ptr<Window> CreateWindow(const WindowSpec& window_spec) override;

  // Playing the user: each runs the item's action, and returns false (running
  // nothing) when no item is found or it has no action.
  // The first item titled `title` anywhere in the main menu.
  bool ChooseMenuItem(const std::string& title);
  // The item reached by following `indices` (each an index into the current
  // menu's items, descending into submenus), e.g. {0, 4}.
  bool ChooseMenuItemAt(const std::vector<std::size_t>& indices);
  // The item whose key equivalent is `key` with exactly `modifier_mask`, e.g.
  // ("q", kModifierCommand) or (kDeleteKeyEquivalent, kModifierCommand|kModifierOption).
  // Separators never match; the first match, depth first, counts.
  bool PressKeyEquivalent(const std::string& key, std::uint64_t modifier_mask);

  // What was recorded.
  ApplicationDelegate* delegate() const { return delegate_; }
  int run_count() const { return run_count_; }
  const std::vector<ActivationPolicy>& activation_policies() const { return policies_; }
  // Every main menu installed, as the value it was when installed.
  const std::vector<Menu>& main_menus() const { return menus_; }
  const std::vector<bool>& activations() const { return activations_; }
  int terminate_count() const { return terminate_count_; }
  // The status each Terminate() would have ended the process with, in order.
  const std::vector<int>& exit_statuses() const { return exit_statuses_; }
  int about_count() const { return about_count_; }
  // The texts of the last About panel shown.
  const AboutPanelTexts& about_texts() const { return about_texts_; }
  // The titles of the items whose actions ran, in order.
  const std::vector<std::string>& items_chosen() const { return chosen_; }
  // Every window made and not yet destroyed, in the order made.
  const std::vector<FakeWindow*>& windows() const { return windows_; }
  // How often the delegate was asked whether to end after the last window.
  int last_window_closed_count() const { return last_window_closed_count_; }

  // Called by FakeWindow.
  void WindowClosed(FakeWindow* window);
  void WindowDestroyed(FakeWindow* window);

 private:
  bool Send(const MenuItem* item);

  ApplicationDelegate* delegate_ = nullptr;
  int run_count_ = 0;
  std::vector<ActivationPolicy> policies_;
  std::vector<Menu> menus_;
  std::vector<bool> activations_;
  int terminate_count_ = 0;
  std::vector<int> exit_statuses_;
  int about_count_ = 0;
  AboutPanelTexts about_texts_;
  std::vector<std::string> chosen_;
  std::vector<FakeWindow*> windows_;
  int last_window_closed_count_ = 0;
  bool has_menu_bar_ = false;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAKE_APPLICATION_H_
