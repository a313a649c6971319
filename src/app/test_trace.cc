#include "app/test_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/view/layout.h"
#include "platform/view/node.h"
#include "ui/installer_view.h"

namespace zelvo {
namespace {

// Every text drawn inside item `index`, in tree order.
void CollectTexts(const view::LayoutResult& layout, int index, std::vector<std::string>* out) {
  const view::LayoutItem& item = layout.items()[static_cast<std::size_t>(index)];
  if (item.node != nullptr && item.node->kind == view::NodeKind::kText) {
    out->push_back(item.node->text);
  }
  for (int child : item.children) CollectTexts(layout, child, out);
}

class TracingContentView final : public ContentView {
 public:
  TracingContentView(std::shared_ptr<TestTrace> trace, std::shared_ptr<view::HostingView> host,
                     std::function<InstallState()> state)
      : trace_(std::move(trace)), host_(std::move(host)), state_(std::move(state)) {}

  void SetFrameSize(Size size, double safe_area_top) override {
    host_->SetFrameSize(size, safe_area_top);
    Report();
  }
  void Draw(view::Canvas& canvas) override {
    host_->Draw(canvas);
    Report();
  }
  bool MouseDown(double x, double y) override {
    const bool taken = host_->MouseDown(x, y);
    Report();
    return taken;
  }
  void MouseUp(double x, double y) override {
    host_->MouseUp(x, y);
    Report();
  }
  bool KeyDown(Key key) override {
    const bool used = host_->KeyDown(key);
    Report();
    return used;
  }
  void SetNeedsDisplayHandler(std::function<void()> handler) override {
    if (!handler) {
      host_->SetNeedsDisplayHandler(nullptr);
      return;
    }
    // The host asks for a repaint after each change of its look: the moment
    // to report. The wrapper outlives the host's use of this handler, since it
    // owns the host.
    host_->SetNeedsDisplayHandler([this, handler = std::move(handler)] {
      handler();
      Report();
    });
  }
  void SetShowMenuHandler(std::function<void(Rect)> handler) override {
    host_->SetShowMenuHandler(std::move(handler));
  }
  std::vector<AccessibleElement> AccessibleElements() override {
    return host_->AccessibleElements();
  }
  bool PressAccessibleElement(std::uint64_t id) override {
    const bool pressed = host_->PressAccessibleElement(id);
    Report();
    return pressed;
  }

 private:
  void Report() {
    std::ostringstream state;
    state << state_();
    if (state.str() != last_state_) {
      last_state_ = state.str();
      trace_->Line("state " + last_state_);
    }

    const view::LayoutResult& layout = host_->layout();
    const int index = layout.IndexOf(InstallerView::kTagInstallButton);
    if (index < 0) return;
    const Rect& frame = layout.items()[static_cast<std::size_t>(index)].frame;
    std::vector<std::string> texts;
    CollectTexts(layout, index, &texts);
    std::ostringstream button;
    button << "button " << std::lround(frame.x) << ' ' << std::lround(frame.y) << ' '
           << std::lround(frame.width) << ' ' << std::lround(frame.height);
    for (const std::string& text : texts) button << " " << text;
    if (button.str() != last_button_) {
      last_button_ = button.str();
      trace_->Line(last_button_);
    }
  }

  std::shared_ptr<TestTrace> trace_;
  std::shared_ptr<view::HostingView> host_;
  std::function<InstallState()> state_;
  std::string last_state_;
  std::string last_button_;
};

class TracingAlertPresenter final : public AlertPresenter {
 public:
  TracingAlertPresenter(std::shared_ptr<TestTrace> trace, AlertPresenter* alerts)
      : trace_(std::move(trace)), alerts_(alerts) {}

  int RunModal(const Alert& alert) override {
    trace_->Line("alert " + alert.message_text);
    trace_->Line("detail " + alert.informative_text);
    const int answer = alerts_->RunModal(alert);
    trace_->Line("answer " + std::to_string(answer));
    return answer;
  }

 private:
  std::shared_ptr<TestTrace> trace_;
  AlertPresenter* alerts_;
};

class TracingDesktop final : public DesktopWrapper {
 public:
  TracingDesktop(std::shared_ptr<TestTrace> trace, Desktop& desktop)
      : DesktopWrapper(desktop), alerts_(std::move(trace), &desktop.alerts()) {}
  AlertPresenter& alerts() override { return alerts_; }

 private:
  TracingAlertPresenter alerts_;
};

}  // namespace

std::shared_ptr<TestTrace> TestTrace::Open(const std::string& path) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return nullptr;
  return std::shared_ptr<TestTrace>(new TestTrace(fd));
}

TestTrace::~TestTrace() { close(fd_); }

void TestTrace::Line(const std::string& line) {
  std::string text = line;
  // One event per line, whatever the texts hold.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  text += '\n';
  const ssize_t ignored = write(fd_, text.data(), text.size());
  (void)ignored;
}

std::shared_ptr<ContentView> TestTrace::WrapContent(std::shared_ptr<TestTrace> trace,
                                                    std::shared_ptr<view::HostingView> host,
                                                    std::function<InstallState()> state) {
  return std::make_shared<TracingContentView>(std::move(trace), std::move(host), std::move(state));
}

std::unique_ptr<Desktop> TestTrace::WrapDesktop(std::shared_ptr<TestTrace> trace,
                                                Desktop& desktop) {
  return std::make_unique<TracingDesktop>(std::move(trace), desktop);
}

}  // namespace zelvo
