#ifndef ZELVO_TESTS_APP_FAKE_DESKTOP_H_
#define ZELVO_TESTS_APP_FAKE_DESKTOP_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/fake/fake_alert_presenter.h"
#include "platform/fake/fake_application.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_image_library.h"
#include "platform/fake/fake_terminal.h"
#include "platform/fake/manual_clock.h"
#include "platform/fake/manual_run_loop.h"
#include "platform/file_system.h"
#include "platform/notification_center.h"
#include "platform/window.h"

namespace zelvo::testing {

// Every service of the desktop as a fake; `desktop` points at them. The file
// system is the real one unless a test swaps in a wrapper.
struct FakeDesktop {
  FakeDesktop() {
    desktop.application = &application;
    desktop.alerts = &alerts;
    desktop.terminal = &terminal;
    desktop.run_loop = &loop;
    desktop.dispatch = &loop;
    desktop.notifications = &notifications;
    desktop.clock = &clock;
    desktop.file_system = FileSystem::Default();
    desktop.environment = &environment;
    desktop.images = &images;
  }
  FakeDesktop(const FakeDesktop&) = delete;
  FakeDesktop& operator=(const FakeDesktop&) = delete;

  ManualRunLoop loop;
  FakeApplication application;
  FakeAlertPresenter alerts;
  FakeTerminal terminal;
  NotificationCenter notifications;
  ManualClock clock;
  FakeEnvironment environment;
  FakeImageLibrary images;
  Desktop desktop;
};

// A window's content that records what the window told it.
class RecordingContentView final : public ContentView {
 public:
  struct Frame {
    Size size;
    double safe_area_top;
    bool operator==(const Frame&) const = default;
  };

  void SetFrameSize(Size size, double safe_area_top) override {
    frames.push_back({size, safe_area_top});
  }
  void Draw(view::Canvas&) override {}
  bool MouseDown(double, double) override { return false; }
  void MouseUp(double, double) override {}
  bool KeyDown(Key) override { return false; }
  void SetNeedsDisplayHandler(std::function<void()> handler) override {
    needs_display = std::move(handler);
  }

  std::vector<Frame> frames;
  std::function<void()> needs_display;
};

}  // namespace zelvo::testing

#endif  // ZELVO_TESTS_APP_FAKE_DESKTOP_H_
