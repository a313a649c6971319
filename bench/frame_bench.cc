// The installer window's drawing and layout, as the application does them: the
// real InstallerView in its hosting view, measured by Qt's fonts, drawn by the
// Qt canvas into a 520 x 520 offscreen image through the window that hosts it.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/fake/fake_alert_presenter.h"
#include "platform/fake/fake_application.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_terminal.h"
#include "platform/file_system.h"
#include "platform/notification_center.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_dispatch.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_run_loop.h"
#include "platform/qt/qt_text_measurer.h"
#include "platform/qt/qt_window.h"
#include "platform/view/layout.h"
#include "ui/installer_view.h"

namespace zelvo::bench {
namespace {

constexpr double kSide = 520;

// The window as the application makes it, with desktop services that do
// nothing outside the process (the view is never pressed here).
class InstallerWindow {
 public:
  InstallerWindow()
      : window_(nullptr, {0, 0, kSide, kSide},
                kWindowStyleTitled | kWindowStyleClosable | kWindowStyleMiniaturizable |
                    kWindowStyleFullSizeContentView) {
    QtImageLibrary::SetShared(&images_);
    desktop_.application = &application_;
    desktop_.alerts = &alerts_;
    desktop_.terminal = &terminal_;
    desktop_.run_loop = &run_loop_;
    desktop_.dispatch = &dispatch_;
    desktop_.notifications = &notifications_;
    desktop_.clock = Clock::Default();
    desktop_.file_system = FileSystem::Default();
    desktop_.environment = &environment_;
    desktop_.images = &images_;
    content_ = MakeInstallerContent(desktop_, measurer_);
    window_.SetContentPainter([](QPainter& painter, ContentView& content) {
      view::QtCanvas canvas(&painter);
      content.Draw(canvas);
    });
    window_.SetContentView(content_.host);
  }

  QWidget* widget() const { return window_.widget(); }
  InstallerView* view() const { return content_.view; }
  const view::TextMeasurer& measurer() const { return measurer_; }

 private:
  FakeApplication application_;
  FakeAlertPresenter alerts_;
  FakeTerminal terminal_;
  QtRunLoop run_loop_;
  QtDispatch dispatch_;
  NotificationCenter notifications_;
  FakeEnvironment environment_{{"en-US"}, "/nonexistent"};
  QtImageLibrary images_;
  view::QtTextMeasurer measurer_;
  Desktop desktop_;
  InstallerContent content_;
  QtWindow window_;
};

// One whole frame of the idle window: the content and the title-bar strip,
// through the window's own paint event. The first frame (outside the timing)
// fills the caches the design asks for (background, blurred shadows).
void BM_FullFrame(benchmark::State& state) {
  InstallerWindow window;
  QImage image(static_cast<int>(kSide), static_cast<int>(kSide),
               QImage::Format_ARGB32_Premultiplied);
  window.widget()->render(&image);
  for (auto _ : state) {
    window.widget()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// The first frame of a new window. The caches of drawing and fonts are the
// process's, so this is not the process's first frame (bench/compare.sh times that).
void BM_FirstFrame(benchmark::State& state) {
  QImage image(static_cast<int>(kSide), static_cast<int>(kSide),
               QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<InstallerWindow>();
    state.ResumeTiming();
    window->widget()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// One layout pass of the window's tree, as after every change of state.
void BM_LayoutPass(benchmark::State& state) {
  InstallerWindow window;
  const view::Node tree = window.view()->Body();
  for (auto _ : state) {
    view::LayoutResult layout =
        view::Layout(tree, {kSide, kSide}, view::EdgeInsets{28, 0, 0, 0}, window.measurer());
    benchmark::DoNotOptimize(layout.items().data());
  }
}
BENCHMARK(BM_LayoutPass)->Unit(benchmark::kMicrosecond);

// Building the tree from the state and laying it out: a whole rebuild.
void BM_BodyAndLayout(benchmark::State& state) {
  InstallerWindow window;
  for (auto _ : state) {
    const view::Node tree = window.view()->Body();
    view::LayoutResult layout =
        view::Layout(tree, {kSide, kSide}, view::EdgeInsets{28, 0, 0, 0}, window.measurer());
    benchmark::DoNotOptimize(layout.items().data());
  }
}
BENCHMARK(BM_BodyAndLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvo::bench
