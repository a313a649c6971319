// AppEntry: the installer's process. Wires the Qt implementations of the
// desktop seams into one Desktop, makes the one AppDelegate the application's
// delegate and runs the event loop.

#include <QApplication>
#include <QPainter>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "app/installer_identity.h"
#include "app/test_trace.h"
#include "install/terminal_launcher.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/notification_center.h"
#include "platform/qt/font_config_warmer.h"
#include "platform/qt/qt_alert_presenter.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_dispatch.h"
#include "platform/qt/qt_environment.h"
#include "platform/qt/qt_image_library.h"
#include "platform/qt/qt_run_loop.h"
#ifdef __APPLE__
#include "platform/qt/qt_terminal.h"
#else
#include "platform/linux/linux_terminal.h"
#endif
#include "platform/qt/qt_text_measurer.h"
#include "ui/installer_view.h"
#ifdef ZELVO_BENCHMARK_HOOKS
#include "platform/qt/qt_first_frame_marker.h"
#endif

int main(int argc, char** argv) {
  using namespace zelvo;
  // First of all: the font configuration loads while Qt and our objects start.
  FontConfigWarmer font_config;

  QApplication qt_app(argc, argv);
  const ApplicationIdentity identity = InstallerIdentity();
  QApplication::setApplicationName(QString::fromStdString(identity.name));
#ifdef ZELVO_BENCHMARK_HOOKS
  // Benchmark builds only: bench/compare.sh learns when the first frame is done.
  QtFirstFrameMarker::InstallFromEnvironment();
#endif

  QtImageLibrary images(QtImageLibrary::OptionsFromEnvironment());
  QtImageLibrary::SetShared(&images);
  QtApplication application(identity, &images);
  QtRunLoop run_loop;
  QtDispatch dispatch;
  QtAlertPresenter qt_alerts(&run_loop);
#ifdef __APPLE__
  QtTerminal terminal([](const std::string& install_id) {
    return TerminalLauncher::WindowClosingScript(install_id);
  });
#else
  LinuxTerminal terminal(run_loop, dispatch, LinuxTerminal::FromEnvironment());
#endif
  QtEnvironment environment;
  view::QtTextMeasurer measurer;

  Desktop desktop;
  desktop.application = &application;
  desktop.alerts = &qt_alerts;
  desktop.terminal = &terminal;
  desktop.run_loop = &run_loop;
  desktop.dispatch = &dispatch;
  NotificationCenter notifications;
  desktop.notifications = &notifications;
  desktop.clock = Clock::Default();
  desktop.file_system = FileSystem::Default();
  desktop.environment = &environment;
  desktop.images = &images;
  desktop.temp_directory = "/tmp";

  // The end-to-end tests' probe; see TestTrace. Off unless the test-only
  // variable is set.
  std::shared_ptr<TestTrace> trace;
  std::unique_ptr<AlertPresenter> traced_alerts;
  if (const char* trace_path = std::getenv(TestTrace::kTraceFileVariable)) {
    trace = TestTrace::Open(trace_path);
    if (trace) {
      traced_alerts = TestTrace::WrapAlerts(trace, &qt_alerts);
      desktop.alerts = traced_alerts.get();
    }
  }

  application.SetContentPainter([](QPainter& painter, ContentView& content) {
    view::QtCanvas canvas(&painter);
    content.Draw(canvas);
  });

  AppDelegate delegate(desktop, [&desktop, &measurer, trace]() -> std::shared_ptr<ContentView> {
    if (!trace) return MakeInstallerContent(desktop, measurer).host;
    InstallerContent content = MakeInstallerContent(desktop, measurer);
    const InstallerView* view = content.view;
    return TestTrace::WrapContent(trace, content.host, [view] { return view->install_state(); });
  });
  application.SetDelegate(&delegate);
  font_config.Wait();  // the launch lays the window's texts out
  application.Run();
  return 0;
}
