#include "platform/view/hosting_view.h"

#include <utility>

#include "platform/view/painter.h"

namespace zelvo::view {

HostingView::HostingView(std::function<Node()> body, RunLoop& run_loop,
                         const TextMeasurer& measurer)
    : body_(std::move(body)), run_loop_(run_loop), measurer_(measurer) {
  BuildTree();
}

HostingView::~HostingView() {
  if (animation_timer_) animation_timer_->Invalidate();
  if (spinner_timer_) spinner_timer_->Invalidate();
}

void HostingView::BuildTree() {
  tree_ = std::make_shared<const Node>(body_());
  Relayout();
}

void HostingView::Relayout() { layout_ = Layout(*tree_, size_, safe_area_, measurer_); }

void HostingView::Rebuild() {
  BuildTree();
  RequestDisplay();
}

void HostingView::WithAnimation(const Animation& /*animation*/,
                                const std::function<void()>& mutate) {
  mutate();
  Rebuild();
}

void HostingView::SetFrameSize(Size size, double safe_area_top) {
  size_ = size;
  safe_area_ = EdgeInsets{safe_area_top, 0, 0, 0};
  Relayout();
  RequestDisplay();
}

void HostingView::Draw(Canvas& canvas) { Painter::Paint(layout_, canvas, PaintOptions{}); }

bool HostingView::MouseDown(double /*x*/, double /*y*/) { return false; }
void HostingView::MouseUp(double /*x*/, double /*y*/) {}
bool HostingView::KeyDown(Key /*key*/) { return false; }

void HostingView::SetNeedsDisplayHandler(std::function<void()> handler) {
  needs_display_ = std::move(handler);
}

bool HostingView::HasTimer() const { return animation_timer_ || spinner_timer_; }

void HostingView::RequestDisplay() {
  if (needs_display_) needs_display_();
}

}  // namespace zelvo::view
