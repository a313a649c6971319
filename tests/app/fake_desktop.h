#ifndef ZELVO_TESTS_APP_FAKE_DESKTOP_H_
#define ZELVO_TESTS_APP_FAKE_DESKTOP_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_desktop.h"
#include "platform/window.h"

namespace zelvo::testing {

using ::zelvo::FakeDesktop;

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
