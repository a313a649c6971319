#include "platform/fake/fake_window.h"

#include <utility>

#include "platform/fake/fake_application.h"

namespace zelvo {

FakeWindow::FakeWindow(FakeApplication* application, Rect content_rect, std::uint64_t style_mask,
                       int backing, bool defer)
    : application_(application),
      content_rect_(content_rect),
      style_mask_(style_mask),
      backing_(backing),
      defer_(defer) {}

FakeWindow::~FakeWindow() {
  if (content_view_) content_view_->SetNeedsDisplayHandler(nullptr);
  if (application_ != nullptr) application_->WindowDestroyed(this);
}

void FakeWindow::SetTitle(const std::string& title) {
  calls_.push_back("SetTitle");
  title_ = title;
  titles_.push_back(title);
}

void FakeWindow::SetTitlebarAppearsTransparent(bool transparent) {
  calls_.push_back("SetTitlebarAppearsTransparent");
  transparent_ = transparent;
}

void FakeWindow::SetTitleVisibility(TitleVisibility visibility) {
  calls_.push_back("SetTitleVisibility");
  title_visibility_ = visibility;
}

void FakeWindow::SetMovableByWindowBackground(bool movable) {
  calls_.push_back("SetMovableByWindowBackground");
  movable_ = movable;
}

void FakeWindow::SetContentView(std::shared_ptr<ContentView> view) {
  calls_.push_back("SetContentView");
  ++content_views_set_;
  if (content_view_) content_view_->SetNeedsDisplayHandler(nullptr);
  content_view_ = std::move(view);
  if (!content_view_) return;
  content_view_->SetFrameSize(content_size(), SafeAreaTop());
  std::weak_ptr<int> counter = needs_display_count_;
  content_view_->SetNeedsDisplayHandler([counter] {
    if (auto count = counter.lock()) ++*count;
  });
}

void FakeWindow::SetContentSize(Size size) {
  calls_.push_back("SetContentSize");
  content_sizes_.push_back(size);
  if (content_view_) content_view_->SetFrameSize(size, SafeAreaTop());
}

void FakeWindow::SetContentMinSize(Size size) {
  calls_.push_back("SetContentMinSize");
  min_size_ = size;
}

void FakeWindow::SetContentMaxSize(Size size) {
  calls_.push_back("SetContentMaxSize");
  max_size_ = size;
}

void FakeWindow::Center() {
  calls_.push_back("Center");
  ++center_count_;
}

void FakeWindow::MakeKeyAndOrderFront() {
  calls_.push_back("MakeKeyAndOrderFront");
  ++order_front_count_;
  visible_ = true;
  closed_ = false;
}

bool FakeWindow::SimulateUserClose() {
  if ((style_mask_ & kWindowStyleClosable) == 0 || closed_) return false;
  visible_ = false;
  closed_ = true;
  if (application_ != nullptr) application_->WindowClosed(this);
  return true;
}

Size FakeWindow::content_size() const {
  if (!content_sizes_.empty()) return content_sizes_.back();
  return Size{content_rect_.width, content_rect_.height};
}

double FakeWindow::SafeAreaTop() const {
  return (style_mask_ & kWindowStyleFullSizeContentView) != 0 ? kTitleBarHeight : 0;
}

}  // namespace zelvo
