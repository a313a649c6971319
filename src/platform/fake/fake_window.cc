#include "platform/fake/fake_window.h"

#include <utility>

#include "platform/fake/fake_application.h"

namespace zelvo {

FakeWindow::FakeWindow(FakeApplication* application, const WindowSpec& window_spec)
    : application_(application), window_spec_(window_spec), title_(window_spec.title) {}

FakeWindow::~FakeWindow() {
  if (content_view_) {
    content_view_->SetNeedsDisplayHandler(nullptr);
    content_view_->SetShowMenuHandler(nullptr);
  }
  if (application_ != nullptr) application_->WindowDestroyed(this);
}

void FakeWindow::SetTitle(const std::string& title) {
  calls_.push_back("SetTitle");
  title_ = title;
  titles_.push_back(title);
}

void FakeWindow::SetContentView(std::shared_ptr<ContentView> view) {
  calls_.push_back("SetContentView");
  ++content_views_set_;
  if (content_view_) {
    content_view_->SetNeedsDisplayHandler(nullptr);
    content_view_->SetShowMenuHandler(nullptr);
  }
  content_view_ = std::move(view);
  if (!content_view_) return;
  content_view_->SetFrameSize(window_spec_.content_size, kTitleBarHeight);
  std::weak_ptr<int> counter = needs_display_count_;
  content_view_->SetNeedsDisplayHandler([counter] {
    if (auto count = counter.lock()) ++*count;
  });
  if (application_ == nullptr || !application_->HasMenuBar()) {
    std::weak_ptr<std::vector<Rect>> shown = menus_shown_;
    content_view_->SetShowMenuHandler([shown](Rect anchor) {
      if (auto list = shown.lock()) list->push_back(anchor);
    });
  }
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
  if (!window_spec_.closable || closed_) return false;
  visible_ = false;
  closed_ = true;
  if (application_ != nullptr) application_->WindowClosed(this);
  return true;
}

}  // namespace zelvo
