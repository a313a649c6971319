// The installer window's drawing and layout, as the application does them: the
// real InstallerView in its hosting view, measured by Qt's fonts, drawn by the
// Qt canvas into a 520 x 520 offscreen image through the window that hosts it.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>

#include "app/app_delegate.h"
#include "platform/desktop.h"
#include "platform/fake/fake_desktop.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_dispatch.h"
#include "platform/qt/qt_drawing_cache.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_run_loop.h"
#include "platform/qt/qt_text_measurer.h"
#include "platform/qt/qt_window.h"
#include "ui/installer_view.h"
#include "view/layout.h"

namespace zelvo::bench {
namespace {

constexpr double kSide = 520;

// A fake desktop whose run loop, queues and images are Qt's, as the
// application's are.
class BenchDesktop final : public DesktopWrapper {
 public:
  explicit BenchDesktop(FakeDesktop& fake) : DesktopWrapper(fake) {}
  RunLoop& run_loop() override { return run_loop_; }
  Dispatch& dispatch() override { return dispatch_; }
  QtImageLibrary& images() override { return images_; }

 private:
  QtRunLoop run_loop_;
  QtDispatch dispatch_;
  QtImageLibrary images_;
};

// The window as the application makes it, with desktop services that do
// nothing outside the process (the view is never pressed here). Its canvas keeps
// what it draws in `drawing_cache`, which the desktop owns and which outlives
// the window.
class InstallerWindow {
 public:
  explicit InstallerWindow(view::QtDrawingCache& drawing_cache)
      : window_(nullptr, AppDelegate::MakeWindowSpec(InstallerLanguage::kEn)) {
    fake_.environment().languages = {"en-US"};
    fake_.environment().home = "/nonexistent";
    content_ = MakeInstallerContent(desktop_, measurer_);
    window_.SetContentPainter([this, &drawing_cache](QPainter& painter, ContentView& content) {
      view::QtCanvas canvas(&painter, desktop_.images(), drawing_cache);
      content.Draw(canvas);
    });
    window_.SetContentView(content_.host);
  }

  QWidget* widget() const { return window_.widget(); }
  InstallerView* view() const { return content_.view; }
  const view::TextMeasurer& measurer() const { return measurer_; }

 private:
  FakeDesktop fake_;
  BenchDesktop desktop_{fake_};
  view::QtTextMeasurer measurer_;
  InstallerContent content_;
  QtWindow window_;
};

// Draws `window` until its look is kept: the first frame paints in place and
// fills the caches the design asks for (background, blurred shadows), the
// second keeps the window's layer.
void Settle(const InstallerWindow& window, QImage& image) {
  window.widget()->render(&image);
  window.widget()->render(&image);
}

// One whole frame of the idle window: the content and the title-bar strip,
// through the window's own paint event, once its look is kept (outside the
// timing).
void BM_FullFrame(benchmark::State& state) {
  view::QtDrawingCache drawing_cache;
  InstallerWindow window(drawing_cache);
  QImage image(static_cast<int>(kSide), static_cast<int>(kSide),
               QImage::Format_ARGB32_Premultiplied);
  Settle(window, image);
  for (auto _ : state) {
    window.widget()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// The first frame of a new window of a desktop that has shown the same window
// before: the drawing cache is the desktop's and the fonts' caches the
// process's, so this is not the process's first frame (bench/compare.sh times
// that).
void BM_FirstFrame(benchmark::State& state) {
  view::QtDrawingCache drawing_cache;
  QImage image(static_cast<int>(kSide), static_cast<int>(kSide),
               QImage::Format_ARGB32_Premultiplied);
  Settle(InstallerWindow(drawing_cache), image);
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<InstallerWindow>(drawing_cache);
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
  view::QtDrawingCache drawing_cache;
  InstallerWindow window(drawing_cache);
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
  view::QtDrawingCache drawing_cache;
  InstallerWindow window(drawing_cache);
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
