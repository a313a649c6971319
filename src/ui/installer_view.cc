#include "ui/installer_view.h"

#include <utility>

#include "platform/view/view.h"

namespace zelvo {

std::shared_ptr<InstallerView> InstallerView::Create(const Desktop& desktop) {
  return std::shared_ptr<InstallerView>(new InstallerView(desktop));
}

InstallerView::InstallerView(const Desktop& desktop)
    : desktop_(desktop), language_(SystemDefault(*desktop.environment)) {}

InstallerView::~InstallerView() {
  if (poll_timer_) poll_timer_->Invalidate();
}

// Placeholder until the window's tree lands: an empty content.
view::Node InstallerView::Body() { return view::EmptyView(); }

void InstallerView::Animate(const view::Animation& animation, const std::function<void()>& mutate) {
  if (host_ != nullptr) {
    host_->WithAnimation(animation, mutate);
  } else {
    mutate();
  }
}

InstallerContent MakeInstallerContent(const Desktop& desktop, const view::TextMeasurer& measurer) {
  std::shared_ptr<InstallerView> view = InstallerView::Create(desktop);
  InstallerView* raw = view.get();
  // The body function holds the only owning reference: the host owns the view.
  auto host = std::make_shared<view::HostingView>(
      [owned = std::move(view)] { return owned->Body(); }, *desktop.run_loop, measurer);
  raw->AttachHost(host.get());
  return InstallerContent{std::move(host), raw};
}

std::shared_ptr<view::HostingView> MakeInstallerHostingView(const Desktop& desktop,
                                                            const view::TextMeasurer& measurer) {
  return MakeInstallerContent(desktop, measurer).host;
}

}  // namespace zelvo
