#ifndef ZELVO_PLATFORM_FAKE_FAKE_WINDOW_H_
#define ZELVO_PLATFORM_FAKE_FAKE_WINDOW_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace zelvo {

class FakeApplication;

// A window that records every call made on it, for tests. Made by
// FakeApplication::CreateWindow; the test owns it like the real caller would.
// Main thread only.
//
// Setting a content view gives it its frame (the WindowSpec's content size, and the
// title-bar height as the unsafe strip), a needs-display handler that counts
// requests and, where the application has no menu bar, a show-menu handler
// that records where the content opened the menu.
class FakeWindow final : public Window {
 public:
  FakeWindow(FakeApplication* application, const WindowSpec& window_spec);
  ~FakeWindow() override;

  // Window.
  void SetTitle(const std::string& title) override;
  std::string Title() const override { return title_; }
  void SetContentView(std::shared_ptr<ContentView> view) override;
  void Center() override;
  void MakeKeyAndOrderFront() override;

  // The user closes the window with its close control: it disappears and the
  // application is told (which may ask its delegate and terminate). Returns
  // false, doing nothing, when the window has no close control or is closed.
  bool SimulateUserClose();

  // What was made and called, in order.
  const WindowSpec& window_spec() const { return window_spec_; }
  // Titles set after the window was made.
  const std::vector<std::string>& titles_set() const { return titles_; }
  const std::shared_ptr<ContentView>& content_view() const { return content_view_; }
  int content_views_set() const { return content_views_set_; }
  int center_count() const { return center_count_; }
  int order_front_count() const { return order_front_count_; }
  bool visible() const { return visible_; }
  bool closed() const { return closed_; }
  // How often the content asked to be drawn again.
  int needs_display_count() const { return *needs_display_count_; }
  // The anchors the content opened the menu under, in order.
  const std::vector<Rect>& menus_shown() const { return *menus_shown_; }
  // Every call in order, named after the method ("SetTitle", "Center", ...).
  const std::vector<std::string>& calls() const { return calls_; }

  // The application forgets its windows when it is destroyed first.
  void DetachFromApplication() { application_ = nullptr; }

 private:
  FakeApplication* application_;
  const WindowSpec window_spec_;
  std::string title_;
  std::vector<std::string> titles_;
  std::shared_ptr<ContentView> content_view_;
  int content_views_set_ = 0;
  int center_count_ = 0;
  int order_front_count_ = 0;
  bool visible_ = false;
  bool closed_ = false;
  // Shared with the content's handler, which may outlive the window.
  std::shared_ptr<int> needs_display_count_ = std::make_shared<int>(0);
  std::shared_ptr<std::vector<Rect>> menus_shown_ = std::make_shared<std::vector<Rect>>();
  std::vector<std::string> calls_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAKE_WINDOW_H_
