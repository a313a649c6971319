#ifndef ZELVO_PLATFORM_FAKE_FAKE_WINDOW_H_
#define ZELVO_PLATFORM_FAKE_FAKE_WINDOW_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace zelvo {

class FakeApplication;

// A window that records every call made on it, for tests. Made by
// FakeApplication::CreateWindow; the test owns it like the real caller would.
// Main thread only.
//
// Setting a content view gives it its frame (the content size, and the
// title-bar height as the unsafe strip when the style has the full-size content
// flag) and a needs-display handler that counts requests.
class FakeWindow final : public Window {
 public:
  FakeWindow(FakeApplication* application, Rect content_rect, std::uint64_t style_mask, int backing,
             bool defer);
  ~FakeWindow() override;

  // Window.
  void SetTitle(const std::string& title) override;
  std::string Title() const override { return title_; }
  void SetTitlebarAppearsTransparent(bool transparent) override;
  void SetTitleVisibility(TitleVisibility visibility) override;
  void SetMovableByWindowBackground(bool movable) override;
  void SetContentView(std::shared_ptr<ContentView> view) override;
  void SetContentSize(Size size) override;
  void SetContentMinSize(Size size) override;
  void SetContentMaxSize(Size size) override;
  void Center() override;
  void MakeKeyAndOrderFront() override;

  // The user closes the window with its close control: it disappears and the
  // application is told (which may ask its delegate and terminate). Returns
  // false, doing nothing, when the window has no close control or is closed.
  bool SimulateUserClose();

  // What was made and called, in order.
  Rect content_rect() const { return content_rect_; }
  std::uint64_t style_mask() const { return style_mask_; }
  int backing() const { return backing_; }
  bool defer() const { return defer_; }
  const std::vector<std::string>& titles_set() const { return titles_; }
  std::optional<bool> titlebar_appears_transparent() const { return transparent_; }
  std::optional<TitleVisibility> title_visibility() const { return title_visibility_; }
  std::optional<bool> movable_by_window_background() const { return movable_; }
  const std::shared_ptr<ContentView>& content_view() const { return content_view_; }
  int content_views_set() const { return content_views_set_; }
  const std::vector<Size>& content_sizes_set() const { return content_sizes_; }
  std::optional<Size> content_min_size() const { return min_size_; }
  std::optional<Size> content_max_size() const { return max_size_; }
  // The content size in force: the content rectangle's, or the last one set.
  Size content_size() const;
  int center_count() const { return center_count_; }
  int order_front_count() const { return order_front_count_; }
  bool visible() const { return visible_; }
  bool closed() const { return closed_; }
  // How often the content asked to be drawn again.
  int needs_display_count() const { return *needs_display_count_; }
  // Every call in order, named after the method ("SetTitle", "Center", ...).
  const std::vector<std::string>& calls() const { return calls_; }

  // The application forgets its windows when it is destroyed first.
  void DetachFromApplication() { application_ = nullptr; }

 private:
  double SafeAreaTop() const;

  FakeApplication* application_;
  Rect content_rect_;
  std::uint64_t style_mask_;
  int backing_;
  bool defer_;
  std::string title_;
  std::vector<std::string> titles_;
  std::optional<bool> transparent_;
  std::optional<TitleVisibility> title_visibility_;
  std::optional<bool> movable_;
  std::shared_ptr<ContentView> content_view_;
  int content_views_set_ = 0;
  std::vector<Size> content_sizes_;
  std::optional<Size> min_size_;
  std::optional<Size> max_size_;
  int center_count_ = 0;
  int order_front_count_ = 0;
  bool visible_ = false;
  bool closed_ = false;
  // Shared with the content's handler, which may outlive the window.
  std::shared_ptr<int> needs_display_count_ = std::make_shared<int>(0);
  std::vector<std::string> calls_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAKE_WINDOW_H_
