#ifndef ZELVO_TESTS_TESTING_RECORDING_CONTENT_VIEW_H_
#define ZELVO_TESTS_TESTING_RECORDING_CONTENT_VIEW_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window.h"

namespace zelvo::testing {

// A window's content that records what its window told it and handed it: the
// frames it was given, the presses and keys in `log` ("down 100,400", "up 1,2",
// "return", "escape", "tab", "backtab", "space", "other"), and the handlers the
// window installed. It draws nothing, uses every key, and takes a press while
// `takes_press` is set.
class RecordingContentView final : public ContentView {
 public:
  struct Frame {
    Size size;
    double safe_area_top = 0;
    bool operator==(const Frame&) const = default;
  };

  void SetFrameSize(Size size, double safe_area_top) override {
    frames.push_back({size, safe_area_top});
  }
  void Draw(view::Canvas&) override {}
  bool MouseDown(double x, double y) override {
    log.push_back("down " + Point(x, y));
    return takes_press;
  }
  void MouseUp(double x, double y) override { log.push_back("up " + Point(x, y)); }
  bool KeyDown(Key key) override {
    log.push_back(KeyName(key));
    return true;
  }
  void SetNeedsDisplayHandler(std::function<void()> handler) override {
    needs_display = std::move(handler);
  }
  void SetShowMenuHandler(std::function<void(Rect)> handler) override {
    show_menu = std::move(handler);
  }

  std::vector<Frame> frames;
  std::vector<std::string> log;
  bool takes_press = true;
  std::function<void()> needs_display;
  std::function<void(Rect)> show_menu;

 private:
  static std::string Point(double x, double y) {
    return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
  }
  static std::string KeyName(Key key) {
    static constexpr std::pair<Key, const char*> kNames[] = {
        {Key::kReturn, "return"},   {Key::kEscape, "escape"}, {Key::kTab, "tab"},
        {Key::kBacktab, "backtab"}, {Key::kSpace, "space"},
    };
    for (const auto& [named, name] : kNames) {
      if (named == key) return name;
    }
    return "other";
  }
};

}  // namespace zelvo::testing

#endif  // ZELVO_TESTS_TESTING_RECORDING_CONTENT_VIEW_H_
