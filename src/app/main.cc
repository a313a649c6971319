// AppEntry: the installer's process. Makes the Qt desktop, makes the one
// AppDelegate the application's delegate and runs the event loop.

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "app/heap_warmer.h"
#include "app/installer_identity.h"
#include "install/terminal_launcher.h"
#include "platform/desktop.h"
#include "platform/qt/font_config_warmer.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_drawing_cache.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_text_measurer.h"
#include "ui/installer_view.h"
#include "uninstall/shell_runner.h"
#ifdef ZELVO_BENCHMARK_HOOKS
#include "platform/qt/qt_first_frame_marker.h"
#endif

int main(int argc, char** argv) {
  using namespace zelvo;
  // Before any thread starts: ended by SIGTERM (or SIGINT, SIGHUP) while the
  // uninstall runs an outside tool, the process ends that tool's group first,
  // and removes a run's files and channel (ExitCleanup).
  ShellRunner::EndRunningProgramsWithTheProcess();
  // The heap the first frame will fill is taken now, before anything grows it,
  // and made ready on another core once Qt has started (see below).
  HeapWarmer heap_warmer;
  // First of all: the font configuration loads while Qt and our objects start.
  FontConfigWarmer font_config;

  QApplication qt_app(argc, argv);
  // Not earlier: while Qt loads its platform plugin and connects to the
  // display server, a thread faulting pages in slows both down by more than it
  // saves the first frame.
  heap_warmer.Start();
  const ApplicationIdentity identity = InstallerIdentity();
  QApplication::setApplicationName(QString::fromStdString(identity.name));
  // The desktop entry's name: Wayland shells find the window's icon through it.
  QApplication::setDesktopFileName(QStringLiteral("com.zelvo.Installer"));
#ifdef ZELVO_BENCHMARK_HOOKS
  // Benchmark builds only: bench/compare.sh learns when the first frame is done.
  QtFirstFrameMarker::InstallFromEnvironment();
#endif

  QtDesktop::Options options;
  options.identity = identity;
#ifdef __APPLE__
  options.window_closing_script = [](const std::string& install_id) {
    return TerminalLauncher::WindowClosingScript(install_id);
  };
#endif
  // What the window's canvas keeps from one frame to the next; it outlives the
  // desktop's windows.
  view::QtDrawingCache drawing_cache;
  std::unique_ptr<QtDesktop> qt_desktop = QtDesktop::Create(std::move(options));
  view::QtTextMeasurer measurer;
  Desktop* desktop = qt_desktop.get();

  QtApplication& application = qt_desktop->application();
  const QtImageLibrary& images = qt_desktop->images();
  application.SetContentPainter([&images, &drawing_cache](QPainter& painter, ContentView& content) {
    view::QtCanvas canvas(&painter, images, drawing_cache);
    content.Draw(canvas);
  });

  AppDelegate delegate(*desktop, [desktop, &measurer]() -> std::shared_ptr<ContentView> {
    return MakeInstallerContent(*desktop, measurer).host;
  });
  application.SetDelegate(&delegate);
  font_config.Wait();  // the launch lays the window's texts out
  // Queued ahead of the launch: the event loop's first turn first waits for
  // the accessibility bridge's session bus (under a display server), and the
  // touching goes on meanwhile; then the launch fills the heap.
  QTimer::singleShot(0, qApp, [&heap_warmer] { heap_warmer.Release(); });
  application.Run();
  return 0;
}
